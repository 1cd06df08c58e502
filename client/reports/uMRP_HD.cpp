/*
 * Runs the report queries described by the request RQ and turns their sums into production and OEE
 * figures. A slot query goes through Begin, which clears the slot, then Bind for its parameters,
 * then Open, which executes it, loads the rows and fills the calculated fields; Value and the
 * bound data sources read those rows afterwards. The summary takes a further path: its sums land
 * in cx, and Figures carries them through cc into oee and pareto. Product and order parameters are
 * read through Aux on a separate query and end up in tpp and tp.
 */
#include "uMRP_HD.h"

#include "platform/clock.h"
#include "treport.h"
#include "tsvdatacrr.h"
#include "uHBXC_VDS.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <type_traits>

namespace {

// Clamps instead of wrapping when a wide sum goes into a narrower counter: for uint16_t, 70000
// becomes 65535 and -5 becomes 0.
template <typename T> T Saturate(int64_t v) {
    return T(std::clamp<int64_t>(v, int64_t(std::numeric_limits<T>::min()),
                                 int64_t(std::numeric_limits<T>::max())));
}

QString N(const char* prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}

QVariant Stamp(TDateTime dt) {
    return QVariant(FIB_ToTimestamp(dt));
}

QString RangeText(TDateTime dt) {
    return myTime.DateStr(dt) + u' ' + myTime.TimeStr(dt);
}

TFIBValue Field(const TpFIBQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name));
}

// The index MachineBarsPlan names when its caller gives none.
const QString kMachineBarsIndex = QStringLiteral("SV_BDATA_SV_TBEGIN");

} // namespace

// Copies 64-bit and double sums into the narrower counters that Recalc and the OEE work on. The
// status times are looped by the target's size, so cx must hold at least as many; the count, dt_i
// and dt_s arrays are looped by the source's size and therefore zeroed first, so that entries
// beyond it hold no old values.
void MRP_LoadWide(TSVCountersClass& cc, const THDCounters& cx) {
    for (size_t i = 0; i < cc.STData.times.size(); ++i)
        cc.STData.times[i] = cx.status_times[i];
    cc.STData.counts.fill(0);
    for (size_t i = 0; i < cx.status_counts.size(); ++i)
        cc.STData.counts[i] = Saturate<int32_t>(cx.status_counts[i]);
    for (size_t i = 0; i < size_t(kSRSlots); ++i) {
        cc.STData.sR_times[i] = Saturate<int32_t>(cx.status_R_times[i]);
        cc.STData.sR_counts[i] = Saturate<int32_t>(cx.status_R_counts[i]);
    }
    cc.CData.dt_i.fill(0);
    for (size_t i = 0; i < cx.dt_i.size(); ++i)
        cc.CData.dt_i[i] = Saturate<int32_t>(cx.dt_i[i]);
    for (size_t i = 0; i < cx.dt_w.size(); ++i)
        cc.CData.dt_w[i] = Saturate<uint16_t>(cx.dt_w[i]);
    for (size_t i = 0; i < cx.dt_d.size(); ++i)
        cc.CData.dt_d[i] = cx.dt_d[i];
    cc.CData.dt_s.fill(0);
    for (size_t i = 0; i < cx.dt_s.size(); ++i)
        cc.CData.dt_s[i] = MES_ToSingle(cx.dt_s[i]);
}

// Entry 0 is the fallback for a slot outside 1..kMaxSlots and for a slot whose model number is
// outside 1..kMaxModels, so a request with nrsv 0 works with the settings of entry 0. The result
// refers to the shared configuration and is not a copy.
const TCFGModel& MRP_Model(int nrsv) {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return cfg_model[0];
    const int m = cfg_sv[size_t(nrsv)].model;
    return cfg_model[m >= 1 && m <= kMaxModels ? size_t(m) : 0];
}

// Goes through MRP_Model, so an invalid slot answers from entry 0, while the two checks below
// answer false for it.
bool MRP_UseSR(int nrsv) {
    return MRP_Model(nrsv).status.useSR;
}

// The range test comes first because it guards the index into cfg_sv.
bool MRP_UseKB(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].FC.use_braki_kb;
}

bool MRP_UseKWH(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].FC.use_kwh;
}

// A slot counts as a machine only when it is in use and its tryb is 0; numbers outside the slot
// range are refused before cfg_sv is read.
bool MRP_IsMachine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].use &&
           cfg_sv[size_t(nrsv)].FC.tryb == 0;
}

// ---------------------------------------------------------------------------------------------

TMRP_HD::TMRP_HD(bool simple) : dsa(std::make_unique<THBXC_DSA>()), simple_(simple) {
    dsa->DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    dsa->CreateDS(kSlotSummary, nullptr, QString());
    if (simple)
        return;
    // The detail slots must stay consecutive numbers from kSlotEV to kSlotTasks for this loop to
    // create them all. A simple engine has returned above, which is why Begin and Aux refuse it
    // any slot but the summary.
    for (int nr = kSlotEV; nr <= kSlotTasks; ++nr)
        dsa->CreateDS(nr, nullptr, QString());
    // The handlers capture this engine's address, so the engine must stay where it was built. Open
    // calls them once per loaded row.
    dsa->BindCalcEvent(kSlotEV, [this](THBXC_RowModel& r, int row) { EVCalcFields(r, row); });
    dsa->BindCalcEvent(kSlotOP, [this](THBXC_RowModel& r, int row) { OPCalcFields(r, row); });
    dsa->BindCalcEvent(kSlotOPSV, [this](THBXC_RowModel& r, int row) { OPSVCalcFields(r, row); });
}

TMRP_HD::~TMRP_HD() {
    StopAndFree();
}

// May be called early by an owner and again by the destructor; freed_ turns the second call into a
// no-op.
void TMRP_HD::StopAndFree() {
    if (freed_)
        return;
    freed_ = true;
    // The bound values are keyed by the dataset's address, so they are dropped while that address
    // is still valid, before CloseAll. Slots are numbered from 1, and those without a dataset are
    // skipped.
    for (int nr = 1; nr <= THBXC_DSA::kSlots; ++nr)
        if (dsa->A[size_t(nr)].DS)
            binds_.erase(dsa->A[size_t(nr)].DS.get());
    dsa->CloseAll();
}

// Keeps one value per parameter name and dataset. Names match without regard to case, so binding
// "DAY" after "day" replaces the value instead of adding a second entry.
void TMRP_HD::Bind(const TpFIBQuery& ds, const QString& name, const QVariant& v) {
    auto& list = binds_[&ds];
    for (auto& [n, value] : list)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            value = v;
            return;
        }
    list.emplace_back(name, v);
}

// Prepares a slot for a new statement: the transaction of the previous query is committed, and its
// text and bound values are dropped. The loaded rows are not touched here; they stay readable
// until Open replaces them, so a caller that gives up before Open has to clear them itself.
TpFIBDataSet& TMRP_HD::Begin(int slot) {
    if (slot != kSlotSummary && simple_)
        throw EMRP_DBError("a simple report engine has slot 1 only");
    TDSARRAYREC& s = dsa->A[size_t(slot)];
    if (s.T && s.T->Active())
        s.T->Commit();
    s.DS->Close();
    s.DS->SelectSQL.clear();
    // Values left from the last statement would otherwise be passed along with the new one, which
    // may not know their names.
    binds_.erase(s.DS.get());
    return *s.DS;
}

