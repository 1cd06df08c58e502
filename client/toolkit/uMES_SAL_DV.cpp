/*
 * Draws one machine's report figures from results that are already calculated: the numbers in
 * TMesOEE and TSVCountersClass set the bar lengths, and their text objects supply the captions
 * beside them. Labels come from numbered phrases, and names, prefixes and colours come from the
 * status class table. The plain status tables go through StatusTable and differ in the list of
 * rows they hand it. No routine leaves anything behind for another, so they can be called in any
 * order. Where the machine number is used at all, it picks configuration such as break names,
 * reason names or counter switches.
 */
#include "uMES_SAL_DV.h"

#include "platform/rounding.h"
#include "tmesoee.h"
#include "tmestool.h"
#include "tsvcountersclass.h"
#include "tsvsr_paretoclass.h"
#include "uHBXL.h"
#include "uMES_BASE.h"
#include "uMES_G.h"

#include <utility>
#include <vector>

TMES_SAL_DV MesSALDV;

namespace {
// Shared by the value boxes of the reason ranking and of the energy chart.
constexpr TColor kNote = MesRGB(255, 255, 183);

QString Phrase(int nr) {
    return MesToolRef().fraza(nr);
}

const TStatusClassTool& Classes() {
    return MesToolRef().Status;
}

// Machine numbers start at 1 and index cfg_sv directly. A number outside 1..kMaxSlots gets a
// default configuration, so callers need no range check before reading a setting.
const TCFGSV& Sv(int nrsv) {
    static const TCFGSV empty{};
    return nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)] : empty;
}

// The prefix column of a status table: the class prefix on the class's background colour.
void PrefixColumn(TMGGrid& g, const std::vector<int>& classes) {
    g.ColHead(33, QString());
    // Grid rows count from 1 and the vector from 0, hence r + 1. The colours are set before each
    // cell because each row has its own class colour.
    for (size_t r = 0; r < classes.size(); ++r) {
        g.SetColors(Classes().getBGColor(classes[r]), clBlack);
        g.Cell(uint8_t(r + 1), Classes().GetPrefix(classes[r]));
    }
}
} // namespace

// ---- OEE

