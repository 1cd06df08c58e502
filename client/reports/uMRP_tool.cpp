#include "uMRP_tool.h"

#include "platform/clock.h"
#include "tdtselector.h"
#include "thbx_dialog_frame.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "treport.h"
#include "uHBXC_FRX.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_HD.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtWidgets/QPushButton>

TMRP_tool MRP_tool;

namespace {

constexpr TDateTime kTwoMinutes = 0.00138888948;

QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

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

TRange RangeOf(const TMesMultiTimeSelector& ts) {
    TRange r;
    if (ts.dt_active && ts.dtSelect1) {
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
        r.start = mes_shift.shift_start_dt(rm.year, rm.mc, rm.day, rm.zr, true);
        r.stop = mes_shift.shift_stop_dt(rm.year, rm.mc, rm.day, rm.zr, false);
    } else {
        r.start = rm.dtStart - kTwoMinutes;
        r.stop = rm.dtStop;
    }
    r.shift = uint8_t(std::clamp(rm.zr, 0, 255));
    r.text = rm.rangeStr;
    return r;
}

} // namespace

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

void TMRP_tool::PDFFileName(const QString& name, bool addTime) {
    pdf_file_name =
        addTime ? name + myTime.DateFileName(plat::Clock().Now(), false) + QStringLiteral(".pdf")
                : name + QStringLiteral(".pdf");
}

QString TMRP_tool::Stopka() {
    return u'[' + (HBX.CFG ? HBX.CFG->V.ProgramId : QString()) + QStringLiteral("] ") +
           masterCFG.stopka;
}

void TMRP_tool::SetHeaderFooter(vrep::TReport& r, const QString& header,
                                const QString& header2) const {
    FR_TOOL.VAdd(r, QStringLiteral("v_header"), header);
    FR_TOOL.VAdd(r, QStringLiteral("v_header2"), header2);
    FR_TOOL.VAdd(r, QStringLiteral("v_stopka"), Stopka());
    FR_TOOL.VAdd(r, QStringLiteral("vl_page"), QStringLiteral("strona"));
    r.pdfFileName = pdf_file_name;
}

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

std::unique_ptr<TPreviewController>
TMRP_tool::CreatePreviewController(QWidget* panel, THBXC_Preview* preview, bool simple) {
    PDFFileName(QStringLiteral("report"), false);
    return std::make_unique<TPreviewController>(preview, panel, simple);
}

void TMRP_tool::PreviewControllerAfterCreate(THBXC_Preview* preview) {
    if (!preview)
        return;
    preview->SetZoomMode(THBXC_Preview::TZoomMode::PageWidth);
    preview->Tag = 1;
}

void TMRP_tool::PreviewControllerAfterReport(THBXC_Preview* preview) {
    if (!preview)
        return;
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

bool TMRP_tool::use_cv_w(int nrsv) {
    return use_cv(nrsv) && MRP_Model(nrsv).oee.use_cv;
}

// ---------------------------------------------------------------------------------------------

TMRP_FRXUData::TMRP_FRXUData(vrep::TReport& report, const QString& name) {
    report.AddUserData(
        name, [this] { return int(idx); },
        [this](const QString& field, int nr) { return Value(field, nr); });
}

bool TMRP_FRXUData::add(const QString& name, const QString& value) {
    if (idx >= kRows)
        return false;
    dt[size_t(idx)] = Label(name);
    dt[size_t(kRows + idx)] = value;
    ++idx;
    return true;
}

QString TMRP_FRXUData::Value(const QString& field, int nr) const {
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
    if (running_)
        return;
    running_ = true;
    // Whatever way the refresh ends, the busy flag and the button are free again; an error
    // still goes on to the caller (and the crash reporter).
    const auto guard = qScopeGuard([this] {
        running_ = false;
        AfterRefresh();
    });
    stop();
    ButtonGreen();
    if (mode != 0)
        no_first = true;
    if (show_message)
        sql_wait_reports = true;
    QCoreApplication::processEvents();
    QThread::msleep(1);
    QCoreApplication::processEvents();
    if (onRefresh)
        onRefresh();
}

void TMRP_Brefresh::ButtonGreen() {
    timer1.stop();
    Paint(QStringLiteral("csNeoGrass"), true);
}

void TMRP_Brefresh::AfterRefresh() {
    sql_wait_reports = false;
}

void TMRP_Brefresh::Blink() {
    tflag = !tflag;
    if (tflag)
        Paint(QStringLiteral("csNeoSilver"), false);
    else
        Paint(QStringLiteral("csNeoRose"), true);
}

void TMRP_Brefresh::Paint(const QString& name, bool gradient) {
    scheme = name;
    if (!btn)
        return;
    btn->setProperty("colorScheme", name);
    btn->setProperty("gradient", gradient);
    if (name == QLatin1String("csNeoGrass"))
        btn->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, "
                                          "x2:0, y2:1, stop:0 #9be07a, stop:1 #4caf2a); }"));
    else {
        btn->setStyleSheet(QString());
        HBX_StyleButton(btn,
                        name == QLatin1String("csNeoRose") ? THBX_ButtonScheme::NeoRose
                                                           : THBX_ButtonScheme::NeoSilver,
                        11);
    }
}
