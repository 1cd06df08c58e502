/*
 * Gathers the figures of a machine group, sums them up and draws the result. LoadGroup fills GA
 * with members 1..count; Run then clears the totals, fetches each member through GetGAWith, which
 * folds it into cx1, sum and sumpp, and ends with recalc, which turns sums into averages and
 * rebuilds the group's counters in hd1. The order matters, since recalc divides in place and may
 * run only once per clear. The cell writers and drawing methods afterwards read these same totals.
 * sum covers the whole group, while sumpp holds the OEE figures of the active members.
 */
#include "uMRP_D_Grupa_pp.h"

#include "platform/rounding.h"
#include "tgrupahd.h"
#include "tmescanvas.h"
#include "tmestool.h"
#include "treport.h"
#include "tstatusclasstool.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_G.h"
#include "uMES_G_Res.h"
#include "uMES_SAL.h"
#include "uMES_SVARRAY.h"
#include "uMRP_Art.h"
#include "uMRP_tool.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtWidgets/QTableWidget>
#include <algorithm>
#include <limits>

namespace {

// The start value of a minimum: above any figure a range can produce.
template <typename T> constexpr T NoMin() {
    return std::numeric_limits<T>::max();
}

// Limits a 64-bit value to the 32-bit range at both ends instead of letting it wrap, so 3000000000
// becomes 2147483647. Negative values within the range pass unchanged.
int32_t Sat32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// Sum, maximum and minimum of one family: the minimum skips zero values.
template <typename S, typename M, typename V> void Fold(S& s, M& mn, M& mx, V v) {
    s = S(s + S(v));
    if (M(v) > mx)
        mx = M(v);
    // A member without a value does not count as the lowest: 0, 4 and 10 give the sum 14, the
    // maximum 10 and the minimum 4. If only zeros come, the start value stays and
    // ZeroMinWithoutSum replaces it.
    if (v != V(0) && M(v) < mn)
        mn = M(v);
}

// The same for the 32-bit time families, saturated (200 members over months pass 32 bits).
void FoldSat(int32_t& s, int32_t& mn, int32_t& mx, int64_t v) {
    // The addition is done in 64 bits and clamped afterwards: 2147483000 plus 1000 stays at
    // 2147483647 instead of overflowing.
    s = Sat32(int64_t(s) + v);
    const int32_t v32 = Sat32(v);
    if (v32 > mx)
        mx = v32;
    if (v32 != 0 && v32 < mn)
        mn = v32;
}

// With nothing but zeros folded in, the minimum still holds the huge start value from NoMin. The
// zero sum reveals this, and the minimum becomes 0, which the summary rows show as blank.
template <typename M, typename S> void ZeroMinWithoutSum(M& mn, S s) {
    if (s == S(0))
        mn = M(0);
}

} // namespace

// Points each member slot at counters this object owns, so cc and oee are usable before the first
// run. GetGAWith may later turn them to the shared counters. The pointers aim into the object
// itself, so it must stay where it was built.
TGD_pp_class::TGD_pp_class() {
    for (int i = 1; i <= kGdppMembers; ++i) {
        own_oee_[size_t(i)].dwe.status_time = &own_cc_[size_t(i)];
        GA[size_t(i)].cc = &own_cc_[size_t(i)];
        GA[size_t(i)].oee = &own_oee_[size_t(i)];
    }
    // The default keeps the application responsive between members and does nothing when no
    // application object exists. A host that pumps events itself sets it to null.
    onPump = [] {
        if (QCoreApplication::instance())
            TFIBReportRead::ProcessEvents();
    };
}

// Fills GA from 1 without gaps: positions outside 1..kMaxSlots, unused machines and those with a
// non-zero tryb are skipped. Positions 3, 0, 7 with two usable machines give GA[1] machine 3 and
// GA[2] machine 7. At most kGdppMembers positions are looked at.
void TGD_pp_class::LoadGroup(const std::vector<int>& positions, const QString& groupName) {
    count = 0;
    // Clears the mark on the whole table, so that members left from a larger group loaded earlier
    // are no longer drawn by DrawListSEGMENT.
    for (size_t i = 1; i <= size_t(kGdppEntries); ++i)
        GA[i].use = false;
    const size_t n = std::min(positions.size(), size_t(kGdppMembers));
    for (size_t p = 0; p < n; ++p) {
        const int b = positions[p];
        if (b < 1 || b > kMaxSlots)
            continue;
        const TCFGSV& sv = cfg_sv[size_t(b)];
        if (!sv.use || sv.FC.tryb != 0)
            continue;
        Tgdpp_svarray_rec& m = GA[size_t(++count)];
        m.use = true;
        m.name = sv.nazwa;
        m.nrsv = b;
    }
    r_name = slang(789) + QLatin1Char(' ') + groupName;
}

