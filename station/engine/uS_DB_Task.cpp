/*
 * Moves a machine from one task to another and keeps the task tables, the stored current-task row
 * and the live record SVDataCrr in step. Operations that replace the task fill the working record
 * tp and end in _CrrUpdate, which writes the current-task row and then brings it into memory
 * through ApplyTask. tp is shared and holds whatever the last operation left, so a flow has to
 * load or reset it first. Closing a task queues a summary that RunPendingSummaries writes later,
 * once the bar writer has caught up or the wait has run out. Parameter changes bypass tp and edit
 * the live record directly.
 */
#include "uS_DB_Task.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tmesoee.h"
#include "tsvcountersclass.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uMARKET_tool.h"

#include <cstring>

Ts_db_task sdbtask;

namespace {

TDateTime Now() {
    return plat::Clock().Now();
}

QVariant Ts(TDateTime t) {
    return QVariant(FIB_ToTimestamp(t));
}

// The name placeholders, matched without regard to case.
QString ExpandName(const QString& name, int32_t id, int nrsv, TDateTime now) {
    // For id 57 the name "Run #id" becomes "Run ID57"; on machine 3 "#DT" becomes "SV3_" followed
    // by the time code. The id exists only after the insert, so Task_Create expands the name after
    // _TpToTask.
    QString out = name;
    if (out.toUpper().contains(QStringLiteral("#ID")))
        out.replace(QStringLiteral("#ID"), QStringLiteral("ID") + QString::number(id),
                    Qt::CaseInsensitive);
    if (out.toUpper().contains(QStringLiteral("#DT")))
        out.replace(QStringLiteral("#DT"),
                    QStringLiteral("SV") + QString::number(nrsv) + QStringLiteral("_") +
                        myTime.date_time_codeEx(now),
                    Qt::CaseInsensitive);
    return out;
}

} // namespace

void Ts_db_task::init() {
    TMES_DB_BASE::init();
    crr_.init();
}

// crr_ gets the same database as the base, since Task_Create also calls it to load a market.
void Ts_db_task::init(TpFIBDatabase* db) {
    TMES_DB_BASE::init(db);
    crr_.init(db);
}

