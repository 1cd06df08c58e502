#pragma once
// The maintenance report of a machine group over a range chosen in the window: one line per
// machine (motor hours, failures, repairs, maintenance, OEE, availability, MTTR, MTBF, andon
// calls, cycles, scrap) with group totals, times in hours or as clock time. A modal window;
// main thread only.

#include "treport.h"
#include "uHBXC_VDS.h"

#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class THBXC_Preview;
class TMesMultiTimeSelector;
class TMRP_HD;

class TMRP_S_UR_Grupa : public QDialog {
public:
    explicit TMRP_S_UR_Grupa(QWidget* parent = nullptr);
    ~TMRP_S_UR_Grupa() override;

    int32_t grupa_nr = 0; // set by the opener
    QString rname;
    // Totals; wide, a group over months passes 32 bits of seconds.
    int64_t aw_c_sum = 0, aw_t_sum = 0, tpm_c_sum = 0, tpm_t_sum = 0;
    int64_t ur_c_sum = 0, ur_t_sum = 0, andon_c_sum = 0, andon_t_sum = 0;

    THBX_VDSSimple vds;
    vrep::TReport report;
    TMesMultiTimeSelector* multiDT = nullptr;
    QCheckBox* CheckBox1 = nullptr; // times in hours
    QLabel* progress = nullptr;
    THBXC_Preview* preview = nullptr;

    void FormActivate();
    // Rows of every machine of the group, the range put into each machine's engine by setRange.
    void BuildTable(const std::function<void(TMRP_HD&)>& setRange);
    // The rows over the selector's range, the report and its preview.
    void CreateReport();
    // The report over the rows of the table.
    void MakeLayout();
    QString T(int64_t sec) const;
    static QString C(int64_t k);
    static void Show(int32_t nr, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void AddRow(TMRP_HD& hd, int n);
    bool activated_ = false;
};