// Loads the group currently selected in SVGrupa. A number outside 1..kMaxGroupSlots gives an empty
// name instead of an index past cfg_grupa.
void TGD_pp_class::LoadGroup() {
    const int g = SVGrupa.nr;
    const bool known = g >= 1 && g <= kMaxGroupSlots;
    LoadGroup(SVGrupa.GetMembersByNr(g), known ? cfg_grupa[size_t(g)].nazwa : QString());
}

// Resets what a run adds to but keeps the loaded members. The minimums start at the largest value
// of their type, so the first non-zero figure replaces them.
void TGD_pp_class::clear() {
    for (int i = 1; i <= kGdppMembers; ++i)
        GA[size_t(i)].nactiv = false;
    count2 = 0;
    cx1 = THDCounters{};
    // These three outlive the reset because recalc rewrites them only when the group had failures.
    // DrawGroup shows its time block under the same condition, so it does not print values kept
    // from an earlier run.
    const int64_t tall = sum.tall, top = sum.top, twork = sum.twork;
    sum = Tgdpp_sum{};
    sum.tall = tall;
    sum.top = top;
    sum.twork = twork;
    sumpp = Tgdpp_sum{};
    Tgdpp_sum& s = sum;
    s.oee_min = s.teep_min = s.oeed_min = s.oeew_min = s.oeej_min = NoMin<float>();
    s.procuct_min = s.cykle_min = s.kg_min = s.kwh_min = NoMin<double>();
    s.mttr_min = s.mtbf1_min = s.mtbf2_min = s.mtbf3_min = NoMin<int32_t>();
    s.la_min = s.lk_min = NoMin<int32_t>();
    s.andon_min = s.andonx_min = s.mh_min = s.braki_min = NoMin<float>();
    s.st_min.fill(NoMin<int32_t>());
}

// With a null multiDT the callback leaves the engine's range untouched.
void TGD_pp_class::GetGA(int nr, int rangem, const TMesMultiTimeSelector* multiDT) {
    GetGAWith(nr, rangem, [multiDT](TMRP_HD& hd) {
        if (multiDT)
            MRP_tool.MultiDTtoHD(*multiDT, hd);
    });
}

// Fetches one member's figures and folds them into the totals. The custom range is read through a
// report engine into storage of this object; other ranges use the counters already kept in SVA. A
// second call for the same member without clear would count it twice. Numbers outside 1..count are
// ignored.
void TGD_pp_class::GetGAWith(int nr, int rangem, const std::function<void(TMRP_HD&)>& setRange) {
    if (nr < 1 || nr > count || nr > kGdppMembers)
        return;
    if (onPump)
        onPump();
    Tgdpp_svarray_rec& m = GA[size_t(nr)];
    if (rangem == kGdppCustomRange) {
        // One engine serves every member (its statement stays prepared); the member's figures
        // are copied into the objects this engine owns, valid until the next run.
        if (!runner_)
            runner_ = std::make_unique<TMRP_HD>(true);
        TMRP_HD& hd = *runner_;
        // The engine is reused, so the previous member's request and OEE input are wiped before
        // the next machine is set.
        hd.RQ = TRQuest{};
        hd.oee.dwe = TMesOEE_dwe{};
        hd.RQ.nrsv = m.nrsv;
        hd.RQ.use_sr = false;
        hd.RQ.use_cv = TMRP_tool::use_cv(m.nrsv);
        hd.RQ.use_cv_w = TMRP_tool::use_cv_w(m.nrsv);
        hd.OEE_Podstawa();
        // The range goes in after the base setup and before the time text and the data are taken,
        // so both belong to the chosen range.
        if (setRange)
            setRange(hd);
        hd.Ticks_Start();
        time_str = hd.GetTimeStr();
        hd.GetAllData(false);
        TSVCountersClass& cc = own_cc_[size_t(nr)];
        TMesOEE& oee = own_oee_[size_t(nr)];
        cc.Reset();
        MRP_LoadWide(cc, hd.cx);
        cc.Recalc(false);
        oee.dwe = hd.oee.dwe;
        // The copied input carries the status_time pointer of the shared engine. It must point to
        // this member's own counters before calc, or the result would hang on data the next member
        // replaces.
        oee.dwe.status_time = &cc;
        oee.calc();
        m.cc = &cc;
        m.oee = &oee;
    } else {
        // Range 2 and anything outside 0..kRanges-1 fall back to range 0. The pointers then lead
        // to the shared counters themselves, so later readers see whatever these hold at that
        // time.
        const int r = (rangem >= 0 && rangem < kRanges && rangem != 2) ? rangem : 0;
        m.cc = &SVA[m.nrsv].CT[size_t(r)];
        m.oee = &SVA[m.nrsv].OEE[size_t(r)];
    }
    FoldMember(m);
}