// Executes the text collected since Begin and loads the result with the named calculated fields
// added as extra columns. On an error the rows are cleared before the throw, so a reader that
// carries on sees an empty slot and not the previous result. After success the current row is 0,
// or -1 when nothing was found.
void TMRP_HD::Open(int slot, const QStringList& calcFields) {
    TDSARRAYREC& s = dsa->A[size_t(slot)];
    TpFIBDataSet& ds = *s.DS;
    auto it = binds_.find(&ds);
    const TFIBStatement::TNamedValues values =
        it == binds_.end() ? TFIBStatement::TNamedValues{} : it->second;
    // The pieces are joined with line breaks, so clauses added without a trailing space do not run
    // into each other.
    const TFIBError e = FIB_Execute(&ds, TFIBStatement::Named(ds.SelectSQL.join(u'\n'), values));
    if (!e.IsEmpty()) {
        s.rows->Clear();
        ds.Close();
        throw EMRP_DBError(e.text.toStdString());
    }
    s.rows->Load(ds, calcFields);
    // The handlers run after the whole result is loaded, and write into columns that exist only
    // because the caller listed them in calcFields.
    if (s.OnCalcFields)
        for (int r = 0; r < s.rows->rowCount(); ++r)
            s.OnCalcFields(*s.rows, r);
    s.current = s.rows->rowCount() > 0 ? 0 : -1;
}

// Hands out the one parameter query with its text replaced. Each call closes the result of the
// call before, so values must be copied out before Aux is used again; the caller executes the
// statement itself.
TpFIBQuery& TMRP_HD::Aux(const QStringList& sql) {
    TDSARRAYREC& s = dsa->A[kSlotParams];
    if (!s.Q)
        throw EMRP_DBError("a simple report engine has slot 1 only");
    s.Q->Close();
    s.Q->SQL = sql;
    return *s.Q;
}

// A slot that was never created counts as empty, so data sources can be bound and read on it.
int TMRP_HD::RowCount(int slot) const {
    const TDSARRAYREC& s = dsa->A[size_t(slot)];
    return s.rows ? s.rows->rowCount() : 0;
}

// An unknown field name gives an invalid QVariant and no error, so a misspelt name shows up as an
// empty cell.
QVariant TMRP_HD::Value(int slot, int row, const QString& field) const {
    const TDSARRAYREC& s = dsa->A[size_t(slot)];
    if (!s.rows)
        return {};
    const int c = s.rows->FieldIndex(field);
    return c < 0 ? QVariant() : s.rows->Value(row, c);
}

// Adds conditions that begin with "and", so the statement must already have its where clause.
// Events count by their own time, both ends included. Bars count only when they lie wholly inside:
// for 06:00 to 14:00, a bar from 13:50 to 14:10 is left out, and so is one from 05:55 to 06:05.
void TMRP_HD::AddTimeFilter(TpFIBDataSet& ds, const QString& alias, bool event_time) {
    if (event_time)
        ds.SelectSQL << QStringLiteral("and ") + alias + QStringLiteral(".ctime>= :day  and ") +
                            alias + QStringLiteral(".ctime <= :day2");
    else
        // A bar that ends by the range's end began before it: the bound on its begin lets an
        // index on the begin stop there instead of reading the table to its end.
        ds.SelectSQL << QStringLiteral("and ") + alias + QStringLiteral(".tbegin>= :day  and ") +
                            alias + QStringLiteral(".tbegin <= :day2 and ") + alias +
                            QStringLiteral(".tend <= :day2");
    Bind(ds, QStringLiteral("day"), Stamp(RQ.time_start));
    Bind(ds, QStringLiteral("day2"), Stamp(RQ.time_stop));
    // A shift of 0 adds no condition, so bars or events of all shifts are taken.
    if (RQ.shift_correct != 0) {
        ds.SelectSQL << QStringLiteral("and ") + alias + QStringLiteral(".tshift = :sht");
        Bind(ds, QStringLiteral("sht"), int(RQ.shift_correct));
    }
}

// Returns a plan clause for the given alias, or an empty string when the index is absent or
// inactive, since naming an unusable index would make the statement fail. For alias D and the
// default index it is "PLAN (D INDEX (SV_BDATA_SV_TBEGIN))". The alias must be the one in the from
// clause, and Firebird wants the clause after group by and before order by.
QString TMRP_HD::MachineBarsPlan(const QString& alias, const QString& index) {
    // The bars of one machine in a range are found through the machine-and-begin index. The
    // station fills its database after the indexes were made, so their statistics stay empty,
    // and with empty statistics the optimiser takes the begin index alone: it then reads the
    // bars of every machine from the range's start to the end of the table. A database made
    // without the index (none of ours is) keeps the optimiser's choice.
    static std::map<QString, bool> known; // by database and index, asked once
    const QString name = index.isEmpty() ? kMachineBarsIndex : index;
    // The key holds the database name as well, so engines on different databases do not share an
    // answer.
    const QString db = (dsa->DB ? dsa->DB->DBName : QString()) + u'|' + name;
    auto at = known.find(db);
    if (at == known.end()) {
        // Asked on a query of its own: no slot's statement or rows are touched.
        TpFIBTransaction tr;
        // The transaction is declared before the query that uses it, so the query is destroyed
        // first.
        tr.SetDefaultDatabase(dsa->DB);
        TpFIBQuery q;
        q.Database = dsa->DB;
        q.SetTransaction(&tr);
        // An index whose inactive flag is null counts as active.
        const TFIBError e = FIB_Execute(
            &q, TFIBStatement::Named(
                    QStringLiteral("select count(*) as n from rdb$indices where rdb$index_name = "
                                   ":name and coalesce(rdb$index_inactive, 0) = 0"),
                    {{QStringLiteral("name"), name}}));
        // The throw comes before anything is stored in known, so a failed check is asked again at
        // the next call.
        if (!e.IsEmpty())
            throw EMRP_DBError(e.text.toStdString());
        q.First();
        at = known.emplace(db, !q.Eof() && q.Fields(0).AsInteger() > 0).first;
    }
    return at->second ? QStringLiteral("PLAN (") + alias + QStringLiteral(" INDEX (") + name +
                            QStringLiteral("))")
                      : QString();
}

// Copies the model's OEE settings into the calculator. Figures sets only the counters and the cv
// option, so call this after RQ.nrsv is set and before the summary is computed if those settings
// are to count.
void TMRP_HD::OEE_Podstawa() {
    const Tcfg_m_oee& o = MRP_Model(RQ.nrsv).oee;
    oee.dwe.przezbrajanie_tryb = o.modep;
    oee.dwe.ustawianie_tryb = o.modeu;
    oee.dwe.mp_notloss = o.mp_notloss;
    oee.dwe.pt1_notloss = o.pt1_notloss;
    oee.dwe.oee_p_min = o.level1;
    oee.dwe.oee_p_opt = o.level2;
}

