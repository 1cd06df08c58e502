/*
 * Turns a time selector into the range of a request, fills the header, footer and file name of a
 * report, runs the blinking refresh button and draws the report pictures. The picture methods read
 * figures already held in HD, draw them on a hidden chart through Record and pass the recording to
 * Place, which fits it to a named object of the report. Pictures whose height depends on the
 * configuration store that height while being made, so the Panel methods make the picture before
 * they size the object and its band. The PDF name lives in the tool and must be set before a
 * header method copies it into a report.
 */
#include "uMRP_tool.h"

#include "platform/clock.h"
#include "tdtselector.h"
#include "thbx_chbase.h"
#include "thbx_dialog_frame.h"
#include "thbxc_preview.h"
#include "tmescanvas.h"
#include "tpreviewcontroller.h"
#include "treport.h"
#include "uHBXC_FRX.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_G.h"
#include "uMES_G_Res.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_HD.h"

#include "tmestool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtWidgets/QPushButton>

TMRP_tool MRP_tool;

namespace {

// TDateTime counts days, so this is 2/1440 of a day. RangeOf takes it off the start of a range
// whose limits come straight from the selector.
constexpr TDateTime kTwoMinutes = 0.00138888948;

QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

// Unlike Phrase, which gives an empty text while no language object exists, this falls back to the
// text itself, so labels still print untranslated.
QString Label(const QString& s) {
    return HBX.LANG ? HBX.LANG->frazaL(s) : s;
}

QString DateTimeText(TDateTime dt) {
    return myTime.DateStr(dt) + u' ' + myTime.TimeStr(dt);
}

// The range of a selector as the reports read it.
struct TRange {
    TDateTime start = 0;
    TDateTime stop = 0;
    uint8_t shift = 0;
    QString text;
};

// Chooses one of three sources: the two free date fields when they are active, otherwise the
// period selector, and within that one exact shift limits when both a day and a shift are chosen.
// With neither source the result stays at zero times, shift 0 and an empty text, which callers
// receive like any other range.
TRange RangeOf(const TMesMultiTimeSelector& ts) {
    TRange r;
    if (ts.dt_active && ts.dtSelect1) {
        // The start is moved two minutes back for reading only: a start of 06:00 is queried from
        // 05:58, while the text below still prints 06:00. The shift stays 0, since a free range
        // belongs to no shift.
        r.start = ts.dtSelect1->DTStart - kTwoMinutes;
        r.stop = ts.dtSelect1->DTStop;
        r.text = Phrase(68) + u' ' + DateTimeText(ts.dtSelect1->DTStart) + u' ' + Phrase(69) +
                 u' ' + DateTimeText(ts.dtSelect1->DTStop);
        return r;
    }
    if (!ts.rm)
        return r;
    const TMesRMDZ& rm = *ts.rm;
    if (rm.zr != 0 && rm.day != 0) {
        // Whole-shift limits come from the shift calendar and are used as they are, without the
        // two minutes taken off in the other branches.
        r.start = mes_shift.shift_start_dt(rm.year, rm.mc, rm.day, rm.zr, true);
        r.stop = mes_shift.shift_stop_dt(rm.year, rm.mc, rm.day, rm.zr, false);
    } else {
        r.start = rm.dtStart - kTwoMinutes;
        r.stop = rm.dtStop;
    }
    // The request holds the shift in one byte, so the number is clamped before the cast; a plain
    // cast would turn 256 into 0 and -1 into 255.
    r.shift = uint8_t(std::clamp(rm.zr, 0, 255));
    r.text = rm.rangeStr;
    return r;
}

} // namespace

// Besides the request, the tool's own time_range_str is updated, so it describes the last selector
// converted here. MultiDTtoTR leaves that text alone and passes on neither shift nor text.
void TMRP_tool::MultiDTtoHD(const TMesMultiTimeSelector& ts, TMRP_HD& hd) {
    const TRange r = RangeOf(ts);
    hd.RQ.shift_correct = r.shift;
    hd.RQ.time_start = r.start;
    hd.RQ.time_stop = r.stop;
    hd.RQ.time_range_str = r.text;
    time_range_str = hd.RQ.time_range_str;
}

void TMRP_tool::MultiDTtoTR(const TMesMultiTimeSelector& ts, TDateTimeRange& tr) {
    const TRange r = RangeOf(ts);
    tr.tStart = r.start;
    tr.tStop = r.stop;
}