// Adds the member in two ways: its raw counters go to cx1, from which recalc derives the figures
// of the group as a whole, and its finished figures go to sum for average, maximum and minimum.
void TGD_pp_class::FoldMember(Tgdpp_svarray_rec& m) {
    TSVCountersClass& cc = *m.cc;
    TMesOEE& oee = *m.oee;
    for (size_t i = 0; i < cx1.status_times.size(); ++i)
        cx1.status_times[i] += cc.STData.times[i];
    for (size_t i = 0; i < cx1.status_counts.size(); ++i)
        cx1.status_counts[i] += cc.STData.counts[i];
    for (size_t i = 0; i < cx1.dt_i.size(); ++i)
        cx1.dt_i[i] += cc.CData.dt_i[i];
    for (size_t i = 0; i < cx1.dt_d.size(); ++i)
        cx1.dt_d[i] += cc.CData.dt_d[i];
    for (size_t i = 0; i < cx1.dt_s.size(); ++i)
        cx1.dt_s[i] += cc.CData.dt_s[i];

    Tgdpp_sum& s = sum;
    ::Fold(s.oee, s.oee_min, s.oee_max, oee.OEE.AsSingle);
    s.oee_cp += oee.COP.Procent;
    ::Fold(s.teep, s.teep_min, s.teep_max, oee.OEE.TotalAsSingle);
    ::Fold(s.oeed, s.oeed_min, s.oeed_max, oee.D.Procent);
    ::Fold(s.oeew, s.oeew_min, s.oeew_max, oee.W.Procent);
    ::Fold(s.oeej, s.oeej_min, s.oeej_max, oee.J.Procent);
    ::Fold(s.product, s.procuct_min, s.procuct_max, cc.PB.produkt);
    FoldSat(s.mttr, s.mttr_min, s.mttr_max, oee.UR.MTTR);
    FoldSat(s.mtbf1, s.mtbf1_min, s.mtbf1_max, oee.UR.MTBF);
    FoldSat(s.mtbf2, s.mtbf2_min, s.mtbf2_max, oee.UR.MTBF2);
    FoldSat(s.mtbf3, s.mtbf3_min, s.mtbf3_max, oee.UR.MTBF3);
    ::Fold(s.cykle, s.cykle_min, s.cykle_max, double(cc.Cykl.cykle));
    ::Fold(s.la, s.la_min, s.la_max, oee.UR.Awarii);
    ::Fold(s.lk, s.lk_min, s.lk_max, cc.STData.counts[1]);
    ::Fold(s.braki, s.braki_min, s.braki_max, cc.PB.braki);
    ::Fold(s.andon, s.andon_min, s.andon_max, float(cc.Andon[1].time));
    ::Fold(s.andonx, s.andonx_min, s.andonx_max, float(cc.Andon[1].counts));
    ::Fold(s.mh, s.mh_min, s.mh_max, float(cc.CData.dt_i[9]));
    ::Fold(s.kg, s.kg_min, s.kg_max, cc.PB.material_kg);
    ::Fold(s.kwh, s.kwh_min, s.kwh_max, cc.PB.kwh);
    for (size_t i = 0; i < size_t(kGdppClasses); ++i)
        FoldSat(s.st[i], s.st_min[i], s.st_max[i], cc.STData.times[i]);

    // An idle member stays in sum but not in sumpp. With OEE values 60, 80, 70 and an idle 0, sum
    // ends at 210 / 4 = 52.5 and sumpp at 210 / 3 = 70.
    m.nactiv = !MES_GroupMemberActive(cc.STData);
    if (!m.nactiv) {
        ++count2;
        sumpp.oee += oee.OEE.AsSingle;
        sumpp.oee_cp += oee.COP.Procent;
        sumpp.oeed += oee.D.Procent;
        sumpp.oeew += oee.W.Procent;
        sumpp.oeej += oee.J.Procent;
    }
}

