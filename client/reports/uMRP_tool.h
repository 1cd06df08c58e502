#pragma once
// The report tools every report window uses: the time selector turned into a report request,
// the header and footer variables of a report, the PDF file name, the preview toolbar and its
// zoom, the cavity tests per machine (TMRP_tool, one global MRP_tool); the label-value rows of
// a report's header block (TMRP_FRXUData); the refresh button of a report view (TMRP_Brefresh);
// the pictures of the printable reports drawn from an engine's results (TMRP_HD_Graph).
// Main thread only.

#include "uHBXL.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QWidget;
class TMesMultiTimeSelector;
class TMRP_HD;
class THBXC_Preview;
class TPreviewController;
class QPicture;
class TMesCanvas;
namespace vrep {
class TReport;
struct TMemo;
} // namespace vrep

// The header texts of the next report; labels may hold a phrase marker ("Produkt^L291").
struct TMRP_Tool_Head {
    QString header;
    QString podmiot;
    QString podmiot_name;
    QString time;
    QString time_name;
    QString time2;
    QString time_name2;
    QString status;
    QString status_name;
    QString hname;
    QString hname2;
    QString hname3;
    QString hname_name;
    QString hname2_name;
    QString sid;
};

class TMRP_tool {
public:
    TMRP_Tool_Head H;
    QString time_range_str;
    QString pdf_file_name = QStringLiteral("report.pdf");

    void MultiDTtoHD(const TMesMultiTimeSelector& ts, TMRP_HD& hd);
    static void MultiDTtoTR(const TMesMultiTimeSelector& ts, TDateTimeRange& tr);
    // name + ".pdf", with addTime name + "yyyy_mm_dd_hh_mm" of the clock + ".pdf".
    void PDFFileName(const QString& name, bool addTime);
    void SetHeaderFooter(vrep::TReport& r, const QString& header, const QString& header2) const;
    void SetHeaderFooterEx(vrep::TReport& r) const;
    // The footer: "[" program identity "] " and the configured footer text.
    static QString Stopka();

    std::unique_ptr<TPreviewController>
    CreatePreviewController(QWidget* panel, THBXC_Preview* preview, bool simple);
    static void PreviewControllerAfterCreate(THBXC_Preview* preview);
    static void PreviewControllerAfterReport(THBXC_Preview* preview);

    static bool use_cv(int nrsv);
    static bool use_cv_w(int nrsv);
};

extern TMRP_tool MRP_tool;

// Up to 31 label-value rows served to a report as user data with the fields "par" and "val".
class TMRP_FRXUData {
public:
    static constexpr int kRows = 31;

    // Binds the rows to the report's user data of that name.
    TMRP_FRXUData(vrep::TReport& report, const QString& name);

    int32_t idx = 0;
    std::array<QString, 2 * kRows> dt{}; // labels, then values

    void reset() { idx = 0; }
    // A label with a phrase marker takes that phrase; the value prints unchanged. A row past
    // the 31st is dropped (false).
    bool add(const QString& name, const QString& value);
    // The value handler: "par" the label, "val" the value of row nr; other fields empty.
    QString Value(const QString& field, int nr) const;
};

// A report view's refresh button: blinks while the view is out of date, turns green when it
// refreshes. The busy flag of the reports is raised around the refresh when show_message is
// set and cleared on every way out of it.
class TMRP_Brefresh : public QObject {
public:
    TMRP_Brefresh(QPushButton* button, std::function<void()> onRefresh);
    ~TMRP_Brefresh() override;

    QPointer<QPushButton> btn;
    std::function<void()> onRefresh;
    uint8_t mode = 0; // 0 at once, 1 at once but the first time, 2 only when pressed
    bool show_message = false;
    QTimer timer1; // 500 ms blink
    bool tflag = false;
    bool no_first = false;
    // The scheme the button shows: "csNeoGrass", "csNeoSilver" or "csNeoRose".
    QString scheme;

    void start();
    void stop();
    void GetData();
    // A second press while a refresh runs is ignored.
    void GoRefresh();
    void ButtonGreen();
    void AfterRefresh();
    void Blink();
    bool Running() const { return running_; }

private:
    void Paint(const QString& name, bool gradient);
    bool running_ = false;
};

// The pictures of the printable reports, drawn from the results of a report data engine off
// screen as vector pictures and placed into the named picture objects of a report: the OEE
// breakdown, the status-time columns, the extended-status Pareto, the scrap classes and the
// energy split. Sizes are pixels at 96 dpi. Some pictures also size the child band that holds
// them. Call them after the engine's queries and before the report is prepared.
class TMRP_HD_Graph {
public:
    TMRP_HD* HD = nullptr;
    int32_t gWidth = 700;
    int32_t oee_height = 162;
    int32_t status_height = 190;
    int32_t sr_height = 0;
    int32_t kb_height = 0;
    int32_t kwh_height = 0;
    int32_t kwh_width = 0;
    bool kb_use = false;
    // The value labels of the last energy picture in the order drawn, each box with its text.
    std::vector<QRect> kwh_labels;

    void Panel_OEE(vrep::TReport& r, const QString& name);
    void Panel_Status(vrep::TReport& r);
    void Panel_SR(vrep::TReport& r);
    void Panel_SRHide(vrep::TReport& r);
    void Panel_KB(vrep::TReport& r);
    void Panel_KBHide(vrep::TReport& r);
    void Panel_KWH(vrep::TReport& r);
    // The report's before-print handler: the picture object "PictureIC" of an event row shows
    // the event image of that row's mode.
    void ev_icons(vrep::TMemo& m, int row) const;

    // The pictures themselves, as Panel_... places them.
    QPicture OEEPicture() const;
    QPicture StatusPicture() const;
    QPicture SRPicture();
    QPicture KBPicture();
    QPicture KWHPicture();

    // The image of the event list for an event mode.
    static int EventImage(int mode);

private:
    void Frame(TMesCanvas& c, const QString& title, int height) const;
};

// A picture drawn through the chart canvas (w by h) and recorded for a report.
QPicture MRP_RecordPicture(int w, int h, const std::function<void(TMesCanvas&)>& draw);
// The report's picture object name takes pic at w by h; nothing when the report has none.
void MRP_PlacePicture(vrep::TReport& r, const QString& name, const QPicture& pic, int w, int h);
