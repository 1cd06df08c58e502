#include "uPI_Pivot.h"

#include "platform/clock.h"
#include "tmesoee.h"
#include "tsvcountersclass.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uMES_Pivot_sql.h"
#include "uMES_Shift.h"
#include "uMES_info.h"
#include "uPI_csv_cmd.h"
#include "uPI_csv_data.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// Machines from 500 on are not production machines and stay out of the pivot.
constexpr int kFirstNonMachine = 500;

const char* const kPivotHeaders[] = {
    "Dzień", "Zmiana", "Maszyna", "Zlecenie", "Operator", "Cykle", "Produkt", "Braki", "Braki%",
    "kWh",   "kg",     "OEED",    "OEEW",     "OEEJ",     "OEE",   "TEEP",    "PP",    "PM",
    "PZ",    "PU",     "PN",      "AW",       "Ep",       "Mp",    "Nz"};
const char* const kMCHeaders[] = {
    "SV",   "Maszyna", "Cykle", "Produkt", "Braki", "Braki%", "kWh", "kg",   "OEED", "OEEW",
    "OEEJ", "OEE",     "TEEP",  "PP",      "PM",    "PZ",     "US",  "PN",   "AW",   "Ep",
    "Mp",   "Nz",      "%PP",   "%PM",     "%PZ",   "%US",    "%PN", "%AW",  "%Ep",  "%Mp",
    "%Nz",  "cPP",     "cPM",   "cPZ",     "cUS",   "cPN",    "cAW", "MTBF", "MTTR", "CAVITY"};
const char* const kEVHeaders[] = {"SV",       "Maszyna",  "Czas", "Zdarzenie",
                                  "Zlecenie", "Operator", "User", "Cmt"};

template <size_t N> void SetHeaders(TPi_csv_model& m, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        m.headers[i] = QString::fromUtf8(names[i]);
    m.ccount = int(N);
}

// The counters and OEE of one result row, as the runtime model computes them.
struct TRowFigures {
    TSVCountersClass ct;
    TMesOEE oee;
    explicit TRowFigures(const TpFIBQuery& q) { MES_PivotRowFigures(q, ct, oee); }
    // Cycles .. TEEP, the eleven figures both reports share.
    QStringList figures() const {
        return {CsvNumber(ct.Cykl.cykle),
                CsvNumber(ct.PB.produkt),
                CsvNumber(ct.PB.braki),
                CsvNumber(ct.PB.brakiP),
                CsvNumber(ct.PB.kwh),
                CsvNumber(ct.PB.material_kg),
                CsvNumber(oee.D.Procent),
                CsvNumber(oee.W.Procent),
                CsvNumber(oee.J.Procent),
                CsvNumber(oee.OEE.AsSingle),
                CsvNumber(oee.OEE.TotalAsSingle)};
    }
};

QString MachineName(int v) {
    if (v < 1 || v > kMaxSlots)
        return QString();
    TMesCfgReadLock lock;
    return cfg_sv[size_t(v)].nazwa;
}

void PutRow(TPi_csv_model& m, int32_t& idx, const QStringList& cells) {
    if (idx > kCsvMaxRow)
        return;
    for (int i = 0; i < cells.size(); ++i)
        m.setCell(idx, i, cells.at(i));
    ++idx;
}

// The machines of a group that are in use and plain machines, as a list for "in (...)".
QString MachineList(int g) {
    TMesCfgReadLock lock;
    QStringList out;
    for (int v : TPi_csv_data::members(g))
        if (v >= 1 && v <= kMaxSlots && cfg_sv[size_t(v)].use && cfg_sv[size_t(v)].FC.tryb == 0)
            out << QString::number(v);
    return out.join(u',');
}

} // namespace

