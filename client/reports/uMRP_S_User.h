#pragma once
// The operator summary report: one operator's work over the chosen period on every machine:
// product, cycles, scrap with its share, DPM and DPT, the OEE and status-time pictures, the
// machines the operator worked on with their figures, and the notifications the operator
// entered. Every change of the period rebuilds it; the OEE button hands the computed figures
// to the OEE analysis sheet. No machine is asked for, so neither the waste row nor the energy
// picture is shown.

#include "uMRP_S_Frame.h"

#include <memory>
#include <set>

class QPushButton;
class TMesMultiTimeSelector;

class TMRP_S_User : public TMRP_S_Frame {
public:
    TMRP_S_User();
    ~TMRP_S_User() override;

    uint32_t user_id = 0;
    int32_t nrsv = 0; // never set: every machine
    QWidget* Panel_baza_time = nullptr;
    std::unique_ptr<TMesMultiTimeSelector> multiDT;
    QPushButton* XiButton1 = nullptr;     // refresh
    QPushButton* XiButton_aoee = nullptr; // OEE analysis
    std::shared_ptr<vrep::TReport> sub_head;
    std::unique_ptr<TMRP_FRXUData> dane_head;
    std::set<int> head_bold;

    void SetField(const QString& name, const QVariant& value) override;
    void CreateReport() override;
    // The selector's change.
    void RangeChange() { Rebuild(); }
    // The OEE object the analysis sheet gets: the engine's, described for this period.
    TMesOEE AnalysisOEE() const;
    void XiButton_aoeeClick();

private:
    void Layout();
    void FitBand(const char* band);
};

// Registers the window with the report factory's window registry; takes it out again.
void MRP_InstallOperatorReport();
void MRP_UninstallOperatorReport();