// Only stores the name; SetHeaderFooter and SetHeaderFooterEx copy it into the report, so call
// this before them. With addTime the date part comes from the platform clock, not directly from
// the system time.
void TMRP_tool::PDFFileName(const QString& name, bool addTime) {
    pdf_file_name =
        addTime ? name + myTime.DateFileName(plat::Clock().Now(), false) + QStringLiteral(".pdf")
                : name + QStringLiteral(".pdf");
}

QString TMRP_tool::Stopka() {
    // Without a program identity the footer is the footer text alone (an empty "[]" printed on
    // every page otherwise).
    const QString id = HBX.CFG ? HBX.CFG->V.ProgramId : QString();
    if (id.isEmpty())
        return masterCFG.stopka;
    if (masterCFG.stopka.isEmpty())
        return u'[' + id + u']';
    return u'[' + id + QStringLiteral("] ") + masterCFG.stopka;
}

void TMRP_tool::SetHeaderFooter(vrep::TReport& r, const QString& header,
                                const QString& header2) const {
    FR_TOOL.VAdd(r, QStringLiteral("v_header"), header);
    FR_TOOL.VAdd(r, QStringLiteral("v_header2"), header2);
    FR_TOOL.VAdd(r, QStringLiteral("v_stopka"), Stopka());
    FR_TOOL.VAdd(r, QStringLiteral("vl_page"), QStringLiteral("strona"));
    r.pdfFileName = pdf_file_name;
}

// The wider variant of SetHeaderFooter, fed from H. Captions, the variables ending in _n, go
// through the language table, while the values beside them are printed as stored.
void TMRP_tool::SetHeaderFooterEx(vrep::TReport& r) const {
    const struct {
        const char* name;
        QString value;
    } vars[] = {
        {"v_header", H.header},
        {"v_podmiot", H.podmiot},
        {"v_podmiot_n", Label(H.podmiot_name)},
        {"v_time", H.time},
        {"v_time_n", Label(H.time_name)},
        {"v_time2", H.time2},
        {"v_time2_n", Label(H.time_name2)},
        {"v_status", H.status},
        {"v_status_n", Label(H.status_name)},
        {"v_hname", H.hname},
        {"v_hname_n", Label(H.hname_name)},
        {"v_hname2", H.hname2},
        {"v_hname3", H.hname3},
        {"v_hname2_n", Label(H.hname2_name)},
        {"v_id", H.sid},
        {"v_stopka", Stopka()},
        {"vl_page", QStringLiteral("strona")},
    };
    for (const auto& v : vars)
        FR_TOOL.VAdd(r, QLatin1String(v.name), v.value);
    r.pdfFileName = pdf_file_name;
}

// Resets the shared PDF name to report.pdf as a side effect, so a report's own name has to be set
// after this call.
std::unique_ptr<TPreviewController>
TMRP_tool::CreatePreviewController(QWidget* panel, THBXC_Preview* preview, bool simple) {
    PDFFileName(QStringLiteral("report"), false);
    return std::make_unique<TPreviewController>(preview, panel, simple);
}

void TMRP_tool::PreviewControllerAfterCreate(THBXC_Preview* preview) {
    if (!preview)
        return;
    preview->SetZoomMode(THBXC_Preview::TZoomMode::PageWidth);
    // Tag remembers the zoom choice for PreviewControllerAfterReport: 0 is full size, 1 page
    // width, 2 whole page. It has to agree with the mode set on the line above, or the zoom would
    // jump after the first report.
    preview->Tag = 1;
}

void TMRP_tool::PreviewControllerAfterReport(THBXC_Preview* preview) {
    if (!preview)
        return;
    // Applies the remembered zoom again once a report has been loaded. Any other Tag leaves the
    // preview's zoom as it is.
    switch (preview->Tag) {
    case 0:
        preview->SetZoom(1.0);
        break;
    case 1:
        preview->SetZoomMode(THBXC_Preview::TZoomMode::PageWidth);
        break;
    case 2:
        preview->SetZoomMode(THBXC_Preview::TZoomMode::WholePage);
        break;
    default:
        break;
    }
}

bool TMRP_tool::use_cv(int nrsv) {
    const TCFGModel& m = MRP_Model(nrsv);
    return m.tryb == 0 && m.task.use_mode == 0 && m.task.p_optkrotnosc;
}

// Narrower than use_cv: the model must meet all of its conditions and also have the switch in its
// oee settings, so a true result here implies a true use_cv.
bool TMRP_tool::use_cv_w(int nrsv) {
    return use_cv(nrsv) && MRP_Model(nrsv).oee.use_cv;
}

