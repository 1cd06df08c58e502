/*
 * Paints one machine's live state into an off-screen bitmap and then copies it to the caller's
 * canvas, except where the caller hands in the bitmap itself. The configured tryb picks the
 * layout, and the zoom, size or segment number picks the variant within it. Later calls paint over
 * earlier ones, so the order of drawing decides what stays visible. Greying comes last, on the
 * finished bitmap, after its painter has ended. The blink flags carry the phase, the range button
 * and the view filter, so the same machine can look different from one call to the next.
 */
#include "uMV_Panels.h"

#include "uMES_G.h"
#include "uMES_G_Res.h"
#include "uMES_SAL.h"
#include "uMES_TCP_klient.h"

#include "tanytool.h"
#include "uHBXG.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"

#include <QtGui/QPainter>
#include <algorithm>

TMesVPanels MesVPanels;

namespace {

// Colours are written blue, green, red: 0xCEFFFF has full green and red with blue at 0xCE, which
// is pale yellow. Read as RGB it would be pale cyan.
constexpr TColor kPaleYellow = 0xCEFFFF;
constexpr TColor kGreyText = 0x808080;

// Machine numbers start at 1, so 0 is refused as well as anything above kMaxSlots. The drawing
// entries test this before they index the machine arrays.
bool ValidSV(int m) {
    return m >= 1 && m <= kMaxSlots;
}

// Gives a usable reference for any input: a machine out of range, or a model number outside
// 1..kMaxModels, leads to entry 0 of cfg_model. Callers can therefore read the model's switches
// without a test of their own.
const TCFGModel& ModelOf(int m) {
    const int md = ValidSV(m) ? cfg_sv[size_t(m)].model : 0;
    return cfg_model[size_t(md >= 1 && md <= kMaxModels ? md : 0)];
}

// The machine's own icon picture, else the common machine icon.
void DrawMachineIcon(TMesCanvas& cv, int m, int x, int y) {
    const TSVIconBitmap& ico = SVA[m].ico_bmp;
    // The pixel buffer must hold four bytes for each pixel before it is wrapped below; a 32 by 32
    // icon needs 4096 bytes. The cast makes the product wide enough not to overflow an int. A
    // buffer that is too short falls back to the common icon.
    if (ico.width > 0 && ico.height > 0 &&
        ico.pixels.size() >= qsizetype(ico.width) * ico.height * 4) {
        // This constructor only wraps the bytes and doesn't own them, so the image is valid just
        // as long as the icon's buffer is. The row length is given as width * 4, with no padding
        // between rows.
        const QImage pic(reinterpret_cast<const uchar*>(ico.pixels.constData()), ico.width,
                         ico.height, ico.width * 4, QImage::Format_RGB32);
        // The deep copy gives the canvas an image with its own pixels, independent of the
        // machine's buffer.
        cv.N_Draw(x, y, pic.copy());
    } else {
        cv.N_Draw(x, y, MesGraph.GetMachineIconBitmap(0));
    }
}

QString TimeText(TDateTime t) {
    return myTime.TimeStr(t);
}

} // namespace

// The result lies in 0..5 and is used directly as an index into the machine's CT and OEE arrays.
// Button 5, for example, gives 4, and button 0 gives 2 with an active order and 1 without. The
// machine is read only for buttons 0 and 3, and its number isn't checked here.
int TMesVPanels::_nrc_menu_convert(int n, int m) {
    switch (n) {
    case 0:
    case 3:
        return SVA[m].Task.active ? 2 : 1;
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
        return n - 1;
    default:
        return 0;
    }
}

// Modes 2 and 3 are opposites: one hides status 6, the other hides everything else. Mode 4 keeps
// only status 5, and mode 5 keeps 2, 3 and numbers outside 0..6. Any other mode hides nothing. The
// machine number must be in range, as it is used as an index at once.
bool TMesVPanels::HiddenByView(int m, int mode) {
    const int s = SVA[m].State.Status.nr;
    switch (mode) {
    case 1:
        return s == 0;
    case 2:
        return s == 6;
    case 3:
        return s != 6;
    case 4:
        return s != 5;
    case 5:
        return s == 0 || s == 1 || s == 4 || s == 5 || s == 6;
    default:
        return false;
    }
}

