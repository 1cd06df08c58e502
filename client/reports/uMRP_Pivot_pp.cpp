/*
 * Turns production records of a day range into a flat table, held in dd and then copied to a
 * result grid when one is set. init prepares the query, the captions and the machine list, and
 * getloop reads the whole range with one statement and lays it in shift by shift. GetData does the
 * same for a single shift with a statement of its own. Both fill rows through TakeRows. They share
 * idx, the count of rows filled so far and the next write position, and sv_key, which picks the
 * machines and has to be built before either runs.
 */
#include "uMRP_Pivot_pp.h"

#include "platform/rounding.h"
#include "tmesoee.h"
#include "tsvcountersclass.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Pivot_sql.h"
#include "uMES_Shift.h"
#include "uMRP_HD.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QScopeGuard>

TPivot_pp Pivot_pp;

Q_LOGGING_CATEGORY(lcPivot, "vintu.reports.pivot")

namespace {

// The status-class captions (phrases 223..231) as the phrase table has them.
const char* const kClassNames[] = {"PP", "PM", "PZ", "US", "PN", "AW", "Ep", "Mp", "Nz"};

// k has to be 0..8, as it indexes kClassNames too. Class 3 asks for phrase 226 and falls back to
// "US" when there is no language object or the phrase is empty.
QString ClassCaption(int k) {
    const QString p = HBX.LANG ? HBX.LANG->fraza(223 + k) : QString();
    return p.isEmpty() ? QLatin1String(kClassNames[k]) : p;
}

} // namespace

// Both are defined here and not in the header, because the unique_ptr members need the complete
// transaction and query types to delete them.
TPivot_pp::TPivot_pp() = default;
TPivot_pp::~TPivot_pp() = default;

// Without a database T and Q stay as they are. GetData and ReadShifts test Q for null and refuse
// to run then.
void TPivot_pp::init2() {
    if (HBX.DBTool && HBX.DB)
        HBX.DBTool->createQT(HBX.DB->BaseDataBase, T, Q);
}

// Positions in svsv, svnames and svchecked run without gaps, since svcount moves on just for
// members that are machines. A group number out of range leaves the list empty, so no machine is
// checked and later runs read nothing.
void TPivot_pp::init(int group) {
    init2();
    captions = {QStringLiteral("Day"),      QStringLiteral("Shift"),    QStringLiteral("Maszyna"),
                QStringLiteral("Zlecenie"), QStringLiteral("Operator"), QStringLiteral("Cykle"),
                QStringLiteral("Produkt"),  QStringLiteral("Braki"),    QStringLiteral("Braki%"),
                QStringLiteral("kWh"),      QStringLiteral("kg"),       QStringLiteral("OEED"),
                QStringLiteral("OEEW"),     QStringLiteral("OEEJ"),     QStringLiteral("OEE"),
                QStringLiteral("TEEP")};
    // The nine class captions follow the 16 fixed ones, 25 in all. RowCells must give its cells in
    // this same order.
    for (int k = 0; k < 9; ++k)
        captions << ClassCaption(k);
    if (sg1) {
        sg1->Reset(int(captions.size()), kRows);
        for (qsizetype c = 0; c < captions.size(); ++c)
            sg1->SetCell(int(c), 0, MRP_Text(captions.at(c)));
        sg1->SetColumns(captions);
    }
    svsv.fill(0);
    svchecked.fill(false);
    svnames.clear();
    svcount = 0;
    if (group >= 1 && group <= kMaxGroups) {
        const TcfgGrupa& g = cfg_grupa[size_t(group)];
        // The bound lets svcount reach kMachines + 1, the exact size of svsv and svchecked.
        for (int k = 1; k <= kMaxGroupMembers && svcount <= kMachines; ++k) {
            const int n = g.lsv[size_t(k)].id;
            if (!MRP_IsMachine(n))
                continue;
            svsv[size_t(svcount)] = uint32_t(n);
            svnames << cfg_sv[size_t(n)].nazwa;
            ++svcount;
        }
    }
    if (svcount > 0)
        svchecked[0] = true;
    set_sv_key();
}

// Call it after each change to svchecked: the queries look at sv_key and not at the checks.
void TPivot_pp::set_sv_key() {
    std::vector<int> machines;
    for (int i = 0; i < svcount; ++i)
        if (svchecked[size_t(i)])
            machines.push_back(int(svsv[size_t(i)]));
    sv_key = TSVGrupa::JoinKey(machines);
}