// ---------------------------------------------------------------------------------------------

TMRP_FRXUData::TMRP_FRXUData(vrep::TReport& report, const QString& name) {
    // Both callbacks capture this object, so it must still exist at the same address whenever the
    // report asks for rows. The row count is read at the time of the call, so rows added after
    // construction are counted too.
    report.AddUserData(
        name, [this] { return int(idx); },
        [this](const QString& field, int nr) { return Value(field, nr); });
}

bool TMRP_FRXUData::add(const QString& name, const QString& value) {
    if (idx >= kRows)
        return false;
    // One array holds both columns: names in the first kRows slots, values in the next kRows. Row
    // 2 therefore has its name at 2 and its value at kRows + 2, and Value reads them back the same
    // way. Only the name is translated.
    dt[size_t(idx)] = Label(name);
    dt[size_t(kRows + idx)] = value;
    ++idx;
    return true;
}

QString TMRP_FRXUData::Value(const QString& field, int nr) const {
    // Tests against idx and not kRows, so slots not yet filled are never handed out; an unknown
    // field also gives an empty text.
    if (nr < 0 || nr >= idx)
        return {};
    if (field == QLatin1String("par"))
        return dt[size_t(nr)];
    if (field == QLatin1String("val"))
        return dt[size_t(kRows + nr)];
    return {};
}

// ---------------------------------------------------------------------------------------------

TMRP_Brefresh::TMRP_Brefresh(QPushButton* button, std::function<void()> refresh)
    : btn(button), onRefresh(std::move(refresh)) {
    if (btn)
        connect(btn, &QPushButton::clicked, this, [this] { GoRefresh(); });
    // The timer runs from construction on, so the button blinks until the first refresh stops it.
    timer1.setInterval(500);
    connect(&timer1, &QTimer::timeout, this, [this] { Blink(); });
    timer1.start();
}

TMRP_Brefresh::~TMRP_Brefresh() = default;

void TMRP_Brefresh::start() {
    timer1.start();
}

void TMRP_Brefresh::stop() {
    timer1.stop();
}

// The owner calls this when its data may have changed, and mode decides the answer: 0 refreshes at
// once, 1 marks the first time and refreshes afterwards, 2 only starts the blinking and leaves the
// refresh to a click on the button.
void TMRP_Brefresh::GetData() {
    switch (mode) {
    case 0:
        GoRefresh();
        break;
    case 1:
        // The first call only marks the view out of date; every later one refreshes.
        if (no_first) {
            GoRefresh();
        } else {
            no_first = true;
            start();
        }
        break;
    case 2:
        start();
        break;
    default:
        break;
    }
}

void TMRP_Brefresh::GoRefresh() {
    // The event processing below can deliver another click or a GetData call while a refresh is
    // under way; such a nested call ends here without touching the flag or the message state.
    if (running_)
        return;
    running_ = true;
    // Whatever way the refresh ends, the busy flag and the button are free again; an error
    // still goes on to the caller (and the crash reporter).
    const auto guard = qScopeGuard([this] {
        // Runs after onRefresh has returned or thrown, so the refresh callback must not destroy
        // this object.
        running_ = false;
        AfterRefresh();
    });
    stop();
    ButtonGreen();
    // A click counts as the first call of mode 1: if the person refreshes by hand before any
    // GetData, the next GetData refreshes directly instead of only blinking.
    if (mode != 0)
        no_first = true;
    if (show_message)
        sql_wait_reports = true;
    // onRefresh may block the main thread for a while, so pending events are handled first, giving
    // the green button a chance to be painted before the work starts.
    TFIBReportRead::ProcessEvents();
    QThread::msleep(1);
    TFIBReportRead::ProcessEvents();
    if (onRefresh)
        onRefresh();
}

void TMRP_Brefresh::ButtonGreen() {
    timer1.stop();
    Paint(QStringLiteral("csNeoGrass"), true);
}

void TMRP_Brefresh::AfterRefresh() {
    // Cleared whether or not show_message had set it, because the scope guard calls this after
    // each refresh, including one that failed.
    sql_wait_reports = false;
}

// Called every 500 ms, so a full silver and rose cycle takes one second. tflag keeps its value
// while the timer is stopped, and the next start continues from that colour.
void TMRP_Brefresh::Blink() {
    tflag = !tflag;
    if (tflag)
        Paint(QStringLiteral("csNeoSilver"), false);
    else
        Paint(QStringLiteral("csNeoRose"), true);
}

