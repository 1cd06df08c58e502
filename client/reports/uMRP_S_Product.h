#pragma once
// The product report: one catalogue product over a chosen period, its totals over every
// machine (good product, scrap and its share, waste, material, energy), the status-time
// picture and the finished orders of the product lying wholly inside the period.

#include "uMRP_S_Frame.h"

#include <memory>

class TMesMultiTimeSelector;

class TMRP_S_Product : public TMRP_S_Frame {
public:
    TMRP_S_Product();
    ~TMRP_S_Product() override;

    uint32_t id_product = 0;
    QWidget* Panel_baza_time = nullptr;
    std::unique_ptr<TMesMultiTimeSelector> multiDT;

    void SetField(const QString& name, const QVariant& value) override;
    void CreateReport() override;
    // Opens the order list of the product (slot 7) with its calculated fields.
    void GetTasks();
    void TasksCalcFields(THBXC_RowModel& rows, int row) const;

private:
    void Layout();
};
