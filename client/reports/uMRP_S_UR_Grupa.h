#pragma once
// The maintenance report of a machine group over a range chosen in the window: one line per
// machine (motor hours, failures, repairs, maintenance, OEE, availability, MTTR, MTBF, andon
// calls, cycles, scrap) with group totals, times in hours or as clock time. A modal window;
// main thread only.

#include "uHBXC_VDS.h"
#include "uMRP_S_Frame.h"

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class TMesMultiTimeSelector;

// What the group's per-machine reports share: the report window frame (title bar keeping the
// position, preview toolbar, scrolling preview) with the range selector, "czas w godzinach"
// box and progress label, one engine run per machine of the group over the range converted
// once, the time and count formats, and the report of one line per machine under two-line
// column captions with the labelled totals row in its footer, fitted to the page's width.
// The box is kept under the window's key however the window closes.
class TMRP_S_GroupReport : public TMRP_S_Frame {
public:
    ~TMRP_S_GroupReport() override;

    int32_t grupa_nr = 0; // set by the opener
    QString rname;
    THBX_VDSSimple vds;
    vrep::TReport& report = frxReport1;
    TMesMultiTimeSelector* multiDT = nullptr;
    QCheckBox* CheckBox1 = nullptr; // times in hours
    QLabel* progress = nullptr;
    THBXC_Preview*& preview = frxPreview1;

    // The first activation's build (the title, then the report).
    void FormActivate() { FirstActivation(); }
    // Rows of every machine of the group, the range put into each machine's engine by setRange.
    void BuildTable(const std::function<void(TMRP_HD&)>& setRange);
    // The rows over the selector's range, the report and its preview.
    void CreateReport() override;
    // The report over the rows of the table.
    void MakeLayout();
    QString T(int64_t sec) const;
    static QString C(int64_t k);
    // A framed cell of the group reports' tables, 16 high: a text or a data field.
    static vrep::TMemo Memo(const QString& text, double x, double w, const QString& field = {},
                            bool right = true);
    void done(int r) override;

protected:
    // A report column: the caption of its family (over the family's columns; none: the
    // caption takes both lines), its own caption, field, width and the variable of its total
    // (or none).
    struct TCol {
        QString group;
        QString caption;
        const char* field;
        double width;
        const char* total;
    };
    TMRP_S_GroupReport(const QString& iniKey, int titlePhrase, const QStringList& fields);
    virtual void ZeroTotals() = 0;
    virtual void AddRow(TMRP_HD& hd, int n) = 0;
    virtual std::vector<TCol> Columns() const = 0;
    // The totals' texts as report variables.
    virtual void Totals(vrep::TReport& r) const = 0;
    void Put(const char* field, const QString& v);

private:
    QString iniKey_;
    int titlePhrase_ = 0;
};

class TMRP_S_UR_Grupa : public TMRP_S_GroupReport {
public:
    TMRP_S_UR_Grupa();

    // Totals; wide, a group over months passes 32 bits of seconds.
    int64_t aw_c_sum = 0, aw_t_sum = 0, tpm_c_sum = 0, tpm_t_sum = 0;
    int64_t ur_c_sum = 0, ur_t_sum = 0, andon_c_sum = 0, andon_t_sum = 0;

    static void Show(int32_t nr);

protected:
    void ZeroTotals() override;
    void AddRow(TMRP_HD& hd, int n) override;
    std::vector<TCol> Columns() const override;
    void Totals(vrep::TReport& r) const override;
};