void TMRP_Brefresh::Paint(const QString& name, bool gradient) {
    // Stored before the button test, so the current scheme can be read even when there is no
    // button to paint.
    scheme = name;
    if (!btn)
        return;
    btn->setProperty("colorScheme", name);
    btn->setProperty("gradient", gradient);
    if (name == QLatin1String("csNeoGrass"))
        btn->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, "
                                          "x2:0, y2:1, stop:0 #9be07a, stop:1 #4caf2a); }"));
    else {
        // The green gradient is a style sheet set directly on the button, so it is removed before
        // the common styling of the other two schemes is applied.
        btn->setStyleSheet(QString());
        HBX_StyleButton(btn,
                        name == QLatin1String("csNeoRose") ? THBX_ButtonScheme::NeoRose
                                                           : THBX_ButtonScheme::NeoSilver,
                        11);
    }
}

// ---------------------------------------------------------------------------------------------
// Report pictures

namespace {

constexpr TColor kGrey = 8421504;
constexpr TColor kTitleStrip = 15790320;
// The title strip of every picture; what stands under it starts below its lower line.
constexpr int kStripTop = 1;
constexpr int kStripHeight = 20;
// With a strip from y 1 and 20 px high this is 22, the first y at which text clears the strip's
// lower line.
constexpr int kBelowStrip = kStripTop + kStripHeight + 1;
constexpr TColor kValueBox = 12058623; // light yellow
constexpr TColor kOeeBox = 10218495;
constexpr TColor kUrBox = 14540287;

// Draws a picture of w x h on a hidden chart and records it.
QPicture Record(int w, int h, const std::function<void(TMesCanvas&)>& draw) {
    THBX_CHBase ch(w, h);
    // draw is captured by reference; that holds because the chart is a local object and is gone
    // before this function returns.
    ch.pAfterDraw = [&draw](THBX_OffChart& chart) {
        TMesCanvas c(*chart.canvas);
        draw(c);
    };
    return ch.Record();
}

// The named picture object takes the picture at its size; nothing when the report has none.
void Place(vrep::TReport& r, const QString& name, const QPicture& pic, int w, int h) {
    vrep::TMemo* m = r.FindObject(name);
    if (!m || !m->isPicture)
        return;
    m->rect.setSize(QSizeF(w, h));
    // An object shows either an image or a recorded picture, so the old image is dropped before
    // the recording is set; ev_icons does the reverse.
    m->picture = QImage();
    r.SetPicture(name, pic);
}

const TStatusClassTool& Status() {
    // Keeps the pictures drawable when MesTool does not exist. Being static, it can be returned by
    // reference.
    static const TStatusClassTool fallback;
    return MesTool ? MesTool->Status : fallback;
}

// A bar on a percent scale with a tick after it and a value box; the x after the value box.
int ValueBar(TMesCanvas& c, int x, int y, int h, int scale, float percent, TColor color,
             int boxWidth, const QString& value) {
    // The bar may have no width, but the tick and the value box are still drawn. With x 295, w 120
    // and a 140 px box, the bar ends at 415, the box starts at 420 and the returned x is 560;
    // callers subtract the box width again to draw inside it.
    const int w = TMesCanvas::N_Percent(scale, percent);
    if (w > 0)
        c.N_FillRect(x, y, w, h, color, color, 1);
    const int end = x + std::max(0, w);
    c.N_HLine(end, end + 5, y + 12 > y + h ? y + h - 1 : y + 12, clBlack, 1);
    c.N_FillRect(end + 5, y, boxWidth, h, kValueBox, kGrey, 1);
    c.N_TextOut(end + 8, y + 2, 8, value, clBlack);
    return end + 5 + boxWidth;
}

} // namespace

int TMRP_HD_Graph::EventImage(int mode) {
    // Event modes first..last and the image of the event list they print with.
    struct TRange {
        int first, last, image;
    };
    // Searched from the top, and the first matching range wins: mode 15 falls in 14..17 and gives
    // image 2, while mode 55 is in no listed range and gets 0 from the last row. That row matches
    // every mode, so new ranges must be put before it.
    static constexpr std::array<TRange, 13> kImages{{{0, 0, 5},
                                                     {1, 1, 0},
                                                     {10, 13, 1},
                                                     {14, 17, 2},
                                                     {20, 20, 4},
                                                     {21, 22, 3},
                                                     {30, 30, 7},
                                                     {31, 35, 6},
                                                     {40, 54, 11},
                                                     {59, 59, 11},
                                                     {70, 70, 11},
                                                     {60, 61, 12},
                                                     {INT32_MIN, INT32_MAX, 0}}};
    for (const TRange& r : kImages)
        if (mode >= r.first && mode <= r.last)
            return r.image;
    return 0;
}