// The range test stands first so that a bad number counts as grey without reaching the machine
// array.
bool TMesVPanels::GreyedOut(int m) {
    if (!ValidSV(m) || !SVA[m].sv_data_ready)
        return true;
    // Zero means that no single machine is selected. With 7 here, machine 7 keeps its colours and
    // the others turn grey. The value is read once, so both comparisons see the same number.
    const int32_t one = MESTCP_klient.get_one_sv;
    return one != 0 && one != m;
}

// Takes d pixels off both sides but never goes below 1, because an image without pixels can't be
// painted on. A cell of 200 by 100 with d = 9 gives 191 by 91; a cell 5 wide gives 1.
QImage TMesVPanels::NewBitmap(const QRect& rect, int d) {
    return TMesCanvas::NewImage(std::max(1, rect.width() - d), std::max(1, rect.height() - d));
}

// Changes the bitmap in place, so it must run after the last drawing call; anything painted later
// would keep its colour.
void TMesVPanels::GrayWhenNoData(QImage& bmp, int m) const {
    if (GreyedOut(m))
        hbxGt.GrayScale(bmp);
}

// Paints only in the phase where the slow flag is set. Nothing erases the frame: it goes away
// because the cell is drawn afresh on a new bitmap.
void TMesVPanels::Highlight(TMesCanvas& cv, const TBlinkFlag& blink, int x, int y, int w, int h) {
    if (blink.slow)
        cv.N_FramePen(x, y, w, h, clRed, 2);
}

// front chooses between the status's two colours. Without black the frame takes the fill colour
// and so can't be seen.
void TMesVPanels::StatusBox(TMesCanvas& cv, int x, int y, int w, int h, int m, bool front,
                            bool black) const {
    const TSVStateStatus& s = SVA[m].State.Status;
    const TColor fill = front ? s.Color : s.bgColor;
    cv.N_FillRect(x, y, w, h, fill, black ? clBlack : fill, 1);
}

void TMesVPanels::DrawHeader(TMesCanvas& cv, int width, int m, int size, int height) const {
    cv.N_FillRect(0, 0, width, height, clBlack, clBlack, 1);
    cv.N_TextOut(5, 2, size, ValidSV(m) ? cfg_sv[size_t(m)].nazwa : QString(), clWhite);
}

// The position is passed as y before x, unlike in the other helpers: the call with 55, 20 puts the
// box at x 20, y 55. Nothing is drawn unless the pt flag is set.
void TMesVPanels::DrawBreakBox(TMesCanvas& cv, int m, const TBlinkFlag& blink, int y, int x) const {
    const TSVStateClass& st = SVA[m].State;
    if (!st.Flags.pt)
        return;
    cv.N_FillRect(x, y, 150, 31, 0xCACAFF, clBlack, 1);
    // Only the picture blinks; the box and its two texts stay in both phases.
    if (blink.fast)
        cv.N_Draw(x + 4, y + 2, MES_G_Res.Picture(QStringLiteral("Image_si_pt_c")));
    cv.N_TextOut(x + 30, y + 1, 9, st.Status.nazwaActivePT, clBlack);
    cv.N_TextOut(x + 30, y + 16, 8, st.Status.ActivePTTimeSecStr, clBlack);
}

// Status 6 with counters enabled gets the larger box with cycle time and performance, any other
// case the small one. The old cycle time is drawn last in both cases, since the box's fill would
// cover it.
void TMesVPanels::CycleBox(TMesCanvas& cv, int m, int x, int y) const {
    const TCFGSV_FCFG& fc = cfg_sv[size_t(m)].FC;
    if (SVA[m].State.Status.nr != 6 || fc.disable_counters) {
        cv.N_FillRect(x, y, 110, 22, 0xF0FFFF, clBlack, 1);
    } else {
        cv.N_FillRect(x, y, 130, 47, 0xF0FFFF, clBlack, 1);
        MesSAL.DrawCycleTime(cv, m, x + 4, y + 17, 0);
        MesSAL.DrawPerformance(cv, m, x + 4, y + 31, 0);
    }
    MesSAL.DrawOldCycleTime(cv, m, x + 4, y + 3, 3);
}

