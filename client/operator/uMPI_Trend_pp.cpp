/*
 * Turns one month of hourly machine rows into chart material: bar colours, percentages, range
 * sums, cursor texts and painted cells. GetData stores raw figures only, so MPI_TrendRecalculate
 * must run on the set next to fill in hour times, status bars and percentages. The cursor and
 * drawing methods then read the finished sets without changing them. Day headers, no-data marks
 * and cursor times come from set 0 whichever machine is drawn, so set 0 must hold the month shown.
 */
#include "uMPI_Trend_pp.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tmescanvas.h"
#include "tsvcountersclass.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_FacadeLog.h"
#include "uMES_SAL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>
#include <memory>

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kTeal = MesRGB(0, 128, 128);
constexpr TColor kFuchsia = MesRGB(255, 0, 255);
constexpr TColor kFreeDay = MesRGB(247, 194, 159);
constexpr TColor kShiftCell = MesRGB(223, 224, 206);
constexpr TColor kNoDataEdge = MesRGB(232, 232, 232);
const QString kTab = QStringLiteral("<ind=\"130\">");

bool MachineOk(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// One line of a cursor text: label, tab mark, value.
QString Line(const QString& label, const QString& value, const char* end = "<br>") {
    return slangf(label) + kTab + value + QLatin1String(end);
}

QString NoDataText() {
    return QStringLiteral("<font color=\"clRed\">") + slang(474).toUpper() +
           QStringLiteral("</font>");
}

// Spreads the whole hour over the cycles, however long the machine ran: 120 cycles give 30
// seconds. No cycles show as 0 instead of a division by zero.
QString MeanCycle(int32_t cykli) {
    return myStr.MyFormatFloat(QStringLiteral("0.## sec. "), cykli == 0 ? 0.0 : 3600.0 / cykli);
}

QString EnergyLine(float kwg) {
    return slangf(QStringLiteral("Energia^L327")) + QStringLiteral(":") + kTab +
           myStr.MyFormatFloat(QStringLiteral("0.00 kWh"), kwg) + QStringLiteral("<br>");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pure parts

TTrendWS MPI_TrendWS(const TTD& td) {
    if (td.rc == 0)
        return {kWhite, td.cl_height};
    struct Rule {
        int cls;
        int32_t above;
        TColor color;
        int32_t height;
    };
    // Order is priority, as the first match wins: 700 s in class 5 and 2900 s in class 0 come out
    // red and 19 high. The limits are exclusive, so exactly 600 s does not match. Class 6 needs
    // just over a minute but is tried last.
    static constexpr Rule kRules[] = {
        {5, 600, clRed, 19},    {4, 600, kTeal, 19},    {2, 600, clBlue, 19},
        {3, 600, kFuchsia, 19}, {0, 600, clSilver, 10}, {1, 600, clMaroon, 12},
        {6, 60, clLime, 25},
    };
    for (const Rule& r : kRules)
        if (td.stime[size_t(r.cls)] > r.above)
            return {r.color, r.height};
    return {clGray, 10};
}

int MPI_TrendSlotAt(int x, int deltaX) {
    // With deltaX 10, x 10 to 14 give slot 1 and x 15 gives slot 2. Truncation also puts x 6 to 9
    // in slot 1, while x 5 gives 0. The result is not clamped, so check it before indexing.
    return (x - deltaX) / kMTrendHourPx + 1;
}

int MPI_TrendSlotX(int slot, int deltaX) {
    // Slot 25 with deltaX 10 gives i = 24, so 10 + 120 + 0 = 130. MPI_TrendSlotAt divides by the
    // hour width alone, so the two agree only while a day is exactly 24 hour widths.
    const int i = slot - 1;
    return deltaX + (i / 24) * kMTrendDayPx + (i % 24) * kMTrendHourPx;
}

TDateTime MPI_TrendHourStart(int year, int mc, int slot) {
    TDateTime first = 0;
    if (!plat::TryEncodeDate(year, mc, 1, first))
        return 0;
    // TDateTime counts days, so slot 25 is midnight of the 2nd. In a 30-day month slots 721 to 744
    // run on into the next month.
    return first + (slot - 1) / 24.0;
}

int32_t MPI_TrendPercent(double v, double max) {
    if (max == 0)
        return 0;
    const float q = float(v * 100 / max);
    return plat::Round32(q);
}

TTrendMax MPI_TrendRecalculate(TTrendSet& set, int year, int mc) {
    // The maxima need a full pass before the second loop, because each percentage is taken against
    // the month's largest value.
    TTrendMax m;
    for (int i = 1; i <= kMTrendHours; ++i) {
        const TTD& t = set[size_t(i)];
        m.cykli = std::max(m.cykli, t.cykli);
        m.produkt = std::max(m.produkt, t.produkt);
        m.kwh = std::max(m.kwh, t.kwg);
    }
    for (int i = 1; i <= kMTrendHours; ++i) {
        TTD& d = set[size_t(i)];
        // From the month's start each time: a running sum drifts below midnight, and the
        // day header would take such an hour for the day before.
        d.cstart = MPI_TrendHourStart(year, mc, i);
        d.cstop = d.cstart + kMTrendHourStop;
        const TTrendWS ws = MPI_TrendWS(d);
        d.cl_status = ws.color;
        d.cl_height = ws.height;
        // 3600 s is 100 per cent: 1800 s give 50, and 4000 s are cut to 100. Classes 9 and 10 get
        // no percentage.
        for (size_t k = 0; k <= 8; ++k)
            d.stime_b[k] = plat::Round32(std::min(d.stime[k], 3600) / 36.0);
        d.produkt_b = MPI_TrendPercent(d.produkt, m.produkt);
        d.cykli_b = MPI_TrendPercent(d.cykli, m.cykli);
        d.kwg_b = MPI_TrendPercent(d.kwg, m.kwh);
    }
    return m;
}

TTrendRangeSum MPI_TrendRangeSum(const TTrendSet& set, int a, int b) {
    TTrendRangeSum s;
    s.lo = std::min(a, b);
    s.hi = std::max(a, b);
    // The upper end is exclusive: a = 8 and b = 5 sum slots 5, 6 and 7, and equal ends sum
    // nothing. lo and hi keep the caller's values even where the loop cuts the range.
    for (int i = std::max(s.lo, 1); i < s.hi && i <= kMTrendHours; ++i) {
        const TTD& t = set[size_t(i)];
        s.cykli += t.cykli;
        s.ep += t.stime[6];
        s.produkt += t.produkt;
        s.braki += t.braki;
        s.kwh += t.kwg;
        for (size_t k = 0; k < 11; ++k)
            s.stime[k] += t.stime[k];
    }
    return s;
}

QString MPI_TrendEsc(const QString& s) {
    return s.toHtmlEscaped();
}

// ---------------------------------------------------------------------------------------------
// The engine

TMPI_Trend_pp& MPI_Trend_ppRef() {
    static TMPI_Trend_pp* const engine = new TMPI_Trend_pp();
    return *engine;
}

TFIBError TMPI_Trend_pp::GetData(int dtnr, int nrsv, int year, int mc) {
    TFIBError e;
    if (!ValidSet(dtnr)) {
        e.text = QStringLiteral("monthly trend: data set %1 out of range").arg(dtnr);
        return e;
    }
    // Must stand before ClearSet: events processed at the end of a load can call back in here, and
    // a refused call must not empty a set.
    if (loading_) {
        // Refused whole: the running load keeps its query and every data set.
        e.text = QStringLiteral("monthly trend: a load is already running");
        return e;
    }
    TTrendSet& set = td[size_t(dtnr)];
    ClearSet(dtnr);
    if (mc < 1 || mc > 12) {
        e.text = QStringLiteral("monthly trend: month %1 out of range").arg(mc);
        return e;
    }
    if (!HBX.DB || !HBX.DB->BaseDataBase) {
        e.text = QStringLiteral("monthly trend: no database");
        return e;
    }
    loading_ = true;
    TpFIBTransaction tr;
    tr.SetDefaultDatabase(HBX.DB->BaseDataBase);
    TpFIBQuery q;
    q.Database = HBX.DB->BaseDataBase;
    q.SetTransaction(&tr);
    // The rows are copied into memory and the read-only transaction ends inside.
    e = FIB_Execute(&q,
                    {QStringLiteral("select * from HD_TREND_MC(?, ?, ?, 0)"), {nrsv, year, mc}});
    if (e.IsEmpty()) {
        const int cId = q.FieldIndex(QStringLiteral("ID"));
        const int cRc = q.FieldIndex(QStringLiteral("RC"));
        // First of eleven status columns read by position as S0 + k, so the procedure has to
        // return them side by side in class order.
        const int cS0 = q.FieldIndex(QStringLiteral("S0"));
        const int cDc = q.FieldIndex(QStringLiteral("D_C"));
        const int cBr = q.FieldIndex(QStringLiteral("BRAKI"));
        const int cPr = q.FieldIndex(QStringLiteral("PRODUCT"));
        const int cOp = q.FieldIndex(QStringLiteral("OPID"));
        const int cTk = q.FieldIndex(QStringLiteral("TASKID"));
        const int cKw = q.FieldIndex(QStringLiteral("KWH"));
        if (std::min({cId, cRc, cS0, cDc, cBr, cPr, cOp, cTk, cKw}) < 0) {
            e.text = QStringLiteral("monthly trend: HD_TREND_MC lacks a column");
        } else {
            for (q.First(); !q.Eof(); q.Next()) {
                const int id = q.Fields(cId).AsInteger();
                // Slot 0 takes no row. Slot 745 is stored, but MPI_TrendRecalculate and
                // MPI_TrendRangeSum stop at 744. If an id comes twice, the later row replaces the
                // earlier one.
                if (id < 1 || id > 745)
                    continue;
                TTD& t = set[size_t(id)];
                t.rc = q.Fields(cRc).AsInteger();
                for (int k = 0; k <= 10; ++k)
                    t.stime[size_t(k)] = q.Fields(cS0 + k).AsInteger();
                t.cykli = q.Fields(cDc).AsInteger();
                t.braki = plat::Round32(q.Fields(cBr).AsFloat());
                t.produkt = float(q.Fields(cPr).AsFloat());
                t.id_operator = q.Fields(cOp).AsInteger();
                t.id_task = q.Fields(cTk).AsInteger();
                t.kwg = float(q.Fields(cKw).AsFloat());
            }
        }
    }
    // Paint and timers go on during a long month; input waits, so no second load starts.
    TFIBReportRead::ProcessEvents(QEventLoop::ExcludeUserInputEvents);
    // Cleared only after the events have run, otherwise a timer handled there could start a nested
    // load.
    loading_ = false;
    if (!e.IsEmpty())
        qWarning().noquote() << "monthly trend of machine" << nrsv << "not read:" << e.text;
    return e;
}

void TMPI_Trend_pp::ClearSet(int nr) {
    if (!ValidSet(nr))
        return;
    // The percentages also stay as they were until MPI_TrendRecalculate rewrites them.
    for (int i = 1; i < kMTrendSlots; ++i) {
        TTD& t = td[size_t(nr)][size_t(i)];
        t.rc = t.id_task = t.id_operator = t.cykli = t.braki = 0;
        t.produkt = t.kwg = 0;
        t.stime.fill(0);
        t.cl_status = kWhite;
    }
}

void TMPI_Trend_pp::CalculateWS(int nr, int idx) {
    if (!ValidSet(nr) || !ValidSlot(idx))
        return;
    TTD& t = td[size_t(nr)][size_t(idx)];
    const TTrendWS ws = MPI_TrendWS(t);
    t.cl_status = ws.color;
    t.cl_height = ws.height;
}

// Rows are filled from ga[1] without gaps, and gcount is the last one used. The height is 30 plus
// 30 for each listed machine, so three machines give 120. Without a valid group the list is empty.
void TMPI_Trend_pp::GroupLoad() {
    gcount = 0;
    gr_height = 30;
    for (int i = 1; i < kMTrendGroupRows; ++i)
        ga[size_t(i)].use = false;
    const int g = SVGrupa.nr;
    if (g < 1 || g > kMaxGroupSlots)
        return;
    for (int j = 1; j <= kMaxGroupMembers && gcount < kMTrendSets; ++j) {
        const int m = cfg_grupa[size_t(g)].lsv[size_t(j)].id;
        if (!MachineOk(m) || !cfg_sv[size_t(m)].use || cfg_sv[size_t(m)].FC.tryb != 0)
            continue;
        Ttrpp_svarray_rec& r = ga[size_t(++gcount)];
        r.use = true;
        r.nrsv = m;
        r.name = cfg_sv[size_t(m)].nazwa;
        gr_height += 30;
    }
}

// GetData stores only the ids of operator and task, and ClearSet keeps the old names, so the names
// must be set anew after a load before this is called with opz.
QString TMPI_Trend_pp::cursor_data_html(int nr, int nrsv, bool opz, int idx) const {
    if (!ValidSet(nr) || !ValidSlot(idx) || td[size_t(nr)][size_t(idx)].rc == 0)
        return NoDataText();
    const TTD& t = td[size_t(nr)][size_t(idx)];
    QString s;
    if (opz && MachineOk(nrsv)) {
        const int model = cfg_sv[size_t(nrsv)].model;
        if (model >= 1 && model <= kMaxModels && cfg_model[size_t(model)].uoperator_use)
            s += Line(QStringLiteral("operator^L505"), MPI_TrendEsc(t.operator_name));
        if (cfg_sv[size_t(nrsv)].FC.use_task)
            s += Line(QStringLiteral("zlecenie^L504"), MPI_TrendEsc(t.task_name), "<br><br>");
    }
    s += Line(QStringLiteral("cykle^L402"),
              myStr.MyFormatFloat(QStringLiteral("# ### ##0"), t.cykli));
    s += slang(441) + kTab + MeanCycle(t.cykli) + QStringLiteral("<br>");
    s += Line(QStringLiteral("Ep^L229"), myTime.SecTcDGM(t.stime[6]));
    s += Line(QStringLiteral("produkt^L291"),
              myStr.MyFormatFloat(QStringLiteral("# ### ##0.##"), t.produkt));
    s += Line(QStringLiteral("braki^L315"),
              myStr.MyFormatFloat(QStringLiteral("# ### ##0"), t.braki));
    if (MachineOk(nrsv) && cfg_sv[size_t(nrsv)].FC.use_kwh)
        s += EnergyLine(t.kwg);
    return s;
}

QString TMPI_Trend_pp::cursor_data_html_ag(int nr, int nrsv, int idx) const {
    if (!ValidSet(nr) || !ValidSlot(idx) || td[size_t(nr)][size_t(idx)].rc == 0)
        return NoDataText();
    const TTD& t = td[size_t(nr)][size_t(idx)];
    QString s = Line(QStringLiteral("cykle^L402"),
                     myStr.MyFormatFloat(QStringLiteral("# ### ##0"), t.cykli));
    s += Line(QStringLiteral("Ep^L229"), myTime.SecTcDGM(t.stime[6]));
    if (MachineOk(nrsv) && cfg_sv[size_t(nrsv)].FC.use_kwh)
        s += EnergyLine(t.kwg);
    return s;
}

QString TMPI_Trend_pp::cursor_time_html(int idx) const {
    if (!ValidSlot(idx))
        return QString();
    const TTD& t = td[0][size_t(idx)];
    return slang(475) + QStringLiteral(":  <b>") + myTime.CzasToStr(t.cstart, 8) +
           QStringLiteral("</b> - <b>") + myTime.TimeStr(t.cstop);
}

void TMPI_Trend_pp::cv_txt(TMesCanvas& cv, int x, const QString& text, int y) const {
    cv.N_TextOut(x, y, 9, text, kBlack);
}

// day counts from 0, and idx is a slot of that day, used to look up its date for the free-day
// colour. An invalid idx leaves the day white.
void TMPI_Trend_pp::DrawHeaderDZ(TMesCanvas& cv, int day, int idx) const {
    const int x0 = deltaX + day * kMTrendDayPx;
    const bool free = ValidSlot(idx) && myTime.FreeDay(td[0][size_t(idx)].cstart);
    cv.N_FillRect(x0, 15, 121, 20, free ? kFreeDay : kWhite, kBlack, 1);
    cv_txt(cv, x0 + 5, QString::number(day + 1), 17);
    static const char* const kShifts[3] = {"3", "1", "2"};
    for (int j = 1; j <= 3; ++j) {
        // At 5 px an hour a shift is 40 px. The cells start at x0 - 10, x0 + 30 and x0 + 70, which
        // is 22:00 of the day before, 06:00 and 14:00. Being 41 px wide, neighbours share an edge
        // line.
        int x = x0 + j * 40 - 50;
        int w = 41;
        // Nothing lies before the first day, so its first cell loses those 10 px and starts at
        // midnight.
        if (j == 1 && day == 0) {
            x += 10;
            w = 31;
        }
        cv.N_FillRect(x, 38, w, 20, kShiftCell, kBlack, 1);
        cv_txt(cv, x0 + j * 40 - 40, QLatin1String(kShifts[j - 1]), 40);
    }
}

void TMPI_Trend_pp::DrawNoData(TMesCanvas& cv, int x, int idx, int year, int mc, int y) const {
    if (!ValidSlot(idx))
        return;
    const TTD& t = td[0][size_t(idx)];
    TColor fill = kWhite;
    if (t.rc == 0) {
        fill = clRed;
        // At 14:30 the limit is 13:30, so in the current month a gap at 14:00 or later is yellow
        // and one at 13:00 is red. In other months gaps are red.
        if (myTime.IsCurrMounth(year, mc) && t.cstart > plat::Clock().Now() - 1.0 / 24)
            fill = clYellow;
    }
    cv.N_FillRect(x, y, 5, 20, fill, kNoDataEdge, 1);
}

void TMPI_Trend_pp::DrawSB(TMesCanvas& cv, int x, int idx, int nr, int y) const {
    if (!ValidSet(nr) || !ValidSlot(idx))
        return;
    const TTD& t = td[size_t(nr)][size_t(idx)];
    if (t.cl_height <= 0)
        return;
    // Bars stand on a common base at y + 25: height 19 starts at y + 6, height 25 at y. The 4 px
    // width leaves one pixel free in the 5 px hour.
    cv.N_FillRect(x, y + 25 - t.cl_height, 4, t.cl_height, t.cl_status, t.cl_status, 1);
}

void TMPI_Trend_pp::DrawStatusTimes(const std::array<int64_t, 11>& stime, QImage& image) {
    TSVCountersClass c;
    c.Reset();
    TSVCounters tc{};
    // Range sums are 64-bit and the counters 32-bit, so values are clamped rather than wrapped.
    for (size_t k = 0; k < 11; ++k)
        tc.status_times[k] = int32_t(std::clamp<int64_t>(stime[k], 0, INT32_MAX));
    c.LoadFromTC(tc);
    c.Recalc(true);
    if (image.isNull())
        return;
    QPainter p(&image);
    TMesCanvas cv(p);
    cv.N_reset(true, kWhite);
    MesSAL.DrawMiniStatusFromST(cv, 5, 5, 0, c);
}

void TMPI_Trend_pp::DrawStatus(int nr, int idx, QImage& image) const {
    // A bad set or slot keeps these zeros, so the image is still redrawn instead of showing the
    // previous hour.
    std::array<int64_t, 11> st{};
    if (ValidSet(nr) && ValidSlot(idx))
        for (size_t k = 0; k < 11; ++k)
            st[k] = td[size_t(nr)][size_t(idx)].stime[k];
    DrawStatusTimes(st, image);
}

// ---------------------------------------------------------------------------------------------
// Report links

namespace {
// The lambda keeps the pointer, not a copy of the text, so name must outlive it; string literals
// do.
std::function<void(int)> ReportRecorder(const char* name) {
    return [name](int id) { TMesFacadeLog::Instance().Record(QString::fromLatin1(name), {id}); };
}
} // namespace

// beforeModal stays empty here, so test it before calling: an empty std::function throws.
TMPI_TrendReports::TMPI_TrendReports()
    : raport_operator(ReportRecorder("TMRP_Factory.raport_operator")),
      raport_zlecenie(ReportRecorder("TMRP_Factory.raport_zlecenie")),
      raport_operator_hds(ReportRecorder("TMRP_Factory.raport_operator_hds")),
      raport_zlecenie_hds(ReportRecorder("TMRP_Factory.raport_zlecenie_hds")) {}

TMPI_TrendReports& MPI_TrendReports() {
    static TMPI_TrendReports r;
    return r;
}