void TMRP_HD_Graph::Frame(TMesCanvas& c, const QString& title, int height) const {
    // An outline through its four corners: its right and lower lines stand on x gWidth - 9 and
    // y height - 1, where the strip's right end meets it, and a box whose rectangle ends at
    // gWidth - 10 or height - 2 keeps a white line between its edge and the frame.
    c.N_FramePen(1, 1, gWidth - 10, height - 2, kGrey, 1);
    c.N_FillRect(1, kStripTop, gWidth - 9, kStripHeight, kTitleStrip, kGrey, 1);
    c.N_TextOut(5, 1, 11, title, clBlack);
}

QPicture TMRP_HD_Graph::OEEPicture() const {
    return Record(gWidth, oee_height, [this](TMesCanvas& c) {
        const TMesOEE& o = HD->oee;
        Frame(c, QStringLiteral("OEE  ") + (HD->RQ.nrsv == 0 ? slang(762) : QString()), oee_height);
        TMOEEChart ch;
        ch.S.bar_width = 240;
        ch.S.bar_height = 24;
        ch.S.bar_o = 5;
        ch.S.bar_o_cz = 5;
        ch.S.use_czas_zamowiony = true;
        ch.S.use_czas_operacyjny = true;
        ch.S.full_name = false;
        ch.S.label_frame = true;
        ch.S.label_color = clWhite;
        ch.S.bar_z_color = clWhite;
        ch.SetValues(o.COP.Procent, o.D.Procent, o.W.Procent, o.J.Procent, o.OEE.AsSingle);
        ch.DrawOEEtee(c, 5, 25);
        // Writes beside the end of a bar. DrawOEEtee has to run first, since the bar ends are read
        // from the chart it has just drawn.
        auto at = [&](int bar, int dy, const QString& t) {
            const QPoint e = ch.EndBarPos[size_t(bar)];
            c.N_TextOut(e.x() + ch.S.label_width_short + 5, e.y() + dy, 8, t, clBlack);
        };
        at(0, 2, o.COPText().CzasZamowionyAsTxtEx);
        at(1, -4, o.COPText().SecTXTex);
        at(1, 9, o.COPText().RezerwaSecTxtEx2);
        at(2, -4, o.DText().SecTXTex);
        at(2, 9, o.DText().StrataTXTEx2);
        at(3, -4,
           o.WText().SecTXTex + (o.W.use_cv
                                     ? QStringLiteral("  [CV * ") + o.WText().ProcentWithoutCvTXT +
                                           QStringLiteral("]")
                                     : QString()));
        at(3, 9, o.WText().StrataTXTEx2);
        at(4, 9, o.JText().pbTxt);
        c.N_FillRect(530, 10, 160, 80, kOeeBox, kGrey, 1);
        c.N_TextOut(535, 12, 16, QStringLiteral("OEE: ") + o.OEEText().AsString, clBlack);
        c.N_TextOut(535, 43, 11, QStringLiteral("totalOEE: ") + o.OEEText().TotalAsString, clBlack);
        if (HD->RQ.use_cv) {
            c.N_TextOut(535, 63, 10, QStringLiteral("CAVITY: ") + o.CAVText().asString, clBlack);
            if (o.CAV.pdiference != 0)
                c.N_TextOut(535, 75, 8, QStringLiteral("strata: ") + o.CAVText().pdiferenceStr,
                            clBlack);
        }
        c.N_FillRect(530, 100, 160, 60, kUrBox, kGrey, 1);
        c.N_TextOut(535, 103, 10, QStringLiteral("Awarii: ") + o.URText().AwariiStr, clBlack);
        c.N_TextOut(535, 124, 11, QStringLiteral("MTTR: ") + o.URText().MTTRStr, clBlack);
        c.N_TextOut(535, 140, 11, QStringLiteral("MTBF: ") + o.URText().MTBFStr, clBlack);
    });
}

// The object is looked up first so that a report without it does not pay for the drawing; Place
// then checks again that it really is a picture.
void TMRP_HD_Graph::Panel_OEE(vrep::TReport& r, const QString& name) {
    if (r.FindObject(name))
        Place(r, name, OEEPicture(), gWidth, oee_height);
}