// A pop-up table that shows only while view_info is set, an order is loaded and task_use_mode is
// 0. Its filled box hides whatever lies beneath, so callers draw the main content first.
void TMesVPanels::OrderGrid(TMesCanvas& cv, int m, const TBlinkFlag& blink, int x, int y, int w,
                            int h) const {
    const TSVTaskClass& T = SVA[m].Task;
    const TCFGSV_FCFG& fc = cfg_sv[size_t(m)].FC;
    if (!blink.view_info || T.p.id == 0 || fc.task_use_mode != 0)
        return;
    cv.N_FillRect(x, y, w, h, kPaleYellow, clBlack, 1);
    TMGGrid g(cv, 55, 50, 6);
    g.MakeSimpleGrid(6, 50, 175);
    g.SimpleName(1, QStringLiteral("Prduct"));
    g.Cell(1, T.p.product_name);
    g.SimpleName(2, QStringLiteral("Task"));
    g.Cell(2, T.p.nazwa);
    // Row numbers are fixed: without a tool or target, rows 3 and 4 get no text and the rows after
    // them don't move up.
    if (ModelOf(m).task.tool) {
        g.SimpleName(3, QStringLiteral("Tool"));
        g.Cell(3, T.p.tool_name);
    }
    if (fc.use_task_target) {
        g.SimpleName(4, QStringLiteral("Target"));
        g.Cell(4, QString::number(T.p.target));
    }
    g.SimpleName(5, QStringLiteral("OCC"));
    g.Cell(5, MES_info.occ_info(m, T.p));
    g.SimpleName(6, QStringLiteral("Kr"));
    g.Cell(6, MES_info.kr_info(m, T.p));
}