void TMES_SAL_DV::draw_big_oee(TMesCanvas& cv, int x, int y, int nrsv, const TMesOEE& oe, bool ruse,
                               int rnr, const QString& rname) const {
    Q_UNUSED(nrsv);
    // The chart has to be drawn before the boxes, because the loop at the end places each box from
    // the EndBarPos points read after DrawOEEbmp.
    TMOEEChart ch;
    ch.SetValues(oe.COP.Procent, oe.D.Procent, oe.W.Procent, oe.J.Procent, 0);
    ch.S.no_label = true;
    ch.S.bar_width = 420;
    // The three bar heights are 70, the same as the boxes drawn from s to s + 70. Change them
    // together, or bars and boxes no longer line up.
    ch.S.bar_height = 70;
    ch.S.bar_o = 6;
    ch.S.use_czas_zamowiony = true;
    ch.S.bar_cz_height = 70;
    ch.S.cop_bar_height = 70;
    ch.S.bar_z_color = MesRGB(0, 128, 183);
    ch.S.z_label.clear();
    ch.S.use_czas_operacyjny = true;
    ch.DrawOEEbmp(cv, x, y);
    // Drawn after the chart, which starts at the same corner and would otherwise paint over the
    // icon and the name.
    if (ruse) {
        MesGraph.DrawRangeIcon(cv, x + 5, y + 10, rnr);
        cv.N_TextOut(x + 35, y + 20, 12, rname, clWhite);
    }
    struct Box {
        int title;
        int subtitle;
        QString value;
        QString d1, d2, d3;
    };
    // Row i belongs to bar end i of the chart, so the order must stay: ordered time, COP, D, W, J.
    // The first bar is the reference and reads a fixed 100%. A subtitle of 0 means no second
    // caption.
    const Box boxes[5] = {
        {255, 0, QStringLiteral("100%"), oe.COPText().CzasZamowionyAsTxtEx, {}, {}},
        {254, 469, oe.COPText().ProcentTXT, oe.COPText().SecTXTex, oe.COPText().RezerwaSecTxtEx, oe.COPText().legenda},
        {251, 470, oe.DText().ProcentTXT, oe.DText().SecTXTex, oe.DText().StrataTXTEx, oe.DText().legenda},
        {252, 471, oe.WText().ProcentTXT, oe.WText().SecTXTex, oe.WText().StrataTXTEx, oe.WText().legendaCV},
        {253, 472, oe.JText().ProcentTXT, oe.JText().produktAsStrEx, oe.JText().brakiAsStrEx, {}},
    };
    for (int i = 0; i < 5; ++i) {
        const Box& b = boxes[i];
        // With a bar end at r = 500, s = 100, the connector runs from 495 to 510 at half height
        // (135), the box from 510 to 630, the divider stands at 635 and the details start at 640.
        const int r = ch.EndBarPos[size_t(i)].x();
        const int s = ch.EndBarPos[size_t(i)].y();
        cv.N_Styl(MesRGB(255, 255, 176), clBlack, 1);
        cv.N_HLine(r - 5, r + 10, s + 35, clBlack, 1);
        cv.N_Rect(r + 10, s, r + 130, s + 70);
        cv.N_Transparent(true);
        cv.N_TextOut(r + 15, s + 3, 10, Phrase(b.title), clBlack);
        cv.N_TextOut(r + 15, s + 20, 20, b.value, clBlack);
        if (b.subtitle != 0)
            cv.N_TextOut(r + 15, s + 50, 8, Phrase(b.subtitle), clBlack);
        cv.N_VLine(r + 135, s, s + 69, clBlack, 2);
        cv.N_TextOut(r + 140, s, 11, b.d1, clBlack);
        cv.N_TextOut(r + 140, s + 18, 11, b.d2, clBlack);
        cv.N_TextOut(r + 140, s + 40, 9, b.d3, clBlack);
    }
}

// The extremes are tested first and on the rounded value, so they win over the configured limits.
// With limits 60 and 85, 5.4 gives picture 1, 59.9 gives 2, 85.1 gives 4 and 95.6 gives 5.
int TMES_SAL_DV::MoodPicture(const TMesOEE& oe) {
    const float v = oe.OEE.AsSingle;
    const int64_t n = plat::Round(v);
    if (n <= 5)
        return 1;
    if (n >= 96)
        return 5;
    // The limits are compared with the unrounded value, and a value equal to either limit falls
    // through to picture 3.
    if (v < float(oe.dwe.oee_p_min))
        return 2;
    if (v > float(oe.dwe.oee_p_opt))
        return 4;
    return 3;
}

void TMES_SAL_DV::draw_big_oee_ind(TMesCanvas& cv, int x, int y, int nrsv,
                                   const TMesOEE& oe) const {
    Q_UNUSED(nrsv);
    // The picture starts at x + 310 but the box is 320 wide, so the box, painted second, covers
    // the 10 pixels they share.
    MesGraph.DrawOeeEmotion(cv, x + 310, y - 5, MoodPicture(oe));
    cv.N_FillRect(x, y, 320, 65, MesRGB(79, 79, 79), clBlack, 2);
    MesGraph.DisplayFloat(cv, x + 5, y + 20, 28, 48, oe.OEE.AsSingle, QStringLiteral("OEE: "),
                          QStringLiteral(" %"), clWhite, oe.OEE.color);
}