namespace {

// Every sum of the summary in the order its select lists them: the bar's column family, the
// sum's name family, the number in the family, and where the sum goes (the simple engine reads
// shorter families and no cw).
template <class F> void EachSum(bool simple, THDCounters& c, F&& f) {
    // The bound is inclusive: "s" up to 12 gives thirteen sums. The full engine visits
    // 13+6+13+5+8+5 = 50 sums and the simple one 13+6+3+5+3 = 30. BarColumns and AddBar match
    // columns by this order alone, so both must be used with the same simple flag.
    auto family = [&](const char* col, const char* alias, int to, auto* target) {
        for (int n = 0; n <= to; ++n)
            f(col, alias, n, target[n]);
    };
    family("s", "s", 12, c.status_times.data());
    family("cs", "cs", 5, c.status_counts.data());
    family("ci", "ci", simple ? 2 : 12, c.dt_i.data());
    family("cd", "cd", 4, c.dt_d.data());
    // The only family whose sums are named differently from their columns: cds3 is summed as
    // scds3.
    family("cds", "scds", simple ? 2 : 7, c.dt_s.data());
    if (!simple)
        family("cw", "cw", 4, c.dt_w.data());
}

// Chooses the conversion from the target's type, so that double sums keep their fractions and the
// integer ones stay exact in 64 bits.
template <class T> void Take(T& to, const TFIBValue& v) {
    if constexpr (std::is_same_v<T, double>)
        to = v.AsFloat();
    else
        to = v.AsInt64();
}

} // namespace

// Builds the select list without the word select, which the caller puts before the first entry.
// Every entry from the loop ends with a comma, for example "sum(cds0)as scds0,", so the closing
// produkt entry is needed to end the list properly.
QStringList TMRP_HD::SummaryColumns(bool simple) {
    QStringList cols{QStringLiteral("1 as id, sum(ci1)as cykle,")};
    THDCounters none;
    EachSum(simple, none, [&](const char* col, const char* alias, int n, auto&) {
        cols << QStringLiteral("sum(") + N(col, n) + QStringLiteral(")as ") + N(alias, n) + u',';
    });
    cols << QStringLiteral("sum(cd0)as produkt");
    return cols;
}

// Reads each sum by its alias, so the order of the row's columns does not matter here. It assigns
// and does not add; with simple set, the longer families' remaining entries and dt_w are left as
// they were.
void TMRP_HD::SummaryFromRow(bool simple, const TFieldOf& field, THDCounters& sums) {
    EachSum(simple, sums,
            [&](const char*, const char* alias, int n, auto& to) { Take(to, field(N(alias, n))); });
}

// Lists the plain columns of single bars, not sums, for callers that add the bars up themselves
// with AddBar. With alias B it starts "B.s0, B.s1".
QString TMRP_HD::BarColumns(bool simple, const QString& alias) {
    QStringList cols;
    THDCounters none;
    EachSum(simple, none,
            [&](const char* col, const char*, int n, auto&) { cols << alias + u'.' + N(col, n); });
    return cols.join(QStringLiteral(", "));
}

// Adds one bar, read by column position, to running sums that the caller starts from zero. first
// is the position of s0, so with first = 2 the cs family starts at 2 + 13 = 15.
void TMRP_HD::AddBar(bool simple, const std::function<TFIBValue(int)>& column, int first,
                     THDCounters& sums) {
    // The position advances with every column read, even a null one, so a gap in the data does not
    // shift the columns after it.
    int at = first;
    EachSum(simple, sums, [&](const char*, const char*, int, auto& to) {
        // A sum leaves out what is null, and adds the rest in the order the bars come.
        const TFIBValue v = column(at++);
        if (v.IsNull())
            return;
        // The temporary has the target's own type, so Take converts it the way SummaryFromRow
        // would.
        std::remove_reference_t<decltype(to)> x{};
        Take(x, v);
        to += x;
    });
}

// Gives sums gathered elsewhere the same figures as GetAllData, without a query. RQ must be filled
// first, because Figures reads its nrsv and use_cv_w.
void TMRP_HD::SetSummary(const THDCounters& sums) {
    cx = sums;
    Figures();
}

// The order matters: cc is emptied, loaded from cx and recalculated before oee and pareto read it.
void TMRP_HD::Figures() {
    cc.Reset();
    MRP_LoadWide(cc, cx);
    cc.Recalc(false);
    // oee keeps a pointer to this engine's cc and holds no copy, so cc must be complete when calc
    // runs.
    oee.dwe.status_time = &cc;
    oee.dwe.cv_in_w = RQ.use_cv_w;
    oee.calc();
    pareto.Sort(cc, RQ.nrsv, 1);
}

// Sums the bars of one subject. The first id that is set decides, in the order operator, task,
// product, machine, and the others are ignored. A task is summed over its whole life without the
// time range; the other three use the range. With none set there is no where clause, and the whole
// table is summed.
void TMRP_HD::GetAllData(bool simple) {
    Ticks(QStringLiteral("start dataAll,c1"));
    cx.status_times.fill(0);
    TDSARRAYREC& s = dsa->A[kSlotSummary];
    // The slot is marked disabled while its rows are being replaced; the guard lifts the mark also
    // when a query throws.
    s.disabled = true;
    const auto enable = qScopeGuard([&s] { s.disabled = false; });
    TpFIBDataSet& ds = Begin(kSlotSummary);
    // The plan is used only when the machine is what selects the bars, since its index is keyed by
    // machine and begin time.
    const bool byMachine =
        RQ.id_operator == 0 && RQ.id_task == 0 && RQ.id_product == 0 && RQ.nrsv != 0;
    const QString plan = byMachine ? MachineBarsPlan(QStringLiteral("D")) : QString();
    QStringList cols = SummaryColumns(simple);
    cols.front().prepend(QStringLiteral("select "));
    ds.SelectSQL << cols << QStringLiteral("from SV_BDATA D");
    if (RQ.id_operator != 0) {
        ds.SelectSQL << QStringLiteral("where D.id_uop=:op");
        Bind(ds, QStringLiteral("op"), RQ.id_operator);
        AddTimeFilter(ds, QStringLiteral("d"), false);
    } else if (RQ.id_task != 0) {
        ds.SelectSQL << QStringLiteral("where D.id_task=:id_task");
        Bind(ds, QStringLiteral("id_task"), RQ.id_task);
    } else if (RQ.id_product != 0) {
        ds.SelectSQL << QStringLiteral("where D.id_taskp=:id_taskp");
        Bind(ds, QStringLiteral("id_taskp"), RQ.id_product);
        AddTimeFilter(ds, QStringLiteral("d"), false);
    } else if (RQ.nrsv != 0) {
        ds.SelectSQL << QStringLiteral("where D.sv=:sv");
        Bind(ds, QStringLiteral("sv"), RQ.nrsv);
        AddTimeFilter(ds, QStringLiteral("d"), false);
    }
    // The plan closes the statement here, as there is neither grouping nor ordering to follow.
    if (!plan.isEmpty())
        ds.SelectSQL << plan;
    Open(kSlotSummary);
    // The sums have to be copied into cx now, because the query by srid below reuses the same slot
    // and replaces these rows.
    if (RowCount(kSlotSummary) > 0)
        SummaryFromRow(
            simple, [this](const QString& f) { return TFIBValue(Value(kSlotSummary, 0, f)); }, cx);
    cc.Reset();
    Ticks(QStringLiteral("end dataAll,c1"));
    // Second pass, on request only: time and count per srid, limited by task or, failing that, by
    // machine and range.
    if (RQ.use_sr) {
        cx.status_R_times.fill(0);
        cx.status_R_counts.fill(0);
        TpFIBDataSet& q = Begin(kSlotSummary);
        const QString srPlan =
            RQ.id_task == 0 && RQ.nrsv != 0 ? MachineBarsPlan(QStringLiteral("d")) : QString();
        q.SelectSQL << QStringLiteral("select 1 as id, d.srid as s_id, sum( d.stime  ) as s_time , "
                                      "sum( d.scount ) as s_count  from sv_bdata  d");
        if (RQ.id_task != 0) {
            q.SelectSQL << QStringLiteral("where D.id_task=:id_task");
            Bind(q, QStringLiteral("id_task"), RQ.id_task);
        } else if (RQ.nrsv != 0) {
            q.SelectSQL << QStringLiteral("where D.sv=:sv");
            Bind(q, QStringLiteral("sv"), RQ.nrsv);
            AddTimeFilter(q, QStringLiteral("d"), false);
        }
        q.SelectSQL << QStringLiteral("group by d.srid");
        // Added after group by, where the plan clause belongs.
        if (!srPlan.isEmpty())
            q.SelectSQL << srPlan;
        Open(kSlotSummary);
        const auto& sr_id = MRP_Model(RQ.nrsv).status.sr_id;
        for (int r = 0; r < RowCount(kSlotSummary); ++r) {
            const int id = TFIBValue(Value(kSlotSummary, r, QStringLiteral("s_id"))).AsInteger();
            // Bars with srid 0 name no configured entry; without this line they could match a slot
            // of sr_id that holds 0.
            if (id == 0)
                continue;
            // The result goes to the id's position in the model's list and not to the id itself:
            // if id 7 is third in sr_id, its sums go to index 2. Ids the model does not list are
            // dropped.
            const auto at = std::find(sr_id.begin(), sr_id.end(), id);
            if (at == sr_id.end())
                continue;
            const size_t i = size_t(at - sr_id.begin());
            cx.status_R_times[i] =
                TFIBValue(Value(kSlotSummary, r, QStringLiteral("s_time"))).AsInt64();
            cx.status_R_counts[i] =
                TFIBValue(Value(kSlotSummary, r, QStringLiteral("s_count"))).AsInt64();
        }
    }
    Figures();
    Ticks(QStringLiteral("end dataAll,c2"));
}