// Each zoom is a complete layout with its own fixed coordinates; 3 and anything above share the
// default one. Positions counted from h stay at the bottom edge when the tile's height changes.
void TMesVPanels::Kind0(TMesCanvas& cv, int w, int h, int m, const TBlinkFlag& blink) const {
    const TSVARRAYClass& a = SVA[m];
    const TSVTaskClass& T = a.Task;
    const TSVStateStatus& S = a.State.Status;
    const TCFGSV_FCFG& fc = cfg_sv[size_t(m)].FC;
    const int r = _nrc_menu_convert(blink.nrc, m);
    const TanyTool any;
    switch (blink.zoom) {
    case 0:
        DrawHeader(cv, w, m, 8, 18);
        MesSAL.DrawLamp(cv, m, 5, 22, 1, blink);
        MesSAL.DrawMarketIco(cv, m, 30, 10, 0, blink);
        break;
    case 1:
        DrawHeader(cv, w, m, 9, 18);
        MesSAL.DrawLamp(cv, m, 3, 20, 6, blink);
        MesSAL.DrawOldCycleTime(cv, m, 27, 20, 3);
        if (T.p.id != 0) {
            MesGraph.DrawTaskIcon(cv, 3, 64, 0);
            cv.N_TextOut(22, 65, 9, T.p.nazwa, clBlack);
            cv.N_TextOut(22, 79, 8, T.p.product_name, clBlack);
            if (fc.use_task_target)
                MesSAL.DrawTaskProgress(cv, m, 22, 92, 3);
        }
        if (S.nr == 6 && !fc.disable_counters) {
            MesSAL.DrawCycleTime(cv, m, 27, 35, 0);
            MesSAL.DrawPerformance(cv, m, 27, 49, 0);
        }
        MesSAL.DrawMarketIco(cv, m, 80, 10, 1, blink);
        break;
    case 2:
        DrawHeader(cv, w, m, 10, 20);
        cv.N_TextOut(5, 22, 11, S.nazwaFull, clBlack);
        cv.N_TextOut(5, 40, 8, any.DT(false, S.TimeChange), clBlack);
        // The white field covers y 60 to 190, so it has to come before the lamp, icon and boxes
        // that overlap it.
        cv.N_FillRect(2, 60, w - 3, 130, clWhite, clWhite, 1);
        MesSAL.DrawLamp(cv, m, 5, 55, 4, blink);
        DrawMachineIcon(cv, m, 50, 62);
        DrawBreakBox(cv, m, blink, 55, 20);
        CycleBox(cv, m, 165, 5);
        if (T.p.id != 0) {
            cv.N_FillRect(75, 90, 210, 70, clWhite, clBlack, 1);
            cv.N_TextOut(85, 92, 10, T.p.nazwa, clBlack);
            if (fc.use_task_target) {
                MesSAL.DrawTaskChartMicro(cv, m, 85, 110, 0, blink, true, false);
                cv.N_TextOut(85, 143, 8,
                             fc.use_manual_product ? T.prognozaSimpleStr : T.prognozaStr, clBlack);
            }
        }
        cv.N_TextOut(5, 160, 10, a.User.operatorStr, clBlack);
        OrderGrid(cv, m, blink, 50, 40, 235, 130);
        MesSAL.DrawSystemIcoBar(cv, 5, h - 25, m, blink, false);
        cv.N_FillRect(190, h - 25, 110, 22, clBlack, clBlack, 1);
        // Index 2 is the current order's range. It is used here whatever range button is pressed,
        // unlike in the largest layout, which follows r.
        cv.N_TextOut(195, h - 23, 11, "OEE: " + a.OEE[2].OEEText().AsString, clWhite);
        MesSAL.DrawMarketIco(cv, m, 80, h - 46, 1, blink);
        break;
    default: {
        DrawHeader(cv, w, m, 10, 20);
        cv.N_FillRect(2, 30, w - 3, 560, clWhite, clWhite, 1);
        MesSAL.DrawLamp(cv, m, 10, 45, 4, blink);
        DrawMachineIcon(cv, m, 50, 52);
        DrawBreakBox(cv, m, blink, 55, 20);
        CycleBox(cv, m, 170, 25);
        cv.N_TextOut(10, 150, 11, a.User.operatorStr, clBlack);
        MesSAL.DrawCrrStatusIcon(cv, m, 10, 184, 1);
        cv.N_TextOut(50, 180, 13, S.nazwa, clBlack);
        cv.N_TextOut(50, 200, 11, S.nazwaR, clBlack);
        cv.N_TextOut(50, 220, 9, any.DT(false, S.TimeChange), clBlack);
        if (fc.use_task) {
            if (T.p.id != 0) {
                cv.N_TextOut(10, 253, 10, slang(504), clBlack);
                cv.N_TextOut(70, 253, 10, T.p.nazwa, clBlack);
                // The fixed word stands in when phrase 414 has no text, so the product line always
                // has a label.
                cv.N_TextOut(10, 270, 10,
                             slang(414).isEmpty() ? QStringLiteral("Produkt") : slang(414),
                             clBlack);
                cv.N_TextOut(70, 270, 10, T.p.product_name, clBlack);
                if (fc.use_task_target)
                    MesSAL.DrawTaskChartMini(cv, m, 10, 290, 0, blink);
                else if (!fc.disable_counters)
                    cv.N_TextOut(10, 30, 24, T.Text().produktStr, clBlack);
            } else {
                cv.N_TextOut(10, 250, 12, slang(411), 0xC0C0C0);
            }
        }
        // The range icon and the OEE and status figures below it all take the same r, so the icon
        // tells which period they belong to.
        MesGraph.DrawRangeIcon(cv, 270, 495, r);
        MesSAL.DrawOEEValue(cv, m, r, 10, 385, 3);
        cv.N_TextOut(10, 420, 9, "TEEP " + a.OEE[size_t(r)].OEEText().TotalAsString, kGreyText);
        MesSAL.DrawMiniOEE(cv, m, r, 130, 380, 4, blink.slow);
        MesSAL.DrawMiniStatusAll(cv, m, r, 10, 460, 6);
        MesSAL.DrawMulti24barMini(cv, m, 10, 540, 0);
        MesSAL.DrawSystemIcoBar(cv, 5, h - 25, m, blink, false);
        OrderGrid(cv, m, blink, 40, 35, 255, 140);
        break;
    }
    }
}