QPicture TMRP_HD_Graph::StatusPicture() const {
    return Record(gWidth, status_height, [this](TMesCanvas& c) {
        Frame(c, QStringLiteral("Status"), status_height);
        const TStatusClassTool& st = Status();
        const TSVCountersSTText& t = HD->cc.STText();
        for (int i = 0; i <= 10; ++i) {
            // The step changes from 30 to 32 px after class 5, which sets the two groups apart:
            // class 5 stands at 490 and class 6 at 532. The share above a column is clamped for
            // tall ones: at h 130 it would stand at y 15 and is moved to 22.
            const int x = 340 + (i <= 5 ? 30 : 32) * i;
            const int h = TMesCanvas::N_Percent(130, HD->cc.ST.procent[size_t(i)]);
            if (h > 0)
                c.N_FillRect(x, 161 - h, 27, h, st.getColor(i), clBlack, 1);
            c.N_HLine(x, x + 27, 160, clBlack, 1);
            // The share stands above its column; a column that reaches the title strip has it
            // just below the strip, never across the strip's lower line.
            c.N_TextOut(x, std::max(kBelowStrip, 161 - std::max(0, h) - 16), 7,
                        myStr.MyFormatFloat(QStringLiteral("0.0%"), HD->cc.ST.procent[size_t(i)]),
                        clBlack);
            c.N_TextOut(x, 163, 10, st.GetPrefix(i), clBlack);
            const int y = 25 + 14 * i;
            c.N_TextOut(5, y, 9, st.GetPrefix(i), clBlack);
            c.N_TextOut(30, y, 9, st.GetName(i, false), clBlack);
            c.N_Font(9, clBlack, false);
            c.N_Transparent(true);
            c.N_TextOutRight(250, y, t.time_str_nz[size_t(i)]);
            // Counts are printed for classes 0 to 5 only; the others show just their time.
            if (i <= 5)
                c.N_TextOutRight(320, y, t.count_str_nz[size_t(i)]);
        }
    });
}

void TMRP_HD_Graph::Panel_Status(vrep::TReport& r) {
    if (r.FindObject(QStringLiteral("Picture_status")))
        Place(r, QStringLiteral("Picture_status"), StatusPicture(), gWidth, status_height);
}

QPicture TMRP_HD_Graph::SRPicture() {
    const TCFGModel& m = MRP_Model(HD->RQ.nrsv);
    // Must be set before Record, which takes it as the picture's height. Three configured reasons
    // give 3 * 18 + 30 = 84, and their rows from y 23 end at 76, inside the frame.
    sr_height = int(m.status.sr_count) * 18 + 30;
    return Record(gWidth, sr_height, [this, &m](TMesCanvas& c) {
        Frame(c, slang(201), sr_height);
        const TStatusClassTool& st = Status();
        const TSVCountersSTText& t = HD->cc.STText();
        int y = 23;
        for (const TSVSR_ParetoClassRec& p : HD->pareto.pt) {
            // A skipped entry does not advance y, so the list closes up without gaps. The bound
            // matters because nr indexes the name, base and time arrays below.
            if (!p.use || p.nr >= kSRSlots)
                continue;
            const size_t nr = p.nr;
            const int base = m.status.sr_base[nr];
            // Base 6 is drawn in the colours of class 13; every other base uses its own number.
            // Both the background of the name box and the bar follow this.
            const int colors = base == 6 ? 13 : base;
            c.N_FillRect(5, y, 160, 17, clWhite, kGrey, 1);
            c.N_TextOut(7, y + 2, 8, m.status.sr_name[nr], clBlack);
            c.N_FillRect(160, y, 130, 17, st.getBGColor(colors), kGrey, 1);
            c.N_TextOut(165, y + 2, 8, m.status.sr_base_name[nr], clBlack);
            if (HD->cc.STData.sR_times[nr] != 0) {
                const int after = ValueBar(c, 295, y, 17, 240, HD->cc.ST.sR_procent[nr],
                                           st.getColor(colors), 140, t.sR_procent_str[nr]);
                // Finds the divider 60 px inside the value box from the x returned by ValueBar:
                // 560 - 140 + 60 = 480. The share stands left of it, the time right. The 140 must
                // match the box width passed above.
                const int line = after - 140 + 60;
                c.N_VLine(line, y, y + 17, clBlack, 1);
                c.N_TextOut(line + 4, y + 2, 8, t.sR_time_str[nr], clBlack);
            }
            y += 18;
        }
    });
}