// The aliases are the names KwhFromRow looks up. The text starts without select and ends without a
// comma, so a caller can put its own columns in front.
QString TMRP_HD::KwhColumns() {
    return QStringLiteral("sum(ci1)as cykle, sum(cd2)as kwh,sum(cds3)as kwhep,  sum(cds4)as "
                          "kwhpp, sum(cds5)as kwhpnp, sum(cds6)as kwhpiu, sum(cds7)as kwha");
}

THDKWH TMRP_HD::KwhFromRow(const TFieldOf& field) {
    auto f = [&](const char* name) { return field(QLatin1String(name)).AsFloat(); };
    THDKWH k;
    k.kwh = f("kwh");
    k.kwh_pp = MES_ToSingle(f("kwhpp"));
    k.kwh_pnp = MES_ToSingle(f("kwhpnp"));
    k.kwh_piu = MES_ToSingle(f("kwhpiu"));
    k.kwh_awarie = MES_ToSingle(f("kwha"));
    k.kwh_pracaE = MES_ToSingle(f("kwhep"));
    // The remaining energy is what the four other parts leave: a total of 100 with parts 10, 5, 15
    // and 2 gives 68. kwh_pracaE is read separately and is not subtracted.
    k.kwh_praca = MES_ToSingle(k.kwh - k.kwh_pp - k.kwh_pnp - k.kwh_piu - k.kwh_awarie);
    return k;
}

// Works for one machine and the range only; the operator, task and product of the request are not
// considered.
void TMRP_HD::GetAllDataKWH() {
    TpFIBDataSet& ds = Begin(kSlotSummary);
    const QString plan = MachineBarsPlan(QStringLiteral("D"));
    ds.SelectSQL << QStringLiteral("select 1 as id, ") + KwhColumns()
                 << QStringLiteral("from SV_BDATA D") << QStringLiteral("where D.sv=:sv");
    Bind(ds, QStringLiteral("sv"), RQ.nrsv);
    AddTimeFilter(ds, QStringLiteral("d"), false);
    if (!plan.isEmpty())
        ds.SelectSQL << plan;
    Open(kSlotSummary);
    // Cleared only after Open succeeded, so when the query throws, hdkwh still holds the previous
    // result.
    hdkwh = THDKWH{};
    if (RowCount(kSlotSummary) == 0)
        return;
    hdkwh = KwhFromRow([this](const QString& f) { return TFIBValue(Value(kSlotSummary, 0, f)); });
}

// Declares the fields that VDSUpdate fills under the same names, so the two lists must change
// together. Apart from cpz, each number has a text twin whose name ends in _s.
void TMRP_HD::AddFieldToVDS(THBX_VDSSimple& v) {
    v.AddInt(QStringLiteral("produkt"));
    v.AddStr(QStringLiteral("produkt_s"), 100);
    v.AddInt(QStringLiteral("braki"));
    v.AddStr(QStringLiteral("braki_s"), 100);
    for (const char* f : {"oee", "oeed", "oeew", "oeej", "teep", "cv"})
        v.AddFloat(QLatin1String(f));
    for (const char* f : {"oee_s", "oeed_s", "oeew_s", "oeej_s", "teep_s", "cv_s"})
        v.AddStr(QLatin1String(f), 100);
    for (int n = 0; n <= 12; ++n) {
        v.AddInt(N("st", n));
        v.AddStr(N("st", n) + QStringLiteral("_s"), 100);
    }
    v.AddFloat(QStringLiteral("kg"));
    v.AddStr(QStringLiteral("kg_s"), 100);
    v.AddFloat(QStringLiteral("kwh"));
    v.AddStr(QStringLiteral("kwh_s"), 100);
    v.AddInt(QStringLiteral("cpz"));
}

// Publishes what cc and oee hold at this moment, so GetAllData or SetSummary has to run first.
// Wide numbers are clamped to 32 bits on the way.
void TMRP_HD::VDSUpdate(THBX_VDSSimple& v) const {
    const TSVCountersPBText& pb = cc.PBText();
    v.SInt(QStringLiteral("produkt"), Saturate<int32_t>(int64_t(cc.PB.produkt)));
    v.SStr(QStringLiteral("produkt_s"), pb.produktStr);
    v.SInt(QStringLiteral("braki"), Saturate<int32_t>(int64_t(cc.PB.braki)));
    v.SStr(QStringLiteral("braki_s"), pb.brakiStr);
    v.Sfloat(QStringLiteral("oee"), oee.OEE.AsSingle);
    v.Sfloat(QStringLiteral("oeed"), oee.D.Procent);
    v.Sfloat(QStringLiteral("oeew"), oee.W.Procent);
    v.Sfloat(QStringLiteral("oeej"), oee.J.Procent);
    v.Sfloat(QStringLiteral("teep"), oee.OEE.TotalAsSingle);
    v.Sfloat(QStringLiteral("cv"), oee.CAV.cav);
    v.SStr(QStringLiteral("oee_s"), oee.OEEText().AsString);
    v.SStr(QStringLiteral("oeed_s"), oee.DText().ProcentTXT);
    v.SStr(QStringLiteral("oeew_s"), oee.WText().ProcentTXT);
    v.SStr(QStringLiteral("oeej_s"), oee.JText().ProcentTXT);
    v.SStr(QStringLiteral("teep_s"), oee.OEEText().TotalAsString);
    v.SStr(QStringLiteral("cv_s"), oee.CAVText().asString);
    const TSVCountersSTText& st = cc.STText();
    for (int n = 0; n <= 12; ++n) {
        v.SInt(N("st", n), Saturate<int32_t>(cc.STData.times[size_t(n)]));
        v.SStr(N("st", n) + QStringLiteral("_s"), st.time_str[size_t(n)]);
    }
    v.Sfloat(QStringLiteral("kg"), cc.PB.material_kg);
    v.SStr(QStringLiteral("kg_s"), pb.material_kgStr);
    v.Sfloat(QStringLiteral("kwh"), cc.PB.kwh);
    v.SStr(QStringLiteral("kwh_s"), pb.kwhStr);
    // cpz is entry 2 of the status counts, which comes from the cs2 sum.
    v.SInt(QStringLiteral("cpz"), cc.STData.counts[2]);
}