// The strip along the bottom 20 pixels is drawn at each zoom, the rest depends on it. Header sizes
// go with the zoom: 8 pt in 18 pixels at 0, 9 pt in 18 at 1, and 10 pt in 20 from 2 up.
void TMesVPanels::Kind1(TMesCanvas& cv, int w, int h, int m, const TBlinkFlag& blink) const {
    const int zoom = blink.zoom;
    DrawHeader(cv, w, m, zoom == 0 ? 8 : zoom == 1 ? 9 : 10, zoom <= 1 ? 18 : 20);
    MesSAL.DrawT1Indicator(cv, m, 1, h - 20, w - 2, 20, 0);
    const TCFGModel& md = ModelOf(m);
    const int r = _nrc_menu_convert(blink.nrc, m);
    // The model's t1_not_lamp switch removes the lamp at the two small zooms only; zoom 2 draws it
    // regardless.
    if (zoom <= 1 && !md.t1_not_lamp)
        MesSAL.DrawLamp(cv, m, 5, 22, 1, blink);
    if (zoom == 2) {
        cv.N_TextOut(5, 32, 9, QStringLiteral("APARAT"), clBlack);
        MesSAL.DrawLamp(cv, m, 5, 22, 1, blink);
        MesSAL.DrawT1Indicator(cv, m, 30, 50, 30, 30, 0);
        if (cfg_sv[size_t(m)].FC.use_kwh)
            cv.N_TextOut(5, 62, 9, QStringLiteral("Energia"), clBlack);
        cv.N_TextOut(5, 75, 9, "cykl  " + SVA[m].CT[size_t(r)].CyklText().cykleStr, clBlack);
    } else if (zoom == 3) {
        cv.N_TextOut(5, 32, 9, QStringLiteral("APARAT"), clBlack);
        DrawMachineIcon(cv, m, 10, 62);
    }
}

// A machine out of range leaves the caller's bitmap untouched.
void TMesVPanels::DrawPanelBmp(QImage& bmp, int m, const TBlinkFlag& blink) const {
    if (!ValidSV(m))
        return;
    {
        // The painter lives in this inner block so that it ends before the greying below touches
        // the same image's pixels.
        QPainter p(&bmp);
        TMesCanvas cv(p);
        const int w = bmp.width();
        const int h = bmp.height();
        // Fills the whole bitmap, so it must be the first drawing step.
        cv.N_FillRect(0, 0, w, h, SVA[m].State.Status.bgColor, clBlack, 1);
        cv.N_Styl(clBlack, clBlack, 1);
        const int kind = cfg_sv[size_t(m)].FC.tryb;
        if (kind == 0)
            Kind0(cv, w, h, m, blink);
        else if (kind == 1)
            Kind1(cv, w, h, m, blink);
        else
            DrawHeader(cv, w, m,
                       blink.zoom == 0   ? 8
                       : blink.zoom == 1 ? 9
                                         : 10,
                       blink.zoom <= 1 ? 18 : 20);
        // Layout 0 draws this icon itself, at the same places for these zooms, so it is left out
        // here to avoid painting it twice.
        if (kind != 0 && blink.zoom <= 1)
            MesSAL.DrawMarketIco(cv, m, blink.zoom == 0 ? 30 : 80, 10, blink.zoom, blink);
        MesSAL.DrawAndonIco(cv, m, 1, h - 46, 1, blink);
        if (blink.zoom == 1)
            MesSAL.DrawNoPowerIco(cv, m, 90, 20, 0, blink, false);
        else if (blink.zoom >= 2)
            MesSAL.DrawNoPowerIco(cv, m, 210, 35, 1, blink, false);
    }
    GrayWhenNoData(bmp, m);
}

// The bitmap is 9 pixels smaller than the cell and set in by 2, which leaves a margin of 2 at the
// left and top and 7 at the right and bottom.
void TMesVPanels::DrawPanel(TMesCanvas& cv, const QRect& rect, int focus, const TBlinkFlag& blink,
                            int m) const {
    Q_UNUSED(focus);
    QImage bmp = NewBitmap(rect, 9);
    // A filtered machine keeps its place in the tiles but shows just its name, without status
    // colour or greying.
    if (HiddenByView(m, blink.viewStatMode)) {
        QPainter p(&bmp);
        TMesCanvas c(p);
        c.N_TextOut(5, 5, 9, ValidSV(m) ? cfg_sv[size_t(m)].nazwa : QString(), clBlack);
    } else {
        DrawPanelBmp(bmp, m, blink);
    }
    cv.N_Draw(rect.left() + 2, rect.top() + 2, bmp);
}