bool TPi_csv_db::PivotGetData(int year, int month, bool only_production, const QString& svlist,
                              TPi_csv_model& m, int32_t& idx, int shift, int day) {
    if (svlist.isEmpty())
        return true;
    if (!Ready())
        return false;
    const TDateTime from = mes_shift.shift_start_dt(year, month, day, shift, true);
    const TDateTime to = mes_shift.shift_stop_dt(year, month, day, shift, false);
    const QString sql = MES_PivotShiftSql(only_production, svlist);
    if (sql.isEmpty())
        return false;
    if (!FIB_Execute(IBQ, TFIBStatement::Named(sql, {{QStringLiteral("day"), FIB_ToTimestamp(from)},
                                                     {QStringLiteral("day2"), FIB_ToTimestamp(to)},
                                                     {QStringLiteral("sht"), shift}}))
             .IsEmpty())
        return false;
    for (IBQ->First(); !IBQ->Eof(); IBQ->Next()) {
        const int sv = IBQ->FieldByName(QStringLiteral("SV")).AsInteger();
        if (sv == 0 || sv >= kFirstNonMachine)
            continue;
        const TRowFigures f(*IBQ);
        QStringList cells = {QString::number(day), QString::number(shift), MachineName(sv),
                             IBQ->FieldByName(QStringLiteral("TASKN")).AsString(),
                             IBQ->FieldByName(QStringLiteral("NAZWISKO")).AsString()};
        cells << f.figures();
        for (int k = 0; k <= 8; ++k)
            cells << CsvDuration(f.ct.STData.times[size_t(k)], m.sec_format);
        PutRow(m, idx, cells);
    }
    return true;
}

bool TPi_csv_db::MCGetData(int sv, int year, TPi_csv_model& m, int32_t& idx, int month) {
    if (!Ready())
        return false;
    const QString sql = QStringLiteral("select 1 as id, sum(ci1) as cykle, ") + MES_PivotSums() +
                        QStringLiteral("from sv_bdata D where d.sv = ? and d.tyr = ? and "
                                       "d.tmc = ?");
    if (!FIB_Execute(IBQ, {sql, {sv, year, month}}).IsEmpty())
        return false;
    if (IBQ->RecordCount() == 0)
        return true;
    IBQ->First();
    const TRowFigures f(*IBQ);
    QStringList cells = {QString::number(sv), MachineName(sv)};
    cells << f.figures();
    for (int k = 0; k <= 8; ++k)
        cells << CsvDuration(f.ct.STData.times[size_t(k)], m.sec_format);
    for (int k = 0; k <= 8; ++k)
        cells << CsvNumber(f.ct.ST.procent[size_t(k)]);
    for (int k = 0; k <= 5; ++k)
        cells << CsvNumber(f.ct.STData.counts[size_t(k)]);
    cells << CsvDuration(f.oee.UR.MTBF, m.sec_format) << CsvDuration(f.oee.UR.MTTR, m.sec_format)
          << CsvNumber(f.oee.CAV.cav);
    PutRow(m, idx, cells);
    return true;
}

bool TPi_csv_db::EVGetData(int year, int month, const QString& svlist, TPi_csv_model& m,
                           int32_t& idx) {
    if (svlist.isEmpty())
        return true;
    if (!Ready())
        return false;
    const QString sql =
        QStringLiteral("select u1.nazwisko || ' ' || u1.imie as usr, u2.nazwisko || ' ' || "
                       "u2.imie as operator, c.note as cmt, T.name as zlecenie, T.product as "
                       "produkt, e.* from sv_ev E left join sv_comments C on c.id = e.id_cmt "
                       "left join zq_users U1 on u1.id = e.id_u left join zq_users U2 on u2.id "
                       "= e.id_op left join task T on T.id = e.id_task where e.sv in (") +
        svlist + QStringLiteral(") and e.tyr = ? and e.tmc = ? and e.p = 1 order by e.ctime desc");
    if (!FIB_Execute(IBQ, {sql, {year, month}}).IsEmpty())
        return false;
    for (IBQ->First(); !IBQ->Eof(); IBQ->Next()) {
        const auto v = [this](const char* name) {
            return IBQ->FieldByName(QString::fromLatin1(name));
        };
        const int sv = v("SV").AsInteger();
        const QString text = TMES_Config_Info::GetModeName(
            v("MODE").AsInteger(), sv, v("OLD_ST").AsInteger(), v("NEW_ST").AsInteger(),
            v("PAR1").AsInteger(), v("PAR2").AsInteger(), float(v("V1").AsFloat()),
            float(v("V2").AsFloat()), true);
        PutRow(m, idx,
               {QString::number(sv), MachineName(sv), CsvDateTime(v("CTIME").AsDateTime()),
                CsvOneLine(text), v("ZLECENIE").AsString(), v("OPERATOR").AsString(),
                v("USR").AsString(), CsvOneLine(v("CMT").AsString())});
    }
    return true;
}

