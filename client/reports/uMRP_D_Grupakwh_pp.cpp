#include "uMRP_D_Grupakwh_pp.h"

#include "platform/rounding.h"
#include "platform/tdatetime.h"
#include "tmescanvas.h"
#include "tmestool.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMRP_HD.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr TColor kShaded = MesRGB(244, 244, 244); // the group row and the day-total column
constexpr TColor kValueBox = MesRGB(255, 255, 183);
constexpr TColor kWork = MesRGB(181, 230, 29);
constexpr TColor kHourBar = MesRGB(0, 148, 210);

void Pump() {
    TFIBReportRead::ProcessEvents(QEventLoop::ExcludeUserInputEvents);
}

// Each split and the total of b added into a.
void AddCell(TGD_kwh_cell& a, const TGD_kwh_cell& b) {
    a.kwh += b.kwh;
    a.kwh_pp += b.kwh_pp;
    a.kwh_pnp += b.kwh_pnp;
    a.kwh_piu += b.kwh_piu;
    a.kwh_awarie += b.kwh_awarie;
    a.kwh_praca += b.kwh_praca;
    a.kwh_pracaE += b.kwh_pracaE;
}

bool HasEnergyMeasurement(int b) {
    if (b < 1 || b > kMaxSlots)
        return false;
    const TCFGSV& sv = cfg_sv[size_t(b)];
    return sv.use && (sv.FC.tryb == 0 || sv.FC.tryb == 1) && sv.use_a_kwh;
}

// A picture two pixels narrower and lower than r, the way both cell painters start.
QImage CellImage(const QRect& r, int arow, int nrx) {
    return TMesCanvas::NewImage(std::max(1, r.width() - 2), std::max(1, r.height() - 2),
                                arow == 0 || nrx == 0 ? kShaded : clWhite);
}

QString KwhText(double v) {
    QString t = myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), v);
    if (v < kKwhUnitMax)
        t += QStringLiteral(" kWh");
    return t;
}

// One bar of the split: the bar at x 63 scaled to the shift total, its leader from lead + w
// and the value box after it, box pixels wide or as wide as its value needs.
void SplitBar(TMesCanvas& cv, int lead, int y, int box, double v, double total, TColor color) {
    if (!(v > kKwhBarMin))
        return;
    const float p = myMath.procent(total, v);
    const int w = int(plat::Round(120.0 * std::min<double>(plat::Round(p), 100) / 100.0));
    const QString value = KwhText(v);
    // The value starts 5 px into its box and keeps as much room before the box's right edge.
    const int need = cv.TextWidth(10, value) + 2 * 5;
    cv.N_FillRect(63, y, w, 16, color, clBlack, 1);
    cv.N_HLine(lead + w, lead + 10 + w, y + 12, clBlack, 1);
    cv.N_FillRect(lead + 10 + w, y, std::max(box, need), 16, kValueBox, clBlack, 1);
    cv.N_TextOut(lead + 15 + w, y, 10, value, clBlack);
}

} // namespace

std::unique_ptr<TGD_kwh_pp_class> TGD_kwh_pp_class::Create() {
    return std::unique_ptr<TGD_kwh_pp_class>(new TGD_kwh_pp_class());
}

void TGD_kwh_pp_class::Reset() {
    for (TShiftRow& row : data_chart_st)
        row.fill(TGD_kwh_cell{});
    for (THourRow& row : data_hour)
        row.fill(TGD_kwh_cell{});
}

int TGD_kwh_pp_class::Shifts() {
    return std::clamp<int>(mes_shift.def.ile_zmian, 0, 3);
}

void TGD_kwh_pp_class::LoadGroup() {
    count = 0;
    for (TGD_kwh_member& m : GA)
        m.use = false;
    GA[0].use = true;
    GA[0].name = QStringLiteral("Podsumowanie grupy");
    GA[0].nrsv = 0;
    const int g = SVGrupa.nr;
    for (const int b : SVGrupa.GetMembersByNr(g)) {
        if (!HasEnergyMeasurement(b) || count >= kKwhSlots)
            continue;
        TGD_kwh_member& m = GA[size_t(++count)];
        m.use = true;
        m.nrsv = b;
        m.name = cfg_sv[size_t(b)].nazwa;
    }
    const QString gname = g >= 1 && g <= kMaxGroupSlots ? cfg_grupa[size_t(g)].nazwa : QString();
    r_Name = slang(789) + QLatin1Char(' ') + gname;
}