// Closes a run. Percentages and the mtbf sums are divided in place, so a second call without clear
// would divide them again. An empty group skips the divisions and keeps its zeros.
void TGD_pp_class::recalc() {
    // The added counters pass through the same load and Recalc as a single member, so hd1
    // describes the group as if it were one machine.
    hd1.cc.Reset();
    MRP_LoadWide(hd1.cc, cx1);
    hd1.cc.Recalc(false);
    hd1.oee.dwe.status_time = &hd1.cc;

    Tgdpp_sum& s = sum;
    if (count != 0) {
        const float nf = float(count);
        const double nd = double(count);
        s.oee /= nf;
        s.oee_cp /= nf;
        s.teep /= nf;
        s.oeed /= nf;
        s.oeew /= nf;
        s.oeej /= nf;
        s.mtbf1 = plat::Round32(s.mtbf1 / nd);
        s.mtbf2 = plat::Round32(s.mtbf2 / nd);
        s.mtbf3 = plat::Round32(s.mtbf3 / nd);
        s.procuct_avg = s.product / nd;
        s.cykle_avg = s.cykle / nd;
        s.la_avg = s.la / nf;
        s.lk_avg = s.lk / nf;
        s.braki_avg = s.braki / nf;
        s.andon_avg = s.andon / nf;
        s.andonx_avg = s.andonx / nf;
        s.mh_avg = s.mh / nf;
        s.kg_avg = s.kg / nd;
        s.kwh_avg = s.kwh / nd;
        for (size_t i = 0; i < size_t(kGdppClasses); ++i)
            s.st_avg[i] = plat::Round32(s.st[i] / nd);
        // The group's mean times are taken per failure, not averaged over the members: 7200
        // seconds in class 5 and 4 failures give an MTTR of 1800 seconds. Without failures there
        // is nothing to divide by, and the averages keep their reset value.
        if (s.la != 0) {
            // The total time comes from the first member alone, while the other two bases are
            // averaged over the group. A total of 28800 seconds with 4 failures gives 7200 for
            // mtbf1_avg.
            s.tall = GA[1].cc->ST.suma;
            int64_t bpp = 0, work = 0;
            for (int i = 1; i <= count; ++i) {
                // Each member is clamped to 32 bits, but the running sum has 64, so adding up a
                // full group cannot overflow.
                bpp += Sat32(GA[size_t(i)].cc->ST.suma_bpp);
                work += Sat32(GA[size_t(i)].cc->ST.suma_work);
            }
            s.top = plat::Round(double(bpp) / nd);
            s.twork = plat::Round(double(work) / nd);
            const double la = s.la;
            s.mttr_avg = plat::Round32(s.st[5] / la);
            s.mtbf1_avg = plat::Round32(double(s.tall) / la);
            s.mtbf2_avg = plat::Round32(double(s.top) / la);
            s.mtbf3_avg = plat::Round32(double(s.twork) / la);
        }
    }
    // The tests may follow the divisions because a sum of zero is still zero after them.
    ZeroMinWithoutSum(s.procuct_min, s.product);
    ZeroMinWithoutSum(s.cykle_min, s.cykle);
    ZeroMinWithoutSum(s.la_min, s.la);
    ZeroMinWithoutSum(s.lk_min, s.lk);
    ZeroMinWithoutSum(s.braki_min, s.braki);
    ZeroMinWithoutSum(s.andon_min, s.andon);
    ZeroMinWithoutSum(s.andonx_min, s.andonx);
    ZeroMinWithoutSum(s.mh_min, s.mh);
    ZeroMinWithoutSum(s.kg_min, s.kg);
    ZeroMinWithoutSum(s.kwh_min, s.kwh);
    for (size_t i = 0; i < size_t(kGdppClasses); ++i)
        ZeroMinWithoutSum(s.st_min[i], s.st[i]);
    ZeroMinWithoutSum(s.oee_min, s.oee);
    ZeroMinWithoutSum(s.teep_min, s.teep);
    ZeroMinWithoutSum(s.oeed_min, s.oeed);
    ZeroMinWithoutSum(s.oeew_min, s.oeew);
    ZeroMinWithoutSum(s.oeej_min, s.oeej);
    ZeroMinWithoutSum(s.mttr_min, s.mttr);
    ZeroMinWithoutSum(s.mtbf1_min, s.mtbf1);
    ZeroMinWithoutSum(s.mtbf2_min, s.mtbf2);
    ZeroMinWithoutSum(s.mtbf3_min, s.mtbf3);
    // Without an active member the second set of figures stays at zero instead of being divided by
    // zero.
    if (count2 != 0) {
        const float n2 = float(count2);
        sumpp.oee /= n2;
        sumpp.oee_cp /= n2;
        sumpp.oeed /= n2;
        sumpp.oeew /= n2;
        sumpp.oeej /= n2;
    }
}

