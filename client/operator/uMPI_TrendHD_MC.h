#pragma once
// The monthly trend of one machine in the full-HD layout: the machine window with taller rows
// A and B, a time range marked by two double clicks with its summary and status picture, and
// the hour table ("Table"). A double click on an operator or order opens its report instead.

#include "uMPI_Trend_MC.h"

class TMPI_TrendHD_MC : public TMPI_Trend_MC {
public:
    explicit TMPI_TrendHD_MC(QWidget* parent = nullptr);

    static void Show(int nrsv);

    int32_t cr_idx = 0, cr_idx1 = 0, cr_idx2 = 0;
    int32_t cr_xx = 0, cr_xx1 = 0, cr_xx2 = 0;
    bool cr_f = false; // one point of a range is marked

    QPushButton* XiButton2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label10 = nullptr;
    THBX_HTMLabel* HTMLabel_range = nullptr;
    QLabel* Label_l = nullptr;
    QLabel* Image3 = nullptr;

    void ShowCursor(int x, int y) override;
    void MonthChanged() override;
    void Panel_markDblClick() override;
    void ShowRange();
    // The hour table, shown modally.
    void ShowTable();
    void XiButton2Click() { ShowTable(); }
    QString RangeText() const;

protected:
    void DrawAfterDays(TMesCanvas& cv) override;

private:
    void RangeStep();
};