QString TGD_kwh_pp_class::GetData() {
    Reset();
    sql_wait_reports = true;
    const auto busy = qScopeGuard([] { sql_wait_reports = false; });
    try {
        // One simple engine serves every shift query of the run: a new one per query would
        // attach a transaction of its own each time, which costs more than the query. It is
        // released when the run ends, also when a query failed.
        TMRP_HD hd(true);
        ReadGroupShifts(hd);
        ReadGroupHours();
    } catch (const EMRP_DBError& e) {
        // Half a month of figures would read as a month with little energy.
        Reset();
        return QString::fromStdString(e.what());
    }
    Totals();
    return {};
}

void TGD_kwh_pp_class::Totals() {
    for (int s = 1; s <= count; ++s) {
        TShiftRow& row = data_chart_st[size_t(s)];
        row[0] = TGD_kwh_cell{};
        for (int q = 1; q <= 3; ++q)
            AddCell(row[0], row[size_t(q)]);
        for (int c = 0; c <= 3; ++c)
            AddCell(data_chart_st[0][size_t(c)], row[size_t(c)]);
        THourRow& hours = data_hour[size_t(s)];
        double top = 0;
        for (int h = 1; h <= kKwhHours; ++h)
            top = std::max(top, hours[size_t(h)].kwh);
        for (int h = 1; h <= kKwhHours; ++h)
            hours[size_t(h)].share = myMath.procent(top, hours[size_t(h)].kwh);
    }
}

void TGD_kwh_pp_class::GetShiftToDT(int nr, int nrsv, TMRP_HD& hd) {
    if (nr < 1 || nr > kKwhSlots)
        return;
    TShiftRow& row = data_chart_st[size_t(nr)];
    const int shifts = Shifts();
    for (int q = 1; q <= shifts; ++q) {
        sql_wait_reports_text = QStringLiteral("SV:") + QString::number(nr) +
                                QStringLiteral(" SH:") + QString::number(q);
        Pump();
        hd.RQ = TRQuest{};
        hd.RQ.nrsv = nrsv;
        hd.RQ.use_sr = false;
        hd.OEE_Podstawa();
        hd.RQ.time_start = tstart;
        hd.RQ.time_stop = tstop;
        hd.RQ.shift_correct = uint8_t(q);
        hd.GetAllDataKWH();
        SetShiftCell(row[size_t(q)], hd.hdkwh);
    }
    ReadHours(nr, nrsv);
}

void TGD_kwh_pp_class::ReadHours(int nr, int nrsv) {
    TpFIBDataSet* ds = HBX.DB ? HBX.DB->TOOLDS : nullptr;
    if (!ds)
        throw EMRP_DBError("no shared data set for the hourly energy");
    // The statement cycle ends the read's transaction, so no snapshot stays open on the shared
    // data set for whoever uses it next.
    const TFIBError e = FIB_Execute(
        ds, TFIBStatement::Named(QStringLiteral("select * from HD_TREND_MC(:sv,:year,:mc, :smc)"),
                                 {{QStringLiteral("sv"), nrsv},
                                  {QStringLiteral("year"), rok},
                                  {QStringLiteral("mc"), mc},
                                  {QStringLiteral("smc"), 0}}));
    if (!e.IsEmpty())
        throw EMRP_DBError(e.text.toStdString());
    Pump();
    const int fid = ds->FieldIndex(QStringLiteral("id"));
    const int fkwh = ds->FieldIndex(QStringLiteral("kwh"));
    if (fid < 0 || fkwh < 0)
        throw EMRP_DBError("HD_TREND_MC lacks the id or kwh column");
    THourRow& hours = data_hour[size_t(nr)];
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int h = ds->Fields(fid).AsInteger();
        if (h < 0 || h >= kKwhHourCells)
            continue;
        hours[size_t(h)].kwh = ds->Fields(fkwh).AsFloat();
    }
    ds->Close();
}