// Rows are added behind those already in dd, as idx is not reset here. A caller that wants a fresh
// table sets idx to 0 first.
bool TPivot_pp::GetData(int day, int shift) {
    // No machine checked: nothing to ask.
    if (sv_key.isEmpty())
        return true;
    const QString sql = MES_PivotShiftSql(shift_no_product, sv_key);
    if (sql.isEmpty() || !Q) {
        qCWarning(lcPivot) << "pivot query refused: no database or a bad machine list";
        return false;
    }
    const TDateTime from = mes_shift.shift_start_dt(rok, mc, day, shift, true);
    const TDateTime to = mes_shift.shift_stop_dt(rok, mc, day, shift, false);
    const TFIBError e = FIB_Execute(
        Q.get(), TFIBStatement::Named(sql, {{QStringLiteral("day"), FIB_ToTimestamp(from)},
                                            {QStringLiteral("day2"), FIB_ToTimestamp(to)},
                                            {QStringLiteral("sht"), shift}}));
    if (!e.IsEmpty()) {
        qCWarning(lcPivot).noquote() << "pivot query failed:" << e.text;
        error = e.text;
        return false;
    }
    Q->First();
    TakeRows(day, shift, false);
    return true;
}

// The reference holds until the next call, because growing dd moves its rows. With the starting
// size of 10001 the first growth gives 20002.
TPivotSData& TPivot_pp::NewRow() {
    if (size_t(idx) >= dd.size())
        dd.resize(dd.size() * 2);
    return dd[size_t(idx++)];
}

// The row fields are all overwritten, so a reused row keeps nothing from an earlier run.
void TPivot_pp::TakeRows(int day, int shift, bool byShift) {
    TSVCountersClass ct;
    TMesOEE oee;
    for (; !Q->Eof(); Q->Next()) {
        // Returning before Next leaves the row for the following shift's call. This works only if
        // the query delivers its rows by day and then by shift, the order in which getloop asks
        // for them.
        if (byShift && (Q->FieldByName(QStringLiteral("DD")).AsInteger() != day ||
                        Q->FieldByName(QStringLiteral("SH")).AsInteger() != shift))
            return;
        const int sv = Q->FieldByName(QStringLiteral("SV")).AsInteger();
        if (sv == 0 || sv >= kFirstNonMachine)
            continue;
        // Has to come before the assignments below, which take the counters from ct and the OEE
        // figures from oee.
        MES_PivotRowFigures(*Q, ct, oee);
        TPivotSData& r = NewRow();
        r.use = true;
        r.day = day;
        r.shift = shift;
        r.nrsv = sv;
        r.svname = sv >= 1 && sv <= kMaxSlots ? cfg_sv[size_t(sv)].nazwa : QString();
        r.id_task = Q->FieldByName(QStringLiteral("ID_TASK")).AsInteger();
        r.id_op = Q->FieldByName(QStringLiteral("ID_UOP")).AsInteger();
        r.taskname = Q->FieldByName(QStringLiteral("TASKN")).AsString();
        r.opname = Q->FieldByName(QStringLiteral("NAZWISKO")).AsString();
        r.produkt = plat::Round(ct.PB.produkt);
        r.cykle = ct.Cykl.cykle;
        r.kwh = float(ct.PB.kwh);
        r.kg = float(ct.PB.material_kg);
        r.braki = plat::Round32(ct.PB.braki);
        r.brakip = ct.PB.brakiP;
        r.soeed = oee.D.Procent;
        r.soeew = oee.W.Procent;
        r.soeej = oee.J.Procent;
        r.soee = oee.OEE.AsSingle;
        r.steep = oee.OEE.TotalAsSingle;
        // All 13 sums S0..S12 are kept, though RowCells puts out just the first nine.
        for (int k = 0; k <= 12; ++k)
            r.st[size_t(k)] = MES_PivotSum32(*Q, QStringLiteral("S%1").arg(k));
    }
}