// The complete sequence. Code that calls GetGA for single members has to keep the same order:
// clear, each member once, recalc. setRange takes effect only for the custom range.
void TGD_pp_class::Run(int rangem, const std::function<void(TMRP_HD&)>& setRange) {
    clear();
    for (int i = 1; i <= count; ++i)
        GetGAWith(i, rangem, setRange);
    recalc();
}

// Zero gives empty text, so unused cells stay blank. Modes 0..3 match the positions of the
// time-format box, and any other mode gives plain seconds. In mode 2, 5400 seconds are formatted
// as 5400 / 60.0 = 90 minutes.
QString TGD_pp_class::SecS(int32_t sec) const {
    if (sec == 0)
        return {};
    switch (sec_str_mode) {
    case 0:
        return QLatin1Char(' ') + myTime.SecTcDGM(sec);
    case 1:
        return QLatin1Char(' ') + myTime.SecToH(sec);
    case 2:
        return myStr.FormatFloat(QStringLiteral("# ##0m"), sec / 60.0);
    default:
        return QLatin1Char(' ') + QString::number(sec);
    }
}

namespace {

// Grows the grid when the cell lies outside it. An existing item is reused and not replaced, so
// its other properties, such as a background colour, survive a new text.
void RightCell(QTableWidget* g, int r, int c, const QString& text) {
    if (!g || r < 0 || c < 0)
        return;
    if (r >= g->rowCount())
        g->setRowCount(r + 1);
    if (c >= g->columnCount())
        g->setColumnCount(c + 1);
    auto* it = g->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(r, c, it);
    }
    it->setText(text);
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Zero and negative values give empty text, so a figure that was not reached leaves its cell
// blank.
QString Positive(const QString& format, float v) {
    return v > 0 ? myStr.FormatFloat(format, v) : QString();
}

} // namespace

// The column comes first here, the row second; RightCell takes them the other way round.
void TGD_pp_class::GTt(int c, int r, int32_t sec) {
    RightCell(sg, r, c, SecS(sec));
}

// Rows 1..4 are fixed as sum, average, maximum and minimum. Empty text is written too, which
// removes what an earlier fill left in the cell.
void TGD_pp_class::GSumStr(int c, const QString& fsum, const QString& favg, const QString& fmax,
                           const QString& fmin) {
    RightCell(sg, 1, c, fsum);
    RightCell(sg, 2, c, favg);
    RightCell(sg, 3, c, fmax);
    RightCell(sg, 4, c, fmin);
}

// The sum decides for the four cells: unless it is above zero, average, maximum and minimum are
// blanked as well.
void TGD_pp_class::GSumNum(int c, float fsum, float favg, float fmax, float fmin) {
    if (fsum > 0) {
        const QString f = QStringLiteral("# ##0.##");
        GSumStr(c, myStr.FormatFloat(f, fsum), myStr.FormatFloat(f, favg),
                myStr.FormatFloat(f, fmax), myStr.FormatFloat(f, fmin));
    } else {
        GSumStr(c, {}, {}, {}, {});
    }
}

// The sum row stays blank because the percentages of several machines do not add up to a
// percentage. The arguments come as minimum, maximum, average.
void TGD_pp_class::GSumOEE(int c, float vmin, float vmax, float va) {
    const QString f = QStringLiteral("##0.00");
    GSumStr(c, {}, Positive(f, va), Positive(f, vmax), Positive(f, vmin));
}

