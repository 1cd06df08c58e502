/*
 * Draws the pictures, tables and texts of one machine's panel pages and carries out the codes of
 * their buttons. The members nrsv (machine) and ctnr (range) steer it and are only read in this
 * code; the page methods test the machine with Valid() and reach the range's figures through
 * Range(), CT() and OEE(). Figures come from the SVA, SVData and SVDataCrr arrays, and the larger
 * charts are left to MesSAL, MesSALDV and MesGraph. The performance chart needs an order of calls:
 * PerformanceChartLink gives the chart, PerformanceChart computes and fills it, then
 * PerformanceAtCursor reads the same block.
 */
#include "uMPI_Panel_PP.h"

#include "uMPI_Factory.h"
#include "uMPI_PerfChart.h"

#include "uMCMMS_Factory.h"
#include "uMES_G.h"
#include "uMES_G_Res.h"
#include "uMES_HBX.h"
#include "uMES_SAL.h"
#include "uMES_SAL_DV.h"
#include "uMES_TREND_Client.h"
#include "uMRP_Factory.h"
#include "uTASK_Factory.h"

#include "platform/rounding.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMARKET_tool.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>
#include <algorithm>
#include <cmath>

namespace {

// Colours are written blue, green, red from the high byte down, the way market() takes them apart:
// kInfoFrame is red 0x64, green 0x6A and blue 0x71.
constexpr TColor kDarkText = 0x3B3B3B;
constexpr TColor kInfoBack = 0x353535;
constexpr TColor kInfoFrame = 0x716A64;
// Index 2 of the counter ranges belongs to the current order. NoTask, the OEE heading and the
// defect line of the order page depend on it.
constexpr int kTaskRange = 2;

QString Phrase(int nr) {
    return MesToolRef().fraza(nr);
}

// A NaN or infinite figure is written as 0 in the same picture, so an undefined quotient does not
// reach the screen as text.
QString Fmt(const QString& picture, double v) {
    return myStr.MyFormatFloat(picture, std::isfinite(v) ? v : 0.0);
}

// A painter and the canvas over a picture for the length of one drawing.
struct TDraw {
    // The member order matters: the painter is opened on the image before the canvas takes it, and
    // closes after the canvas is gone. While this object lives, no other painter may be open on
    // the same image.
    explicit TDraw(QImage& img) : p(&img), cv(p) {}
    QPainter p;
    TMesCanvas cv;
};

} // namespace

// A slot outside 1..kMaxSlots, or one whose model number is outside 1..kMaxModels, gives a
// default-built model instead of an error. The fallback is static, so the returned reference stays
// valid and callers need no test of their own.
const TCFGModel& TMPI_Panel_PP::ModelOf(int nrsv) {
    static const TCFGModel none{};
    const int mx = nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].model : 0;
    return mx >= 1 && mx <= kMaxModels ? cfg_model[size_t(mx)] : none;
}

bool TMPI_Panel_PP::Valid() const {
    // Slots count from 1; 0 means no machine.
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

int TMPI_Panel_PP::Range() const {
    // Range() serves as an array index, so a ctnr outside 0..kRanges-1 falls back to range 0.
    return ctnr >= 0 && ctnr < kRanges ? ctnr : 0;
}

const TSVCountersClass& TMPI_Panel_PP::CT() const {
    // Only the range is checked, not the machine. Callers of CT(), OEE() and NoTask() must have
    // passed Valid() first.
    return SVA[nrsv].CT[size_t(Range())];
}

const TMesOEE& TMPI_Panel_PP::OEE() const {
    return SVA[nrsv].OEE[size_t(Range())];
}

bool TMPI_Panel_PP::NoTask() const {
    // Only the order range can lack an order; in the other ranges the figures are shown whether or
    // not one is active.
    return Range() == kTaskRange && !SVA[nrsv].Task.active;
}

void TMPI_Panel_PP::NoTaskText(TMesCanvas& cv) const {
    cv.N_TextOut(10, 10, 24, Phrase(411), clSilver);
}

// ---------------------------------------------------------------------------------------------
// Actions

void TMPI_Panel_PP::KeyAction(int code) {
    // The machine number indexes SVDataCrr just below, so the test has to come before any code is
    // looked at.
    if (!Valid())
        return;
    const bool hd = QMES_HBX.ClientHD();
    const int32_t tid = SVDataCrr[size_t(nrsv)].Task.id;
    switch (code) {
    case 0:
        MPI_Factory.karta_svinfo(nrsv);
        break;
    case 1:
        MPI_Factory.Trend_MC(nrsv);
        break;
    case 2:
        MPI_Factory.InspektorCykli(nrsv);
        break;
    case 3:
        MRP_Factory.hostSV(nrsv);
        break;
    case 4: {
        if (!HBX.D)
            break;
        // A menu of one entry stands between the button and the report: it opens only if that
        // entry, index 0, is chosen.
        TTagPUPTable t;
        HBX.D->TagPUAdd(t, QStringLiteral("Raport zbiorczy"), 4, true);
        if (HBX.D->TagPopUpEx(t) == 0)
            MRP_Factory.raport_zbiorczy_maszyny(nrsv, false);
        break;
    }
    case 5:
        TaskTool.task_pinfo(nrsv);
        break;
    case 6:
        TaskFactory.TaskWaitView(nrsv);
        break;
    case 9:
        MRP_Factory.OnOffEvents(nrsv);
        break;
    case 12:
        // The HD client opens the board report, which also takes the machine; otherwise the
        // order's id is enough. Code 44 calls the same board with false and id 0 to get the
        // machine's report in place of an order's.
        if (hd)
            MRP_Factory.Board_Raport_RZ_Task(true, tid, nrsv);
        else
            MRP_Factory.raport_zlecenie(tid);
        break;
    case 13:
        MRP_Factory.raport_zlecenie_step(tid);
        break;
    case 14:
        TaskFactory.TaskMenadzer(nrsv);
        break;
    case 20:
        MCMMS_Factory.view(nrsv);
        break;
    case 44:
        if (hd)
            MRP_Factory.Board_Raport_RZ_Task(false, 0, nrsv);
        else
            MRP_Factory.raport_zbiorczy_maszyny(nrsv, false);
        break;
    default:
        break;
    }
}

// The pair says whether the button is enabled and whether the answer also governs its visibility.
// Tag 6 on a model with task.mode 1 gives false and true, so the button vanishes; tag 12 without
// an order gives false and false, so it stays in view but disabled. A tag not listed is enabled,
// and an invalid machine disables them all.
TMPI_Enable TMPI_Panel_PP::TestEnable(int nrsv, int tag) {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return {false, false};
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    const TCFGModel& mo = ModelOf(nrsv);
    const bool tasks = mo.task.use_mode == 0;
    switch (tag) {
    case 2:
        return {mo.Time_mp.ic_use, false};
    case 5:
        return {TaskTool.task_use_pinfo(nrsv), false};
    case 6:
        return {mo.task.mode == 2 && tasks, true};
    case 7:
    case 12:
    case 13:
        return {SVDataCrr[size_t(nrsv)].Task.id != 0 && tasks, false};
    case 9:
        return {sv.FC.use_onoff, false};
    case 20:
        return {sv.cmms.use, false};
    case 77:
        return {tasks, true};
    default:
        return {true, false};
    }
}

bool TMPI_Panel_PP::KeyTestEnable(QWidget* button) const {
    if (!button)
        return false;
    // A button without a Tag property reads as 0, which falls to the default case and enables it.
    // Visibility is left alone unless setsVisible is set, so a hidden button is not brought back
    // by accident.
    const TMPI_Enable e = TestEnable(nrsv, button->property("Tag").toInt());
    button->setEnabled(e.enabled);
    if (e.setsVisible)
        button->setVisible(e.enabled);
    return e.enabled;
}

// ---------------------------------------------------------------------------------------------
// State page and header strip

void TMPI_Panel_PP::FiguresTable(TMesCanvas& cv, int x, int y, bool hd) const {
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    const TSVCountersClass& c = CT();
    const QString product = QStringLiteral("# ### ###.##");
    struct TRow {
        int phrase;
        QString value;
    };
    // The rows are gathered before the grid is made, because the grid needs their number: 4
    // normally, 6 in HD. A figure the machine does not count keeps its row with an empty value, so
    // the rows below do not move.
    std::vector<TRow> rows;
    if (hd)
        rows.push_back({836, c.CyklText().cykleStr});
    rows.push_back({414, Fmt(product, c.PB.produkt)});
    if (hd)
        rows.push_back({293, Fmt(product, c.PB.produktNetto)});
    rows.push_back({315, c.PB.braki > 0 ? c.PBText().brakiWithP : QString()});
    rows.push_back(
        {327, sv.use_a_kwh ? Fmt(QStringLiteral("# ### ###.00 kWh"), c.PB.kwh) : QString()});
    rows.push_back({325, sv.FC.use_material
                             ? Fmt(QStringLiteral("# ### ###.## kg"), c.PB.material_kg)
                             : QString()});
    TMGGrid g(cv, x, y, int(rows.size()));
    g.MakeSimpleGrid(int(rows.size()), 100, 130);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Grid rows count from 1 and the vector from 0, hence i + 1.
        g.SimpleName(uint8_t(i + 1), Phrase(rows[i].phrase));
        g.CellR(uint8_t(i + 1), rows[i].value);
    }
}