// The lambdas read the slot each time they are called, so one binding shows the result of every
// later query. They hold this engine's pointer, so the data source must not be read after the
// engine is gone.
void TMRP_HD::BindEVDS(vrep::TDataSource& ds) const {
    ds.rowCount = [this] { return RowCount(kSlotEV); };
    ds.value = [this](int row, const QString& f) { return Value(kSlotEV, row, f); };
}

void TMRP_HD::BindOPDS(vrep::TDataSource& ds) const {
    ds.rowCount = [this] { return RowCount(kSlotOP); };
    ds.value = [this](int row, const QString& f) { return Value(kSlotOP, row, f); };
}

void TMRP_HD::BindOPSVDS(vrep::TDataSource& ds) const {
    ds.rowCount = [this] { return RowCount(kSlotOPSV); };
    ds.value = [this](int row, const QString& f) { return Value(kSlotOPSV, row, f); };
}

// Restarts the timing log. The first line records the range and shift, so RQ must be filled before
// the call.
void TMRP_HD::Ticks_Start() {
    tick_count = 0;
    tick_start = plat::Clock().MonotonicMs();
    dbg.clear();
    dbg << QStringLiteral("Start   ") + RangeText(RQ.time_start) + QStringLiteral("   ") +
               RangeText(RQ.time_stop) + QStringLiteral("  ") + QString::number(RQ.shift_correct);
}

// Logs the time since the previous tick and not since the start: after a start at 1000 ms, ticks
// at 1040 and 1100 show 40 and 60.
void TMRP_HD::Ticks(const QString& text) {
    const int64_t now = plat::Clock().MonotonicMs();
    tick_stop = now - tick_start;
    ++tick_count;
    dbg << QStringLiteral("Tick: ") + QString::number(tick_count) + QStringLiteral("  ") + text +
               u' ' + myStr.MyFormatFloat(QStringLiteral("# ###"), double(tick_stop));
    tick_start = now;
}

// Does nothing when there is no HBX.D to show the list.
void TMRP_HD::ViewDbg() const {
    if (HBX.D)
        HBX.D->StringListView(QStringLiteral("dbg"), dbg);
}

// ---------------------------------------------------------------------------------------------
// Detail queries

void TMRP_HD::GetKB() {
    Ticks(QStringLiteral("start KB"));
    const Tcfg_m_braki& b = MRP_Model(RQ.nrsv).braki;
    // Starts from empty counts but fills in the ids and names of the model, so kinds without any
    // defect in the range still appear with 0.
    kb = THDKB{};
    for (size_t i = 0; i < size_t(kKBSlots); ++i) {
        kb.k[i].id = b.kb_id[i];
        kb.k[i].nazwa = b.kb_name[i];
    }
    TpFIBDataSet& ds = Begin(kSlotKB);
    ds.SelectSQL << QStringLiteral("select  d.id_kd as id, sum( d.dc  ) as b_c   from sv_kd d ");
    // A task is counted over its whole life; a machine is limited by the time of the entries,
    // since sv_kd rows carry ctime.
    if (RQ.id_task != 0) {
        ds.SelectSQL << QStringLiteral("where D.id_task=:id_task");
        Bind(ds, QStringLiteral("id_task"), RQ.id_task);
    } else if (RQ.nrsv != 0) {
        ds.SelectSQL << QStringLiteral("where D.sv=:sv");
        Bind(ds, QStringLiteral("sv"), RQ.nrsv);
        AddTimeFilter(ds, QStringLiteral("d"), true);
    }
    ds.SelectSQL << QStringLiteral("group by d.id_kd");
    Open(kSlotKB);
    for (int r = 0; r < RowCount(kSlotKB); ++r) {
        const int id = TFIBValue(Value(kSlotKB, r, QStringLiteral("id"))).AsInteger();
        // Without this test, entries with id 0 would be counted in the first slot whose configured
        // id is 0.
        if (id == 0)
            continue;
        for (THDKB_Rec& k : kb.k)
            if (k.id == id) {
                k.count = Saturate<int32_t>(
                    TFIBValue(Value(kSlotKB, r, QStringLiteral("b_c"))).AsInt64());
                // Only the first slot with the id takes the count, so an id configured twice does
                // not enter the sum twice.
                break;
            }
    }
    // The total covers the configured kinds only; counts under other ids were dropped above. It is
    // added in 64 bits and clamped afterwards, so it cannot overflow on the way.
    int64_t sum = 0;
    for (const THDKB_Rec& k : kb.k)
        sum += k.count;
    kb.suma = Saturate<int32_t>(sum);
    for (THDKB_Rec& k : kb.k) {
        k.c_str = QString::number(k.count);
        // Guards against dividing by zero: without any defects the percentages and their texts
        // stay as THDKB initialised them. With counts of 30 and 10, each share is taken from 40.
        if (kb.suma > 0) {
            k.prc = myMath.procent(int64_t(kb.suma), int64_t(k.count));
            k.prc_str = myStr.MyFormatFloat(QStringLiteral("0.00%"), k.prc);
        }
    }
    Ticks(QStringLiteral("stop KB"));
}

// Leaves the events slot with the table's columns and no rows, which relies on no event having the
// id -100. The calculated columns are not added here.
void TMRP_HD::ResetEV() {
    TpFIBDataSet& ds = Begin(kSlotEV);
    ds.SelectSQL << QStringLiteral("select * from   sv_ev where id=-100");
    Open(kSlotEV);
}