// The float totals are rounded to whole seconds first, so a value that rounds to 0 leaves its cell
// empty.
void TGD_pp_class::GSumTime(int c, float fsum, float favg, float fmax, float fmin) {
    GSumStr(c, SecS(plat::Round32(fsum)), SecS(plat::Round32(favg)), SecS(plat::Round32(fmax)),
            SecS(plat::Round32(fmin)));
}

// ---- pictures

namespace {

constexpr TColor kPanelFill = MesRGB(240, 240, 240);
constexpr TColor kOEEBox = MesRGB(255, 235, 155);

QString Num(const char* format, double v) {
    return myStr.MyFormatFloat(QLatin1String(format), v);
}

} // namespace

// Records the panel instead of painting it, so that it can be placed in a report. nr 0 shows the
// whole group, any other number the active members only.
QPicture TGD_pp_class::OEEPicture(uint8_t nr) const {
    return MRP_RecordPicture(gWidth, oee_height,
                             [this, nr](TMesCanvas& c) { DrawOEEPanel(c, nr); });
}

// A report without an object of this name is left unchanged, and the panel is not drawn at all.
void TGD_pp_class::Panel_OEE(vrep::TReport& fx, uint8_t nr, const QString& obname) const {
    if (!fx.FindObject(obname))
        return;
    MRP_PlacePicture(fx, obname, OEEPicture(nr), gWidth, oee_height);
}

// Figures, member count and caption are chosen together by nr, so the average shown always stands
// beside the number of members it was divided by.
void TGD_pp_class::DrawOEEPanel(TMesCanvas& c, uint8_t nr) const {
    const Tgdpp_sum& f = nr == 0 ? sum : sumpp;
    const int n = nr == 0 ? count : count2;
    const QString caption = nr == 0 ? QStringLiteral("OEE") : slang(788);
    c.N_FramePen(1, 1, gWidth - 10, oee_height - 2, clGray, 1);
    c.N_FillRect(1, 1, gWidth - 9, 20, kPanelFill, clGray, 1);
    c.N_TextOut(5, 1, 11, caption, clBlack);
    TMOEEChart ch;
    ch.S.bar_width = 290;
    ch.S.bar_height = 29;
    ch.S.bar_o = 5;
    ch.S.bar_o_cz = 5;
    ch.S.use_czas_operacyjny = false;
    ch.S.use_czas_zamowiony = false;
    ch.S.full_name = false;
    ch.S.label_frame = true;
    ch.S.label_color = clWhite;
    ch.S.bar_z_color = clWhite;
    ch.SetValues(100, f.oeed, f.oeew, f.oeej, 99);
    ch.DrawOEEtee(c, 5, 25);
    c.N_FillRect(530, 30, 160, 60, kOEEBox, clGray, 1);
    c.N_TextOut(535, 32, 16, QStringLiteral("OEE: ") + Num("0.00%", f.oee), clBlack);
    c.N_TextOut(535, 63, 11, slang(573) + QString::number(n), clBlack);
}

