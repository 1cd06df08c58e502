#pragma once
// What the two machine year reports share: the report window of the modal reports over one
// machine with its year selector in the tool panel, a table of twelve month rows each made by
// its own report engine over the whole month, and a band report of that table in the preview.
// The energy report and the year summary add their columns, their row values and their layout.

#include "uHBXC_VDS.h"
#include "uMRP_S_Frame.h"

#include <cstdint>

class TMesRMDZ;

class TMRP_S_YearBase : public TMRP_S_Frame {
public:
    TMRP_S_YearBase(const QString& className, const QString& iniKey, int titlePhrase);
    ~TMRP_S_YearBase() override;

    int32_t nrsv = 0;
    TMesRMDZ* rmds = nullptr;
    THBX_VDSSimple vds;

    void SetField(const QString& name, const QVariant& value) override;

    // The year the selector shows.
    int Year() const;
    void SetYear(int year);
    // Empties the table, adds the twelve months and shows the report; false with the
    // database's error shown when a month's query failed (the months before it are kept).
    bool BuildReport();
    // The first activation builds the report of the selector's year.
    void CreateReport() override;
    // The range of month mc of year y as the month rows read it: from 2 minutes before its
    // first midnight to 0.99999 day after the start of its last day.
    static void MonthRange(int y, int mc, TDateTime& start, TDateTime& stop);

protected:
    // The header phrase (814 or 813) followed by the machine's name.
    QString Header() const;
    virtual void AddFields(THBX_VDSSimple& v) = 0;
    virtual void MonthValues(THBX_VDSSimple& v, const TMRP_HD& hd) = 0;
    virtual void Layout(vrep::TReport& r) = 0;
    virtual void AfterBuild() {}
    // A text object of the layouts: at x, w wide, one line high, bound to field when given.
    static vrep::TMemo Memo(const QString& text, double x, double w,
                            const QString& field = QString());
    // The report title and the page footer both reports print; the column header band of
    // height h with the captions, and the data band over source with the fields.
    static void Frame(vrep::TReport& r, double h, std::vector<vrep::TMemo> captions,
                      const QString& source, std::vector<vrep::TMemo> fields);

    int headerPhrase_ = 0;

private:
    void MonthRow(int mc);
    bool tableMade_ = false;
};