void TMES_SAL_DV::draw_teep(TMesCanvas& cv, int x, int y, int nrsv, const TMesOEE& oe) const {
    Q_UNUSED(nrsv);
    TMOEEChart ch;
    // TEEP takes the total share of D in place of D.Procent, which the large cascade uses. COP is
    // passed as 0 and both planned-time bars are switched off, leaving the D, W and J factors.
    ch.SetValues(0, oe.D.total_procent, oe.W.Procent, oe.J.Procent, 0);
    ch.S.use_czas_operacyjny = false;
    ch.S.use_czas_zamowiony = false;
    ch.S.bar_width = 200;
    ch.S.bar_height = 20;
    ch.S.bar_o = 3;
    cv.N_Transparent(true);
    cv.N_TextOut(x, y, 11, QStringLiteral("Total OEE ( TEEP )"), clBlack);
    ch.DrawOEEbmp(cv, x, y + 20);
    // Set again after the chart, which draws on the same canvas, so these texts don't depend on
    // the mode it leaves.
    cv.N_Transparent(true);
    cv.N_TextOut(x, y + 90, 14, QStringLiteral("TEEP:"), clBlack);
    cv.N_TextOut(x + 80, y + 90, 14, oe.OEEText().TotalAsString, clBlack);
    cv.N_TextOut(x, y + 110, 9, QStringLiteral("OEE-TEEP"), clBlack);
    cv.N_TextOut(x + 80, y + 110, 9, oe.OEEText().TotalDeltaStr, clBlack);
    cv.N_TextOut(x, y + 124, 9, QStringLiteral("delta:"), clBlack);
    cv.N_TextOut(x + 80, y + 124, 9, myTime.SecTcDGM(oe.OEE.TotalDeltaSec), clBlack);
}

void TMES_SAL_DV::draw_cavity(TMesCanvas& cv, int x, int y, int nrsv, const TMesOEE& oe) const {
    // All three settings must fit, or nothing is drawn and the canvas stays as it was.
    const TCFGModel& m = ModelOfSV(nrsv);
    if (m.tryb != 0 || m.task.use_mode != 0 || !m.task.p_optkrotnosc)
        return;
    TMGGrid g(cv, x, y, 5);
    g.MakeSimpleGrid(5, 70, 102);
    g.SimpleName(1, QStringLiteral("CV"));
    g.CellR(1, oe.CAVText().asString);
    // Row 2 of the grid gets no name and no value. The bar is drawn in their place, to the right
    // of the 70 pixel name column.
    cv.N_PercentBarH(x + 70, y + 20, 100, 16, oe.CAV.cav, MesRGB(255, 102, 102), clGreen);
    g.SimpleName(3, Phrase(314));
    g.CellR(3, oe.CAVText().oproductStr);
    g.SimpleName(4, Phrase(291));
    g.CellR(4, oe.CAVText().productStr);
    g.SimpleName(5, Phrase(297));
    // Set just before the last value, so that only the difference appears in red.
    g.SetColors(clWhite, clRed);
    g.CellR(5, oe.CAVText().pdiferenceStr);
}

// ---- status charts and tables

void TMES_SAL_DV::draw_status_ch_ch(TMesCanvas& cv, int x, int y, int nrsv,
                                    const TSVCountersClass& ST) const {
    Q_UNUSED(nrsv);
    for (int k = 0; k <= 5; ++k)
        cv.N_HLine(x, x + 565, y + 40 * k, clSilver, 1);
    cv.N_Transparent(true);
    for (int i = 0; i <= 10; ++i) {
        // The extra 5 is multiplied by i as well, which opens a gap between the two groups: class
        // 5 stands at x + 235 and class 6 at x + 312. Class 10 ends at x + 560, just inside the
        // 565 pixel lines.
        const int bx = x + (47 + (i < 6 ? 0 : 5)) * i;
        // The returned top of the bar places the percentage 18 pixels above it, whatever the bar's
        // height.
        const int top =
            MesGraph.ST_Bar_CV(cv, bx, y, 200, 40, plat::Round32(ST.ST.procent[size_t(i)]), i);
        cv.N_TextOut(bx, y + 205, 10, Classes().GetPrefix(i), clBlack);
        cv.N_TextOut(bx, top - 18, 9, ST.STText().procent_str[size_t(i)], clBlack);
    }
}

