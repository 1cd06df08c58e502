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
#include <vector>

class QCheckBox;
class QLabel;
class THBXC_Preview;
class TMesMultiTimeSelector;
class TMRP_HD;

// What the group's per-machine reports share: the window with its range selector, "czas w
// godzinach" box and progress label, one engine run per machine of the group over the range
// converted once, the time and count formats, and the report of one line per machine with
// totals in its footer.
class TMRP_S_GroupReport : public QDialog {
public:
    ~TMRP_S_GroupReport() override;

    int32_t grupa_nr = 0; // set by the opener
    QString rname;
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
    // A framed cell of the group reports' tables, 16 high: a text or a data field.
    static vrep::TMemo Memo(const QString& text, double x, double w, const QString& field = {},
                            bool right = true);

protected:
    // A report column: caption, field, width and the variable of its total (or none).
    struct TCol {
        QString caption;
        const char* field;
        double width;
        const char* total;
    };
    TMRP_S_GroupReport(const QString& iniKey, int titlePhrase, const QStringList& fields,
                       QWidget* parent);
    virtual void ZeroTotals() = 0;
    virtual void AddRow(TMRP_HD& hd, int n) = 0;
    virtual std::vector<TCol> Columns() const = 0;
    // The totals' texts as report variables.
    virtual void Totals(vrep::TReport& r) const = 0;
    void Put(const char* field, const QString& v);
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    QWidget* bar_ = nullptr;

private:
    QString iniKey_;
    int titlePhrase_ = 0;
    bool activated_ = false;
};

class TMRP_S_UR_Grupa : public TMRP_S_GroupReport {
public:
    explicit TMRP_S_UR_Grupa(QWidget* parent = nullptr);

    // Totals; wide, a group over months passes 32 bits of seconds.
    int64_t aw_c_sum = 0, aw_t_sum = 0, tpm_c_sum = 0, tpm_t_sum = 0;
    int64_t ur_c_sum = 0, ur_t_sum = 0, andon_c_sum = 0, andon_t_sum = 0;

    static void Show(int32_t nr, QWidget* parent = nullptr);

protected:
    void ZeroTotals() override;
    void AddRow(TMRP_HD& hd, int n) override;
    std::vector<TCol> Columns() const override;
    void Totals(vrep::TReport& r) const override;
};