// Sizes 0 to 2 put the name below the lamp, the others to its right. Sizes 3 and 4 differ only in
// font size, and any other size takes the layout of 3 with nazwa in place of nazwaA.
void TMesVPanels::DrawMicroPanel(QImage& bmp, int m, const TBlinkFlag& blink, int size) const {
    if (!ValidSV(m))
        return;
    {
        QPainter p(&bmp);
        TMesCanvas cv(p);
        cv.N_FillRect(0, 0, bmp.width(), bmp.height(), SVA[m].State.Status.bgColor, clBlack, 1);
        const TCFGSV& c = cfg_sv[size_t(m)];
        // The name stands from x to the tile's frame: a name too long for it is drawn smaller,
        // down to 7 pt, and only then shortened with an ellipsis.
        auto name = [&](int x, int y, int fontsize, const QString& text) {
            // The width left is measured from x to 2 pixels before the edge: a bitmap 100 wide
            // with x 26 leaves 72. The min keeps the lower font limit from exceeding the starting
            // size.
            cv.N_TextOutFit(x, y, fontsize, std::min(fontsize, 7), bmp.width() - 2 - x, text,
                            clBlack);
        };
        switch (size) {
        case 0:
            MesSAL.DrawLamp(cv, m, 3, 3, 3, blink);
            name(3, 38, 8, c.nazwaA);
            break;
        case 1:
            MesSAL.DrawLamp(cv, m, 3, 3, 0, blink);
            name(3, 70, 9, c.nazwaA);
            break;
        case 2:
            MesSAL.DrawLamp(cv, m, 3, 3, 4, blink);
            name(3, 105, 10, c.nazwaA);
            break;
        case 3:
        case 4:
            MesSAL.DrawLamp(cv, m, 0, 0, 3, blink);
            name(26, 14, size == 3 ? 9 : 11, c.nazwaA);
            break;
        default:
            MesSAL.DrawLamp(cv, m, 0, 0, 3, blink);
            name(26, 14, 9, c.nazwa);
            break;
        }
        MesSAL.DrawAndonIco(cv, m, 5, 5, 0, blink);
    }
    GrayWhenNoData(bmp, m);
}

// Draws the status cell of the list. Layouts 0 and 1 share one form, 2 shows on/off events, 3 a
// fixed word, and any other leaves the cell as the caller filled it.
void TMesVPanels::Segment1(TMesCanvas& cv, int w, int h, int highlight, const TBlinkFlag& blink,
                           int m) const {
    const int kind = cfg_sv[size_t(m)].FC.tryb;
    const TSVARRAYClass& a = SVA[m];
    if (kind == 0 || kind == 1) {
        StatusBox(cv, 0, 0, w, h, m, false, false);
        // Leaves the status colour visible as strips of 34 pixels at the left and 16 at the right.
        // With w = 400 the white part is 350 wide; below 50 the max stops the width from going
        // negative.
        cv.N_FillRect(34, 0, std::max(0, w - 16 - 34), h, clWhite, clWhite, 1);
        MesSAL.DrawLamp(cv, m, 5, 1, 3, blink);
        cv.N_TextOut(40, 1, 11, a.State.Status.nazwa, clBlack);
        cv.N_TextOut(40, 18, 9, a.State.Status.nazwaR, clBlack);
        // Drawn after the two status names because its box starts at x 30 and is meant to lie over
        // them during a break.
        DrawBreakBox(cv, m, blink, 2, 30);
        MesSAL.DrawOldCycleTime(cv, m, 200, 2, 2);
        if (highlight == 8)
            Highlight(cv, blink, 218, 1, 95, 15);
        // Cycle figures and the time since the last change share this place, so highlights 5 to 7
        // have no frame while the cycle figures show.
        if (kind == 0 && a.State.Status.nr == 6 && !ModelOf(m).cykl.krotnosc_op_disable) {
            MesSAL.DrawCycleTime(cv, m, 200, 17, 0);
            MesSAL.DrawPerformance(cv, m, 305, 17, 0);
        } else {
            cv.N_TextOut(295, 19, 8, a.State.Status.SecFromChangeStr, clBlack);
            if (highlight >= 5 && highlight <= 7)
                Highlight(cv, blink, 293, 17, 78, 16);
        }
        MesSAL.DrawAndonIco(cv, m, 4, 2, 0, blink);
    } else if (kind == 2) {
        MesSAL.DrawOldCycleTime(cv, m, 10, 2, 2);
        // The container number is an index into cfg_as, so 0 or a number out of range shows no
        // events.
        const int k = cfg_sv[size_t(m)].kontener_as;
        if (k >= 1 && k <= kMaxAS) {
            const TcfgAS& as = cfg_as[size_t(k)];
            if (as.onoff[1].use)
                cv.N_TextOut(140, 1, 9,
                             TimeText(SVData[size_t(m)].svDT.tev) + "  " + as.onoff[1].name,
                             clBlack);
            if (as.onoff[0].use)
                cv.N_TextOut(140, 18, 9,
                             TimeText(SVData[size_t(m)].svDT.tevoff) + "  " + as.onoff[0].name,
                             clBlack);
        }
    } else if (kind == 3) {
        cv.N_TextOut(140, 1, 9, QStringLiteral("power"), clBlack);
    }
}