namespace {
// One status table: the prefix column, then "Status" with the row names, "%", an optional
// count column, the time and the hours; widths of the time and hours columns as given.
void StatusTable(TMesCanvas& cv, int x, int y, const TSVCountersClass& ST,
                 const std::vector<std::pair<int, QString>>& rows, bool counts, int hoursWidth) {
    std::vector<int> classes;
    for (const auto& r : rows)
        classes.push_back(r.first);
    TMGGrid g(cv, x, y, int(rows.size()));
    PrefixColumn(g, classes);
    // The grid is filled column by column: ColHead opens a column and the cells written next
    // belong to it. The writer gets the grid row, the status class and the list index, which can
    // all differ: in a list of 6, 7, 8, 10 the last row has nr 4, c 10 and r 3.
    auto column = [&](int width, const QString& head, auto&& write) {
        g.ColHead(width, head);
        for (size_t r = 0; r < rows.size(); ++r)
            write(uint8_t(r + 1), size_t(classes[r]), r);
    };
    column(140, QStringLiteral("Status"),
           [&](uint8_t nr, size_t, size_t r) { g.Cell(nr, rows[r].second); });
    column(55, QStringLiteral("%"), [&](uint8_t nr, size_t c, size_t) {
        g.Floats(nr, ST.ST.procent[c], QStringLiteral("0.00"));
    });
    if (counts)
        column(45, QStringLiteral("X"),
               [&](uint8_t nr, size_t c, size_t) { g.CellR(nr, ST.STText().count_str_nz[c]); });
    column(90, Phrase(21), [&](uint8_t nr, size_t c, size_t) { g.CellR(nr, ST.STText().time_str_nz[c]); });
    column(hoursWidth, Phrase(66),
           [&](uint8_t nr, size_t c, size_t) { g.CellR(nr, ST.STText().time_h_str_nz[c]); });
}
} // namespace

void TMES_SAL_DV::draw_status_ch_tst(TMesCanvas& cv, int x, int y, int nrsv,
                                     const TSVCountersClass& ST) const {
    Q_UNUSED(nrsv);
    std::vector<std::pair<int, QString>> rows;
    for (int c = 0; c <= 5; ++c)
        rows.emplace_back(c, Classes().GetName(c, false));
    StatusTable(cv, x, y, ST, rows, true, 70);
}

// Gives three to five rows. The first three have the general class names; the breaks follow under
// the names set for the machine, and only when their mode is not 0. StatusTable sizes its grid
// from this list, so an unused break leaves no empty row.
std::vector<std::pair<int, QString>> TMES_SAL_DV::TepnpRows(int nrsv) {
    std::vector<std::pair<int, QString>> rows;
    for (int c : {6, 7, 8})
        rows.emplace_back(c, Classes().GetName(c, false));
    const Tcfg_m_Status& s = ModelOfSV(nrsv).status;
    // Each break keeps its own class: with only the second in use, its row is class 10.
    if (s.pt1_mode != 0)
        rows.emplace_back(9, s.pt1_name);
    if (s.pt2_mode != 0)
        rows.emplace_back(10, s.pt2_name);
    return rows;
}

void TMES_SAL_DV::draw_status_ch_tepnp(TMesCanvas& cv, int x, int y, int nrsv,
                                       const TSVCountersClass& ST) const {
    StatusTable(cv, x, y, ST, TepnpRows(nrsv), false, 80);
}