// Draws with fixed coordinates and needs a finished recalc: the status table and bars read hd1,
// the group as one machine, while the other figures come from sum and sumpp. as_ur decides what
// fills the part to the right of the bars.
void TGD_pp_class::DrawGroup(TMesCanvas& cv) const {
    const TStatusClassTool& st = MesToolRef().Status;
    const TSVCountersSTText& t = hd1.cc.STText();
    cv.N_Clear(clWhite);
    cv.N_TextOut(10, 5, 9, slang(786), clBlack);

    // Status table: classes 0..10 in rows 1..11.
    {
        TMGGrid g(cv, 10, 25, 11);
        g.rowH = 20;
        g.row_headH = 20;
        g.font_size = 10;
        g.ColHead(33, QString());
        for (int k = 0; k <= 10; ++k) {
            g.SetColors(st.getBGColor(k), clBlack);
            g.Cell(uint8_t(k + 1), st.GetPrefix(k));
        }
        // The loop leaves the colour of the last status class set, so white is restored before the
        // text columns.
        g.SetColors(clWhite, clBlack);
        g.ColHead(140, QStringLiteral("Status"));
        for (int k = 0; k <= 10; ++k)
            g.Cell(uint8_t(k + 1), st.GetName(k, false));
        g.ColHead(35, QStringLiteral("X"));
        for (int k = 0; k <= 10; ++k)
            g.CellR(uint8_t(k + 1), t.count_str_nz[size_t(k)]);
        g.ColHead(90, slang(21));
        for (int k = 0; k <= 10; ++k)
            g.CellR(uint8_t(k + 1), t.time_str_nz[size_t(k)]);
    }

    // Status bars: classes 6..10 stand further apart.
    for (int i = 0; i <= 5; ++i)
        cv.N_HLine(330, 830, 25 + 35 * i, clSilver, 1);
    for (int k = 0; k <= 10; ++k) {
        // Up to class 5 the step is 41, from class 6 on 46 counted from the start: class 5 stands
        // at 535 and class 6 at 606, which leaves a wider gap between the two blocks.
        const int x = 330 + (k <= 5 ? 41 : 46) * k;
        const float prc = hd1.cc.ST.procent[size_t(k)];
        // The returned height lets the percentage sit 18 above the bar, whatever its length.
        const int top = MesGraph.ST_Bar_CV(cv, x, 25, 210, 35, plat::Round32(prc), k);
        cv.N_TextOut(x, 240, 10, st.GetPrefix(k), clBlack);
        cv.N_TextOut(x, top - 18, 9, Num("0.0%", prc), clBlack);
    }

    if (!as_ur) {
        // Used twice: at y 25 for the whole group and at y 160 for the active members with their
        // own count.
        const auto members = [&](int y, const Tgdpp_sum& f, int n) {
            MesSAL.DrawMiniOEE_V2(cv, 880, y, 1, f.oee_cp, f.oeed, f.oeew, f.oeej);
            MesGraph.DisplayFloat(cv, 880, y + 80, 12, 16, f.oee, QStringLiteral("OEE:"),
                                  QStringLiteral(" %"), clBlack, clBlack);
            cv.N_TextOut(1040, y + 84, 9, slang(573) + QStringLiteral(": ") + QString::number(n),
                         clBlack);
        };
        members(25, sum, count);
        cv.N_TextOut(880, 140, 9, slang(788), clBlack);
        members(160, sumpp, count2);

        TMGGrid g(cv, 1250, 25, 5);
        g.MakeSimpleGrid(5, 90, 120);
        // Defects as a percentage of production: 5 out of 200 give 2.5. Without production the
        // result is 0 and no division takes place.
        const double brakiP =
            sum.braki != 0 && sum.product != 0 ? double(sum.braki) * 100.0 / sum.product : 0;
        g.SimpleName(1, QStringLiteral("Produkt"));
        g.Floats(1, float(sum.product), QStringLiteral("### ### ##0.##"));
        g.SimpleName(2, QStringLiteral("Braki"));
        g.Floats(2, sum.braki, QStringLiteral("### ##0"));
        g.SimpleName(3, QStringLiteral("Braki%"));
        g.Floats(3, float(brakiP), QStringLiteral("### ### ##0.00"));
        g.SimpleName(4, QString::fromUtf8("Materiał [kg]"));
        g.Floats(4, float(sum.kg), QStringLiteral("### ### ##0.00"));
        g.SimpleName(5, QStringLiteral("kWh"));
        g.Floats(5, float(sum.kwh), QStringLiteral("### ### ##0.00"));
        return;
    }

    // Maintenance layout.
    const auto pair = [&](int y, int size, int offset, const char* label, int32_t sec,
                          TColor color) {
        cv.N_Font(size, clBlack, false);
        cv.N_Transparent(true);
        cv.N_TextLabelValue(1090, y, offset, QLatin1String(label), SecS(sec), color);
    };
    // Mean times per failure mean nothing without a failure, so the picture, the labels and the
    // formula are then left out together.
    if (sum.la != 0) {
        cv.N_Draw(860, 10, MRP_Picture(QStringLiteral("Image_act3")));
        const int64_t tall = count > 0 && GA[1].cc ? GA[1].cc->ST.suma : 0;
        pair(30, 10, 39, "T all", Sat32(tall), clBlue);
        pair(90, 10, 39, "T op", Sat32(sum.top), clBlue);
        pair(150, 10, 39, "T work", Sat32(sum.twork), clBlue);
        pair(50, 16, 90, "MTBF ", sum.mtbf1_avg, clMaroon);
        pair(110, 16, 90, "MTBF 2", sum.mtbf2_avg, clMaroon);
        pair(170, 16, 90, "MTBF 3", sum.mtbf3_avg, clMaroon);
        cv.N_Font(18, clBlack, false);
        cv.N_Transparent(true);
        cv.N_TextLabelValue(880, 214, 90, QStringLiteral("MTTR"), SecS(sum.mttr_avg), clRed);
        cv.N_TextOut(880, 240, 9,
                     QStringLiteral("MTTR= T aw [ ") + SecS(sum.st[5]) +
                         QStringLiteral(" ] / C aw [ ") + Num("##0", sum.la) + QStringLiteral(" ]"),
                     clBlack);
    }
    const int rows[3] = {10, 70, 100};
    // The two frames share their left edge, so the narrow one splits the row into a count field
    // ending at 1405 and a time field ending at 1555. The right-aligned texts at 1400 and 1545 fit
    // inside them.
    for (int y : rows) {
        cv.N_FramePen(1320, y, 85, 25, clBlack, 1);
        cv.N_FramePen(1320, y, 235, 25, clBlack, 1);
    }
    cv.N_Font(12, clBlack, false);
    cv.N_Transparent(true);
    cv.N_Draw(1320, rows[0], MES_G_Res.Picture(QStringLiteral("Image_status_5_m")));
    cv.N_TextOutRight(1400, rows[0] + 3, QString::number(plat::Round(sum.la)));
    cv.N_TextOutRight(1545, rows[0] + 3, SecS(sum.st[5]));
    cv.N_Draw(1320, rows[1], MES_G_Res.Picture(QStringLiteral("Image_andon_1_s")));
    cv.N_TextOutRight(1400, rows[1] + 3, QString::number(plat::Round(sum.andonx)));
    cv.N_TextOutRight(1545, rows[1] + 3, SecS(plat::Round32(sum.andon)));
    cv.N_Font(14, clBlack, false);
    cv.N_TextOutRight(1350, rows[2] + 2, QStringLiteral("mh"));
    cv.N_Font(12, clBlack, false);
    cv.N_TextOutRight(1545, rows[2] + 3, SecS(plat::Round32(sum.mh)));
    MesSAL.DrawMiniOEE_V2(cv, 1320, 145, 2, sum.oee_cp, sum.oeed, sum.oeew, sum.oeej);
    MesGraph.DisplayFloat(cv, 1320, 225, 12, 16, sum.oee, QStringLiteral("OEE:"),
                          QStringLiteral(" %"), clBlack, clBlack);
}