void TMRP_HD::GetEV() {
    Ticks(QStringLiteral("start EV"));
    TDSARRAYREC& s = dsa->A[kSlotEV];
    // Same marking as in GetAllData: the slot is disabled until the new rows are in, or until an
    // exception leaves the function.
    s.disabled = true;
    const auto enable = qScopeGuard([&s] { s.disabled = false; });
    TpFIBDataSet& ds = Begin(kSlotEV);
    // Left joins keep events that have no comment, user or order; those texts are then null. A
    // name is also null if either of its halves is, because || with null gives null.
    ds.SelectSQL << QStringLiteral("select u1.nazwisko ||' '||  u1.imie  as usr, u2.nazwisko ||' "
                                   "'||  u2.imie  as operator, c.note as cmt, ")
                 << QStringLiteral(" T.name as zlecenie, T.product as produkt, e.* from  sv_ev E")
                 << QStringLiteral("left join sv_comments C on c.id = e.id_cmt")
                 << QStringLiteral("left join zq_users U1 on u1.id = e.id_u")
                 << QStringLiteral("left join zq_users U2 on u2.id = e.id_op")
                 << QStringLiteral("left join task T on T.id = e.id_task");
    if (RQ.id_operator != 0) {
        ds.SelectSQL << QStringLiteral("where e.id_u=:op and e.p=1");
        Bind(ds, QStringLiteral("op"), RQ.id_operator);
        AddTimeFilter(ds, QStringLiteral("e"), true);
    } else if (RQ.id_task != 0) {
        ds.SelectSQL << QStringLiteral("where e.id_task=:id_task and e.p=1");
        Bind(ds, QStringLiteral("id_task"), RQ.id_task);
    } else if (RQ.nrsv != 0) {
        ds.SelectSQL << QStringLiteral("where e.sv=:sv and e.p=1");
        Bind(ds, QStringLiteral("sv"), RQ.nrsv);
        AddTimeFilter(ds, QStringLiteral("e"), true);
    }
    ds.SelectSQL << QStringLiteral("order by E.id asc ");
    // EVCalcFields writes into these two columns, so they must be listed for it to find them.
    Open(kSlotEV, {QStringLiteral("cMode"), QStringLiteral("cSV")});
    Ticks(QStringLiteral("stop EV"));
}

// Lists the orders of one machine with status 1 that ended within the range. Only the end counts:
// an order run from 05:00 to 07:00 is listed for a range from 06:00 to 14:00. The shift is not
// applied, and an order without a summary row appears with empty figures.
void TMRP_HD::GetTasks() {
    TpFIBDataSet& ds = Begin(kSlotTasks);
    ds.SelectSQL << QStringLiteral("select T.*,u1.nazwisko ||' '||  u1.imie  as operator,   N.name "
                                   "as tooln, N.symbol as tool, ")
                 << QStringLiteral("S.produkt as wykonano, s.braki as braki,  S.oee as OEE, "
                                   "s.oeed as oeed, s.oeew as oeew, s.oeej as oeej ")
                 << QStringLiteral("from TASK T")
                 << QStringLiteral("left join task_summary S on s.task_id = T.id ")
                 << QStringLiteral("left join tools N on N.id = T.tool_id ")
                 << QStringLiteral("left join zq_users U1 on u1.id = T.op_id")
                 << QStringLiteral("where T.id<>0 and t.status=1")
                 << QStringLiteral("and T.tend>= :day  and T.tend <= :day2")
                 << QStringLiteral("and T.sv=:nrsv") << QStringLiteral("order by T.id");
    Bind(ds, QStringLiteral("day"), Stamp(RQ.time_start));
    Bind(ds, QStringLiteral("day2"), Stamp(RQ.time_stop));
    Bind(ds, QStringLiteral("nrsv"), RQ.nrsv);
    Open(kSlotTasks);
}

void TMRP_HD::GetOperators() {
    Ticks(QStringLiteral("start OP"));
    TpFIBDataSet& ds = Begin(kSlotOP);
    // The bars are summed per operator first and the few sums then meet their names: the
    // machines' bars of the range are found through the machine-and-begin index, not the whole
    // plant's through the begin index alone. An operator without a name row, or with an empty
    // name, is left out as before; the sums come in the order of the operators' numbers.
    const bool byMachines = RQ.as_group || (RQ.id_task == 0 && RQ.nrsv != 0);
    // For a task the filter is its id, so no plan by machine is asked for.
    const QString plan = byMachines ? MachineBarsPlan(QStringLiteral("B")) : QString();
    QString where;
    if (RQ.as_group) {
        // Only numbers reach the text: the list is parsed and joined again here.
        const QString key = RQ.group_key;
        // One character other than a digit or comma rejects the whole key: "3,x,5" gives no rows
        // at all, while "3,,5" is read as machines 3 and 5.
        const bool digits = !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
            return c.isDigit() || c == u',';
        });
        QStringList ids;
        for (const QString& part : key.split(u',', Qt::SkipEmptyParts))
            ids << QString::number(part.toInt());
        // An empty list would produce "in ()", which is not valid SQL. Begin left the old rows in
        // place, so they are cleared here, or the previous group's operators would still be shown.
        if (!digits || ids.isEmpty()) {
            // No member: nothing to sum, the slot stays empty.
            dsa->A[kSlotOP].rows->Clear();
            Ticks(QStringLiteral("stop OP"));
            return;
        }
        where = QStringLiteral("where B.sv in (") + ids.join(u',') + u')';
    } else if (RQ.id_task != 0) {
        where = QStringLiteral("where B.id_task=:id_task");
        // Bound here but used without a time range, because AddTimeFilter below is called for
        // machines only.
        Bind(ds, QStringLiteral("id_task"), RQ.id_task);
    } else if (RQ.nrsv != 0) {
        where = QStringLiteral("where B.sv=:sv");
        Bind(ds, QStringLiteral("sv"), RQ.nrsv);
    }
    ds.SelectSQL << QStringLiteral("select A.id, u.nazwisko ||' '||  u.imie  as operator, A.pr, "
                                   "A.br, A.s0, A.s1, A.s2, A.s3, A.s4, A.s5, A.s6, A.s7, A.s8, "
                                   "A.s9, A.s10 from (")
                 << QStringLiteral("select B.id_uop as id, sum(b.cd0) as pr ,sum(b.cds0) as br, ")
                 << QStringLiteral("sum(b.s0) as s0, sum(b.s1) as s1, sum(b.s2) as s2, sum(b.s3) "
                                   "as s3, sum(b.s4) as s4, sum(b.s5) as s5,      ")
                 << QStringLiteral("sum(b.s6) as s6, sum(b.s7) as s7, sum(b.s8) as s8, sum(b.s9) "
                                   "as s9, sum(b.s10) as s10     ")
                 << QStringLiteral("from  sv_bdata B");
    if (!where.isEmpty())
        ds.SelectSQL << where;
    if (byMachines)
        AddTimeFilter(ds, QStringLiteral("B"), false);
    // Bars booked to operator 0 are left out before grouping, so they form no row.
    ds.SelectSQL << QStringLiteral(" and B.id_uop<>0 ") << QStringLiteral("group by B.id_uop");
    // The plan belongs to the inner select, so it goes before the closing bracket of A.
    if (!plan.isEmpty())
        ds.SelectSQL << plan;
    ds.SelectSQL << QStringLiteral(") A join zq_users U on u.id = A.id")
                 << QStringLiteral("where U.nazwisko<> ''") << QStringLiteral("order by A.id");
    // The fields OperatorFigures writes; the f_ ones are filled because OPCalcFields asks for the
    // numbers as well.
    Open(kSlotOP, {QStringLiteral("cPr"), QStringLiteral("cBr"), QStringLiteral("ep"),
                   QStringLiteral("oee"), QStringLiteral("oeed"), QStringLiteral("oeew"),
                   QStringLiteral("oeej"), QStringLiteral("f_oee"), QStringLiteral("f_oeed"),
                   QStringLiteral("f_oeew"), QStringLiteral("f_oeej")});
    Ticks(QStringLiteral("stop OP"));
}

