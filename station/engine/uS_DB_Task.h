#pragma once
// The station's task writer (global sdbtask): turns a waiting order or a product into a
// running task on a machine, closes it with its summary row, suspends it with its task
// counters and restores it, starts subtasks, changes its parameters and removes its tool.
// The task rows need their ids and reads at once, so they run on the task writer's own
// connection on the main thread. The machine's current-state row is written by the station
// writer alone, like the bars and events around it, in the order the operations give them;
// the machine's task in memory is taken from the values handed over, never read back.
//
// A command acts only on its own machine: closing, suspending, removing the tool take the
// machine's current task (never the task last handled elsewhere), and a restore takes only a
// task suspended on that machine.

#include "tmestaskrec.h"
#include "uMES_DB.h"
#include "uS_DB.h"
#include "uS_DB_Bars.h"

#include <QtCore/QString>
#include <cstdint>
#include <vector>

class Ts_db_task : public TMES_DB_BASE {
public:
    static constexpr int32_t kSubTaskBase = 1000000;

    explicit Ts_db_task(Ts_db* writer = &SDB, Ts_db_bars* bars = &SDBBars)
        : sdb_(writer), bars_(bars) {}

    // The working record: the task last handled (main thread only).
    TMesTaskRec tp;

    // On the framework's main database, or on db (tests, tools).
    void init();
    void init(TpFIBDatabase* db);

    // mode 0 from waiting order xid (the order is deleted), 1 from product xid with name zname
    // and target, 2 from waiting order xid (kept and marked used). Answers the new task's id,
    // 0 when nothing was created (no such source row, a failed insert).
    int32_t Task_Create(int nrsv, int mode, int32_t xid, int32_t target, int32_t u_id,
                        TSDBCmt cmt_id, const QString& zname);
    // Closes tid when it is the machine's current task; false otherwise.
    bool TaskClose(int32_t tid, int nrsv, int32_t u_id);
    // Queues the task's TASK_SUMMARY row: the sums must include the task's last bar, which is
    // still on its way through the writer, and the main thread does not wait for it.
    bool task_summary(int32_t id_task, int nrsv);
    // Writes the queued summaries once the writer has nothing older waiting, or once one has
    // waited kSummaryWaitMs (main thread, every 200 ms). waitMs > 0 first waits up to that
    // long for the writer (the orderly stop). Answers how many were written.
    int RunPendingSummaries(int waitMs = 0);
    int PendingSummaries() const { return int(summaries_.size()); }
    static constexpr int kSummaryWaitMs = 5000;
    bool TaskSuspend(int32_t tid, int nrsv, int32_t u_id);
    // Restores tid when it is suspended on nrsv and the machine has no task.
    bool TaskRestore(int32_t tid, int nrsv, int32_t u_id);
    // Answers the subtask's id (1000000 + the generator value), 0 on failure.
    int32_t SubTaskCreate(int nrsv, int32_t u_id, float kr, float tt);
    // nr_params 0 target, 1 cycle time, 2 multiplicity, 3 weight.
    bool ChangeParams(int nrsv, int nr_params, TSDBCmt id_cmt, int32_t u_id, float nvalue);
    bool ChangeTarget(int nrsv, int32_t delta);
    bool PunktKontrolny(int nrsv, int32_t u_id, TSDBCmt id_cmt);
    bool ToolOff(int nrsv, int32_t u_id, TSDBCmt id_cmt);

    // mode 0 TASK_WAITING, 1 task_product, 2 task; false when the row was not read.
    bool _GetTp(int32_t id, uint8_t mode);
    // Inserts tp as a running task of nrsv; its id, 0 when the insert failed.
    int32_t _TpToTask(int nrsv, int32_t u_id);
    void _TpReset();
    // Hands tp to the station writer as the machine's task columns and makes it the machine's
    // task in memory; false (the operation stops) for a machine out of range.
    bool _CrrUpdate(int nrsv, bool change_dt);
    void _NewTools(int nrsv);

private:
    bool MachineOk(int nrsv) const;
    int32_t CurrentTaskId(int nrsv) const;
    void StartingRecord(int nrsv);
    // The machine's task in memory from the columns handed to the writer, as a read of the
    // row would give it (a model without tasks keeps the empty task).
    void ApplyTask(int nrsv, const TSDBCrrTask& c);
    // After one parameter changed in memory: its column to the writer, the cycle figures.
    void ParamChanged(int nrsv, uint16_t part, const TSDBCrrTask& row);
    // The task counter range and the task's changeover and setup seconds.
    void ResetTaskRange(int nrsv);
    // The machine's own task record without its task (the tool stays), written.
    bool LeaveWithoutTask(int nrsv);
    bool Stmt(const QString& sql, const QVariantList& values);

    struct TPendingSummary {
        int32_t id_task = 0;
        int nrsv = 0;
        TMesTaskRec task; // as it was at the close
        int64_t queued_ms = 0;
    };
    bool writeSummary(const TPendingSummary& p);

    std::vector<TPendingSummary> summaries_;
    Ts_db* sdb_;
    Ts_db_bars* bars_;
    TMES_CRR_DB crr_;
};

extern Ts_db_task sdbtask;