// Draws one cell of a member row: segment 1 is OEE with its three parts, segment 2 the status
// bars. For an unknown member or another segment the image is placed without any figures on it.
void TGD_pp_class::DrawListSEGMENT(TMesCanvas& c, const QRect& ARect, int segment, int nrx) const {
    // The lower limit of 1 keeps the image valid when a cell has been shrunk to 2 pixels or less.
    QImage bmp =
        TMesCanvas::NewImage(std::max(1, ARect.width() - 2), std::max(1, ARect.height() - 2));
    if (nrx >= 1 && nrx <= kGdppMembers && GA[size_t(nrx)].use) {
        const Tgdpp_svarray_rec& m = GA[size_t(nrx)];
        // The painter lives only inside this block, so it has finished with the image before
        // N_Draw uses it below.
        QPainter p(&bmp);
        TMesCanvas b(p);
        if (segment == 1) {
            MesGraph.DisplayFloat(b, 3, 5, 12, 14, m.oee->OEE.AsSingle, QStringLiteral(" "),
                                  QStringLiteral(" %"), clBlack, clBlack);
            MesSAL.DrawMiniOEE_V(b, 75, 2, 5, m.oee->D.Procent, m.oee->W.Procent, m.oee->J.Procent);
        } else if (segment == 2) {
            Tstatus_pr_array sta{};
            for (size_t k = 0; k <= 10; ++k)
                sta[k] = plat::Round32(m.cc->ST.procent[k]);
            MesSAL.DrawMiniStatusFromArray(b, 5, 2, 2, sta);
        }
    }
    c.N_Draw(ARect.left(), ARect.top(), bmp);
}