void TMRP_HD_Graph::Panel_SR(vrep::TReport& r) {
    // The picture comes first because SRPicture sets sr_height, which the lines below use for the
    // object and the band.
    const QPicture pic = SRPicture();
    Place(r, QStringLiteral("Picture_SR"), pic, gWidth, sr_height);
    if (vrep::TBand* b = r.FindBand(QStringLiteral("Child_SR")))
        b->height = sr_height + 20;
}

void TMRP_HD_Graph::Panel_SRHide(vrep::TReport& r) {
    // Hides the band, while Panel_KBHide sets its band's height to 0. Panel_SR sets only the
    // height, so it does not bring back a band hidden here.
    if (vrep::TBand* b = r.FindBand(QStringLiteral("Child_SR")))
        b->visible = false;
}

// The item list is drawn only in braki_mode 3; otherwise the picture is 40 px high with just the
// title and the totals. Three items give max(100, 104) = 104 px, six give max(160, 158) = 160.
QPicture TMRP_HD_Graph::KBPicture() {
    const TCFGModel& m = MRP_Model(HD->RQ.nrsv);
    kb_use = m.braki.braki_mode == 3;
    const int rows = kb_use ? std::clamp(m.braki.kb_pozycji, 0, kKBSlots) : 0;
    // The rows are 18 px apart from y 50 on: fewer than five would stand past 20 px a row, so
    // the picture is at least as high as its last row and the frame's line under it.
    kb_height = kb_use ? std::max(m.braki.kb_pozycji * 20 + 40, 50 + rows * 18) : 40;
    return Record(gWidth, kb_height, [this, rows](TMesCanvas& c) {
        Frame(c, slang(491), kb_height);
        c.N_TextOut(10, 20, 10, HD->cc.PBText().brakiWithPLong, clBlack);
        c.N_TextOut(220, 22, 8, HD->cc.PBText().DPSTSrrLong, clBlack);
        for (int k = 0; k < rows; ++k) {
            const THDKB_Rec& e = HD->kb.k[size_t(k)];
            const int y = 50 + 18 * k;
            c.N_FillRect(5, y, 188, 17, clWhite, kGrey, 1);
            c.N_TextOut(10, y + 2, 8, e.nazwa, clBlack);
            if (e.count != 0) {
                const int after = ValueBar(c, 195, y, 17, 290, e.prc, clRed, 97, e.prc_str);
                const int line = after - 97 + 60;
                c.N_VLine(line, y, y + 17, clBlack, 1);
                c.N_TextOut(line + 4, y + 2, 8, e.c_str, clBlack);
            }
        }
    });
}

void TMRP_HD_Graph::Panel_KB(vrep::TReport& r) {
    const QPicture pic = KBPicture();
    Place(r, QStringLiteral("Picture_kb"), pic, gWidth, kb_height);
    if (vrep::TBand* b = r.FindBand(QStringLiteral("Child_KB")))
        b->height = kb_height + 20;
}

void TMRP_HD_Graph::Panel_KBHide(vrep::TReport& r) {
    if (vrep::TBand* b = r.FindBand(QStringLiteral("Child_KB")))
        b->height = 0;
}