// i must be below idx to give a row of the current run; dd itself is longer.
std::vector<TExportCell> TPivot_pp::RowCells(int i) const {
    const TPivotSData& r = dd[size_t(i)];
    const auto num = [this](double v) { return MRP_Number(v, dec_sep); };
    std::vector<TExportCell> c = {MRP_Integer(r.day),
                                  MRP_Integer(r.shift),
                                  MRP_Text(r.svname),
                                  MRP_Text(r.taskname),
                                  MRP_Text(r.opname),
                                  MRP_Integer(r.cykle),
                                  MRP_Integer(r.produkt),
                                  MRP_Integer(r.braki),
                                  num(r.brakip),
                                  num(r.kwh),
                                  num(r.kg),
                                  num(r.soeed),
                                  num(r.soeew),
                                  num(r.soeej),
                                  num(r.soee),
                                  num(r.steep)};
    for (int k = 0; k <= 8; ++k) {
        const int64_t s = r.st[size_t(k)];
        // For 5400 seconds, format 1 gives the number 1.5 and any format other than 0 and 1 gives
        // the integer 5400. Format 0 gives text, which a spreadsheet can't sum as a number.
        switch (time_format) {
        case 0:
            c.push_back(MRP_Text(myTime.SecTcDGM(s)));
            break;
        case 1:
            c.push_back(num(double(s) / 3600.0));
            break;
        default:
            c.push_back(MRP_Integer(s));
        }
    }
    return c;
}

// An empty request returns true without touching Q, so the caller must not read rows then; getloop
// checks sv_key again for that reason.
bool TPivot_pp::ReadShifts() {
    // No machine checked, or no day: nothing to ask.
    if (sv_key.isEmpty() || d_start > d_stop)
        return true;
    // Three shifts a day: days 1..28 make 84 shifts. The statement is built for this count, so the
    // value list below must match it exactly.
    const int shifts = (d_stop - d_start + 1) * 3;
    const QString sql = MES_PivotShiftsSql(shift_no_product, sv_key, shifts);
    if (sql.isEmpty() || !Q) {
        qCWarning(lcPivot) << "pivot query refused: no database or a bad machine list";
        return false;
    }
    // Each shift's window as its own statement had it.
    QVariantList values;
    // Four values per shift in the order day, shift, start, stop, bound by position. 84 shifts
    // give 336 values.
    values.reserve(shifts * 4);
    for (int d = d_start; d <= d_stop; ++d)
        for (int s = 1; s <= 3; ++s)
            values << d << s << FIB_ToTimestamp(mes_shift.shift_start_dt(rok, mc, d, s, true))
                   << FIB_ToTimestamp(mes_shift.shift_stop_dt(rok, mc, d, s, false));
    const TFIBError e = FIB_Execute(Q.get(), {sql, values});
    if (!e.IsEmpty()) {
        qCWarning(lcPivot).noquote() << "pivot query failed:" << e.text;
        error = e.text;
        return false;
    }
    Q->First();
    return true;
}

// A failed read lays in no rows, and the grid ends with its caption row alone. A stop by the
// window returns false before any value cell is written, while dd keeps the rows taken so far.
bool TPivot_pp::getloop() {
    error.clear();
    idx = 0;
    // dd keeps its size between runs, so rows past the new idx would otherwise still be marked as
    // used.
    for (auto& r : dd)
        r.use = false;
    // Must come before ReadShifts, which sizes its statement by d_stop. The default 31 becomes 30
    // in a month of 30 days.
    d_stop = std::min(d_stop, myTime.Dni_w_miesiacu(mc, rok));
    bool ok = ReadShifts();
    // The month's result rows are let go once laid in, also when the window ends the run.
    const auto release = qScopeGuard([this] {
        if (Q)
            Q->Close();
    });
    for (int d = d_start; d <= d_stop && ok; ++d)
        for (int s = 1; s <= 3; ++s) {
            if (sg1) {
                sg1->Progress(QStringLiteral("D:") + QString::number(d) + QStringLiteral(" SCH: ") +
                              QString::number(s));
                // The window may have ended while the progress let messages run.
                if (sg1->Stopped())
                    return false;
            }
            if (!sv_key.isEmpty())
                TakeRows(d, s, true);
        }
    if (!sg1)
        return ok;
    // One row more than idx, for the captions in row 0. Growing here once spares SetCell from
    // growing the grid row by row.
    if (idx + 1 > sg1->RowCount())
        sg1->SetRowCount(idx + 1);
    for (int i = 0; i < idx; ++i) {
        const std::vector<TExportCell> cells = RowCells(i);
        for (size_t c = 0; c < cells.size(); ++c)
            sg1->SetCell(int(c), i + 1, cells[c]);
    }
    // Cuts off the spare rows that init reserved: 120 result rows leave 121 grid rows.
    sg1->SetRowCount(std::max(idx + 1, 1));
    sg1->AutoSize(4);
    sg1->Progress(QStringLiteral("----"));
    return ok;
}