bool Ts_db_task::MachineOk(int nrsv) const {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// Does not check nrsv itself: callers test MachineOk first in the same condition, and that order
// keeps the index in range.
int32_t Ts_db_task::CurrentTaskId(int nrsv) const {
    TSVDataCrrReadLock lock;
    return SVDataCrr[size_t(nrsv)].Task.id;
}

// False both when the connection is not ready and when the statement fails. It runs on the shared
// IBQ, so anything still needed from an open result has to be read before the call.
bool Ts_db_task::Stmt(const QString& sql, const QVariantList& values) {
    return Ready() && FIB_Execute(IBQ, {sql, values, true}).IsEmpty();
}

// Loads the live task into tp, so fields that a later step leaves alone, such as the tool, keep
// the machine's present values.
void Ts_db_task::StartingRecord(int nrsv) {
    TSVDataCrrReadLock lock;
    tp = SVDataCrr[size_t(nrsv)].Task;
}

// Works on a copy: fields the row does not carry survive, and the name lookups below run without
// the lock. The finished record then replaces the live one in a single step, so readers never see
// a half-filled task.
void Ts_db_task::ApplyTask(int nrsv, const TSDBCrrTask& c) {
    const TCFGModel& m = ModelOfSV(nrsv);
    TMesTaskRec t;
    {
        TSVDataCrrReadLock lock;
        t = SVDataCrr[size_t(nrsv)].Task;
    }
    // With use_mode 2 the row's values are ignored and the machine gets an empty task.
    if (m.task.use_mode == 2) {
        MES_SetEmptyTask(t, Now());
    } else {
        t.id = c.id;
        t.change = c.change;
        t.nazwa = c.name;
        t.product_name = c.product_name;
        t.product_id = c.product_id;
        t.id_opp = c.id_opp;
        t.tool_id = c.tool_id;
        t.tool_name = c.tool_name;
        t.tool_name_r = c.tool_name_r;
        t.target = c.target;
        t.target_start = c.target_start;
        t.krotnosc = c.kr;
        t.krotnosc_start = c.kr_start;
        t.operacje = c.op;
        t.occ = c.occ;
        t.occ_start = c.occ_start;
        t.owyd = c.owyd;
        t.pakiet = c.pakiet;
        t.gramatura = c.gram;
        t.gramatura_start = c.gram_start;
        t.opt_p = c.opt_p;
        t.opt_u = c.opt_u;
        t.opt_kr = c.opt_kr;
        t.ki_use = c.ki_use != 0;
        t.toolex_lista = c.texp_list;
        t.market_lista = c.market_list;
        t.resume_no = c.resume_no;
        t.resume_dt = c.resume_dt;
        t.detal_nr = c.detail_nr;
        t.program_nr = c.code_nr;
    }
    // Only memory holds the adjusted value; the stored row keeps the one it was given, so this has
    // to run each time a row is applied.
    MES_NormaliseKrotnosc(t, m.cykl.krotnosc_mode, m.cykl.krotnosc_kx);
    // A name without its id would be stale, so a task without a group or market has none.
    const bool canRead = Ready();
    t.toolex_lista_name = t.toolex_lista != 0 && canRead
                              ? myFib.GetStrOnID(IBQ, t.toolex_lista, QStringLiteral("name"),
                                                 QStringLiteral("TOOLEX_G"))
                              : QString();
    t.market_lista_name = t.market_lista != 0 && canRead
                              ? myFib.GetStrOnID(IBQ, t.market_lista, QStringLiteral("name"),
                                                 QStringLiteral("MARKETS"))
                              : QString();
    {
        TSVDataCrrWriteLock lock;
        SVDataCrr[size_t(nrsv)].Task = std::move(t);
    }
    // Calculated after the write lock's scope has ended, when the new task is already in the live
    // record.
    TSVPAramsCalc::Calc(nrsv);
}

// Callers have already changed the live record and fill only the fields that part names. The other
// fields of row are defaults, so part has to match what was filled.
void Ts_db_task::ParamChanged(int nrsv, uint16_t part, const TSDBCrrTask& row) {
    sdb_->Crr_Task_update(nrsv, part, row);
    TSVPAramsCalc::Calc(nrsv);
}

// Index 2 is the current task's range. It is cleared under the bar lock because corrections add to
// it under the same lock. The deltas of the running bar are not touched.
void Ts_db_task::ResetTaskRange(int nrsv) {
    std::lock_guard<std::mutex> g(S_BarLock(nrsv));
    TSVData& r = SVData[size_t(nrsv)];
    SvClearCounters(r.ct[2]);
    SvStore(r.lp_przezbrajanie, 0);
    SvStore(r.lp_ustawianie, 0);
}

// The order matters: the live record is loaded first and _TpReset leaves the tool fields alone, so
// the machine keeps its tool while it has no task.
bool Ts_db_task::LeaveWithoutTask(int nrsv) {
    StartingRecord(nrsv);
    _TpReset();
    return _CrrUpdate(nrsv, true);
}

// Mode 0 reads a waiting task, 1 a product, 2 an existing task. tp is changed only after the row
// is found; on false it still holds earlier values and must not be used. The task id and resume
// fields are left to the caller.
bool Ts_db_task::_GetTp(int32_t id, uint8_t mode) {
    static const char* const kTables[] = {"TASK_WAITING", "task_product", "task"};
    if (mode > 2 || !Ready())
        return false;
    const QString sql = QStringLiteral("select * from ") + QLatin1String(kTables[mode]) +
                        QStringLiteral(" where id = ?");
    if (!FIB_Execute(IBQ, {sql, {id}}).IsEmpty() || IBQ->RecordCount() == 0) {
        IBQ->Close();
        return false;
    }
    IBQ->First();
    auto f = [this](const char* name) { return IBQ->FieldByName(QLatin1String(name)); };
    // A product row supplies the product name, and its own id becomes the product id. The task
    // name stays empty until the caller sets one.
    if (mode == 1) {
        tp.nazwa.clear();
        tp.product_name = f("NAME").AsString();
        tp.product_mode = 1;
        tp.product_id = id;
    } else {
        tp.nazwa = f("NAME").AsString();
        tp.product_name = f("PRODUCT").AsString();
        tp.product_mode = uint8_t(f("PRODUCT_M").AsInteger());
        tp.product_id = f("PRODUCT_ID").AsInteger();
        tp.plan_end_time = f("TPLAN").AsDateTime();
    }
    tp.snote = f("SNOTE").AsString();
    tp.tool_id = f("TOOL_ID").AsInteger();
    // Start and current value begin equal; a later parameter change moves only the current one.
    tp.target = tp.target_start = f("TARGET").AsInteger();
    tp.krotnosc = tp.krotnosc_start = MES_ToSingle(f("KR").AsFloat());
    tp.operacje = f("OP").AsInteger();
    tp.occ = tp.occ_start = MES_ToSingle(f("OCC").AsFloat());
    tp.owyd = f("OWYD").AsInteger();
    tp.pakiet = MES_ToSingle(f("PAKIET").AsFloat());
    tp.gramatura = tp.gramatura_start = MES_ToSingle(f("GRAM").AsFloat());
    tp.opt_p = f("OPT_P").AsInteger();
    tp.opt_u = f("OPT_U").AsInteger();
    tp.opt_kr = f("OPT_KR").AsInteger();
    tp.detal_nr = f("DETAIL_NR").AsString();
    tp.program_nr = f("CODE_NR").AsString();
    tp.id_opp = f("ID_OPP").AsInteger();
    tp.id_zq = f("ID_ZQ").AsInteger();
    tp.ki_use = f("KI_USE").AsInteger() == 1;
    tp.market_lista = f("MARKET_LIST").AsInteger();
    tp.toolex_lista = f("TEXP_LIST").AsInteger();
    // Closed here because the tool lookup below uses the same query object.
    IBQ->Close();
    // Cleared before the lookup, so a tool that cannot be found leaves empty names instead of the
    // previous task's. A failed lookup does not fail the load.
    tp.tool_name.clear();
    tp.tool_name_r.clear();
    if (tp.tool_id != 0 &&
        FIB_Execute(IBQ,
                    {QStringLiteral("select symbol, name from tools where id = ?"), {tp.tool_id}})
            .IsEmpty() &&
        IBQ->RecordCount() > 0) {
        IBQ->First();
        tp.tool_name = IBQ->Fields(0).AsString();
        tp.tool_name_r = IBQ->Fields(1).AsString();
    }
    IBQ->Close();
    return true;
}

// Inserts the task and returns its new id, or 0 with tp.id unchanged. The row first goes in with
// an empty ID_EAN, because the code is built from the id that the insert returns; a second
// statement then fills it in.
int32_t Ts_db_task::_TpToTask(int nrsv, int32_t u_id) {
    if (!Ready())
        return 0;
    const QString sql = QStringLiteral(
        "Insert into TASK (ID_EAN,ID_OPP,ID_ZQ,SV,STATUS,TBEGIN,TEND,TPLAN,NAME,PRODUCT,PRODUCT_M,"
        "PRODUCT_ID,SNOTE,OP_ID,TOOL_ID,TARGET,KR,OP,OCC,OWYD,PAKIET,GRAM,OPT_P,OPT_U,OPT_KR,"
        "DETAIL_NR,CODE_NR,ki_use,texp_list,market_list) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
        "?,?,?,?,?,?,?,?,?,?,?,?,?,?) RETURNING ID");
    // Thirty values in exactly the order of the column list above. A new column needs its name,
    // its question mark and its value at the same position.
    const QVariantList v = {QString(),
                            tp.id_opp,
                            tp.id_zq,
                            nrsv,
                            0,
                            Ts(Now()),
                            Ts(0),
                            Ts(tp.plan_end_time),
                            tp.nazwa,
                            tp.product_name,
                            int(tp.product_mode),
                            tp.product_id,
                            tp.snote,
                            u_id,
                            tp.tool_id,
                            tp.target,
                            double(tp.krotnosc),
                            tp.operacje,
                            double(tp.occ),
                            tp.owyd,
                            double(tp.pakiet),
                            double(tp.gramatura),
                            tp.opt_p,
                            tp.opt_u,
                            tp.opt_kr,
                            tp.detal_nr,
                            tp.program_nr,
                            TmyFibDataBase::SQLBool(tp.ki_use),
                            tp.toolex_lista,
                            tp.market_lista};
    int32_t id = 0;
    if (FIB_Execute(IBQ, {sql, v, true}).IsEmpty() && IBQ->RecordCount() > 0) {
        IBQ->First();
        id = IBQ->Fields(0).AsInteger();
    }
    IBQ->Close();
    if (id == 0)
        return 0;
    tp.id_ean = Code_Ean.Ean13Create(id);
    Stmt(QStringLiteral("UPDATE TASK set ID_EAN = ? where id = ?"), {tp.id_ean, id});
    tp.id = id;
    return id;
}

// Clears the task but not tool_id and the tool names. Callers run StartingRecord first, so what
// remains there is the tool now on the machine.
void Ts_db_task::_TpReset() {
    tp.id = 0;
    tp.plan_end_time = Now();
    tp.nazwa.clear();
    tp.product_name.clear();
    tp.snote.clear();
    tp.detal_nr.clear();
    tp.program_nr.clear();
    tp.product_mode = 0;
    tp.product_id = 0;
    tp.target = tp.target_start = 0;
    tp.krotnosc = tp.krotnosc_start = 0;
    tp.operacje = 0;
    tp.occ = tp.occ_start = 0;
    tp.owyd = 0;
    tp.pakiet = 0;
    tp.gramatura = tp.gramatura_start = 0;
    tp.opt_p = tp.opt_u = tp.opt_kr = 0;
    tp.id_opp = tp.id_zq = 0;
    tp.ki_use = false;
    tp.market_lista = tp.toolex_lista = 0;
    tp.resume_no = 0;
}

// Makes tp the machine's current task. With change_dt the change time is now; without it the live
// record's time is carried over.
bool Ts_db_task::_CrrUpdate(int nrsv, bool change_dt) {
    if (!MachineOk(nrsv))
        return false;
    // Texts cut to their columns, so the row is never refused for its length and the task in
    // memory is what the row holds.
    tp.nazwa = tp.nazwa.left(200);
    tp.product_name = tp.product_name.left(200);
    tp.tool_name = tp.tool_name.left(100);
    tp.tool_name_r = tp.tool_name_r.left(200);
    tp.detal_nr = tp.detal_nr.left(100);
    tp.program_nr = tp.program_nr.left(100);
    TSDBCrrTask c;
    c.id = tp.id;
    c.product_id = tp.product_id;
    c.id_opp = tp.id_opp;
    c.name = tp.nazwa;
    if (change_dt) {
        c.change = Now();
    } else {
        TSVDataCrrReadLock lock;
        c.change = SVDataCrr[size_t(nrsv)].Task.change;
    }
    c.product_name = tp.product_name;
    c.tool_id = tp.tool_id;
    c.tool_name = tp.tool_name;
    c.tool_name_r = tp.tool_name_r;
    // A new current task starts its parameters from the values it begins with.
    c.target = c.target_start = tp.target;
    c.kr = c.kr_start = tp.krotnosc;
    c.op = tp.operacje;
    c.occ = c.occ_start = tp.occ;
    c.owyd = tp.owyd;
    c.pakiet = tp.pakiet;
    c.gram = c.gram_start = tp.gramatura;
    c.opt_p = tp.opt_p;
    c.opt_u = tp.opt_u;
    c.opt_kr = tp.opt_kr;
    c.detail_nr = tp.detal_nr;
    c.code_nr = tp.program_nr;
    c.ki_use = TmyFibDataBase::SQLBool(tp.ki_use);
    c.texp_list = tp.toolex_lista;
    c.market_list = tp.market_lista;
    c.resume_no = tp.resume_no;
    c.resume_dt = tp.resume_dt;
    // The row is stored before memory changes, so when the update is refused the machine goes on
    // with its old task in both places.
    if (!sdb_->Crr_Task_update(nrsv, kCrrTask, c))
        return false;
    ApplyTask(nrsv, c);
    return true;
}

// Compares tp with the live record, so it has to run before _CrrUpdate; afterwards the two tools
// are equal and no change would be seen.
void Ts_db_task::_NewTools(int nrsv) {
    int32_t current = 0;
    {
        TSVDataCrrReadLock lock;
        current = SVDataCrr[size_t(nrsv)].Task.tool_id;
    }
    if (current == tp.tool_id)
        return;
    {
        std::lock_guard<std::mutex> g(S_BarLock(nrsv));
        SvStore(SVData[size_t(nrsv)].tool_instal, 1);
    }
    sdb_->EVToolOn(nrsv, 0, 0, tp.tool_id);
}

// Mode 0 uses up a waiting task, mode 1 builds one from a product with the given name and target,
// mode 2 copies a waiting task and marks it used. A nonzero answer says that the TASK row exists,
// not that the machine has taken it over.
int32_t Ts_db_task::Task_Create(int nrsv, int mode, int32_t xid, int32_t target, int32_t u_id,
                                TSDBCmt cmt_id, const QString& zname) {
    if (!MachineOk(nrsv) || mode < 0 || mode > 2)
        return 0;
    // Remembered now because _CrrUpdate replaces the live record, and the tool comparison near the
    // end needs the old value.
    int32_t oldTool = 0;
    {
        TSVDataCrrReadLock lock;
        oldTool = SVDataCrr[size_t(nrsv)].Task.tool_id;
    }
    // A source row that cannot be read makes no task: the working record would carry the
    // previous task's values.
    if (!_GetTp(xid, mode == 1 ? 1 : 0))
        return 0;
    if (mode == 1) {
        tp.nazwa = zname;
        tp.target = tp.target_start = target;
    }
    const int32_t id = _TpToTask(nrsv, u_id);
    if (id == 0)
        return 0;
    // The waiting row is deleted or marked only after the new task row exists, so a failed insert
    // leaves it in the queue.
    if (mode == 0)
        myFib.DeleteRecords(IBQ, xid, QStringLiteral("task_waiting"));
    else if (mode == 2)
        myFib.UpdateInt(IBQ, xid, QStringLiteral("task_waiting"), QStringLiteral("tused"), 1);
    const TDateTime now = Now();
    const QString named = ExpandName(tp.nazwa, id, nrsv, now);
    if (named != tp.nazwa) {
        tp.nazwa = named;
        Stmt(QStringLiteral("UPDATE task set name = ? where id = ?"), {named, id});
    }
    // tp may still carry the resume data of a task restored earlier; a new task has not been
    // suspended yet.
    tp.resume_no = 0;
    tp.resume_dt = 0;
    // The machine's time since its last bar is closed under what it ran until now, before the
    // new task is in force; the task's own period then starts with its first bar.
    bars_->AddSVDataChange(nrsv);
    if (!_CrrUpdate(nrsv, true))
        return id;
    ResetTaskRange(nrsv);
    // MakeBarJobs reads the task in force when it runs. For a change at 10:20:00 the earlier call
    // closes the time up to then under the old id, and this one stores the first bar under the new
    // id, beginning where that one ended.
    bars_->AddSVDataChange(nrsv);
    sdb_->EVTask(nrsv, u_id, cmt_id);
    const TCFGModel& m = ModelOfSV(nrsv);
    // Raised after both change bars, so the flag is reported with the next tool row, which has
    // cycles made under the new task. Models without tool tracking get neither flag nor event.
    if (oldTool != tp.tool_id && m.task.tool) {
        {
            std::lock_guard<std::mutex> g(S_BarLock(nrsv));
            SvStore(SVData[size_t(nrsv)].tool_instal, 1);
        }
        sdb_->EVToolOn(nrsv, 0, 0, tp.tool_id);
    }
    // Here the market list belongs to the task, so it is loaded along with it.
    if (m.market.mode == 2 && tp.market_lista != 0)
        crr_.GetMarketByID(nrsv, tp.market_lista);
    return id;
}

// Closes tid only while it is the machine's current task, so a late or repeated request changes
// nothing.
bool Ts_db_task::TaskClose(int32_t tid, int nrsv, int32_t /*u_id*/) {
    if (!MachineOk(nrsv) || tid == 0 || CurrentTaskId(nrsv) != tid)
        return false;
    Stmt(QStringLiteral("UPDATE task set status = ?, tend = ? WHERE id = ?"), {1, Ts(Now()), tid});
    // Has to come before LeaveWithoutTask, which sets market_lista to 0; a machine whose task
    // named no market keeps its present one.
    if (ModelOfSV(nrsv).market.mode == 2) {
        TSVDataCrrReadLock lock;
        if (SVDataCrr[size_t(nrsv)].Task.market_lista > 0) {
            market_crr[size_t(nrsv)].id.store(0);
            market_crr[size_t(nrsv)].use.store(false);
        }
    }
    // Queued before the machine leaves the task, because the summary copies target and factors
    // from the live record.
    task_summary(tid, nrsv);
    return LeaveWithoutTask(nrsv);
}

// Only queues: the task's last bars may still be waiting in the writer, and sums taken now would
// miss them. The live task is copied because the machine may have another one by the time of
// writing.
bool Ts_db_task::task_summary(int32_t id_task, int nrsv) {
    if (!MachineOk(nrsv) || !Ready())
        return false;
    TPendingSummary p;
    p.id_task = id_task;
    p.nrsv = nrsv;
    {
        TSVDataCrrReadLock lock;
        p.task = SVDataCrr[size_t(nrsv)].Task;
    }
    // Monotonic time, so setting the wall clock neither shortens nor stretches the wait.
    p.queued_ms = plat::Clock().MonotonicMs();
    summaries_.push_back(std::move(p));
    return true;
}

// With waitMs above 0 it waits up to that long and then writes every queued summary. With 0 it
// writes them all if the writer has no backlog, otherwise only those at least kSummaryWaitMs old.
// The answer counts the rows stored.
int Ts_db_task::RunPendingSummaries(int waitMs) {
    if (summaries_.empty())
        return 0;
    if (waitMs > 0)
        sdb_->Writer().WaitIdle(waitMs);
    // Read once, so all entries in this pass are judged by the same state of the writer.
    const bool idle = sdb_->Writer().Backlog() == 0;
    const int64_t now = plat::Clock().MonotonicMs();
    int written = 0;
    std::vector<TPendingSummary> keep;
    for (TPendingSummary& p : summaries_) {
        if (idle || waitMs > 0 || now - p.queued_ms >= kSummaryWaitMs) {
            written += writeSummary(p) ? 1 : 0;
        } else {
            keep.push_back(std::move(p));
        }
    }
    // Entries kept back retain their queue time, so their wait is not started afresh by each pass.
    summaries_ = std::move(keep);
    return written;
}

bool Ts_db_task::writeSummary(const TPendingSummary& p) {
    const int32_t id_task = p.id_task;
    const int nrsv = p.nrsv;
    if (!Ready())
        return false;
    // Starts at zero, so a query that fails or finds nothing contributes zeros and the summary row
    // is still attempted.
    TSVCounters tc{};
    if (FIB_Execute(IBQ, {QStringLiteral("select * from HD_TASK_DATA(?)"), {id_task}}).IsEmpty() &&
        IBQ->RecordCount() > 0) {
        IBQ->First();
        for (int k = 0; k <= 10; ++k)
            tc.status_times[k] =
                IBQ->FieldByName(QStringLiteral("s") + QString::number(k)).AsInteger();
        tc.dt_d[0] = IBQ->FieldByName(QStringLiteral("product")).AsFloat();
        tc.dt_s[0] = MES_ToSingle(IBQ->FieldByName(QStringLiteral("braki")).AsFloat());
    }
    IBQ->Close();
    // The columns read above stop at s10; the times for 11 and 12 are summed from the bars
    // themselves.
    if (FIB_Execute(IBQ, {QStringLiteral("select sum(d.s11) as s11, sum(d.s12) as s12 from "
                                         "sv_bdata d where d.id_task = ?"),
                          {id_task}})
            .IsEmpty() &&
        IBQ->RecordCount() > 0) {
        IBQ->First();
        tc.status_times[11] = IBQ->Fields(0).AsInteger();
        tc.status_times[12] = IBQ->Fields(1).AsInteger();
    }
    IBQ->Close();
    TSVCountersClass c;
    c.LoadFromTC(tc);
    // Has to run before oee.calc(), which works on c through the pointer set below; c must also
    // outlive that call.
    c.Recalc(false);
    const TCFGModel& m = ModelOfSV(nrsv);
    TMesOEE oee;
    oee.dwe.status_time = &c;
    oee.dwe.przezbrajanie_tryb = m.oee.modep;
    oee.dwe.ustawianie_tryb = m.oee.modeu;
    oee.dwe.mp_notloss = m.oee.mp_notloss;
    oee.dwe.pt1_notloss = m.oee.pt1_notloss;
    oee.calc();
    // The copy made when the summary was queued. The E_ columns take the values in force at the
    // end of the task, the b_ columns those it started with.
    const TMesTaskRec& t = p.task;
    return Stmt(QStringLiteral("insert into TASK_SUMMARY (TASK_ID, PRODUKT, BRAKI, ODPAD, OEE, "
                               "OEED, OEEW, OEEJ, E_TARGET, E_KR, E_OCC, E_GRAM, b_TARGET, b_KR, "
                               "b_OCC, b_GRAM, CCTIME, CPTIME) values "
                               "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {id_task, c.PB.produkt, double(c.PB.braki), double(c.PB.odpad),
                 double(oee.OEE.AsSingle), double(oee.D.Procent), double(oee.W.Procent),
                 double(oee.J.Procent), t.target, double(t.krotnosc), double(t.occ),
                 double(t.gramatura), t.target_start, double(t.krotnosc_start), double(t.occ_start),
                 double(t.gramatura_start), qlonglong(c.ST.suma), qlonglong(c.ST.sume_e_work)});
}

// Everything that belongs to the running task, its counters and its target, is saved to the task
// row first; LeaveWithoutTask comes last because it empties the live task.
bool Ts_db_task::TaskSuspend(int32_t tid, int nrsv, int32_t /*u_id*/) {
    if (!MachineOk(nrsv) || tid == 0 || CurrentTaskId(nrsv) != tid || !Ready())
        return false;
    // A raw image of the struct. It can be read back only while TSVCounters keeps its layout, so
    // changing the struct affects tasks that are already suspended.
    QByteArray image(int(sizeof(TSVCounters)), '\0');
    {
        // The lock covers only the memory copy; the blob is written after it is released.
        std::lock_guard<std::mutex> g(S_BarLock(nrsv));
        std::memcpy(image.data(), &SVData[size_t(nrsv)].ct[2], sizeof(TSVCounters));
    }
    myFib.UpdateBlob(IBQ, tid, QStringLiteral("task"), QStringLiteral("suspend_map"), image);
    // Taken from the live record because the target may have been changed since the task row was
    // inserted.
    int32_t target = 0;
    {
        TSVDataCrrReadLock lock;
        target = SVDataCrr[size_t(nrsv)].Task.target;
    }
    // Status 2 is what TaskRestore looks for. The suspension count is raised in the statement
    // itself and comes back as resume_no.
    Stmt(QStringLiteral("UPDATE task set status=2, suspend_time=?, suspend_t=?, "
                        "suspend_c= suspend_c+1 WHERE id = ?"),
         {Ts(Now()), target, tid});
    return LeaveWithoutTask(nrsv);
}

// Works only on a machine without a current task, so a running one is never displaced.
bool Ts_db_task::TaskRestore(int32_t tid, int nrsv, int32_t /*u_id*/) {
    if (!MachineOk(nrsv) || tid == 0 || CurrentTaskId(nrsv) != 0 || !Ready())
        return false;
    int32_t suspendT = 0, suspendC = 0;
    if (!FIB_Execute(IBQ, {QStringLiteral("select sv, status, suspend_t, suspend_c from task "
                                          "where id = ?"),
                           {tid}})
             .IsEmpty() ||
        IBQ->RecordCount() == 0) {
        IBQ->Close();
        return false;
    }
    IBQ->First();
    // The task must have been suspended on this very machine, since the saved counters are its
    // own. The fields are read before Close, as _GetTp reuses the query.
    const bool own = IBQ->Fields(0).AsInteger() == nrsv && IBQ->Fields(1).AsInteger() == 2;
    suspendT = IBQ->Fields(2).AsInteger();
    suspendC = IBQ->Fields(3).AsInteger();
    IBQ->Close();
    if (!own)
        return false;
    StartingRecord(nrsv); // the machine's tool stays what it is when the task has none
    if (!_GetTp(tid, 2))
        return false;
    // _GetTp does not set the id. Without this line tp would keep the 0 of the machine's empty
    // task.
    tp.id = tid;
    QByteArray image;
    // An image of another length is not copied, as its bytes would not line up with the struct;
    // the task is still restored. The image goes into a local first, so the lock covers only the
    // store.
    if (myFib.GetBlob(IBQ, tid, QStringLiteral("task"), QStringLiteral("suspend_map"), image) &&
        image.size() == int(sizeof(TSVCounters))) {
        TSVCounters restored;
        std::memcpy(&restored, image.constData(), sizeof(TSVCounters));
        std::lock_guard<std::mutex> g(S_BarLock(nrsv));
        SvStoreCounters(SVData[size_t(nrsv)].ct[2], restored);
    }
    Stmt(QStringLiteral("UPDATE task set status=0, restore_time=? WHERE id = ?"), {Ts(Now()), tid});
    // Replaces the target _GetTp read from the row with the one in force at suspension. _CrrUpdate
    // then also uses it as the start target.
    tp.target = suspendT;
    tp.resume_no = suspendC;
    tp.resume_dt = Now();
    return _CrrUpdate(nrsv, true);
}

// A subtask has no TASK row: it lives only in the current-task row and in memory. It keeps the
// machine's tool and takes kr as krotnosc and tt as occ; all other task values are reset.
int32_t Ts_db_task::SubTaskCreate(int nrsv, int32_t /*u_id*/, float kr, float tt) {
    if (!MachineOk(nrsv) || !Ready())
        return 0;
    StartingRecord(nrsv);
    _TpReset();
    const int64_t n = myFib.GetGenerator(IBQ, QStringLiteral("GEN_MES_SUBTASKID"), 1);
    // A negative number means the generator gave none; leaving here keeps the live task unchanged.
    if (n < 0)
        return 0;
    // If the generator gives 12, the name is SubTask12 and the id is kSubTaskBase + 12.
    tp.id = int32_t(n + kSubTaskBase);
    tp.nazwa = QStringLiteral("SubTask") + QString::number(n);
    tp.krotnosc = kr;
    tp.occ = tt;
    if (!_CrrUpdate(nrsv, true))
        return 0;
    return tp.id;
}

// nr_params picks the value: 0 target, 1 occ, 2 krotnosc, 3 gramatura. kParts must stay in the
// same order as the switch, because it tells the store which field of row to write.
bool Ts_db_task::ChangeParams(int nrsv, int nr_params, TSDBCmt id_cmt, int32_t u_id, float nvalue) {
    static const uint16_t kParts[] = {kCrrTaskTarget, kCrrTaskOcc, kCrrTaskKr, kCrrTaskGram};
    if (!MachineOk(nrsv) || nr_params < 0 || nr_params > 3)
        return false;
    const TCFGModel& m = ModelOfSV(nrsv);
    float old = 0;
    TSDBCrrTask row; // the row takes the value as given
    {
        TSVDataCrrWriteLock lock;
        TMesTaskRec& t = SVDataCrr[size_t(nrsv)].Task;
        switch (nr_params) {
        case 0:
            old = float(t.target);
            // The target is a whole number, so 99.6 becomes 100 in memory and in the row, while
            // the event below gets the value as entered.
            t.target = row.target = plat::Round32(nvalue);
            break;
        case 1:
            old = t.occ;
            t.occ = row.occ = nvalue;
            break;
        case 2:
            old = t.krotnosc;
            // row.kr is set before the adjustment that follows, so the stored row keeps the given
            // value and ApplyTask can adjust it again later.
            t.krotnosc = row.kr = nvalue;
            // In memory as the model counts it.
            MES_NormaliseKrotnosc(t, m.cykl.krotnosc_mode, m.cykl.krotnosc_kx);
            break;
        default:
            old = t.gramatura;
            t.gramatura = row.gram = nvalue;
            break;
        }
    }
    // Called after the write lock's scope has closed, so storing and recalculating do not hold up
    // readers.
    ParamChanged(nrsv, kParts[nr_params], row);
    if (nr_params == 0) {
        // flag_end_task belongs to the live record, which is changed under the machine's bar lock
        // and not under the lock of SVDataCrr.
        std::lock_guard<std::mutex> g(S_BarLock(nrsv));
        SvStore(SVData[size_t(nrsv)].flag_end_task, 0);
    }
    sdb_->EVTaskParams(nr_params, nrsv, u_id, id_cmt, nvalue, old);
    return true;
}

// Moves the target by delta, which may be negative, and leaves target_start alone. It needs a
// current task and a machine set up to use task targets.
bool Ts_db_task::ChangeTarget(int nrsv, int32_t delta) {
    if (!MachineOk(nrsv) || !cfg_sv[size_t(nrsv)].FC.use_task_target || CurrentTaskId(nrsv) == 0)
        return false;
    TSDBCrrTask row;
    {
        // Reading and adding happen under one write lock, so two changes at the same moment both
        // count.
        TSVDataCrrWriteLock lock;
        TMesTaskRec& t = SVDataCrr[size_t(nrsv)].Task;
        t.target += delta;
        row.target = t.target;
    }
    ParamChanged(nrsv, kCrrTaskTarget, row);
    return true;
}

bool Ts_db_task::PunktKontrolny(int nrsv, int32_t u_id, TSDBCmt id_cmt) {
    if (!MachineOk(nrsv) || CurrentTaskId(nrsv) == 0)
        return false;
    return sdb_->EVTaskPK(nrsv, u_id, id_cmt);
}

// The live record is loaded first so the rest of the task passes through _CrrUpdate with the tool
// removed.
bool Ts_db_task::ToolOff(int nrsv, int32_t u_id, TSDBCmt id_cmt) {
    if (!MachineOk(nrsv))
        return false;
    StartingRecord(nrsv);
    // Has to precede the clearing below, because the event names the tool being taken off.
    sdb_->EVToolOff(nrsv, u_id, id_cmt, tp.tool_id);
    tp.tool_id = 0;
    tp.tool_name.clear();
    tp.tool_name_r.clear();
    return _CrrUpdate(nrsv, true);
}
