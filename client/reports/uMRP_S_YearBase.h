#pragma once
// What the two machine year reports share: a modal window over one machine with its year
// selector, a table of twelve month rows each made by its own report engine over the whole
// month, and a band report of that table in the preview. The energy report and the year
// summary add their columns, their row values and their layout.

#include "treport.h"
#include "uHBXC_VDS.h"
#include "uMRP_Windows.h"

#include <QtWidgets/QDialog>
#include <cstdint>
#include <memory>

class QHBoxLayout;
class QPushButton;
class TMesRMDZ;
class THBXC_Preview;
class THBX_TitleBar;
class TMRP_HD;
class TPreviewController;

class TMRP_S_YearBase : public QDialog, public IMRP_Window {
public:
    TMRP_S_YearBase(const QString& className, const QString& iniKey, int titlePhrase);
    ~TMRP_S_YearBase() override;

    QString ini_key;
    int32_t nrsv = 0;
    TMesRMDZ* rmds = nullptr;
    THBX_VDSSimple vds;
    THBXC_Preview* preview = nullptr;
    THBX_TitleBar* title = nullptr;
    QHBoxLayout* tools = nullptr;
    std::unique_ptr<TPreviewController> prc;
    std::unique_ptr<vrep::TReport> report;
    bool first = false;

    void SetField(const QString& name, const QVariant& value) override;
    QDialog* Dialog() override { return this; }

    // The year the selector shows.
    int Year() const;
    void SetYear(int year);
    // Empties the table, adds the twelve months and shows the report; false with the
    // database's error shown when a month's query failed (the months before it are kept).
    bool BuildReport();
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
    void showEvent(QShowEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    int headerPhrase_ = 0;

private:
    void MonthRow(int mc);
    bool tableMade_ = false;
};