void TPi_Pivot::init() {
    const TPi_csv_model_set& set = Pi_csv_model_set;
    const auto make = [&](const char* file, const char* section, int mtype) {
        auto m = std::make_unique<TPi_csv_model>(QString::fromLatin1(file));
        const QString sec = QString::fromLatin1(section);
        m->mtype = mtype;
        m->trigger = QStringLiteral("SHIFT");
        m->Enable = set.ReadFlag(sec, QStringLiteral("enable"), false);
        m->Group = TPi_csv_data::validGroup(set.ReadInt(sec, QStringLiteral("group"), 1));
        m->sec_format = set.ReadInt(sec, QStringLiteral("time_format"), 0);
        m->addHeader = set.ReadFlag(sec, QStringLiteral("headers"), false);
        m->only_production = set.ReadFlag(sec, QStringLiteral("only_production"), false);
        m->save_mc = set.ReadFlag(sec, QStringLiteral("save_mc"), false);
        return m;
    };
    csvPV = make("mc_pivot.csv", "set_mc_pivot", 9);
    SetHeaders(*csvPV, kPivotHeaders);
    csvMC = make("mc_mc.csv", "set_mc_mc", 10);
    SetHeaders(*csvMC, kMCHeaders);
    csvEV = make("mc_ev.csv", "set_mc_ev", 11);
    SetHeaders(*csvEV, kEVHeaders);
    svkeypv = MachineList(csvPV->Group);
    svkeyev = MachineList(csvEV->Group);
}

QString TPi_Pivot::monthlyName(const QString& fileName, TDateTime now, const QString& suffix) {
    const QDate d = plat::ToQDate(now);
    return QFileInfo(fileName).path() + u'/' + QString::number(d.year()) + u'_' +
           QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) + suffix;
}

// The copy keeps the report as the month's first shift change wrote it.
void TPi_Pivot::monthlyCopy(const TPi_csv_model& m, const QString& suffix) const {
    if (!m.save_mc)
        return;
    const QString target = monthlyName(m.FileName, plat::Clock().Now(), suffix);
    if (!QFileInfo::exists(target))
        QFile::copy(m.FileName, target);
}

QString TPi_Pivot::firePV() {
    if (!csvPV || !csvPV->Enable)
        return QString();
    TPi_csv_model& m = *csvPV;
    const QDate now = plat::ToQDate(plat::Clock().Now());
    const int days = now.daysInMonth();
    idxp = 0;
    for (int day = 1; day <= days; ++day)
        for (int shift = 1; shift <= 3; ++shift) {
            if (panel_info)
                panel_info(QStringLiteral("pivot: D:%1 SCH: %2").arg(day).arg(shift));
            if (!Pi_csv_db.PivotGetData(now.year(), now.month(), m.only_production, svkeypv, m,
                                        idxp, shift, day))
                return QStringLiteral("err query ") + m.FileName;
            if (serve_events)
                serve_events();
        }
    m.rcount = idxp;
    const QString e = m.SaveFile();
    monthlyCopy(m, QStringLiteral("_PV.csv"));
    return e;
}

QString TPi_Pivot::fireMC() {
    if (!csvMC || !csvMC->Enable)
        return QString();
    TPi_csv_model& m = *csvMC;
    const QDate now = plat::ToQDate(plat::Clock().Now());
    std::vector<int> rows;
    bool use = false;
    {
        TMesCfgReadLock lock;
        use = cfg_grupa[size_t(m.Group)].use;
        rows = TPi_csv_data::members(m.Group);
    }
    QString e;
    if (use) {
        idxmc = 0;
        for (int v : rows)
            if (!Pi_csv_db.MCGetData(v, now.year(), m, idxmc, now.month()))
                return QStringLiteral("err query ") + m.FileName;
        m.rcount = idxmc;
        e = m.SaveFile();
    }
    monthlyCopy(m, QStringLiteral("_MC.csv"));
    return e;
}

QString TPi_Pivot::fireEV() {
    if (!csvEV || !csvEV->Enable)
        return QString();
    TPi_csv_model& m = *csvEV;
    const QDate now = plat::ToQDate(plat::Clock().Now());
    idxev = 0;
    if (!Pi_csv_db.EVGetData(now.year(), now.month(), svkeyev, m, idxev))
        return QStringLiteral("err query ") + m.FileName;
    m.rcount = idxev;
    const QString e = m.SaveFile();
    monthlyCopy(m, QStringLiteral("_EV.csv"));
    return e;
}