void TMES_SAL_DV::draw_status_ch_tpn(TMesCanvas& cv, int x, int y, int nrsv, const TSVCountersClass& ST,
                                     bool usep, bool useu, bool useb, const QString& bp,
                                     const QString& bu) const {
    Q_UNUSED(nrsv);
    TMGGrid g(cv, x, y, 2);
    // Both rows are made with their class colours first, whatever usep and useu say. A row that is
    // switched off stays blank but keeps its place, so the other one doesn't move.
    g.ColHead(20, QString());
    g.SetColors(Classes().getBGColor(2), clBlack);
    g.Cell(1, QString());
    g.SetColors(Classes().getBGColor(3), clBlack);
    g.Cell(2, QString());
    struct Col {
        int width;
        QString head;
        QString row1, row2;
        bool right;
    };
    std::vector<Col> cols = {
        {200, QString(), Phrase(221), Phrase(222), false},
        {80, Phrase(21), ST.STText().pz_pn_time_str_nz, ST.STText().pu_pn_time_str_nz, true},
        {70, QStringLiteral("Godzin"), ST.STText().pz_pn_time_h_nz, ST.STText().pu_pn_time_h_nz, true},
    };
    // The caller supplies these two texts ready formatted; they are not calculated from ST.
    if (useb)
        cols.push_back({80, QStringLiteral("Baza"), bp, bu, true});
    for (const Col& c : cols) {
        g.ColHead(c.width, c.head);
        if (usep)
            c.right ? g.CellR(1, c.row1) : g.Cell(1, c.row1);
        if (useu)
            c.right ? g.CellR(2, c.row2) : g.Cell(2, c.row2);
    }
}

// ---- status-reason ranking

void TMES_SAL_DV::draw_status_r(TMesCanvas& cv, int x, int y, int nrsv, int pareto_sort,
                                TSVCountersST ST, const TSVCountersClass& CT) const {
    // The ranking starts at the canvas origin, whatever position is passed.
    Q_UNUSED(x);
    Q_UNUSED(y);
    TSVSR_ParetoClass pareto;
    // CT decides the order and supplies the texts, while the bar lengths come from ST. Both must
    // describe the same period, or bars and figures disagree.
    pareto.Sort(CT, nrsv, pareto_sort);
    const Tcfg_m_Status& s = ModelOfSV(nrsv).status;
    int Y = 0;
    for (const TSVSR_ParetoClassRec& rec : pareto.pt) {
        // Skipped entries don't advance Y, so the rows close up without gaps.
        if (!rec.use)
            continue;
        const size_t a = rec.nr;
        if (a >= size_t(kSRSlots))
            continue;
        const int base = s.sr_base[a];
        // Base 6 takes its colours from palette entry 13; the icon below still uses the base
        // number itself.
        const int palette = base == 6 ? 13 : base;
        cv.N_Font(9, clBlack, false);
        cv.N_Transparent(true);
        cv.N_ColorRect(1, Y, 240, 26, clWhite, clGray);
        cv.N_TextOut(6, Y + 2, s.sr_name[a]);
        cv.N_ColorRect(241, Y, 60, 26, Classes().getBGColor(palette), clGray);
        MesGraph.DrawStatusIco(cv, 246, Y, base, 1);
        cv.N_TextOut(276, Y + 2, s.sr_base_name_sh[a]);
        // At 20 % L is 100: the bar covers 304 to 404, the connector runs to 414 and the value box
        // ends at 600. At 100 % the box ends at 1000, which is kStatusRWidth.
        const int L = TMesCanvas::N_Percent(500, ST.sR_procent[a]);
        if (L > 0)
            cv.N_ColorRect(304, Y, L, 26, Classes().getColor(palette), clBlack);
        // Tests the percentage and not L: a share too small for one pixel has no bar but still
        // shows its figures.
        if (ST.sR_procent[a] != 0) {
            cv.N_HLine(304 + L, 314 + L, Y + 12, clBlack, 1);
            cv.N_ColorRect(314 + L, Y, 186, 26, kNote, clBlack);
            cv.N_TextOutRight(369 + L, Y + 4, CT.STText().sR_procent_str[a]);
            cv.N_VLine(374 + L, Y, Y + 23, clBlack, 1);
            cv.N_TextOutRight(454 + L, Y + 4, CT.STText().sR_time_str[a]);
            cv.N_VLine(464 + L, Y, Y + 23, clBlack, 1);
            cv.N_TextOutRight(489 + L, Y + 4, CT.STText().sR_ccount_str[a]);
        }
        Y += 27;
    }
}

// ---- energy