QPicture TMRP_HD_Graph::KWHPicture() {
    kwh_width = 310;
    kwh_height = 180;
    // The labels belong to one picture only; boxes left from an earlier call would push the new
    // ones down.
    kwh_labels.clear();
    return Record(kwh_width, kwh_height, [this](TMesCanvas& c) {
        const TSVCountersPB& pb = HD->cc.PB;
        const TStatusClassTool& st = Status();
        c.N_TextOut(5, 1, 9, slang(327) + QLatin1Char(' ') + HD->cc.PBText().kwhStr, clBlack);
        c.N_HLine(5, 250, 20, clBlack, 1);
        const float widest = std::max({pb.kwh_pp, pb.kwh_pnp, pb.kwh_awarie, pb.kwh_piu});
        const int vw = widest >= 1000 ? 80 : 50;
        // A zero total gives a share of 0 instead of a division by zero.
        auto share = [&](float v) { return pb.kwh != 0 ? float(double(v) * 100.0 / pb.kwh) : 0.f; };
        // A bar from (85, y) and its value label; the label goes below every earlier label it
        // would lie over, so that each stays readable. The column's width is set by the stop
        // energies alone, so a larger work value widens its own box to hold its text. The top
        // of the label's line.
        auto value = [&](int y, float v, TColor color) {
            if (v == 0)
                return y;
            const int w = TMesCanvas::N_Percent(120, share(v));
            if (w > 0)
                c.N_FillRect(85, y, w, 16, color, color, 1);
            const int end = 85 + std::max(0, w);
            const QString text = myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), v);
            const int size = c.FontSize();
            // The width is measured in the size the text is printed in, 8, and the font is then
            // put back. The 6 px are a margin of 3 on each side.
            c.SetFontSize(8);
            QRect box(end + 5, y, std::max(vw, 6 + c.TextWidth(text)), 16);
            c.SetFontSize(size);
            // Starts over after each move, because a box pushed below one label may land on
            // another. It ends because the box only moves down and the number of labels is finite.
            for (bool moved = true; moved;) {
                moved = false;
                for (const QRect& earlier : kwh_labels)
                    if (earlier.intersects(box)) {
                        box.moveTop(earlier.bottom() + 1);
                        moved = true;
                    }
            }
            c.N_HLine(end, end + 5, std::clamp(y + 12, box.top() + 1, box.bottom() - 1), clBlack,
                      1);
            c.N_FillRect(box.x(), box.y(), box.width(), 16, kValueBox, kGrey, 1);
            c.N_TextOut(box.x() + 3, box.y() + 2, 8, text, clBlack);
            kwh_labels.push_back(box);
            // The next rows are placed from this top. With a work label at y 25..40 and the second
            // bar at 35, an overlapping label moves to 41 and the stop rows start at 41 + 19 = 60;
            // without an overlap they start at 54.
            return box.top();
        };
        auto label = [&](int y, const QString& text) {
            c.N_FillRect(5, y, 78, 16, clWhite, kGrey, 1);
            c.N_TextOut(8, y + 2, 8, text, clBlack);
        };
        int y = 25;
        label(y, QStringLiteral("PRACA"));
        value(y, pb.kwh_praca, 65280);
        // The effective work runs as a second bar from 10 px below the top of the work row,
        // its value on the following line.
        y = value(y + 10, pb.kwh_pracaE, 1959605) + 19;
        const struct {
            QString text;
            float v;
            int cls;
        } rows[] = {
            {st.GetPrefix(5), pb.kwh_awarie, 5},
            {st.GetPrefix(4), pb.kwh_pnp, 4},
            {st.GetPrefix(2) + QLatin1Char('+') + st.GetPrefix(3), pb.kwh_piu, 2},
            {st.GetPrefix(0) + QLatin1Char('+') + st.GetPrefix(1), pb.kwh_pp, 0},
        };
        for (const auto& row : rows) {
            label(y, row.text);
            value(y, row.v, st.getColor(row.cls));
            y += 18;
        }
        const int nrsv = HD->RQ.nrsv;
        // Machine 0 or a number outside the slots has no entry in cfg_sv, so the default
        // configuration decides which lines are printed.
        const TCFGSV_FCFG fc =
            nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].FC : TCFGSV_FCFG{};
        if (!fc.disable_counters)
            c.N_TextOut(5, y, 8, HD->cc.PBText().kwh_pertStr + QStringLiteral(" kWh/1000szt"),
                        clBlack);
        if (fc.use_material)
            c.N_TextOut(5, y + 15, 8, HD->cc.PBText().material_kwhStr + QStringLiteral(" kWh/kg"),
                        clBlack);
    });
}

void TMRP_HD_Graph::Panel_KWH(vrep::TReport& r) {
    const QPicture pic = KWHPicture();
    Place(r, QStringLiteral("Picture_kwh"), pic, kwh_width, kwh_height);
}

// Meant to be called for each object of an event row; it acts only on the one named PictureIC and
// takes the icon from that row's MODE. The recorded picture is cleared first so that the list
// image is what remains.
void TMRP_HD_Graph::ev_icons(vrep::TMemo& m, int row) const {
    if (m.name != QLatin1String("PictureIC") || !HD || row < 0)
        return;
    m.vpicture = QPicture();
    const int mode = HD->Value(TMRP_HD::kSlotEV, row, QStringLiteral("MODE")).toInt();
    m.picture = MES_G_Res.ListImage(QStringLiteral("ImageList_ev"), EventImage(mode));
}

// Gives other units access to Record, which is local to this one; MRP_PlacePicture does the same
// for Place. Pass the same w and h to both, so that the object matches the recording.
QPicture MRP_RecordPicture(int w, int h, const std::function<void(TMesCanvas&)>& draw) {
    return Record(w, h, draw);
}

void MRP_PlacePicture(vrep::TReport& r, const QString& name, const QPicture& pic, int w, int h) {
    Place(r, name, pic, w, h);
}