std::vector<int> TGD_kwh_pp_class::Machines() const {
    std::vector<int> machines;
    for (int nr = 1; nr <= count; ++nr)
        machines.push_back(GA[size_t(nr)].nrsv);
    return machines;
}

void TGD_kwh_pp_class::ReadGroupShifts(TMRP_HD& hd) {
    const int shifts = Shifts();
    const std::vector<int> machines = Machines();
    if (machines.empty() || shifts < 1)
        return;
    sql_wait_reports_text = QStringLiteral("SH:1..") + QString::number(shifts);
    Pump();
    // Every member's shifts in one statement, each (machine, shift) group the sums of that
    // member's own shift statement: the same range, the same bars.
    hd.RQ = TRQuest{};
    hd.RQ.time_start = tstart;
    hd.RQ.time_stop = tstop;
    const QString plan = hd.MachineBarsPlan(QStringLiteral("D"));
    TpFIBDataSet& ds = hd.Begin(TMRP_HD::kSlotSummary);
    ds.SelectSQL << QStringLiteral("select d.sv, d.tshift, ") + TMRP_HD::KwhColumns()
                 << QStringLiteral("from SV_BDATA D")
                 // Digits the program joins itself.
                 << QStringLiteral("where D.sv in (") + TSVGrupa::JoinKey(machines) +
                        QStringLiteral(") and D.tshift between 1 and :shifts");
    hd.Bind(ds, QStringLiteral("shifts"), shifts);
    hd.AddTimeFilter(ds, QStringLiteral("d"), false);
    ds.SelectSQL << QStringLiteral("group by d.sv, d.tshift");
    if (!plan.isEmpty())
        ds.SelectSQL << plan;
    hd.Open(TMRP_HD::kSlotSummary);
    std::map<std::pair<int, int>, int> rowOf;
    for (int r = 0; r < hd.RowCount(TMRP_HD::kSlotSummary); ++r)
        rowOf[{
            TFIBValue(hd.Value(TMRP_HD::kSlotSummary, r, QStringLiteral("sv"))).AsInteger(),
            TFIBValue(hd.Value(TMRP_HD::kSlotSummary, r, QStringLiteral("tshift"))).AsInteger()}] =
            r;
    for (int nr = 1; nr <= count && nr <= kKwhSlots; ++nr) {
        TShiftRow& row = data_chart_st[size_t(nr)];
        for (int q = 1; q <= shifts; ++q) {
            const auto at = rowOf.find({GA[size_t(nr)].nrsv, q});
            // A shift without bars is the empty sums of its own statement.
            const int r = at == rowOf.end() ? -1 : at->second;
            SetShiftCell(row[size_t(q)], TMRP_HD::KwhFromRow([&](const QString& f) {
                             return r < 0 ? TFIBValue()
                                          : TFIBValue(hd.Value(TMRP_HD::kSlotSummary, r, f));
                         }));
        }
    }
}

void TGD_kwh_pp_class::SetShiftCell(TGD_kwh_cell& c, const THDKWH& k) {
    c.kwh = k.kwh;
    c.kwh_pp = k.kwh_pp;
    c.kwh_pnp = k.kwh_pnp;
    c.kwh_piu = k.kwh_piu;
    c.kwh_awarie = k.kwh_awarie;
    c.kwh_praca = k.kwh_praca;
    c.kwh_pracaE = k.kwh_pracaE;
}