void TMES_SAL_DV::draw_chart_kwh(TMesCanvas& cv, int x, int y, int nrsv,
                                 const TSVCountersClass& ct) const {
    const TSVCountersPB& pb = ct.PB;
    const TSVCountersPBText& pbt = ct.PBText();
    cv.N_Transparent(true);
    cv.N_TextOut(x, y, 14, pbt.kwhStr, clBlack);
    cv.N_VLine(x, y + 25, y + 165, clGray, 2);
    // The row helper captures Y by reference and draws at its current value, so the steps between
    // the calls set the layout.
    int Y = y + 25;
    const int a = x + 4;
    auto valueBox = [&](int bx, int by, int w, int h, double v) {
        cv.N_ColorRect(bx, by, w, h, kNote, clBlack);
        QString t = myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), v);
        // From 9999 up the unit is dropped, which leaves the number the full width of the box.
        if (v < 9999)
            t += QStringLiteral(" kWh");
        cv.N_TextOut(bx + 5, by + 2, 10, t, clBlack);
    };
    auto row = [&](const QString& label, TColor color, double v) {
        cv.N_ColorRect(a, Y, 60, 20, clWhite, clSilver);
        cv.N_TextOut(a + 5, Y + 2, 10, label, clBlack);
        // At 0.08 kWh or less the row shows its label alone, without bar or value.
        if (v > 0.08) {
            // The whole comes first and the part second: 50 of 200 kWh is 25 %, a bar of 55 pixels
            // out of 220.
            const int L = TMesCanvas::N_Percent(220, float(plat::Round(myMath.procent(pb.kwh, v))));
            if (L > 0)
                cv.N_ColorRect(a + 62, Y, L, 20, color, clBlack);
            const int end = a + 62 + std::max(L, 0);
            cv.N_HLine(end, end + 10, Y + 12, clBlack, 1);
            valueBox(end + 10, Y, 88, 20, v);
        }
    };
    row(Phrase(236), MesRGB(181, 230, 29), pb.kwh_praca);
    Y += 22;
    // This part of the work energy has no label. Its bar starts 6 pixels above Y and so overlaps
    // the lower edge of the work bar, on the same scale and from the same left edge.
    if (pb.kwh_pracaE > 0.08) {
        const int L =
            TMesCanvas::N_Percent(220, float(plat::Round(myMath.procent(pb.kwh, pb.kwh_pracaE))));
        if (L > 0)
            cv.N_ColorRect(x + 66, Y - 6, L, 20, MesRGB(0, 255, 0), clBlack);
        const int end = x + 66 + std::max(L, 0);
        cv.N_HLine(end, end + 10, Y + 6, clBlack, 1);
        valueBox(end + 10, Y, 80, 20, pb.kwh_pracaE);
    }
    // Added whether or not the bar above was drawn, so the rows below keep their places.
    Y += 30;
    const auto& c = Classes();
    row(c.GetPrefix(5), c.getColor(5), pb.kwh_awarie);
    Y += 22;
    row(c.GetPrefix(4), c.getColor(4), pb.kwh_pnp);
    Y += 22;
    // Two classes share one energy counter here, and the bar takes the colour of the first.
    row(c.GetPrefix(2) + QStringLiteral("+") + c.GetPrefix(3), c.getColor(2), pb.kwh_piu);
    Y += 22;
    row(c.GetPrefix(0) + QStringLiteral("+") + c.GetPrefix(1), c.getColor(0), pb.kwh_pp);
    Y += 22;
    TMGGrid g(cv, x, Y + 10, 2);
    g.MakeSimpleGrid(2, 80, 100);
    // The grid has two rows in any case; a machine without counters or without material leaves the
    // matching row blank.
    const TCFGSV& sv = Sv(nrsv);
    if (!sv.FC.disable_counters) {
        g.SimpleName(1, QStringLiteral("kWh/PT"));
        g.CellR(1, pbt.kwh_pertStr);
    }
    if (sv.FC.use_material) {
        g.SimpleName(2, QStringLiteral("kWh/kg"));
        g.CellR(2, pbt.material_kwhStr);
    }
}