// Highlight numbers belong to cells: 1 to 4 to segment 4, 5 to 8 to segment 1 and 9 to segment 2.
// A number that belongs to another cell has no effect.
void TMesVPanels::DrawListSEGMENT(TMesCanvas& cv, const QRect& rect, int highlight,
                                  const TBlinkFlag& blink, int m, int segment) const {
    if (!ValidSV(m))
        return;
    QImage bmp = NewBitmap(rect, 2);
    {
        QPainter p(&bmp);
        TMesCanvas c(p);
        const int w = bmp.width();
        const int h = bmp.height();
        // The white ground comes first, so an unknown segment or a layout without content gives an
        // empty white cell.
        c.N_FillRect(0, 0, w, h, clWhite, clWhite, 1);
        const int kind = cfg_sv[size_t(m)].FC.tryb;
        const TCFGSV_FCFG& fc = cfg_sv[size_t(m)].FC;
        const int r = _nrc_menu_convert(blink.nrc, m);
        const TSVARRAYClass& a = SVA[m];
        const TSVCountersClass& ct = a.CT[size_t(r)];
        switch (segment) {
        case 1:
            Segment1(c, w, h, highlight, blink, m);
            break;
        case 2:
            if (kind == 3) {
                // This layout shows ranges 0 and 1, month and shift, one above the other, and
                // ignores the range button.
                MesGraph.DrawRangeIconSmall(c, 3, 1, 0);
                MesGraph.DrawRangeIconSmall(c, 3, 20, 1);
                c.N_TextOut(25, 1, 10, a.CT[0].PBText().kwhStr, clBlack);
                c.N_TextOut(25, 20, 10, a.CT[1].PBText().kwhStr, clBlack);
            } else if (kind == 0 && fc.wiev_product) {
                // The chart describes the current order, so it appears only when r is 2; any other
                // range shows the produced count instead.
                if (fc.task_use_mode < 2 && fc.use_task_target && r == 2) {
                    MesSAL.DrawTaskChartMicro(c, m, 5, 4, 0, blink, true, false);
                    if (highlight == 9)
                        Highlight(c, blink, 75, 18, 50, 15);
                } else {
                    c.N_TextOut(5, 1, 12, ct.PBText().produktStr, 0x8000);
                }
            }
            break;
        case 3:
            if (kind == 0)
                MesGraph.DrawRangeIcon(c, 3, 5, r);
            break;
        case 4:
            if (kind == 0) {
                MesSAL.DrawOEEValue(c, m, r, 3, 4, 2);
                c.N_TextOut(6, 22, 9, a.OEE[size_t(r)].OEEText().TotalAsString, kGreyText);
                MesSAL.DrawMiniOEE(c, m, r, 110, 2, 3, blink.slow);
                if (highlight >= 1 && highlight <= 4)
                    Highlight(c, blink, 4, 1, 90, 20);
            }
            break;
        case 5:
            if (kind == 0)
                MesSAL.DrawMiniStatusAll(c, m, r, 5, 2, 0);
            break;
        case 6: {
            TColor text = 0x0000FF;
            // Above 2.0 the colours swap from red on white to white on red; exactly 2.0 stays red
            // on white. This cell is drawn for every tryb.
            if (ct.PB.brakiP > 2.0f) {
                c.N_FillRect(0, 0, w, h, 0x241CED, 0x241CED, 1);
                text = clWhite;
            }
            c.N_TextOut(3, 1, 12, ct.PBText().brakiStrZ, text);
            c.N_TextOut(3, 18, 10, ct.PBText().brakiPStrZ, text);
            break;
        }
        case 7:
            if (kind == 0)
                MesSAL.DrawSystemIcoBar(c, 3, 5, m, blink, true);
            break;
        default:
            break;
        }
    }
    GrayWhenNoData(bmp, m);
    cv.N_Draw(rect.left(), rect.top(), bmp);
}