void TGD_kwh_pp_class::ReadGroupHours() {
    const std::vector<int> machines = Machines();
    if (machines.empty())
        return;
    TpFIBDataSet* ds = HBX.DB ? HBX.DB->TOOLDS : nullptr;
    if (!ds)
        throw EMRP_DBError("no shared data set for the hourly energy");
    // The hourly energy of HD_TREND_MC for every member at once: the same groups, the same hour
    // numbers, each member's hours in the order the procedure gives them; the machine-and-hour
    // index finds them whatever the statistics say.
    const TFIBError e = FIB_Execute(
        ds, TFIBStatement::Named(
                QStringLiteral("select d.sv, (d.tdy - 1) * 24 + d.thr + 1 as id, "
                               "coalesce(sum(d.cd2), 0) as kwh from sv_bdata d where d.sv in (") +
                    TSVGrupa::JoinKey(machines) +
                    QStringLiteral(") and d.tyr = :year and d.tmc = :mc group by d.sv, d.tdy, "
                                   "d.thr PLAN (D INDEX (SV_BDATA_SV_HOUR)) order by d.sv, d.tdy, "
                                   "d.thr"),
                {{QStringLiteral("year"), rok}, {QStringLiteral("mc"), mc}}));
    if (!e.IsEmpty())
        throw EMRP_DBError(e.text.toStdString());
    Pump();
    std::map<int, std::vector<std::pair<int, double>>> bySv;
    for (ds->First(); !ds->Eof(); ds->Next())
        bySv[ds->Fields(0).AsInteger()].emplace_back(ds->Fields(1).AsInteger(),
                                                     ds->Fields(2).AsFloat());
    ds->Close();
    for (int nr = 1; nr <= count && nr <= kKwhSlots; ++nr) {
        const auto at = bySv.find(GA[size_t(nr)].nrsv);
        if (at == bySv.end())
            continue;
        THourRow& hours = data_hour[size_t(nr)];
        for (const auto& [h, kwh] : at->second)
            if (h >= 0 && h < kKwhHourCells)
                hours[size_t(h)].kwh = kwh;
    }
}

void TGD_kwh_pp_class::DrawStSEGMENT(TMesCanvas& c, const QRect& ARect, int arow, int nrx) const {
    if (arow < 0 || arow > kKwhSlots || nrx < 0 || nrx > 3)
        return;
    const TGD_kwh_cell& C = data_chart_st[size_t(arow)][size_t(nrx)];
    const double T = C.kwh;
    QImage img = CellImage(ARect, arow, nrx);
    {
        QPainter p(&img);
        TMesCanvas cv(p);
        cv.N_Transparent(true);
        const TStatusClassTool& st = MesToolRef().Status;
        int y = 3;
        auto line = [&](const QString& label, double v, TColor color) {
            cv.N_TextOut(6, y, 10, label, clBlack);
            SplitBar(cv, 63, y, 88, v, T, color);
            y += 17;
        };
        line(slang(236), C.kwh_praca, kWork);
        // Effective work sits under work without a label, one pixel further left.
        SplitBar(cv, 62, y, 80, C.kwh_pracaE, T, clLime);
        y += 19;
        line(st.GetPrefix(5), C.kwh_awarie, st.getColor(5));
        line(st.GetPrefix(4), C.kwh_pnp, st.getColor(4));
        line(st.GetPrefix(2) + QStringLiteral("+") + st.GetPrefix(3), C.kwh_piu, st.getColor(2));
        line(st.GetPrefix(0) + QStringLiteral("+") + st.GetPrefix(1), C.kwh_pp, st.getColor(0));
        cv.N_TextOut(5, y + 6, 12, myStr.MyFormatFloat(QStringLiteral("# ### ##0.00kWh"), T),
                     clBlack);
    }
    c.N_Draw(ARect.left(), ARect.top(), img);
}

void TGD_kwh_pp_class::DrawHSEGMENT(TMesCanvas& c, const QRect& ARect, int arow, int nrx) const {
    if (arow < 0 || arow > kKwhSlots)
        return;
    QImage img = CellImage(ARect, arow, nrx);
    {
        QPainter p(&img);
        TMesCanvas cv(p);
        cv.N_Transparent(true);
        const THourRow& hours = data_hour[size_t(arow)];
        for (int h = 1; h <= kKwhHours; ++h) {
            const int s = int(plat::Round(hours[size_t(h)].share));
            if (s > 0)
                cv.N_VLine(10 + h, 110 - s, 110, kHourBar, 1);
        }
        for (int d = 0; d <= 30; ++d) {
            const TColor stripe = d % 2 == 0 ? clSilver : clGray;
            cv.N_FillRect(11 + 24 * d, 111, 24, 3, stripe, stripe, 1);
            cv.N_TextOut(15 + 24 * d, 115, 8, QString::number(d + 1), clBlack);
        }
    }
    c.N_Draw(ARect.left(), ARect.top(), img);
}