// Splits one operator's bars by machine, taking the operator from the request. Product and defects
// are named lp and lb here, not pr and br, and OPSVCalcFields passes those names on. The left join
// keeps a machine that has no row in sv_crr, with an empty name.
void TMRP_HD::GetOperatorsSV() {
    Ticks(QStringLiteral("start OPSV"));
    TpFIBDataSet& ds = Begin(kSlotOPSV);
    ds.SelectSQL << QStringLiteral("select h.id_uop as id,  h.sv , cv.sv_name as maszyna,")
                 << QStringLiteral("sum(h.s0 ) as s0 ,sum(h.s1 ) as s1,sum(h.s2 ) as s2,sum(h.s3 ) "
                                   "as s3,sum(h.s4 ) as s4,sum(h.s5 ) as s5,")
                 << QStringLiteral("sum(h.s6 ) as s6 ,sum(h.s7 ) as s7,sum(h.s8 ) as s8,sum(h.s9 ) "
                                   "as s9,sum(h.s10 ) as s10,")
                 << QStringLiteral("sum(h.cd0 ) as lp, sum(h.cds0 ) as lb from sv_bdata H ")
                 << QStringLiteral("left join  sv_crr  CV on cv.id = h.sv")
                 << QStringLiteral("where  h.id_uop = :idp");
    Bind(ds, QStringLiteral("idp"), RQ.id_operator);
    AddTimeFilter(ds, QStringLiteral("H"), false);
    ds.SelectSQL << QStringLiteral("group by h.sv  ,cv.sv_name , h.id_uop order by cv.sv_name");
    // No f_ columns are listed, which is why OPSVCalcFields asks for the texts only.
    Open(kSlotOPSV,
         {QStringLiteral("cPr"), QStringLiteral("cBr"), QStringLiteral("ep"), QStringLiteral("oee"),
          QStringLiteral("oeed"), QStringLiteral("oeew"), QStringLiteral("oeej")});
    Ticks(QStringLiteral("stop OPSV"));
}

// Reads one product into tpp. It needs a full engine, as Aux throws in a simple one.
void TMRP_HD::GetProductParams(int32_t product_id) {
    TpFIBQuery& q = Aux({QStringLiteral("select * from task_product P where P.id = :id ")});
    const TFIBError e = FIB_Execute(
        &q, TFIBStatement::Named(q.SQL.join(u'\n'), {{QStringLiteral("id"), product_id}}));
    if (!e.IsEmpty())
        throw EMRP_DBError(e.text.toStdString());
    // No row is not an error: the fields are emptied and only the id is set.
    if (q.RecordCount() == 0) {
        SetProductParams(product_id, nullptr);
        return;
    }
    q.First();
    // The accessor refers to the shared parameter query, so it is used up before anything calls
    // Aux again.
    const TFieldOf field = [&q](const QString& f) { return q.FieldByName(f); };
    SetProductParams(product_id, &field);
}

// Exactly the fields SetProductParams reads, for callers that select many products at once and
// pass the rows in. A field added there must be added here too.
QStringList TMRP_HD::ProductParamFields() {
    return {QStringLiteral("ID_EAN"),  QStringLiteral("NAME"),      QStringLiteral("NAMEL"),
            QStringLiteral("TOOL_ID"), QStringLiteral("KR"),        QStringLiteral("OP"),
            QStringLiteral("OCC"),     QStringLiteral("OWYD"),      QStringLiteral("PAKIET"),
            QStringLiteral("GRAM"),    QStringLiteral("OPT_P"),     QStringLiteral("OPT_U"),
            QStringLiteral("OPT_KR"),  QStringLiteral("DETAIL_NR"), QStringLiteral("CODE_NR")};
}

// Makes the text for an "in (...)" list and skips ids below 1: 4, 0, 9 gives "4,9". The result can
// be empty, and the caller must then not put it into a statement.
QString TMRP_HD::JoinIds(const std::vector<int>& ids) {
    QStringList out;
    for (int id : ids)
        if (id >= 1)
            out << QString::number(id);
    return out.join(u',');
}

// Fills tpp from any source that can answer by field name, be it a query or a row kept in memory.
// Every field is assigned on each call; a null row means the product was not found.
void TMRP_HD::SetProductParams(int32_t product_id, const TFieldOf* row) {
    tpp.id = product_id;
    // A product without its row (one deleted since its bars) has the row's fields empty, never
    // those of the product read before it.
    static const TFieldOf kNoRow = [](const QString&) { return TFIBValue(); };
    if (!row)
        row = &kNoRow;
    const auto f = [row](const char* name) { return (*row)(QLatin1String(name)); };
    tpp.id_ean = f("ID_EAN").AsString();
    tpp.product_name = f("NAME").AsString();
    tpp.product_name_r = f("NAMEL").AsString();
    tpp.tool_id = f("TOOL_ID").AsInteger();
    tpp.krotnosc = MES_ToSingle(f("KR").AsFloat());
    tpp.operacje = f("OP").AsInteger();
    tpp.occ = MES_ToSingle(f("OCC").AsFloat());
    tpp.owyd = f("OWYD").AsInteger();
    tpp.pakiet = MES_ToSingle(f("PAKIET").AsFloat());
    tpp.gramatura = MES_ToSingle(f("GRAM").AsFloat());
    tpp.opt_p = f("OPT_P").AsInteger();
    tpp.opt_u = f("OPT_U").AsInteger();
    tpp.opt_kr = f("OPT_KR").AsInteger();
    tpp.detal_nr = f("DETAIL_NR").AsString();
    tpp.program_nr = f("CODE_NR").AsString();
}

