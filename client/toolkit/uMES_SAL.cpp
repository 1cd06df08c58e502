/*
 * Paints the state of one machine, chosen by its number, onto a canvas: signal tower, hourly
 * columns, OEE cascades, status bars, order charts, alarm icons and the large panels built from
 * them. The drawings read shared global tables (SVA, SVData, SVDataCrr, cfg_sv and the model) and
 * pass prepared values on to MesGraph or the chart class. A size or style number usually selects a
 * row of fixed pixel measures. Blinking comes from phase flags handed in by the caller, so it
 * needs repeated repainting with changed flags. Painting order matters, because later calls cover
 * earlier ones and some helpers use the font left on the canvas.
 */
#include "uMES_SAL.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tmesoee.h"
#include "tmestool.h"
#include "tsvcountersclass.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBXL.h"
#include "uMARKET_tool.h"
#include "uMES_BASE.h"
#include "uMES_ClientData.h"
#include "uMES_G.h"
#include "uMES_G_Res.h"
#include "uMES_SVARRAY.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>

TMES_SAL MesSAL;

namespace {

// Machine numbers start at 1 and kMaxSlots itself is valid, so 0 and kMaxSlots + 1 are refused.
// The number then indexes the global tables directly, without subtracting 1, which is why callers
// test it before touching them.
bool ValidSV(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// An out-of-range number falls back to the nearest valid range instead of being refused: -1
// becomes 0 and kRanges becomes kRanges - 1. The result can therefore index the OEE and CT arrays
// directly.
int ValidRange(int nr) {
    return std::clamp(nr, 0, kRanges - 1);
}

const TCFGModel& Model(int nrsv) {
    return ModelOfSV(nrsv);
}

QString Phrase(int nr) {
    return MesToolRef().fraza(nr);
}

QString Fmt(const QString& pattern, double v) {
    return myStr.MyFormatFloat(pattern, v);
}

// The clock is read again on each call, so two calls within one repaint may differ by a second.
int64_t SecondsSince(TDateTime t) {
    return myTime.SekundOdDo(t, plat::Clock().Now());
}

} // namespace

// Each hour is a column 46 pixels from the next, with one pixel standing for one percent. The
// fourth column (i = 3) starts at x + 4 + 138 = x + 142.
void TMES_SAL::DrawHours(TMesCanvas& cv, std::span<const TBarHour> bars, int x, int y,
                         int iconShift) {
    cv.SetBrush(clWhite);
    cv.SetPen(clBlack, 1);
    for (int i = 0; i < int(bars.size()); ++i) {
        const TBarHour& b = bars[size_t(i)];
        const int X = x + 4 + 46 * i;
        cv.SetBrush(clWhite);
        cv.SetPen(clBlack, 1);
        cv.N_Frame(X, y, 36, 99);
        // The lambda below captures this by reference. Each segment is painted upwards from it and
        // then moves it up, so the order of the four stack calls is the order of the colours from
        // the bottom.
        int bottom = y + 100;
        auto stack = [&](int pixels, TColor c) {
            // Percentages of one hour; a bad record (shares above 100 in sum) never paints
            // above its column.
            const int p = std::clamp(pixels, 0, std::max(0, bottom - (y + 1)));
            if (p > 0)
                cv.N_FillRect(X + 1, bottom - p, 35, p, c, c, 1);
            // Moves by the clamped height, not the requested one. Shares of 60, 30 and 20 bring it
            // to y + 40, then y + 10; the third is cut to 9 pixels and ends at y + 1, so a fourth
            // gets nothing.
            bottom -= p;
        };
        stack(b.ppp, clGray);
        stack(b.psetup, MesRGB(0, 162, 232));
        stack(b.pstrat, clRed);
        stack(b.pecp, MesRGB(0, 185, 0));
        // Drawn a second time because the coloured segments were painted after the first frame;
        // this keeps the black outline on top of them.
        cv.N_Frame(X, y, 36, 99, clBlack);
        TColor shift = clWhite;
        // Only the values 2 and 3 darken the strip behind the hour label; with other values it
        // stays white.
        if (b.z == 2)
            shift = MesRGB(205, 205, 205);
        else if (b.z == 3)
            shift = MesRGB(159, 159, 159);
        cv.N_ColorRect(X, y + 101, 37, 14, shift, clGray);
        cv.N_TextOut(X + 2, y + 101, 8, TMES_SAL::HourLabel(b.h), clBlack);
        // A zero count prints no figure. The group drawing relies on this by passing 0 for each
        // hour.
        if (b.count != 0)
            cv.N_TextOut(X, y - 12, 8, Fmt(QStringLiteral("# ##0"), b.count), MesRGB(0, 85, 0));
        // The icon position is based on x, not on the column's X, which is 4 pixels further right.
        // A shift of -4 puts icons 8 pixels left of the column edge, a shift of 0 puts them 4
        // pixels left.
        const int ix = x + 46 * i + iconShift;
        // The bits are tested independently, so one hour can carry several icons. Each has a fixed
        // height in the column, and a missing one leaves its place empty.
        if (b.bits & 4)
            cv.N_Draw(ix, y + 8, MES_G_Res.Picture(QStringLiteral("Image_t24_brak")));
        if (b.bits & 32)
            cv.N_Draw(ix, y + 42, MES_G_Res.Picture(QStringLiteral("Image_t24_andon")));
        if (b.bits & 16)
            cv.N_Draw(ix, y + 60, MES_G_Res.Picture(QStringLiteral("Image_t24_op")));
        if (b.bits & 8)
            cv.N_Draw(ix, y + 78, MES_G_Res.Picture(QStringLiteral("Image_t24_task")));
    }
}

namespace {

// Sets just the three measures; everything else in the chart settings keeps its default unless the
// caller changes it afterwards.
void ApplyMiniOEE(TMOEEChartSet& s, int bw, int bh, int cop) {
    s.bar_width = bw;
    s.bar_height = bh;
    s.cop_bar_height = cop;
}
} // namespace

// The last hour wraps to midnight: 22 gives "22-23" and 23 gives "23-0".
QString TMES_SAL::HourLabel(int h) {
    return QStringLiteral("%1-%2").arg(h).arg(h >= 23 ? 0 : h + 1);
}

// An invalid machine number gives 0, the same answer as a status that changed this very second.
int64_t TMES_SAL::SecondsSinceStatusChange(int nrsv) {
    if (!ValidSV(nrsv))
        return 0;
    return SecondsSince(SVA[nrsv].State.Status.TimeChange);
}

// ---- signal tower

TMES_SAL::TLampState TMES_SAL::LampState(int nrsv, const TBlinkFlag& fblink) {
    // Begins with the stored lamp flags and lets the status replace some of them with a blink
    // phase. The result is therefore what to paint at this moment, not the stored state of the
    // tower.
    TLampState l;
    if (!ValidSV(nrsv))
        return l;
    const TSVStateClass& st = SVA[nrsv].State;
    l.yellow = st.Flags.lyellow;
    l.green = st.Flags.lgreen;
    // Status 0 returns a fresh default state, which drops the yellow and green flags copied just
    // above.
    if (st.Status.nr == 0)
        return {};
    l.red = st.Flags.lred;
    // In status 6 an active pt makes yellow follow the fast phase whatever lyellow says, and red
    // stays as stored. Without pt a lit red blinks, while an unlit red stays unlit because of the
    // "and".
    if (st.Status.nr == 6) {
        if (st.Flags.pt)
            l.yellow = fblink.fast;
        else
            l.red = l.red && fblink.fast;
    }
    // Replaces the stored green altogether, so the lamp blinks here even if lgreen is off. Three
    // things must hold: the model's setting, a status other than 6, and working_ss.
    if (Model(nrsv).cykl.licz_jak_nie_praca && st.Status.nr != 6 && st.Flags.working_ss)
        l.green = fblink.fast;
    return l;
}

void TMES_SAL::DrawLamp(TMesCanvas& cv, int nrsv, int x, int y, int size,
                        const TBlinkFlag& fblink) const {
    if (!ValidSV(nrsv))
        return;
    struct Geo {
        int sep, seg, width;
    };
    // The fields are listed as gap, segment, width, but the drawing call below takes them in the
    // reverse order. Size 0 thus means width 25, segment 17 and gap 2.
    static constexpr Geo kGeo[] = {{2, 17, 25}, {1, 15, 20}, {4, 27, 45}, {1, 8, 20},
                                   {3, 25, 35}, {1, 8, 25},  {1, 11, 20}};
    const Geo g = kGeo[std::clamp(size, 0, 6)];
    const TLampState l = LampState(nrsv, fblink);
    MesGraph.DrawLamp(cv, x, y, l.red, l.yellow, l.green, g.width, g.seg, g.sep);
}

// ---- hourly bars

int TMES_SAL::DrawMulti24bar(TMesCanvas& cv, int nrsv, int x, int y, int mode, int size) const {
    Q_UNUSED(mode);
    Q_UNUSED(size);
    const TTrendBars24 src = ClientTrendBars(nrsv);
    std::array<TMES_SAL::TBarHour, kTrendBars> bars{};
    for (int i = 0; i < kTrendBars; ++i) {
        const TTrendBar& b = src[size_t(i)];
        // The values are matched to the fields of TBarHour by position, so this order must follow
        // the declaration. The group version below depends on the same order.
        bars[size_t(i)] = {b.h, b.z, b.bits, b.pecp, b.pstrat, b.ppp, b.psetup, b.count};
    }
    DrawHours(cv, bars, x, y, -4);
    return 0;
}

int TMES_SAL::DrawMulti24barGroup(TMesCanvas& cv, int x, int y, int mode, int size) const {
    Q_UNUSED(mode);
    Q_UNUSED(size);
    std::array<TMES_SAL::TBarHour, kTrendBars> bars{};
    for (int i = 0; i < kTrendBars; ++i) {
        const TGrupaBar24Rec& b = GrupaBar24.bar[size_t(i)];
        // The trailing 0 is the count, which makes DrawHours leave out the figure above each
        // column.
        bars[size_t(i)] = {b.h, b.z, b.bits, b.pecp, b.pstrat, b.ppp, b.psetup, 0};
    }
    DrawHours(cv, bars, x, y, 0);
    return 0;
}

int TMES_SAL::DrawMulti24barMini(TMesCanvas& cv, int nrsv, int x, int y, int style) const {
    Q_UNUSED(style);
    const TTrendBars24 src = ClientTrendBars(nrsv);
    // Only the pecp share is plotted here, with the hours 12 pixels apart; stops, counts and icons
    // are left out.
    for (int i = 0; i < kTrendBars; ++i)
        MesGraph.Bar_CV(cv, x + 12 * i, y, 40, 10, src[size_t(i)].pecp, MesRGB(155, 199, 22));
    return 0;
}

// ---- small OEE cascades

void TMES_SAL::DrawMiniOEE(TMesCanvas& cv, int nrsv, int nr, int x, int y, int size,
                           bool blink) const {
    if (!ValidSV(nrsv))
        return;
    // The range number is clamped rather than checked, so a wrong one shows a neighbouring range
    // instead of nothing.
    const TMesOEE& o = SVA[nrsv].OEE[size_t(ValidRange(nr))];
    TMOEEChart ch;
    ch.SetValues(o.COP.Procent, o.D.Procent, o.W.Procent, o.J.Procent, 0);
    TMOEEChartSet& s = ch.S;
    // Size 2 and unlisted sizes keep the chart's default settings. The blink argument reaches the
    // chart only for sizes 4 and 5 and has no effect for the others.
    switch (size) {
    case 0:
        ApplyMiniOEE(s, 85, 16, 15);
        break;
    case 1:
        ApplyMiniOEE(s, 130, 9, 5);
        s.bar_o = 1;
        s.no_label = true;
        s.use_czas_operacyjny = false;
        break;
    case 3:
        ApplyMiniOEE(s, 90, 10, 5);
        s.bar_o = 1;
        s.no_label = true;
        s.use_czas_operacyjny = false;
        break;
    case 4:
    case 5:
        // Both sizes share the label and blink settings that follow; only the bar measures differ.
        if (size == 4)
            ApplyMiniOEE(s, 100, 14, 12);
        else
            ApplyMiniOEE(s, 205, 16, 16);
        s.label_font_size = 8;
        s.use_label_range = true;
        s.blink = blink;
        break;
    default:
        break;
    }
    ch.DrawOEEbmp(cv, x, y);
}

void TMES_SAL::DrawMiniOEE_V(TMesCanvas& cv, int x, int y, int size, float d, float w,
                             float j) const {
    TMOEEChart ch;
    // The first value is 0 because this variant receives just d, w and j. For sizes 0 to 5 the
    // use_czas_operacyjny setting is cleared to match.
    ch.SetValues(0, d, w, j, 0);
    TMOEEChartSet& s = ch.S;
    struct Geo {
        int bw, bh, cop;
    };
    static constexpr Geo kGeo[] = {{100, 18, 15}, {100, 15, 15}, {200, 24, 15},
                                   {130, 20, 20}, {120, 12, 15}, {90, 10, 5}};
    // Here a size outside the table is not clamped: it keeps the chart's default settings,
    // including the default for use_czas_operacyjny.
    if (size >= 0 && size <= 5) {
        const Geo g = kGeo[size];
        ApplyMiniOEE(s, g.bw, g.bh, g.cop);
        s.use_czas_operacyjny = false;
        if (size == 4)
            s.no_label = true;
        if (size == 5) {
            s.bar_o = 1;
            s.no_label = true;
        }
    }
    ch.DrawOEEbmp(cv, x, y);
}

void TMES_SAL::DrawMiniOEE_V2(TMesCanvas& cv, int x, int y, int size, float co, float d, float w,
                              float j) const {
    TMOEEChart ch;
    ch.SetValues(co, d, w, j, 0);
    switch (size) {
    case 0:
        ApplyMiniOEE(ch.S, 200, 22, 22);
        break;
    case 1:
        ApplyMiniOEE(ch.S, 250, 17, 17);
        break;
    case 2:
        ApplyMiniOEE(ch.S, 170, 17, 17);
        break;
    default:
        break;
    }
    // Set for every size, including unlisted ones, because this variant does receive a real first
    // value in co.
    ch.S.use_czas_operacyjny = true;
    ch.DrawOEEbmp(cv, x, y);
}

// ---- status bars

namespace {
struct BarGeo {
    int height, w, g;
};

void StatusBars(TMesCanvas& cv, int x, int y, const BarGeo& geo,
                const std::array<int, 11>& values) {
    for (int i = 0; i <= 10; ++i) {
        // The extra 2 pixels are multiplied by i, so they open a visible gap before bar 6 and
        // widen the steps after it. With w = 10 and g = 2, bar 5 stands at x + 60, bar 6 at x + 84
        // and bar 7 at x + 98.
        const int e = i < 6 ? 0 : 2;
        MesGraph.ST_Bar_CV(cv, x + (geo.w + geo.g + e) * i, y, geo.height, geo.w, values[size_t(i)],
                           i);
    }
}

// Repeats the position formula of StatusBars so that captions line up with their bars. The two
// must be changed together.
int BarX(int x, const BarGeo& geo, int i) {
    return x + (geo.w + geo.g + (i < 6 ? 0 : 2)) * i;
}
} // namespace

void TMES_SAL::DrawMiniStatusAll(TMesCanvas& cv, int nrsv, int nr, int x, int y, int size) const {
    if (!ValidSV(nrsv))
        return;
    // Each row gives height, bar width and gap. Row 2 is the one whose bars also get captions
    // below.
    static constexpr BarGeo kGeo[] = {{75, 10, 2}, {38, 9, 2},  {100, 17, 3}, {33, 8, 1},
                                      {70, 18, 3}, {33, 10, 2}, {100, 20, 3}, {100, 16, 2}};
    const BarGeo geo = kGeo[std::clamp(size, 0, 7)];
    const TSVCountersClass& ct = SVA[nrsv].CT[size_t(ValidRange(nr))];
    std::array<int, 11> v{};
    // Each share is rounded by itself, so the eleven bars need not add up to 100: three shares of
    // 33.3 become 33 each, 99 in total.
    for (int i = 0; i <= 10; ++i)
        v[size_t(i)] = plat::Round32(ct.ST.procent[size_t(i)]);
    StatusBars(cv, x, y, geo, v);
    // Only this size has captions. Its bars are 100 pixels high, so the text at y + 101 sits just
    // below them; being white, it needs a dark background from the caller.
    if (size == 2) {
        cv.N_Transparent(true);
        for (int i = 0; i <= 10; ++i)
            cv.N_TextOut(BarX(x, geo, i), y + 101, 8, MesToolRef().Status.GetPrefix(i), clWhite);
    }
}

void TMES_SAL::DrawMiniStatusFromArray(TMesCanvas& cv, int x, int y, int size,
                                       const Tstatus_pr_array& sta) const {
    static constexpr BarGeo kGeo[] = {{90, 15, 3}, {69, 9, 1}, {33, 8, 1}};
    std::array<int, 11> v{};
    for (int i = 0; i <= 10; ++i)
        v[size_t(i)] = sta[size_t(i)];
    StatusBars(cv, x, y, kGeo[std::clamp(size, 0, 2)], v);
}

void TMES_SAL::DrawMiniStatusFromST(TMesCanvas& cv, int x, int y, int size,
                                    TSVCountersClass& ST) const {
    static constexpr BarGeo kGeo[] = {{90, 11, 2}, {120, 30, 4}, {75, 14, 3}, {120, 35, 4}};
    const int sz = std::clamp(size, 0, 3);
    const BarGeo geo = kGeo[sz];
    // Must be set before STText() is called below, so that the percentage texts can use it. It
    // changes the caller's own object, and the new format remains there after the drawing.
    ST.CFG.time_procent_format = QStringLiteral("0.00");
    // Six guide lines from y to y + 100, painted before the bars so that the bars cover them.
    // Their length is 44 + 330 + 15 = 389 pixels, while the last bar starts at x + 360.
    if (sz == 1) {
        for (int k = 0; k <= 5; ++k)
            cv.N_HLine(x, x + 11 * geo.g + 11 * geo.w + 15, y + 20 * k, clSilver, 1);
    }
    std::array<int, 11> v{};
    for (int i = 0; i <= 10; ++i)
        v[size_t(i)] = plat::Round32(ST.ST.procent[size_t(i)]);
    StatusBars(cv, x, y, geo, v);
    if (sz == 1 || sz == 3) {
        // The font size also sets the spacing of the two text rows. With 120 pixel bars the prefix
        // is at y + 122 in both sizes; the percentage is at y + 134 for font 7 and at y + 138 for
        // font 9.
        const int fs = sz == 1 ? 7 : 9;
        cv.N_Transparent(true);
        for (int i = 0; i <= 10; ++i) {
            const int bx = BarX(x, geo, i);
            cv.N_TextOut(bx, y + geo.height + 2, fs, MesToolRef().Status.GetPrefix(i), clBlack);
            // Tests the unrounded share, so a share of 0.2 still gets its text although its bar
            // was rounded to 0. A share of exactly 0 gets none.
            if (ST.ST.procent[size_t(i)] > 0)
                cv.N_TextOut(bx, y + geo.height + 2 * fs, fs, ST.STText().procent_str[size_t(i)],
                             clBlack);
        }
    }
}

// ---- performance gauge

void TMES_SAL::DrawPerformanceGauge(TMesCanvas& cv, int nrsv, int x, int y, int mode) const {
    Q_UNUSED(mode);
    if (!ValidSV(nrsv))
        return;
    const TSVStateCykl& c = SVA[nrsv].State.cykl;
    const int p = c.performance;
    const int o = c.opt_performance;
    cv.N_Font(10, clBlack, false);
    cv.N_Transparent(true);
    cv.N_TextOut(x + 5, y + 35, QStringLiteral("opt."));
    cv.N_TextOut(x + 5, y + 55, SVA[nrsv].State.CyklText().opt_performanceStrEx);
    const TColor back = MesRGB(242, 242, 242);
    cv.N_ColorRect(x + 60, y, 20, 100, back, clBlack);
    // Splits the gauge into two halves of 50 pixels. The border at y + 50 stands for the optimum:
    // the upper half shows what exceeds it, the lower half how much of it is reached.
    cv.N_ColorRect(x + 60, y + 50, 20, 50, back, clBlack);
    int marker = 0;
    // Above the optimum only the excess p - o is shown, capped at 100 so that it cannot leave the
    // upper half. The colour turns from gray to red at 20.
    if (o < p) {
        const int q = std::min(100, plat::Round32(myMath.procent(double(o), double(p - o))));
        marker = cv.N_PercentBarV(x + 61, y + 1, 18, 49, float(q), back, q > 19 ? clRed : clGray);
    } else {
        // Performance equal to the optimum also comes here. No cap is applied, since p is not
        // above o in this branch. A result of 80 is red and 81 is gray.
        const int q = plat::Round32(myMath.procent(double(o), double(p)));
        marker = cv.N_PercentBarV(x + 61, y + 50, 18, 49, float(q), q < 81 ? clRed : clGray, back);
    }
    cv.N_Font(12, clBlack, false);
    // Both branches set marker from the value returned by the bar call, so this line and the
    // figure beside it follow the end of the bar.
    cv.N_HLine(x + 60, x + 95, marker, MesRGB(0, 149, 213), 2);
    cv.N_TextOut(x + 100, marker - 10, SVA[nrsv].State.CyklText().performanceStrEx);
    // Painted last so that the optimum line stays visible over the bars and the marker.
    cv.N_HLine(x + 5, x + 80, y + 50, clGreen, 2);
}

// ---- time since the status change

void TMES_SAL::DrawStateTimeChange(TMesCanvas& cv, int nrsv, int x, int y, int mode,
                                   const TBlinkFlag* fblink) const {
    Q_UNUSED(mode);
    if (!ValidSV(nrsv))
        return;
    const TSVStateStatus& st = SVA[nrsv].State.Status;
    const int64_t s = SecondsSinceStatusChange(nrsv);
    // One step for each started quarter of an hour, up to four: 900 seconds gives 1, 901 gives 2,
    // 2700 gives 3 and 2701 gives 4.
    const int step = s <= 900 ? 1 : s <= 1800 ? 2 : s <= 2700 ? 3 : 4;
    MesGraph.TimeBar(cv, x, y, 8, step, clBlack, st.Color, clWhite);
    cv.N_Transparent(true);
    const QString text = MesToolRef().AnyTool.DT(true, st.TimeChange);
    // No font is chosen here, so the text uses whichever one the caller left on the canvas. The
    // warning frame below is measured with that same font and therefore fits.
    cv.N_TextOut(x + 23, y, text);
    // A null fblink turns the warning frame off. Otherwise it appears after more than one hour in
    // status 4 or 5.
    if (fblink && (st.nr == 4 || st.nr == 5) && s > 3600)
        MesGraph.BlinkFrame(cv, x - 2, y - 2, cv.TextWidth(text) + 31, cv.TextHeight(text) + 5,
                            clRed, *fblink);
}

// ---- system icon row

void TMES_SAL::DrawSystemIcoBar(TMesCanvas& cv, int x, int y, int nrsv, const TBlinkFlag& fblink,
                                bool no_frame) const {
    // Without a frame the border is simply painted in the background black, so the row keeps its
    // size of 182 by 22.
    cv.N_ColorRect(x, y, 182, 22, clBlack, no_frame ? clBlack : MesRGB(72, 72, 72));
    if (!ValidSV(nrsv))
        return;
    const TSVARRAYClass& a = SVA[nrsv];
    const TSVStateFlags& f = a.State.Flags;
    // Each icon owns a fixed place 20 pixels from the next; place 3 starts at x + 61. A hidden
    // icon leaves its place empty, so the others do not move while one blinks.
    auto slot = [&](int k, const char* name, bool shown) {
        if (shown)
            cv.N_Draw(x + 1 + 20 * k, y + 1, MES_G_Res.Picture(QString::fromLatin1(name)));
    };
    const TMesTaskRec& task = SVDataCrr[size_t(nrsv)].Task;
    slot(0, "Image_si_kr",
         cfg_sv[size_t(nrsv)].FC.tryb == 0 && a.Task.use && task.krotnosc != task.krotnosc_start);
    slot(1, "Image_si_cc",
         f.d_cycle_time && fblink.slow && SVData[size_t(nrsv)].NrStatus == 6 &&
             !Model(nrsv).cykl.krotnosc_op_disable);
    // Steady while the market is active, and blinking in the fast rhythm once f.market is set as
    // well.
    slot(2, "Image_si_market", Market_tools.Active(nrsv) && !(f.market && fblink.fast));
    const TSVUserClass& u = a.User;
    // Steady for the first 1800 seconds after the change, then blinking slowly as a reminder; at
    // 1801 seconds it starts to follow fblink.slow. The setup icon below works the same way with
    // its own time.
    slot(3, "Image_si_naprawa", u.urID != 0 && (SecondsSince(u.urChange) <= 1800 || fblink.slow));
    slot(4, "Image_si_setup",
         u.setupID != 0 && (SecondsSince(u.setupChange) <= 1800 || fblink.slow));
    slot(5, "Image_si_pun", f.pu_pn && fblink.slow);
    slot(7, "Image_si_message", f.Email_Enable);
    slot(8, "Image_si_ic", f.inspektor_cykli);
}

// ---- OEE number

void TMES_SAL::DrawOEEValue(TMesCanvas& cv, int nrsv, int nr, int x, int y, int style) const {
    if (!ValidSV(nrsv))
        return;
    const TMesOEE_OEE& o = SVA[nrsv].OEE[size_t(ValidRange(nr))].OEE;
    struct Look {
        const char* prefix;
        int small, big;
    };
    static constexpr Look kLook[] = {
        {"OEE ", 11, 16}, {"OEE ", 12, 18}, {" ", 11, 16}, {"OEE ", 12, 22}};
    // The four listed styles have a prefix and use color2. Any other style has no prefix, the
    // small sizes 11 and 16, and color instead.
    if (style >= 0 && style <= 3) {
        const Look l = kLook[style];
        MesGraph.DisplayFloat(cv, x, y, l.small, l.big, o.AsSingle, QString::fromLatin1(l.prefix),
                              QStringLiteral(" %"), clBlack, o.color2);
    } else {
        MesGraph.DisplayFloat(cv, x, y, 11, 16, o.AsSingle, QString(), QStringLiteral(" %"),
                              clBlack, o.color);
    }
}

void TMES_SAL::DrawOEEValue_V(TMesCanvas& cv, int x, int y, int style, float value) const {
    static constexpr int kSizes[][2] = {{12, 18}, {14, 22}, {10, 14}, {8, 10}};
    const int k = std::clamp(style, 0, 3);
    // This drawing gets a bare value and no machine, so it borrows the colour rule from machine 1,
    // range 1. The figure shown is still the one passed in.
    const TColor c = SVA[1].OEE[1].GetOEEColor(2, value);
    MesGraph.DisplayFloat(cv, x, y, kSizes[k][0], kSizes[k][1], value, QStringLiteral("OEE "),
                          QStringLiteral("%"), clBlack, c);
}

// ---- cycle texts

namespace {
struct CycleLook {
    int iconSize, dx, dy, font;
    TColor color;
};

// Returns false and leaves l untouched for an unknown style; the callers then draw nothing.
bool OldCycleLook(int styl, CycleLook& l) {
    switch (styl) {
    case 0:
        l = {0, 18, 0, 11, clYellow};
        return true;
    case 1:
        l = {1, 25, 4, 13, clBlack};
        return true;
    case 2:
        l = {0, 18, -3, 10, clBlack};
        return true;
    case 3:
        l = {0, 18, 0, 9, clBlack};
        return true;
    default:
        return false;
    }
}
} // namespace

void TMES_SAL::DrawOldCycleTime(TMesCanvas& cv, int nrsv, int x, int y, int styl) const {
    CycleLook l;
    // The order of the tests matters little for the result, but l may be read only after
    // OldCycleLook has returned true, because that call fills it.
    if (!ValidSV(nrsv) || !OldCycleLook(styl, l))
        return;
    MesGraph.DrawOldCycleIcon(cv, x, y, l.iconSize);
    cv.N_TextOut(x + l.dx, y + l.dy, l.font, SVA[nrsv].State.SecFromLastStr, l.color);
}

void TMES_SAL::DrawBeginWorkTime(TMesCanvas& cv, int nrsv, int x, int y, int styl) const {
    CycleLook l;
    // Accepts only the first two of the four looks in the shared table.
    if (!ValidSV(nrsv) || styl < 0 || styl > 1 || !OldCycleLook(styl, l))
        return;
    MesGraph.DrawBeginCycleIcon(cv, x, y, l.iconSize);
    cv.N_TextOut(x + l.dx, y + l.dy, l.font, SVA[nrsv].State.secFromBeginWorkStr, l.color);
}

void TMES_SAL::DrawCycleTime(TMesCanvas& cv, int nrsv, int x, int y, int styl) const {
    if (!ValidSV(nrsv) || styl != 0)
        return;
    MesGraph.DrawCycleIcon(cv, x, y, 0);
    cv.N_TextOut(x + 18, y, 9, SVA[nrsv].State.CyklText().CycleTimeWithBaseStr, clBlack);
}

void TMES_SAL::DrawPerformance(TMesCanvas& cv, int nrsv, int x, int y, int styl) const {
    if (!ValidSV(nrsv) || styl != 0)
        return;
    MesGraph.DrawPerformanceIcon(cv, x, y, 0);
    cv.N_TextOut(x + 18, y, 9, SVA[nrsv].State.CyklText().performanceStrEx, clBlack);
}

// ---- input indicator

void TMES_SAL::DrawT1Indicator(TMesCanvas& cv, int nrsv, int x, int y, int w, int h,
                               int mode) const {
    Q_UNUSED(mode);
    if (!ValidSV(nrsv))
        return;
    // The model's code decides both whether the indicator exists and its colour: 0 hides it
    // completely.
    const uint8_t code = Model(nrsv).t1_aktywny_kolor;
    if (code == 0)
        return;
    TColor fill = clSilver;
    // While the input is off the field stays silver. When it is on, code 1 is green, 2 is red and
    // any other code is blue.
    if (SVA[nrsv].State.Flags.weF)
        fill = code == 1 ? MesRGB(0, 255, 0) : code == 2 ? clRed : MesRGB(71, 174, 250);
    cv.N_ColorRect(x, y, w, h, fill, clGray);
}

// ---- production-order charts

void TMES_SAL::DrawTaskChartMicro(TMesCanvas& cv, int nrsv, int x, int y, int mode,
                                  const TBlinkFlag& fblink, bool tgb, bool pp) const {
    Q_UNUSED(mode);
    if (!ValidSV(nrsv))
        return;
    const TSVTaskClass& t = SVA[nrsv].Task;
    MesGraph.p_produkcji_chart_micro(cv, x, y, t.target, float(t.produkt), fblink, tgb);
    if (pp) {
        cv.N_Font(8, clBlack, false);
        cv.N_TextOutRight(x + 120, y + 15, t.Text().produktPrStr);
    }
}

void TMES_SAL::DrawTaskChartMini(TMesCanvas& cv, int nrsv, int x, int y, int mode,
                                 const TBlinkFlag& fblink) const {
    Q_UNUSED(mode);
    if (!ValidSV(nrsv))
        return;
    const TSVTaskClass& t = SVA[nrsv].Task;
    MesGraph.p_produkcji_chart_mini(cv, x, y, t.target, float(t.produkt), fblink);
}

void TMES_SAL::DrawTaskProgress(TMesCanvas& cv, int nrsv, int x, int y, int mode) const {
    if (!ValidSV(nrsv))
        return;
    struct Look {
        int w, h;
        TColor front, back;
    };
    static constexpr Look kLook[] = {{120, 12, MesRGB(0, 255, 0), clBlack},
                                     {114, 8, MesRGB(34, 177, 76), MesRGB(235, 235, 235)},
                                     {124, 35, MesRGB(223, 244, 157), clWhite},
                                     {106, 6, MesRGB(0, 162, 232), clBlack},
                                     {200, 25, MesRGB(0, 162, 232), clBlack}};
    const Look l = kLook[std::clamp(mode, 0, 4)];
    // An order that is overfulfilled, say at 130 percent, fills the bar and goes no further. The
    // table lists the front colour first, whereas the call takes the back colour first.
    cv.N_PercentBarH(x, y, l.w, l.h, std::min(SVA[nrsv].Task.produktPr, 100.f), l.back, l.front);
}

void TMES_SAL::DrawTaskChartBig(TMesCanvas& cv, int nrsv, int x, int y, int mode,
                                const TBlinkFlag& fblink) const {
    Q_UNUSED(mode);
    if (!ValidSV(nrsv))
        return;
    const TSVARRAYClass& a = SVA[nrsv];
    const TSVTaskClass& t = a.Task;
    const TMesTaskRec& crr = SVDataCrr[size_t(nrsv)].Task;
    cv.N_Draw(x, y, MES_G_Res.Picture(QStringLiteral("Image_pbar")));
    // Completion on a 500 pixel scale. The bar, the marker, the OEE box and the quantity are all
    // placed from it and travel together: with d = 250 the marker is at x + 403, the box at x +
    // 420 and the quantity ends at x + 370.
    const int d = TMesCanvas::N_Percent(500, t.produktPr);
    // The test for a non-zero pack size also protects the division further down. A target of 1200
    // with 50 in a pack is shown as [ 24 ].
    const bool packs = Model(nrsv).task.p_pakiet && crr.pakiet != 0;
    cv.N_Transparent(true);
    // 1. order start and resume
    QString head = Phrase(136) + QStringLiteral(": ") + t.changeStr;
    // The resume phrase and its time are added only for an order that has a resume number.
    if (crr.resume_no != 0)
        head += QStringLiteral("  ") + Phrase(140) + QStringLiteral(" ") +
                MesToolRef().AnyTool.DT(true, crr.resume_dt);
    cv.N_Font(10, clBlack, false);
    cv.N_TextOut(x + 30, y + 1, head);
    // 2. forecast
    if (cfg_sv[size_t(nrsv)].FC.use_manual_product)
        cv.N_TextOutRight(x + 640, y + 20,
                          Phrase(416) + QStringLiteral(": ") + t.prognozaSimpleStr);
    else
        cv.N_TextOutRight(x + 640, y + 20, Phrase(415) + QStringLiteral(": ") + t.prognozaStr);
    // 3. target
    cv.N_TextOut(x + 680, y + 190, 10, QStringLiteral("cel"), clBlack);
    cv.N_TextOut(x + 680, y + 205, 16, t.Text().targetStr, clBlack);
    if (packs)
        cv.N_TextOut(x + 680, y + 230, 12,
                     QStringLiteral("[ ") +
                         Fmt(QStringLiteral("### ##0.##"), t.target / crr.pakiet) +
                         QStringLiteral(" ]"),
                     clBlack);
    // 4. completion and the order's OEE
    cv.N_Font(22, clBlack, false);
    cv.N_TextOutRight(x + 145, y + 58, t.Text().produktPrStr);
    cv.N_TextOut(x + 665, y + 50, 11, QStringLiteral("OEE"), clWhite);
    // Range 2 supplies the OEE here and for the cascade below; the two must use the same index to
    // agree.
    cv.N_TextOut(x + 665, y + 66, 20, a.OEE[2].OEEText().AsString, clWhite);
    // 5. progress bar and marker
    const TColor fill = MesRGB(181, 230, 29);
    if (d > 0)
        cv.N_ColorRect(x + 152, y + 53, d, 41, fill, clBlack);
    cv.N_VLine(x + d + 153, y + 40, y + 160, clMaroon, 3);
    cv.N_HLine(x + d + 133, x + d + 173, y + 160, clMaroon, 3);
    // 6. the order's OEE cascade
    cv.N_FillRect(x + d + 170, y + 110, 160, 78, clWhite, MesRGB(96, 96, 96), 1);
    // Must follow the white box, which would otherwise cover the cascade.
    DrawMiniOEE(cv, nrsv, 2, x + d + 173, y + 113, 0, true);
    // 7. quantity made
    cv.N_Transparent(true);
    cv.N_Font(34, clGreen, false);
    // Measured while the large font is active, because the pack text below switches to a smaller
    // one before the width is used for the frame.
    const int tw = cv.TextWidth(t.Text().produktStr);
    cv.N_TextOutRight(x + d + 120, y + 120, t.Text().produktStr);
    if (packs) {
        cv.N_Font(12, clGreen, false);
        cv.N_TextOutRight(x + d + 120, y + 165,
                          QStringLiteral("[ ") + t.Text().pakietStr + QStringLiteral(" ]"));
    }
    // Blinks around the quantity once more than 95 percent is made: green up to 100, red above.
    // The frame starts 20 pixels left of the text and is 40 wider than it, leaving 20 pixels on
    // either side.
    if (fblink.slow && t.produktPr > 95) {
        cv.SetNoBrush();
        cv.N_FramePen(x + d - tw + 100, y + 110, tw + 40, 80, t.produktPr > 100 ? clRed : clGreen,
                      3);
    }
    // 8. quantity left
    cv.N_Font(30, clRed, false);
    cv.N_TextOutRight(x + 620, y + 210, t.Text().doZrobieniaStr);
    if (packs) {
        cv.N_Font(12, clRed, false);
        cv.N_TextOutRight(x + 620, y + 250,
                          QStringLiteral("[ ") + t.Text().doZrobieniaPakietStr +
                              QStringLiteral(" ]"));
    }
}

// ---- alarm icons

bool TMES_SAL::DrawAndonIco(TMesCanvas& cv, int nrsv, int x, int y, int size,
                            const TBlinkFlag& fblink) const {
    // Visible in the phase where fblink.slow is off. The result says whether the icon was painted
    // just now, so false does not mean that no call is open.
    if (!ValidSV(nrsv) || fblink.slow)
        return false;
    const int state = SVData[size_t(nrsv)].Andon_status;
    if (state == 0)
        return false;
    // Status 0 means no call, so open calls count from 1 while the picture index counts from 0.
    MesGraph.DrawAndonIco(cv, x, y, state - 1, size);
    return true;
}

bool TMES_SAL::DrawNoPowerIco(TMesCanvas& cv, int nrsv, int x, int y, int size,
                              const TBlinkFlag& fblink, bool no_blink) const {
    if (!ValidSV(nrsv) || !cfg_sv[size_t(nrsv)].FC.use_power_asystent)
        return false;
    const bool noPower = SVA[nrsv].State.Flags.noPower;
    // The icon blinks unless no_blink is set or the machine is in status 0, where it stays steady.
    if (noPower && (no_blink || !fblink.slow || SVData[size_t(nrsv)].NrStatus == 0))
        MesGraph.DrawNoPowerIco(cv, x, y, 0, size);
    // Reports the missing power itself, not whether the icon was painted in this phase, so callers
    // can keep related text steady while the icon blinks.
    return noPower;
}

bool TMES_SAL::DrawMarketIco(TMesCanvas& cv, int nrsv, int x, int y, int size,
                             const TBlinkFlag& fblink) const {
    // Shown while fblink.slow is on, the opposite phase to the andon icon. Unlike the power icon,
    // true here means that it was painted.
    if (!ValidSV(nrsv) || !Market_tools.Active(nrsv) || !SVA[nrsv].State.Flags.market ||
        !fblink.slow)
        return false;
    cv.N_Draw(x, y,
              MES_G_Res.Picture(size != 0 ? QStringLiteral("Image_imarketb")
                                          : QStringLiteral("Image_imarket")));
    return true;
}

void TMES_SAL::DrawCrrStatusIcon(TMesCanvas& cv, int nrsv, int x, int y, int size) const {
    if (!ValidSV(nrsv))
        return;
    MesGraph.DrawStatusIco(cv, x, y, SVA[nrsv].State.Status.nr, size);
}

void TMES_SAL::MarketPanel(TMesCanvas&, int, int, int, int, bool) const {}

// ---- large panels

void TMES_SAL::BigChartPanel(TMesCanvas& cv, int nrsv, int x, int y, int nrct, bool blink) const {
    Q_UNUSED(blink);
    // The background has to come first, as the drawings below paint over it. With an invalid
    // machine number they return by themselves and leave the box with its range icon.
    cv.N_FillRect(x, y, 400, 120, clWhite, clGray, 1);
    DrawMiniOEE(cv, nrsv, nrct, x + 2, y + 4, 0, true);
    DrawOEEValue(cv, nrsv, nrct, x + 40, y + 80, 0);
    DrawMiniStatusAll(cv, nrsv, nrct, x + 180, y + 2, 7);
    MesGraph.DrawRangeIcon(cv, x + 10, y + 110, nrct);
}

void TMES_SAL::BigImagePanel(TMesCanvas& cv, int nrsv, int x, int y, const TBlinkFlag& blink,
                             bool sysico) const {
    cv.N_FillRect(x, y, 230, 120, clWhite, clGray, 1);
    if (!ValidSV(nrsv))
        return;
    const TSVIconBitmap& ico = SVA[nrsv].ico_bmp;
    // The buffer must hold four bytes per pixel, so 100 by 50 needs at least 20000 bytes; a
    // shorter one would be read past its end. The cast makes the multiplication run in qsizetype
    // rather than int. If the test fails, machine picture 0 is used.
    if (ico.width > 0 && ico.height > 0 &&
        ico.pixels.size() >= qsizetype(ico.width) * ico.height * 4) {
        const QImage pic(reinterpret_cast<const uchar*>(ico.pixels.constData()), ico.width,
                         ico.height, ico.width * 4, QImage::Format_RGB32);
        // The QImage above only refers to the icon's bytes and does not own them; copy() gives the
        // canvas a picture with its own memory.
        cv.N_Draw(x + 3, y + 3, pic.copy());
    } else {
        cv.N_Draw(x + 3, y + 3, MesGraph.GetMachineIconBitmap(0));
    }
    if (sysico)
        DrawSystemIcoBar(cv, x, y + 115, nrsv, blink, false);
    // The call both paints the icon and reports the power state. As the result ignores blinking,
    // the box with the time stays steady.
    if (DrawNoPowerIco(cv, nrsv, x + 5, y + 3, 1, blink, false)) {
        cv.N_ColorRect(x + 35, y + 63, 150, 20, MesRGB(255, 154, 111), clBlack);
        cv.N_TextOut(x + 40, y + 65, 9,
                     MesToolRef().AnyTool.DT(false, SVData[size_t(nrsv)].svDT.tevpower), clBlack);
    }
}

void TMES_SAL::BigWorkerPanel(TMesCanvas& cv, int nrsv, int x, int y,
                              const TBlinkFlag& blink) const {
    Q_UNUSED(blink);
    cv.N_Draw(x, y, MES_G_Res.Picture(QStringLiteral("Image_worker")));
    if (!ValidSV(nrsv))
        return;
    const TCFGModel& m = Model(nrsv);
    const TSVDataCrr& crr = SVDataCrr[size_t(nrsv)];
    // Captured by reference and moved 330 pixels by each block that is drawn, so a person who is
    // left out leaves no gap.
    int left = 45;
    auto block = [&](const QString& label, int u, const QString& state) {
        const TSVDataCrrUR& who = crr.UUser[size_t(u)];
        cv.N_Transparent(true);
        cv.N_TextOut(left, y, 10, label, clBlack);
        cv.N_TextOut(left + 90, y, 10, who.asStr, clBlack);
        // An empty state text also suppresses the time of the change, leaving just the label and
        // the name.
        if (!state.isEmpty()) {
            cv.N_TextOut(left, y + 16, 8, state, clBlack);
            cv.N_TextOut(left + 90, y + 18, 8, MesToolRef().AnyTool.DT(true, who.change), clBlack);
        }
        left += 330;
    };
    // The operator block appears even when the id is 0, with another phrase to say so. The two
    // blocks below need a non-zero id.
    if (m.uoperator_use)
        block(Phrase(505) + QStringLiteral(":"), 0, Phrase(crr.UUser[0].id != 0 ? 367 : 368));
    if (m.uur_use && crr.UUser[2].id != 0)
        block(Phrase(360), 2, Phrase(366));
    if (m.usetup_use && crr.UUser[3].id != 0)
        block(Phrase(363), 3, Phrase(366));
}

QString TMES_SAL::LampExplanation(int nrsv) {
    if (!ValidSV(nrsv))
        return {};
    const TSVStateClass& st = SVA[nrsv].State;
    const int nr = st.Status.nr;
    if (nr == 0)
        return {};
    // The first match wins, so the order sets the priority: pt in status 6, then red, yellow and
    // green. It uses the stored flags rather than the blink phases, which keeps the text steady
    // while the lamps blink.
    if (st.Flags.pt && nr == 6)
        return Phrase(242) + QStringLiteral(" [ ") + st.Status.nazwaActivePT + QStringLiteral(" ]");
    if (st.Flags.lred && nr != 6)
        return Phrase(241);
    if (st.Flags.lred && nr == 6)
        return Phrase(240);
    if (st.Flags.lyellow)
        return Phrase(239) + QStringLiteral(" [ ") +
               QString::number(SVCyklParams[size_t(nrsv)].czas_mp.load()) +
               QStringLiteral("sec. ]");
    if (st.Flags.lgreen)
        return Phrase(238);
    return {};
}

void TMES_SAL::BigStatusPanel(TMesCanvas& cv, int nrsv, int x, int y, int mode,
                              const TBlinkFlag& blink, bool no_andon) const {
    Q_UNUSED(mode);
    if (!ValidSV(nrsv))
        return;
    const TSVStateClass& st = SVA[nrsv].State;
    // 1, 2: box, big icon, status and reason names
    cv.N_FillRect(x, y, 450, 120, st.Status.bgColor, clGray, 1);
    DrawCrrStatusIcon(cv, nrsv, x + 65, y + 5, 2);
    cv.N_Transparent(true);
    cv.N_TextOut(x + 120, y + 5, 20, st.Status.nazwa, clBlack);
    cv.N_TextOut(x + 120, y + 40, 16, st.Status.nazwaR, clBlack);
    // 3: times
    cv.N_Font(10, MesRGB(59, 59, 59), false);
    // Uses the font of size 10 set just above, because this helper picks none itself.
    DrawStateTimeChange(cv, nrsv, x + 120, y + 70, 0, &blink);
    DrawOldCycleTime(cv, nrsv, x + 65, y + 95, 1);
    DrawBeginWorkTime(cv, nrsv, x + 265, y + 95, 1);
    // 4: lamp explanation and its connector
    if (st.Status.nr != 0) {
        cv.N_TextOut(x + 80, y + 124, 10, LampExplanation(nrsv), clBlack);
        // The connector goes down beside the tower and then right to x + 76, ending just before
        // the text at x + 80. It runs below the box, which ends at y + 120, so the panel needs
        // room there.
        cv.N_VLine(x + 45, y + 106, y + 136, clBlack, 3);
        cv.N_HLine(x + 45, x + 76, y + 136, clBlack, 3);
    }
    // 5: tower
    DrawLamp(cv, nrsv, x + 5, y + 4, 2, blink);
    // 6: active technical break
    if (st.Flags.pt) {
        cv.N_HLine(x + 45, x + 85, y + 60, clBlack, 2);
        cv.N_FillRect(x + 80, y + 55, 190, 45, MesRGB(255, 202, 202), clBlack, 1);
        // Only the icon follows the fast phase; the name and duration of the break stay readable.
        if (blink.fast)
            cv.N_Draw(x + 85, y + 60, MES_G_Res.Picture(QStringLiteral("Image_si_pt_c")));
        cv.N_TextOut(x + 115, y + 60, 11, st.Status.nazwaActivePT, clBlack);
        cv.N_TextOut(x + 115, y + 73, 9, st.Status.ActivePTTimeSecStr, clBlack);
    }
    // 7: andon call
    if (!no_andon && st.andon_state != 0) {
        cv.N_VLine(x + 420, y + 30, y + 100, clBlack, 2);
        cv.N_FillRect(x + 390, y + 20, 46, 46, clRed, clBlack, 1);
        // Calls MesGraph directly because the class's own DrawAndonIco would blink with the slow
        // phase, and the red square behind should alternate with the icon in the fast one.
        if (blink.fast)
            MesGraph.DrawAndonIco(cv, x + 390, y + 20, st.andon_state - 1, 1);
        cv.N_FillRect(x + 270, y + 80, 190, 60, clYellow, clBlack, 2);
        cv.N_TextOut(x + 275, y + 80, 9, st.andonStr, clBlack);
        cv.N_TextOut(x + 275, y + 93, 8, st.andonChangeStr, clBlack);
        cv.N_TextOut(x + 275, y + 108, 10,
                     Phrase(398) + QStringLiteral(": ") + st.andonChangeSecStr, clBlack);
        cv.N_TextOut(x + 275, y + 124, 8, st.andonUser, clBlack);
        // A call open for more than 1800 seconds gets a slowly blinking frame around the elapsed
        // time.
        if (st.andonChangeSec > 1800 && blink.slow) {
            cv.SetNoBrush();
            cv.N_FramePen(x + 272, y + 108, 160, 15, clRed, 1);
        }
    }
}

void TMES_SAL::BigAndonPanel(TMesCanvas& cv, int nrsv, int x, int y,
                             const TBlinkFlag& blink) const {
    cv.N_FillRect(x, y, 210, 230, clWhite, clGray, 1);
    if (!ValidSV(nrsv))
        return;
    // Without an open call the panel shows a single picture and stops, so the call texts below are
    // not drawn.
    if (SVData[size_t(nrsv)].Andon_status == 0) {
        cv.N_Draw(x + 5, y + 10, MES_G_Res.Picture(QStringLiteral("Image_noandon")));
        return;
    }
    const TSVStateClass& st = SVA[nrsv].State;
    DrawAndonIco(cv, nrsv, x + 10, y + 10, 2, blink);
    cv.N_Transparent(true);
    cv.N_TextOut(x + 10, y + 140, 10, st.andonStr, clBlack);
    cv.N_TextOut(x + 10, y + 160, 10, st.andonChangeStr, clBlack);
    cv.N_TextOut(x + 10, y + 180, 10, Phrase(398) + QStringLiteral(": ") + st.andonChangeSecStr,
                 clBlack);
    cv.N_TextOut(x + 10, y + 200, 10, st.andonUser, clBlack);
    // The frame appears while blink.slow is on and the andon icon while it is off, so after 1800
    // seconds the two take turns.
    if (st.andonChangeSec > 1800 && blink.slow) {
        cv.SetNoBrush();
        cv.N_FramePen(x + 10, y + 178, 180, 19, clRed, 2);
    }
}