void TMPI_Panel_PP::draw_d_state(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    // The picture is cleared before the machine test, so without a machine the page is blank and
    // does not keep the last one's drawing.
    cv.N_Clear(clWhite);
    if (!Valid())
        return;
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    MesSAL.BigImagePanel(cv, nrsv, 1, 1, blink, true);
    MesSAL.BigStatusPanel(cv, nrsv, 310, 1, 0, blink, false);
    MesSAL.BigWorkerPanel(cv, nrsv, 1, 160, blink);
    // task_use_mode 2 is the mode for which draw_d_zlecenie writes only phrase 413; the figures
    // table is left out for it as well.
    if (sv.FC.task_use_mode != 2)
        FiguresTable(cv, 790, 2, false);
    MesGraph.DrawRangeIcon(cv, 790, 80, Range());
}

void TMPI_Panel_PP::draw_d_stateHD(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    cv.N_Clear(clWhite);
    if (!Valid())
        return;
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    const TSVARRAYClass& a = SVA[nrsv];
    MesSAL.BigImagePanel(cv, nrsv, 1, 1, blink, true);
    MesSAL.BigStatusPanel(cv, nrsv, 250, 1, 1, blink, false);
    MesSAL.BigChartPanel(cv, nrsv, 720, 1, Range(), blink.fast);
    MesSAL.BigWorkerPanel(cv, nrsv, 1, 180, blink);
    if (sv.FC.use_task) {
        cv.N_FillRect(1, 250, 700, 80, clWhite, clGray, 1);
        // The box goes by the order's id and not by Task.active, so an order that is loaded but
        // not active still shows its name and product.
        if (a.Task.p.id == 0) {
            cv.N_TextOut(10, 260, 12, Phrase(411), clSilver);
        } else {
            cv.N_TextOut(10, 256, 9, Phrase(504), clGray);
            cv.N_TextOut(10, 270, 14, a.Task.p.nazwa, clBlack);
            cv.N_TextOut(10, 296, 9, Phrase(414), clGray);
            cv.N_TextOut(10, 308, 14, a.Task.p.product_name, clBlack);
            // With a target the progress chart takes the right half of the box. Without one the
            // produced quantity stands there, unless counters are switched off, when that half
            // stays empty.
            if (sv.FC.use_task_target)
                MesSAL.DrawTaskChartMini(cv, nrsv, 1 + 350, 256, 0, blink);
            else if (!sv.FC.disable_counters)
                cv.N_TextOut(1 + 350, 270, 24, a.Task.Text().produktStr, clBlack);
        }
    }
    MesSAL.BigAndonPanel(cv, nrsv, 1140, 125, blink);
    FiguresTable(cv, 1119, 2, true);
}

void TMPI_Panel_PP::draw_sv_info(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    cv.N_Clear(kInfoBack);
    // One less than the width and height keeps the frame's right and bottom edges inside the
    // picture.
    cv.N_FramePen(0, 0, img.width() - 1, img.height() - 1, kInfoFrame, 1);
    if (!Valid())
        return;
    const TSVARRAYClass& a = SVA[nrsv];
    cv.N_FillRect(1, 1, 190, 36, a.State.Status.bgColor, a.State.Status.bgColor, 1);
    // Black, as the other status panels write it: a class's colour is also its box's.
    cv.N_TextOut(34, 4, 9, a.State.Status.nazwa, clBlack);
    cv.N_TextOut(34, 15, 8, a.State.Status.nazwaR, clBlack);
    MesSAL.DrawCrrStatusIcon(cv, nrsv, 4, 4, 1);
    MesSAL.DrawLamp(cv, nrsv, 190, 4, 5, blink);
    if (a.Task.active) {
        const TCFGSV& sv = cfg_sv[size_t(nrsv)];
        // With a task_use_mode other than 0 the fixed phrase 412 stands in for the order's name;
        // draw_button_task follows the same rule.
        cv.N_TextOut(225, 2, 9, sv.FC.task_use_mode != 0 ? Phrase(412) : a.Task.p.nazwa, clWhite);
        if (sv.FC.use_task_target)
            MesSAL.DrawTaskProgress(cv, nrsv, 225, 20, 0);
    }
}