void TMRP_HD::GetTaskParams(int32_t task_id) {
    // One statement: the order with its product's long name, its tool and the figures of its
    // summary, which the reports of many orders read once per order.
    TpFIBQuery& q =
        Aux({QStringLiteral("select T.*, P.namel as namel, N.id as n_tool_id, "
                            "N.symbol as n_symbol, N.name as n_name, "
                            "S.id as s_summary_id, S.e_target as s_e_target, "
                            "S.e_occ as s_e_occ, S.e_gram as s_e_gram, "
                            "S.e_kr as s_e_kr from task T  "),
             QStringLiteral("left join TASK_PRODUCT P on P.id = T.product_id "),
             QStringLiteral("left join tools N on N.id = T.tool_id and T.tool_id <> 0 "),
             QStringLiteral("left join task_summary S on S.task_id = T.id "),
             QStringLiteral("where T.id = :id ")});
    const TFIBError e =
        FIB_Execute(&q, TFIBStatement::Named(q.SQL.join(u'\n'), {{QStringLiteral("id"), task_id}}));
    if (!e.IsEmpty())
        throw EMRP_DBError(e.text.toStdString());
    q.First();
    // Unlike a missing product, a missing order changes nothing: tp and ret_nrsv keep what they
    // held before, so the caller can tell only by comparing tp.id.
    if (q.RecordCount() == 0)
        return;
    ret_nrsv = Field(q, "SV").AsInteger();
    tp.status = uint8_t(Field(q, "STATUS").AsInteger());
    tp.id = task_id;
    tp.id_ean = Field(q, "ID_EAN").AsString();
    tp.nazwa = Field(q, "NAME").AsString();
    tp.product_name = Field(q, "PRODUCT").AsString();
    tp.product_name_r = Field(q, "NAMEL").AsString();
    tp.product_mode = uint8_t(Field(q, "PRODUCT_M").AsInteger());
    tp.product_id = Field(q, "PRODUCT_ID").AsInteger();
    tp.plan_end_time = Field(q, "TPLAN").AsDateTime();
    tp.snote = Field(q, "SNOTE").AsString();
    tp.tool_id = Field(q, "TOOL_ID").AsInteger();
    // The _start twins keep the order's own value, while the plain fields may be replaced further
    // down. An order of 500 raised to 650 on the running machine ends with target_start 500 and
    // target 650.
    tp.target = tp.target_start = Field(q, "TARGET").AsInteger();
    tp.krotnosc = tp.krotnosc_start = MES_ToSingle(Field(q, "KR").AsFloat());
    tp.operacje = Field(q, "OP").AsInteger();
    tp.occ = tp.occ_start = MES_ToSingle(Field(q, "OCC").AsFloat());
    tp.owyd = Field(q, "OWYD").AsInteger();
    tp.pakiet = MES_ToSingle(Field(q, "PAKIET").AsFloat());
    tp.gramatura = tp.gramatura_start = MES_ToSingle(Field(q, "GRAM").AsFloat());
    tp.opt_p = Field(q, "OPT_P").AsInteger();
    tp.opt_u = Field(q, "OPT_U").AsInteger();
    tp.opt_kr = Field(q, "OPT_KR").AsInteger();
    tp.detal_nr = Field(q, "DETAIL_NR").AsString();
    tp.program_nr = Field(q, "CODE_NR").AsString();
    tp.id_opp = Field(q, "ID_OPP").AsInteger();
    tp.id_zq = Field(q, "ID_ZQ").AsInteger();
    tp.start = Field(q, "TBEGIN").AsDateTime();
    tp.stop = Field(q, "TEND").AsDateTime();
    tp.market_lista = Field(q, "MARKET_LIST").AsInteger();
    tp.toolex_lista = Field(q, "TEXP_LIST").AsInteger();
    // A tool or a summary the joins did not find leaves what the order had.
    if (tp.tool_id != 0 && !Field(q, "N_TOOL_ID").IsNull()) {
        tp.tool_name = Field(q, "N_SYMBOL").AsString();
        tp.tool_name_r = Field(q, "N_NAME").AsString();
    }
    // Status 0 takes the values of the running machine and status 1 those of the stored summary;
    // with another status the order's own values stand.
    if (tp.status == 0) {
        if (ret_nrsv >= 1 && ret_nrsv <= kMaxSlots) {
            // The live record is the machine's order of now: another order's (or none's) values
            // are no change of this one.
            std::shared_lock lock(SVDataCrr_Lock());
            // A reference into the shared live data, so the values must be copied while the lock
            // is held.
            const TMesTaskRec& crr = SVDataCrr[size_t(ret_nrsv)].Task;
            if (crr.id == tp.id) {
                tp.target = crr.target;
                tp.krotnosc = crr.krotnosc;
                tp.occ = crr.occ;
                tp.gramatura = crr.gramatura;
            }
        }
    } else if (tp.status == 1 && !Field(q, "S_SUMMARY_ID").IsNull()) {
        // The joined summary's final values, used only if its row exists; otherwise these nulls
        // would overwrite the order's figures.
        tp.target = Field(q, "S_E_TARGET").AsInteger();
        tp.krotnosc = MES_ToSingle(Field(q, "S_E_KR").AsFloat());
        tp.occ = MES_ToSingle(Field(q, "S_E_OCC").AsFloat());
        tp.gramatura = MES_ToSingle(Field(q, "S_E_GRAM").AsFloat());
    }
}

// ---------------------------------------------------------------------------------------------
// Calculated fields

void TMRP_HD::EVCalcFields(THBXC_RowModel& rows, int row) const {
    // Called for each row after loading; it reads the event's raw columns and writes the two
    // display columns that GetEV added.
    auto v = [&](const char* f) { return TFIBValue(rows.Value(row, rows.FieldIndex(f))); };
    const int sv = v("SV").AsInteger();
    rows.SetValue(row, rows.FieldIndex(QStringLiteral("cMode")),
                  TMES_Config_Info::GetModeName(v("MODE").AsInteger(), sv, v("OLD_ST").AsInteger(),
                                                v("NEW_ST").AsInteger(), v("PAR1").AsInteger(),
                                                v("PAR2").AsInteger(), float(v("V1").AsFloat()),
                                                float(v("V2").AsFloat()), true));
    // A slot number outside the configured range gives an empty name and does not index cfg_sv.
    rows.SetValue(row, rows.FieldIndex(QStringLiteral("cSV")),
                  sv >= 1 && sv <= kMaxSlots ? cfg_sv[size_t(sv)].nazwa : QString());
}

// Computes one row's figures by the same steps as Figures, but on local counters and a local
// calculator. The engine's cc and oee stay untouched, so filling operator rows does not disturb a
// summary already shown. pr and br name the row's product and defect columns.
void TMRP_HD::OperatorFigures(THBXC_RowModel& rows, int row, const QString& pr, const QString& br,
                              bool withFloats) const {
    auto v = [&](const QString& f) { return TFIBValue(rows.Value(row, rows.FieldIndex(f))); };
    auto set = [&](const char* f, const QVariant& value) {
        rows.SetValue(row, rows.FieldIndex(QLatin1String(f)), value);
    };
    const double product = v(pr).AsFloat();
    const double defects = v(br).AsFloat();
    set("cPr", myStr.MyFormatFloat(QStringLiteral("# ### ##0.##"), product));
    set("cBr", myStr.MyFormatFloat(QStringLiteral("# ### ##0"), defects));
    set("ep", myTime.SecTcDGM(v(QStringLiteral("s6")).AsInt64()));
    THDCounters w;
    // The operator statements select s0 to s10 only, so the loop stops there and not at 12.
    for (int n = 0; n <= 10; ++n)
        w.status_times[size_t(n)] = v(N("s", n)).AsInt64();
    // These are the places where the summary puts the cd0 and cds0 sums, so Recalc finds product
    // and defects as usual.
    w.dt_d[0] = product;
    w.dt_s[0] = defects;
    TSVCountersClass c;
    c.Reset();
    MRP_LoadWide(c, w);
    c.Recalc(false);
    TMesOEE o;
    // The calculator points at the local counters, so both have to live until the texts below are
    // written.
    o.dwe.status_time = &c;
    o.calc();
    set("oee", o.OEEText().AsString);
    set("oeed", o.DText().ProcentTXT);
    set("oeew", o.WText().ProcentTXT);
    set("oeej", o.JText().ProcentTXT);
    // Only the operators slot has the f_ columns; a caller whose rows lack them passes false.
    if (withFloats) {
        set("f_oee", double(o.OEE.AsSingle));
        set("f_oeed", double(o.D.Procent));
        set("f_oeew", double(o.W.Procent));
        set("f_oeej", double(o.J.Procent));
    }
}

// GetOperators names its product and defect sums pr and br, and lists the numeric columns for the
// export.
void TMRP_HD::OPCalcFields(THBXC_RowModel& rows, int row) const {
    OperatorFigures(rows, row, QStringLiteral("pr"), QStringLiteral("br"), true);
}

// GetOperatorsSV names the same sums lp and lb and has text columns only.
void TMRP_HD::OPSVCalcFields(THBXC_RowModel& rows, int row) const {
    OperatorFigures(rows, row, QStringLiteral("lp"), QStringLiteral("lb"), false);
}