void TMPI_Panel_PP::draw_d_24(QImage& img) const {
    TDraw d(img);
    d.cv.N_Clear(clWhite);
    if (Valid())
        MesSAL.DrawMulti24bar(d.cv, nrsv, 1, 10, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Tiles

void TMPI_Panel_PP::draw_button_state(QImage& img) const {
    // The tile pictures are not cleared in these methods, only written over. The caller has to
    // supply a fresh background each time, or new text lands on top of the old.
    if (!Valid())
        return;
    TDraw d(img);
    const TSVStateStatus& s = SVA[nrsv].State.Status;
    d.cv.N_FillRect(4, 22, 30, 30, s.bgColor, clWhite, 1);
    d.cv.N_TextOut(40, 24, 9, s.nazwa, clWhite);
    d.cv.N_TextOut(40, 40, 8, s.nazwaR, clWhite);
    MesSAL.DrawCrrStatusIcon(d.cv, nrsv, 6, 24, 1);
}

void TMPI_Panel_PP::draw_button_cykl(QImage& img) const {
    if (!Valid())
        return;
    TDraw d(img);
    const TSVStateCyklText& t = SVA[nrsv].State.CyklText();
    d.cv.N_TextOut(35, 25, 9, t.performanceStrEx, clWhite);
    d.cv.N_TextOut(35, 45, 9, t.CycleTimeWithBaseStr, clWhite);
    MesSAL.DrawLamp(d.cv, nrsv, 5, 25, 1, blink);
}

void TMPI_Panel_PP::draw_button_task(QImage& img) const {
    // Without an active order nothing is drawn and the tile keeps the background it came with.
    if (!Valid() || !SVA[nrsv].Task.active)
        return;
    TDraw d(img);
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    d.cv.N_TextOut(5, 25, 9, sv.FC.task_use_mode != 0 ? Phrase(412) : SVA[nrsv].Task.p.nazwa,
                   clWhite);
    if (sv.FC.use_task_target)
        MesSAL.DrawTaskProgress(d.cv, nrsv, 5, 45, 0);
}

void TMPI_Panel_PP::draw_button_status(QImage& img) const {
    if (!Valid())
        return;
    TDraw d(img);
    // The order range without an order gets a short text in place of its figures; the status and
    // OEE tiles treat this alike.
    if (NoTask()) {
        d.cv.N_TextOut(5, 20, 8, Phrase(411), clWhite);
        return;
    }
    d.cv.N_FillRect(4, 22, img.width() - 8, 40, 0xCEFFEE, 0xCEFFEE, 1);
    MesSAL.DrawMiniStatusAll(d.cv, nrsv, Range(), 6, 24, 0);
    if (cfg_sv[size_t(nrsv)].use_a_kwh)
        d.cv.N_TextOut(120, 4, 8, QStringLiteral("kWh"), clWhite);
}

void TMPI_Panel_PP::draw_button_oee(QImage& img) const {
    if (!Valid())
        return;
    TDraw d(img);
    if (NoTask()) {
        d.cv.N_TextOut(5, 20, 8, Phrase(411), clWhite);
        return;
    }
    d.cv.N_TextOut(55, 2, 17, OEE().OEEText().AsString, clWhite);
    MesSAL.DrawMiniOEE(d.cv, nrsv, Range(), 5, 30, 0, blink.fast);
}

// ---------------------------------------------------------------------------------------------
// Cycle page

QString TMPI_Panel_PP::PerformanceWindowText(int podstawa) {
    // Index 2 gives "co 12 min." and index 4 "w/g c.c". A value outside 0..4 gives an empty text,
    // which leaves the second caption line of the gauge blank.
    static const char* const kTexts[] = {"co 2 min.", "co 4 min.", "co 12 min.", "co 30 min.",
                                         "w/g c.c"};
    return podstawa >= 0 && podstawa <= 4 ? QString::fromLatin1(kTexts[podstawa]) : QString();
}

void TMPI_Panel_PP::draw_d_performance(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    cv.N_Clear(clWhite);
    if (!Valid())
        return;
    cv.N_TextOut(1, 1, 8, Phrase(451), clGray);
    cv.N_TextOut(1, 14, 8, PerformanceWindowText(ModelOf(nrsv).Time_mp.podstawa_wydajnosci),
                 clGray);
    MesSAL.DrawPerformanceGauge(cv, nrsv, 10, 5, 0);
    cv.N_HLine(1, 198, 110, clGray, 2);
    cv.N_VLine(198, 110, 125, clGray, 2);
}

void TMPI_Panel_PP::draw_d_cc(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    cv.N_Clear(clWhite);
    if (!Valid())
        return;
    const TSVStateClass& s = SVA[nrsv].State;
    const TSVStateCyklText& t = s.CyklText();
    MesSAL.DrawOldCycleTime(cv, nrsv, 10, 1, 0);
    MesSAL.DrawBeginWorkTime(cv, nrsv, 220, 1, 0);
    MesGraph.ChartCC(cv, 10, 40, s.cykl.CycleTimeBase, s.cykl.CycleTime, Phrase(439),
                     t.CycleTimeBaseStr, Phrase(423), t.CycleTimeStr, t.CTRStr);
}

namespace {

// The title carries a phrase marker such as ^L440, which slangf resolves. The ind tag starts each
// value at the same indent, so the values line up whatever the length of their labels.
QString ArithmeticLines(const QString& title,
                        const std::vector<std::pair<QString, QString>>& rows) {
    QString s = slangf(title) + QStringLiteral("<br><br>");
    for (const auto& [label, value] : rows)
        s += label + QStringLiteral("<ind=\"90\">") + value + QStringLiteral("<br>");
    return s;
}

} // namespace

QString TMPI_Panel_PP::cc_analiza() const {
    if (!Valid())
        return {};
    // These are the figures accw() draws as a grid, listed in the opposite order, from EWT down to
    // ALL. A new figure has to be added in both places.
    const TSVCountersCyklText& t = CT().CyklText();
    return ArithmeticLines(QStringLiteral("Arytmetyczny czas cyklu^L440"),
                           {{QStringLiteral("ACT EWT"), t.acc_epStr},
                            {QStringLiteral("ACT WK"), t.acc_workStr},
                            {QStringLiteral("ACT WPS"), t.acc_nppStr},
                            {QStringLiteral("ACT ALL"), t.acc_allStr}});
}

QString TMPI_Panel_PP::ap_analiza() const {
    if (!Valid())
        return {};
    const TSVCountersCyklText& t = CT().CyklText();
    return ArithmeticLines(QStringLiteral("Arytme^L618"),
                           {{QStringLiteral("AP EWT"), t.ap_ecStr},
                            {QStringLiteral("AP WK"), t.ap_workStr},
                            {QStringLiteral("AP WPS"), t.ap_nppStr},
                            {QStringLiteral("AP ALL"), t.ap_allStr}});
}

namespace {

// The small picture beside the arithmetic tables: a stopwatch over a bar row.
void DrawActPicture(TMesCanvas& cv, int x, int y) {
    // The resource picture is used when it can be had; the drawn stopwatch below is the fallback.
    const QImage pic = MES_G_Res.Picture(QStringLiteral("Image_act2"));
    if (!pic.isNull()) {
        cv.N_Draw(x, y, pic);
        return;
    }
    cv.SetPen(clGray, 2);
    cv.SetBrush(clWhite);
    cv.N_Ellipse(x + 30, y + 10, x + 120, y + 100);
    cv.N_Line(x + 75, y + 55, x + 75, y + 25);
    cv.N_Line(x + 75, y + 55, x + 100, y + 55);
    cv.N_FillRect(x + 68, y + 2, 14, 8, clGray, clGray, 1);
    // Each bar starts 8 higher and is 8 taller than the one before, so all five stand on y + 140:
    // the first is 130 + 10, the last 98 + 42.
    for (int i = 0; i < 5; ++i)
        cv.N_FillRect(x + 20 + i * 24, y + 130 - i * 8, 18, 10 + i * 8, 0xE8A200, 0xE8A200, 1);
}

} // namespace

void TMPI_Panel_PP::accw(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    cv.N_Clear(clWhite);
    if (!Valid())
        return;
    MesGraph.DrawRangeIcon(cv, 0, 0, Range());
    DrawActPicture(cv, 40, 0);
    const TSVCountersCyklText& t = CT().CyklText();
    // Both tables share this layout of 70 for names and 80 for values. The first starts at 220 and
    // so ends near 370, which leaves a gap before the second at 390.
    auto table = [&](int x, const QString& title,
                     const std::array<std::pair<QString, QString>, 4>& rows) {
        cv.N_TextOut(x, 5, 9, slangf(title), clBlack);
        TMGGrid g(cv, x, 24, 4);
        g.MakeSimpleGrid(4, 70, 80);
        for (size_t i = 0; i < rows.size(); ++i) {
            g.SimpleName(uint8_t(i + 1), rows[i].first);
            g.CellR(uint8_t(i + 1), rows[i].second);
        }
    };
    table(220, QStringLiteral("Arytmetyczny czas cyklu^L440"),
          {{{QStringLiteral("ACT ALL"), t.acc_allStr},
            {QStringLiteral("ACT WPS"), t.acc_nppStr},
            {QStringLiteral("ACT WK"), t.acc_workStr},
            {QStringLiteral("ACT EWT"), t.acc_epStr}}});
    table(390, QStringLiteral("Arytme^L618"),
          {{{QStringLiteral("AP ALL"), t.ap_allStr},
            {QStringLiteral("AP WPS"), t.ap_nppStr},
            {QStringLiteral("AP WK"), t.ap_workStr},
            {QStringLiteral("AP EWT"), t.ap_ecStr}}});
}

void TMPI_Panel_PP::RangeIcon(QImage& img) const {
    // Only the range is drawn, so no machine is needed and Valid() is not asked.
    TDraw d(img);
    d.cv.N_Clear(clWhite);
    MesGraph.DrawRangeIcon(d.cv, 0, 0, Range());
}

// ---------------------------------------------------------------------------------------------
// Order page

TMPI_DefectBand TMPI_Panel_PP::DefectBand(float brakiP, const QString& brakiWithP) {
    // The larger the share of defects, the larger the type: 0 gives a plain black "0" in size 9,
    // 1.5 gives red in size 11, and 2 or more gives red in size 14. NaN fails both tests and also
    // ends in the last band.
    if (brakiP == 0)
        return {QStringLiteral("0"), clBlack, 9};
    if (brakiP > 0 && brakiP < 2)
        return {brakiWithP, clRed, 11};
    return {brakiWithP, clRed, 14};
}

void TMPI_Panel_PP::draw_d_zlecenie(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    cv.N_Clear(clWhite);
    if (!Valid())
        return;
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    const TSVARRAYClass& a = SVA[nrsv];
    // Shared by the mode 1 page and the order page without a target, so both show the quantity at
    // the same place and obey the same wiev_product switch.
    auto productLine = [&] {
        if (sv.FC.wiev_product)
            cv.N_TextOut(10, 120, 27, a.Task.Text().produktStr, clBlack);
    };
    // Two paths return early, mode 2 and the default mode without an active order, and so skip the
    // defect line after the switch. Mode 1 and an active order both run on to it.
    switch (sv.FC.task_use_mode) {
    case 2:
        cv.N_TextOut(10, 10, 24, Phrase(413), clSilver);
        return;
    case 1:
        cv.N_TextOut(10, 1, 24, Phrase(412), kDarkText);
        cv.N_TextOut(10, 40, 10, QStringLiteral("RESET: ") + a.Task.changeStr, clBlack);
        productLine();
        break;
    default: {
        if (!a.Task.active) {
            cv.N_TextOut(10, 10, 24, Phrase(411), clSilver);
            return;
        }
        cv.N_TextOut(10, 1, 24, a.Task.p.nazwa, kDarkText);
        cv.N_TextOut(10, 40, 24, a.Task.p.product_name, kDarkText);
        // The chart measures progress against the target, so an order with a target of 0 is shown
        // with its start time and quantity instead. A resumed order, resume_no not 0, adds the
        // time it was taken up again.
        if (sv.FC.use_task_target && a.Task.target > 0) {
            MesSAL.DrawTaskChartBig(cv, nrsv, 0, 90, 0, blink);
        } else {
            QString s = QStringLiteral("START: ") + a.Task.changeStr;
            const TMesTaskRec& crr = SVDataCrr[size_t(nrsv)].Task;
            if (crr.resume_no != 0)
                s += QStringLiteral("  Wznowienie: ") +
                     MesToolRef().AnyTool.DT(false, crr.resume_dt);
            cv.N_TextOut(10, 90, 10, s, clBlack);
            productLine();
        }
        break;
    }
    }
    // The defects are those of the order range whatever range the user has chosen, because the
    // whole page speaks of the order.
    const TSVCountersClass& c = a.CT[size_t(kTaskRange)];
    const QString head = Phrase(315) + QStringLiteral(": ");
    // N_TextOut gives back the width it wrote, which places the value directly after its label
    // however long the translated phrase is.
    const int w = cv.N_TextOut(10, 300, 9, head, clBlack);
    const TMPI_DefectBand b = DefectBand(c.PB.brakiP, c.PBText().brakiWithP);
    cv.N_TextOut(10 + w, 300, b.size, b.value, b.color);
}

// ---------------------------------------------------------------------------------------------
// Status page

void TMPI_Panel_PP::draw_d_status(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    cv.N_Clear(clWhite);
    if (!Valid())
        return;
    if (NoTask()) {
        NoTaskText(cv);
        return;
    }
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    const TCFGModel& mo = ModelOf(nrsv);
    const TSVCountersClass& c = CT();
    if (sv.use_a_kwh)
        MesSALDV.draw_chart_kwh(cv, 770, 240, nrsv, c);
    MesSALDV.draw_status_ch_ch(cv, 10, 15, nrsv, c);
    cv.N_HLine(10, 285, 245, clBlack, 3);
    cv.N_VLine(60, 245, 305, clBlack, 3);
    cv.N_HLine(320, 660, 245, clGreen, 3);
    cv.N_VLine(660, 165, 245, clGreen, 3);
    MesSALDV.draw_status_ch_tst(cv, 10, 280, nrsv, c);
    // The two parts of this chart are switched separately by modep and modeu, and it is left out
    // only when neither is above 1.
    if (mo.oee.modep > 1 || mo.oee.modeu > 1) {
        const TMesOEE& o = OEE();
        MesSALDV.draw_status_ch_tpn(cv, 20, 420, nrsv, c, mo.oee.modep > 1, mo.oee.modeu > 1,
                                    Range() == kTaskRange, o.p_time(nrsv), o.u_time(nrsv));
    }
    MesSALDV.draw_status_ch_tepnp(cv, 600, 90, nrsv, c);

    const TSVData& data = SVData[size_t(nrsv)];
    // c holds the prepared figures and raw the counters behind them. Both use the same range, so
    // the rows of the table belong together.
    const TSVCounters& raw = data.ct[Range()];
    const TSVCountersSTText& t = c.STText();
    // The last row exists only with use_power_asystent. The grid is created with its final height,
    // so the number must be settled before it.
    const int rows = sv.FC.use_power_asystent ? 7 : 6;
    TMGGrid g(cv, 460, 280, rows);
    g.MakeSimpleGrid(rows, 115, 170);
    g.SimpleName(1, Phrase(243));
    g.Ints(1, c.ST.awarii, QString());
    g.SimpleName(2, Phrase(298));
    g.SimpleName(3, Phrase(299));
    // Both figures are averages per failure. With no failure there is nothing to divide by, so the
    // two names stay and their cells are left empty.
    if (c.ST.awarii > 0) {
        g.CellR(2, t.MTTRStr);
        g.CellR(3, t.MTBFStr);
    }
    g.SimpleName(4, Phrase(452));
    // The last failure and last_aw_time come from the machine's own data and do not change with
    // the chosen range, unlike the other rows.
    g.CellR(4, MesToolRef().AnyTool.DT(false, data.svDT.tev_ostatnia_awaria));
    g.SimpleName(5, Phrase(453));
    g.CellR(5, myTime.SecTcDGM(data.last_aw_time));
    g.SimpleName(6, Phrase(454));
    g.CellR(6, myTime.LhToLhStr(raw.dt_i[9]) + QStringLiteral("h"));
    if (rows == 7) {
        g.SimpleName(7, Phrase(334));
        g.CellR(7, myTime.LhToLhStr(raw.dt_i[10]) + QStringLiteral("h"));
    }

    const auto& pr = c.ST.procent;
    // The nine status percentages are folded into four lines, each counted once. With 3, 2, 1 and
    // 0.5 in entries 4, 5, 7 and 8 the third line shows 6.50. kSwatch names the status whose
    // colour stands for each line, so the three arrays must keep the same order.
    const float sums[4] = {pr[0] + pr[1], pr[2] + pr[3], pr[4] + pr[5] + pr[7] + pr[8], pr[6]};
    static const int kSwatch[4] = {0, 2, 5, 6};
    static const char* const kNames[4] = {"PP+PM", "PZ+US", "PN+AW+Mp+Nz", "Ep"};
    TMGGrid s(cv, 480, 420, 4);
    // The grid is filled column by column: ColHead opens a column and the cells that follow belong
    // to it. The swatch column comes first and is the only coloured one.
    s.ColHead(20, QString());
    for (int r = 0; r < 4; ++r) {
        s.SetColors(MesToolRef().Status.getBGColor(kSwatch[r]), clBlack);
        s.Cell(uint8_t(r + 1), QString());
    }
    // The last swatch colour would carry over into the name and percentage columns without this
    // reset.
    s.SetColors(clWhite, clBlack);
    s.ColHead(120, QString());
    for (int r = 0; r < 4; ++r)
        s.Cell(uint8_t(r + 1), QString::fromLatin1(kNames[r]));
    s.ColHead(70, QStringLiteral("%"));
    for (int r = 0; r < 4; ++r)
        s.Floats(uint8_t(r + 1), sums[r], QStringLiteral("0.00"));
}

void TMPI_Panel_PP::draw_d_sr(QImage& img, int pareto) const {
    TDraw d(img);
    d.cv.N_Clear(clWhite);
    if (!Valid())
        return;
    if (NoTask()) {
        NoTaskText(d.cv);
        return;
    }
    const TSVCountersClass& c = CT();
    // A combo box with nothing selected reports -1; the clamp turns that into the first view, and
    // anything above 4 into the last.
    MesSALDV.draw_status_r(d.cv, 10, 10, nrsv, std::clamp(pareto, 0, 4), c.ST, c);
}

// ---------------------------------------------------------------------------------------------
// OEE page

void TMPI_Panel_PP::OeeCommon(TMesCanvas& cv, bool hd) const {
    // The part both OEE pages have in common; hd only moves the blocks to other places. The
    // callers have already ruled out a missing machine and a missing order.
    const TMesOEE& o = OEE();
    QString name = MES_info.RangeName(uint8_t(Range()));
    // For the order range the heading also names the order, as the range's name alone does not
    // tell which one is measured.
    if (Range() == kTaskRange)
        name += QStringLiteral(" [ ") + SVA[nrsv].Task.p.nazwa + QStringLiteral(" ]");
    MesSALDV.draw_big_oee(cv, 10, 0, nrsv, o, true, Range(), name);
    const int ix = hd ? 865 : 10;
    const int iy = hd ? 305 : 385;
    MesSALDV.draw_big_oee_ind(cv, ix, iy, nrsv, o);
    // The two classification texts depend on the order and appear only for its range, 15 pixels
    // apart below the indicators.
    if (Range() == kTaskRange) {
        const int ly = hd ? 380 : 460;
        cv.N_TextOut(hd ? 865 : 10, ly, 10, o.p_klasyfikacja(nrsv), clBlack);
        cv.N_TextOut(hd ? 865 : 10, ly + 15, 10, o.u_klasyfikacja(nrsv), clBlack);
    }
    MesSALDV.draw_cavity(cv, hd ? 865 : 895, 10, nrsv, o);
}

void TMPI_Panel_PP::draw_d_oee(QImage& img) const {
    TDraw d(img);
    d.cv.N_Clear(clWhite);
    if (!Valid())
        return;
    if (NoTask()) {
        NoTaskText(d.cv);
        return;
    }
    OeeCommon(d.cv, false);
    MesSALDV.draw_teep(d.cv, 750, 340, nrsv, OEE());
}

void TMPI_Panel_PP::draw_d_oee2(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    cv.N_Clear(clWhite);
    if (!Valid())
        return;
    if (NoTask()) {
        NoTaskText(cv);
        return;
    }
    OeeCommon(cv, true);
    const TMesOEE& o = OEE();
    cv.N_TextOut(10, 430, 12, QStringLiteral("Total OEE ( TEEP )"), clBlack);
    // The TEEP bar is set up by hand on this page, with its own sizes, where draw_d_oee leaves the
    // whole block to draw_teep.
    TMOEEChart ch;
    ch.S.bar_width = 420;
    ch.S.bar_height = 30;
    ch.S.use_czas_operacyjny = false;
    ch.S.use_czas_zamowiony = false;
    ch.S.bar_o = 4;
    ch.S.cop_bar_height = 70;
    ch.S.bar_cz_height = 70;
    ch.S.full_name = false;
    ch.SetValues(o.COP.Procent, o.D.total_procent, o.W.Procent, o.J.Procent, 0);
    ch.DrawOEEbmp(cv, 10, 460);
    cv.N_TextOut(510, 460, 9, o.OEEText().TotalWInfo, clBlack);
    MesGraph.DisplayFloat(cv, 865, 530, 12, 20, o.OEE.TotalAsSingle, QStringLiteral("TEEP: "),
                          QStringLiteral(" %"), clBlack, clBlack);
    cv.N_TextOut(865, 565, 12, QStringLiteral("OEE-TEEP: ") + o.OEEText().TotalDeltaStr, clBlack);
}

// ---------------------------------------------------------------------------------------------
// Shift comparison

int TMPI_Panel_PP::EnergyBarLength(float value, double total) {
    // Written as a negated comparison, the test also turns away a NaN total and not only zero or
    // less. A value of 30 in a total of 120 makes 25.0, which goes to N_Percent with the full
    // length of 120.
    if (!(total > 0) || !std::isfinite(value) || !std::isfinite(total))
        return 0;
    return TMesCanvas::N_Percent(120, float(value / total * 100.0));
}

QString TMPI_Panel_PP::EnergyValueText(float value) {
    const QString v = Fmt(QStringLiteral("# ### ##0.00"), value);
    // From 9999 up the unit is dropped to make room for the longer number: 9998 is still followed
    // by kWh, 9999 stands alone.
    return value >= 9999 ? v : v + QStringLiteral(" kWh");
}

void TMPI_Panel_PP::EnergyBars(TMesCanvas& cv, int x, const TSVCountersClass& c) const {
    cv.N_VLine(x + 8, 400, 503, clGray, 2);
    const TStatusClassTool& st = MesToolRef().Status;
    // Draws one line: label box, bar, then the value behind the bar. With box false the bar goes
    // without a label, as a second bar of the row above.
    auto bar = [&](int y, const QString& label, float value, TColor color, bool box) {
        if (box) {
            cv.N_FillRect(x + 10, y, 60, 16, clWhite, clSilver, 1);
            cv.N_TextOut(x + 12, y + 1, 10, label, clBlack);
        }
        // The label is already drawn at this point, so a row with next to no energy keeps its name
        // and only loses its bar and value. NaN leaves here too.
        if (!(value > kEnergyBarMin))
            return;
        // All the bars are shares of the range's total energy, so their lengths can be compared
        // with one another.
        const int len = EnergyBarLength(value, c.PB.kwh);
        if (len > 0)
            cv.N_FillRect(x + 72, y, len, 16, color, color, 1);
        const QString t = EnergyValueText(value);
        // The value follows the end of its bar: a bar of 30 puts the text box at x + 106. With a
        // length of 0 it moves up to x + 76.
        const int tx = x + 72 + len + 4;
        cv.N_FillRect(tx, y, cv.TextWidth(t) + 8, 16, 0xB7FFFF, 0xB7FFFF, 1);
        cv.N_TextOut(tx + 4, y + 1, 9, t, clBlack);
    };
    const int y0 = 410;
    bar(y0, Phrase(236), c.PB.kwh_praca, 0x1DE6B5, true);
    // Starting 11 below a bar that is 16 high, this one covers the lower 5 pixels of the first and
    // shows as a second layer of the same row.
    bar(y0 + 11, QString(), c.PB.kwh_pracaE, clLime, false);
    struct Row {
        int c1, c2;
        float v;
    };
    // c1 gives the row its colour and first prefix; c2 adds a second prefix, or none when it is
    // -1. The rows start at 446 and follow every 17 pixels, one pixel apart.
    const Row rows[4] = {
        {5, -1, c.PB.kwh_awarie}, {4, -1, c.PB.kwh_pnp}, {2, 3, c.PB.kwh_piu}, {0, 1, c.PB.kwh_pp}};
    for (int i = 0; i < 4; ++i) {
        QString label = st.GetPrefix(rows[i].c1);
        if (rows[i].c2 >= 0)
            label += QStringLiteral("+") + st.GetPrefix(rows[i].c2);
        bar(y0 + 36 + i * 17, label, rows[i].v, st.getBGColor(rows[i].c1), true);
    }
}

void TMPI_Panel_PP::ShiftColumn(TMesCanvas& cv, int x, int range, const QString& caption) const {
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    const TSVCountersClass& c = SVA[nrsv].CT[size_t(range)];
    MesGraph.DrawRangeIcon(cv, x, 0, range);
    cv.N_HLine(x, x + 260, 31, clGray, 2);
    cv.N_TextOut(x + 40, 11, 9, caption, clBlack);
    MesSAL.DrawMiniStatusAll(cv, nrsv, range, x, 36, 0);
    MesSAL.DrawMiniOEE(cv, nrsv, range, x, 151, 0, false);
    MesSAL.DrawOEEValue(cv, nrsv, range, x + 100, 231, 0);
    // Row numbers are fixed and a row that does not apply stays empty, so the same figure stands
    // at the same height in all five columns of the page. Row 5 is kept as a gap.
    TMGGrid g(cv, x, 250, 8);
    g.font_size = 10;
    g.MakeSimpleGrid(8, 150, 130);
    g.SimpleName(1, Phrase(414));
    g.CellR(1, Fmt(QStringLiteral("# ### ###.##"), c.PB.produkt));
    g.SimpleName(2, Phrase(315));
    if (c.PB.braki > 0)
        g.CellR(2, c.PBText().brakiWithP);
    if (sv.FC.use_odpad) {
        g.SimpleName(3, QStringLiteral(" ") + Phrase(324));
        g.CellR(3, Fmt(QStringLiteral("#.##"), c.PB.odpad));
    }
    g.SimpleName(4, QStringLiteral(" DPM  |  DPT"));
    if (c.PB.braki > 0)
        g.CellR(4, c.PBText().DPMStr + QStringLiteral("  |  ") + c.PBText().DPTStr);
    if (sv.FC.use_material) {
        g.SimpleName(6, Phrase(325));
        g.CellR(6, Fmt(QStringLiteral("# ### ##0.## kg"), c.PB.material_kg));
    }
    if (sv.use_a_kwh) {
        // Energy per kilogram needs both measurements, so this row depends on use_material inside
        // the energy branch.
        if (sv.FC.use_material) {
            g.SimpleName(7, Phrase(328));
            g.CellR(7, Fmt(QStringLiteral("# ### ##0.00 kWh/kg"), c.PB.material_kwh));
        }
        g.SimpleName(8, Phrase(327));
        g.CellR(8, Fmt(QStringLiteral("# ### ##0.## kWh"), c.PB.kwh));
        EnergyBars(cv, x, c);
    }
}

void TMPI_Panel_PP::draw_d_shifts(QImage& img) const {
    TDraw d(img);
    d.cv.N_Clear(clWhite);
    if (!Valid())
        return;
    // Ranges 3 to 5 are the shifts, and their time texts count from 0, so range 4 goes with text
    // 1. The order range 2 is not among the columns, which is why no NoTask() test is made.
    const TMesRange& r = MesToolRef().MesRange;
    ShiftColumn(d.cv, 1, 1, QStringLiteral("bz"));
    ShiftColumn(d.cv, 300, 3, r.ShiftRangeAsString(0));
    ShiftColumn(d.cv, 600, 4, r.ShiftRangeAsString(1));
    ShiftColumn(d.cv, 900, 5, r.ShiftRangeAsString(2));
    ShiftColumn(d.cv, 1200, 0, QStringLiteral("mc"));
}

// ---------------------------------------------------------------------------------------------
// Others page

void TMPI_Panel_PP::draw_d_andon(QImage& img) const {
    if (!Valid())
        return;
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    MesGraph.DrawRangeIcon(cv, 10, 10, Range());
    // Call kind s counts from 1, but its data lies at two offsets: the number of calls in dt_w[s -
    // 1] and their total time in dt_i[3 + s]. Kind 1 therefore reads dt_w[0] and dt_i[4].
    const TSVCounters& raw = SVData[size_t(nrsv)].ct[Range()];
    TMGGrid g(cv, 50, 10, kAndonKinds);
    g.ColHead(150, slangf(QStringLiteral("Wezwania^L396")));
    for (int s = 1; s <= kAndonKinds; ++s)
        g.Cell(uint8_t(s), MES_info.Andon_name_state(nrsv, s, 2));
    g.ColHead(50, QStringLiteral("X"));
    for (int s = 1; s <= kAndonKinds; ++s)
        g.Ints(uint8_t(s), raw.dt_w[s - 1], QString());
    g.ColHead(110, slangf(QStringLiteral("suma czasu^L562")));
    for (int s = 1; s <= kAndonKinds; ++s)
        if (raw.dt_i[3 + s] > 0)
            g.CellR(uint8_t(s), myTime.SecTcDGM(raw.dt_i[3 + s]));
    g.ColHead(80, slangf(QStringLiteral("godzin^L66")));
    for (int s = 1; s <= kAndonKinds; ++s)
        if (raw.dt_i[3 + s] > 0)
            g.CellR(uint8_t(s), myTime.LhToLhStr(raw.dt_i[3 + s]));
    g.ColHead(80, slangf(QStringLiteral("średnio^L563")));
    for (int s = 1; s <= kAndonKinds; ++s) {
        const int calls = raw.dt_w[s - 1];
        // The average divides by the number of calls, so a kind without calls keeps an empty cell.
        // Three calls with a total of 100 give 33 after rounding.
        if (calls > 0)
            g.CellR(uint8_t(s),
                    myTime.LhToLhStr(double(plat::Round(double(raw.dt_i[3 + s]) / calls))));
    }
}

void TMPI_Panel_PP::draw_d_takt(QImage& img) const {
    TDraw d(img);
    TMesCanvas& cv = d.cv;
    cv.N_Clear(clWhite);
    if (!Valid())
        return;
    // A machine without takt gets a note instead of a grid of meaningless zeros.
    if (!cfg_sv[size_t(nrsv)].FC.use_takt) {
        cv.N_TextOut(10, 10, 9, QStringLiteral("takt nie obsługiwany"), clGray);
        return;
    }
    MesGraph.DrawRangeIcon(cv, 0, 10, Range());
    const TSVCountersCyklText& t = CT().CyklText();
    TMGGrid g(cv, 40, 10, 4);
    g.MakeSimpleGrid(4, 80, 110);
    const std::pair<const char*, QString> rows[4] = {{"Cykle", t.cykleStr},
                                                     {"Takt", t.tastStr},
                                                     {"Takt-Cykle", t.takt_cyklStr},
                                                     {"TTC", t.ttcStr}};
    for (int i = 0; i < 4; ++i) {
        g.SimpleName(uint8_t(i + 1), QString::fromLatin1(rows[i].first));
        g.CellR(uint8_t(i + 1), rows[i].second);
    }
}

std::vector<TMPI_MarketRow> TMPI_Panel_PP::MarketRows(int nrsv) {
    std::vector<TMPI_MarketRow> out;
    // An empty result means that the machine has no active market, and market() hides its grid on
    // it. Otherwise there is one row for each component, named or not, so row i always stands for
    // component i.
    if (nrsv < 1 || nrsv > kMaxSlots || !Market_tools.Active(nrsv))
        return out;
    const TMarketCrr& mk = market_crr[size_t(nrsv)];
    for (int i = 1; i <= kMarketComponents; ++i) {
        // The settings k count from 1, while the live levels and cColor count from 0: component 1
        // reads k[1] and markets[0]. Without a name only the number is filled in.
        const Tmarket_rec& k = mk.k[size_t(i)];
        TMPI_MarketRow r;
        r.nr = QString::number(i);
        r.name = k.name.Get();
        if (!r.name.isEmpty()) {
            r.stan = Fmt(QStringLiteral("# ### ##0"), SvLoad(SVData[size_t(nrsv)].markets[i - 1]));
            r.stanColor = Market_tools.cColor(nrsv, i - 1);
            r.start = QString::number(k.start.load());
            r.minimum = QString::number(k.alarm.load());
            // A value of 0 is written as the letter P; other values appear as they are.
            const int oc = k.onCycle.load();
            r.onCycle = oc == 0 ? QStringLiteral("P") : QString::number(oc);
        }
        out.push_back(r);
    }
    return out;
}

void TMPI_Panel_PP::market(QTableWidget* grid, QLabel* label) const {
    if (!Valid())
        return;
    // The label is set before the rows are looked at, so the status text is refreshed even when
    // the grid is hidden.
    if (label)
        label->setText(Market_tools.statusStr(nrsv));
    if (!grid)
        return;
    const std::vector<TMPI_MarketRow> rows = MarketRows(nrsv);
    if (rows.empty()) {
        grid->hide();
        return;
    }
    grid->show();
    // Painting is held back until all cells are written, then done once. No return may come
    // between this line and the matching call at the end, or the grid stays frozen.
    grid->setUpdatesEnabled(false);
    grid->setColumnCount(7);
    grid->setRowCount(int(rows.size()) + 1);
    // Cells are created on the first filling and reused afterwards, so repeated refreshes only
    // change text and format. setItem passes ownership of a new item to the grid.
    auto put = [&](int r, int c, const QString& t) {
        QTableWidgetItem* it = grid->item(r, c);
        if (!it) {
            it = new QTableWidgetItem;
            grid->setItem(r, c, it);
        }
        it->setText(t);
        return it;
    };
    const char* const heads[7] = {"Nr", "Komponent", "Stan", "", "Start", "Minimum", "/cykl"};
    for (int c = 0; c < 7; ++c)
        put(0, c, QString::fromLatin1(heads[c]));
    for (size_t i = 0; i < rows.size(); ++i) {
        const TMPI_MarketRow& m = rows[i];
        // Grid row 0 holds the headings, so component 1 lies in row 1. Column 3 is left without a
        // heading or values.
        const int r = int(i) + 1;
        put(r, 0, m.nr);
        put(r, 1, m.name);
        QTableWidgetItem* s = put(r, 2, m.stan);
        s->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = s->font();
        f.setPointSize(12);
        s->setFont(f);
        // The low byte is red and the third byte blue, the reverse of Qt's usual hexadecimal
        // notation: 0x0000FF becomes pure red.
        s->setBackground(QColor(int(m.stanColor & 0xFF), int((m.stanColor >> 8) & 0xFF),
                                int((m.stanColor >> 16) & 0xFF)));
        put(r, 4, m.start);
        put(r, 5, m.minimum);
        put(r, 6, m.onCycle);
    }
    grid->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Order analysis and the machine pop-up

QString TMPI_Panel_PP::TaskAnalysisText(const TMesTaskRec& t) {
    QString s = QStringLiteral("<u>Analiza zlecenia</u><br><br>");
    // A multiplicity of 0 (or one no number can divide by) ends the text after its heading.
    if (!(std::isfinite(t.krotnosc) && t.krotnosc != 0))
        return s;
    // The ordered quantity divided by the multiplicity is rounded to whole cycles: 1000 pieces at
    // 3 per cycle make 333.
    const double cycles = double(plat::Round(double(t.target) / double(t.krotnosc)));
    s += QStringLiteral("Cykli = Ilość zamówona / krotność [") +
         Fmt(QStringLiteral("0.##"), t.krotnosc) + QStringLiteral("] = ") +
         Fmt(QStringLiteral("# ### ##0.##"), cycles) + QStringLiteral("<br><br>");
    const double occ = std::isfinite(t.occ) ? t.occ : 0.0;
    // The time uses the rounded cycles: 333 cycles of 12 seconds make 3996 seconds. A cycle time
    // that is not a finite number counts as 0.
    s += QStringLiteral("Czas produkcji = cykli x czas cyklu [") +
         Fmt(QStringLiteral("0.## sec."), occ) + QStringLiteral("] = ") +
         myTime.SecTcDGM(plat::Round(cycles * occ)) + QStringLiteral("<br><br>");
    // Both times are in minutes and SecTcDGM takes seconds: 20 and 10 minutes become 1800. The sum
    // is widened to 64 bits first, so large settings cannot overflow an int.
    s += QStringLiteral("Czas przygotowania = czas przezbrajania [ ") + QString::number(t.opt_p) +
         QStringLiteral(" min. ] + ustawiania [ ") + QString::number(t.opt_u) +
         QStringLiteral(" min. ] = ") + myTime.SecTcDGM((int64_t(t.opt_p) + t.opt_u) * 60) +
         QStringLiteral("<br><br>");
    return s;
}

QString TMPI_Panel_PP::task_analiza(bool show) const {
    if (!Valid() || !SVA[nrsv].Task.active)
        return {};
    // The text is returned whether or not it is shown, so a caller can place it in a label of its
    // own with show false. Without an active order it is empty.
    const QString s = TaskAnalysisText(SVA[nrsv].Task.p);
    if (show && HBX.D)
        HBX.D->InfoBox(s);
    return s;
}

void TMPI_Panel_PP::taks_calc() const {
    if (!Valid() || !SVA[nrsv].Task.active)
        return;
    // The order is copied out of SVA, so the analysis works on its own record and not on the one
    // the machine's data lives in.
    const TMesTaskRec copy = SVA[nrsv].Task.p;
    TaskFactory.TaskAnaliza(copy, 2, nrsv);
}

int TMPI_Panel_PP::svpoplist() const {
    if (!HBX.D)
        return -1;
    TTagPUPTable t;
    // Machines begin at index 1 of the list, so its last usable index is size - 1. Limiting the
    // count to that keeps the loop inside the list when countT0 is larger.
    const int n = std::clamp(SVGrupa.countT0, 0, int(SVGrupa.svt0list.size()) - 1);
    for (int i = 1; i <= n; ++i)
        HBX.D->TagPUAdd(t, SVGrupa.svt0list[size_t(i)].nazwa, 22, true);
    const int a = HBX.D->TagPopUpEx(t);
    // The menu counts from 0 and the list from 1: the third entry, a = 2, is svt0list[3]. A closed
    // menu or an index outside the menu gives -1, which callers take as no choice.
    if (a < 0 || a >= n)
        return -1;
    return SVGrupa.svt0list[size_t(a + 1)].id;
}

// ---------------------------------------------------------------------------------------------
// Performance chart

void TMPI_Panel_PP::PerformanceChartLink(TMPI_PerfChart* chart) {
    pChart = chart;
    if (pChart)
        pChart->bottomLabel = [this](int i) {
            // The chart counts its points from 0, the trend its slots from 1, and toffset is the
            // slot of point 0. With toffset 100, point 5 takes the time of slot 105. The label
            // function captures this object, so the chart must not ask for labels after it is
            // gone.
            const int s = toffset + i;
            return s >= 1 && s <= kTrendSlots ? TREND_performance.ptime[size_t(s)] : QString();
        };
}

void TMPI_Panel_PP::PerformanceChart(int base, bool filter) {
    if (!Valid() || !pChart)
        return;
    const int b = ChartWindow(base);
    // This fills the block read just below, so it has to run first; without it the chart would
    // show the last window or filter calculated.
    TREND_performance.calculate(nrsv, b, filter);
    const TTrendPerfBlock& p = TREND_performance.PData[size_t(nrsv)];
    pChart->Clear();
    // Kept as a member because the bottom labels add it to the point's index. The clamp keeps the
    // loop below within the slots 1..kTrendSlots.
    toffset = std::clamp(p.start, 1, kTrendSlots);
    for (int i = toffset; i <= kTrendSlots; ++i) {
        // A goes to series 1 and B to series 0. PerformanceAtCursor reads the same A and B for its
        // blue and green figures, so a swap in one place must be made in both.
        pChart->series[1].values.push_back(p.A[i]);
        pChart->series[0].values.push_back(p.B[i]);
    }
    pChart->leftMin = 0;
    // 10 is the height of the axis when the block has no usable scale, so an empty or undefined
    // trend still gives a chart that can be drawn.
    pChart->leftMax = 10;
    if (p.scale > 0 && std::isfinite(p.scale))
        pChart->leftMax = p.scale;
    pChart->update();
}

QString TMPI_Panel_PP::PerformanceAtCursor(int x, int y, int window) const {
    Q_UNUSED(y);
    const QString none = QStringLiteral("----");
    if (!Valid() || !pChart)
        return none;
    // The window start is worked out again from the user's choice, while the figures come from the
    // last calculation. window must therefore be the base last given to PerformanceChart, or the
    // slot and the picture do not match.
    const int start = TTREND_performance::WindowStart(ChartWindow(window));
    const double a = pChart->XToAxis(x);
    // A cursor at or left of the axis, or past the last slot, shows dashes; the negated test
    // catches a NaN position too.
    if (!(a > 0) || start + a >= kTrendSlots)
        return none;
    // The nearest slot is taken: with the window starting at 100, an axis position of 5.4 reads
    // slot 105.
    const int idx = int(std::clamp<int64_t>(start + plat::Round(a), 1, kTrendSlots));
    const TTrendPerfBlock& p = TREND_performance.PData[size_t(nrsv)];
    const QString f = QStringLiteral("# ### ##0.##/h");
    return TREND_performance.ptime[size_t(idx)] +
           QStringLiteral("<ind=\"100\"><font color=\"clBlue\">") + Phrase(409) +
           QStringLiteral(" <b>") + Fmt(f, p.A[idx]) + QStringLiteral("</b></font>") +
           QStringLiteral("<ind=\"250\"><font color=\"clGreen\">") + Phrase(410) +
           QStringLiteral(": ") + Fmt(f, p.B[idx]) + QStringLiteral("</font>") +
           QStringLiteral("<ind=\"450\">max:") + Fmt(f, p.maxA) +
           QStringLiteral("<ind=\"580\">min:") + Fmt(f, p.minA);
}
