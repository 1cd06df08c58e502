// The task writer, the production bars and the cycle recorder against a real embedded
// database, in simulated time: the rows and events of every task operation, the bars of an
// hour with status changes and their tool, correction and defect-code rows, and the recorder's
// rows in both modes.

#include "sdb_fixture.h"

#include "platform/tdatetime.h"
#include "tmessatacjainfo.h"
#include "uHBXL.h"
#include "uMES_Shift.h"
#include "uS_Counts.h"
#include "uS_DB_Bars.h"
#include "uS_DB_Task.h"
#include "uS_IC_Engine.h"
#include "uS_Periodic.h"
#include "uS_TOOL.h"

#include <algorithm>
#include <cstring>
#include <functional>

using namespace sdbtest;

namespace {

// The last machine of the three the fixture sets up, since max_sv is lowered to 3 as well. A loop
// over the machines therefore has to reach its upper bound to cover it.
constexpr int kSv = 3;
constexpr int32_t kUser = 101;
constexpr int32_t kOperator = 55;
// Machines 1, 2 and 3 share this model, so a test that changes cfg_model[kModel] changes the
// behaviour of all three.
constexpr int kModel = 4;

// Works with two routes to the database. `reader` is used for preparing and checking rows and is
// also handed to task and bars through init(), while both objects are built on `db`, whose writer
// stores queued rows later. That is why a test calls Idle() before it reads such a row. Live
// counters are set directly in SVData, and the current task is seen in SVDataCrr.
class SdbTask : public SdbTest {
protected:
    void SetUp() override {
        SdbTest::SetUp();
        if (HasFatalFailure())
            return;
        // Several tests count whole tables with no condition, such as task, SV_IC or sv_bdata, so
        // rows left by an earlier test would make them fail. The rows of sv_crr are kept and only
        // their task columns cleared, because the tests look them up by machine number.
        for (const char* t : {"sv_bdata", "TOOLS_DATA", "SV_KD", "SV_IC", "TASK_SUMMARY", "task",
                              "TASK_WAITING", "task_product", "tools"})
            ASSERT_TRUE(reader->Exec(QStringLiteral("delete from ") + QLatin1String(t)));
        ASSERT_TRUE(
            reader->Exec("update sv_crr set task_id = 0, task_tool_id = 0, task_name = ''"));
        ASSERT_TRUE(
            reader->Exec("insert into tools (id, symbol, name) values (11, 'T11', 'Tool 11')"));
        ASSERT_TRUE(
            reader->Exec("insert into tools (id, symbol, name) values (12, 'T12', 'Tool 12')"));
        cfg_model[kModel].use = true;
        cfg_model[kModel].task.tool = true;
        cfg_model[kModel].cykl.krotnosc_mode = 2; // the task's own multiplicity
        for (int n : {1, 2, kSv}) {
            cfg_sv[size_t(n)].use = true;
            cfg_sv[size_t(n)].model = kModel;
        }
        masterCFG.max_sv = 3;
        {
            TSVDataCrrWriteLock lock;
            // The operator at the machine is 55, while commands are given user 101. The two differ
            // so that a row storing the wrong one shows up: SV_KD and SV_IC expect the operator,
            // op_id of the task expects the user.
            SVDataCrr[kSv].UUser[0].id = kOperator;
        }
        task.init(&reader->db);
        bars.init(&reader->db);
        StartDb();
    }
    void TearDown() override {
        // masterCFG outlives the test object, so the limit of 3 has to be undone here.
        masterCFG.max_sv = kMaxSV;
        SdbTest::TearDown();
    }
    // Inserts an order and returns its new id, or 0 if the insert fails. The fixed values come
    // back in later checks: KR 2 as the base multiplicity of a tool row, OCC 12 as the cycle time
    // before a change. The result is read through reader->q, so the fields of an earlier select
    // are gone after the call.
    int32_t Waiting(const QString& name, int32_t tool, int32_t target = 500) {
        if (!reader->Exec("insert into TASK_WAITING (NAME, PRODUCT, PRODUCT_ID, TOOL_ID, TARGET, "
                          "KR, OCC, GRAM) values (?, 'Prod', 77, ?, ?, 2, 12, 1.5) returning id",
                          {name, tool, target}))
            return 0;
        reader->q.First();
        return reader->q.Fields(0).AsInteger();
    }
    // The event codes of a machine in order.
    std::vector<int> Events(int nrsv) {
        // Also runs on reader->q: check the fields of a previous select before calling this.
        std::vector<int> out;
        reader->Exec("select mode from sv_ev where sv = ? order by id", {nrsv});
        for (reader->q.First(); !reader->q.Eof(); reader->q.Next())
            out.push_back(reader->q.Fields(0).AsInteger());
        return out;
    }
    // Returns a copy made under the read lock, so the comparisons run after the lock is released
    // and cannot hold up a writer.
    TMesTaskRec Crr() {
        TSVDataCrrReadLock lock;
        return SVDataCrr[kSv].Task;
    }

    // task is given the address of bars, so bars stands first: members are built in the order of
    // declaration and destroyed in reverse.
    Ts_db_bars bars{&db};
    Ts_db_task task{&db, &bars};
};

TEST_F(SdbTask, CreatingFromAWaitingOrderDeletesItNamesTheTaskAndWritesItsBarAndEvents) {
    // The machine worked 87 s since its last bar, without a task.
    SVData[kSv].delta.status_times[6] = 87;
    SVData[kSv].delta.dt_i[0] = 9;
    // The placeholder is replaced by "ID" and the number of the new task, not by the number of the
    // order: a task with id 12 is named "Order ID12".
    const int32_t w = Waiting(QStringLiteral("Order #id"), 11);
    // Mode 0 takes a waiting order and uses it up. The target argument of 0 leaves the order's own
    // target in force, 500 here; the next test passes 250 and sees it replace the target of a
    // product.
    const int32_t id = task.Task_Create(kSv, 0, w, 0, kUser, 0, QString());
    ASSERT_GT(id, 0);
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from TASK_WAITING where id = ?", {w}), 0);
    ASSERT_TRUE(reader->Exec("select name, sv, status, id_ean, op_id, tool_id, target from task "
                             "where id = ?",
                             {id}));
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsString(), QStringLiteral("Order ID%1").arg(id));
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), kSv);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 0);
    // The bar code is derived from the task's id, so it can only be formed once that id is known.
    EXPECT_EQ(reader->q.Fields(3).AsString(), Code_Ean.Ean13Create(id));
    EXPECT_EQ(reader->q.Fields(4).AsInteger(), kUser);
    EXPECT_EQ(reader->q.Fields(5).AsInteger(), 11);
    EXPECT_EQ(reader->q.Fields(6).AsInteger(), 500);
    EXPECT_EQ(reader->Int("select task_id from sv_crr where id = ?", {kSv}), id);
    EXPECT_EQ(reader->Int("select task_tool_id from sv_crr where id = ?", {kSv}), 11);
    EXPECT_EQ(Crr().id, id);
    EXPECT_EQ(Crr().tool_name, QStringLiteral("T11"));
    // Event 40 comes with the creation and 54 with the tool, in that order; the tool event carries
    // the tool's id in par1.
    EXPECT_EQ(Events(kSv), (std::vector<int>{40, 54}));
    EXPECT_EQ(reader->Int("select par1 from sv_ev where sv = ? and mode = 54", {kSv}), 11);
    // Those seconds close under what the machine ran until the start, the task's own period
    // begins with the start: no second is lost.
    ASSERT_TRUE(reader->Exec("select id_task, s6, ci0, mode from sv_bdata where sv = ? order by id",
                             {kSv}));
    // The first bar closes the time before the start with task 0 and takes the 87 s and the count
    // of 9. The second belongs to the new task and starts from zero.
    ASSERT_EQ(reader->q.RecordCount(), 2);
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsInteger(), 0);
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), 87);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 9);
    EXPECT_EQ(reader->q.Fields(3).AsInteger(), 2);
    reader->q.Next();
    EXPECT_EQ(reader->q.Fields(0).AsInteger(), id);
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), 0);
    // Catches both errors at the border between the two bars: 87 + 0 is 87, while a delta left
    // uncleared after the first bar would give 174.
    EXPECT_EQ(reader->Int("select sum(s6) from sv_bdata where sv = ?", {kSv}), 87);
    EXPECT_EQ(SVData[kSv].tool_instal, 1);
}

// One way of creating a task. The mode picks the source, 1 for a task_product row and 2 for a
// waiting order that stays in its table. An empty zname means the source row's name is used;
// otherwise zname is the pattern.
struct NameCase {
    const char* name;
    int mode;
    const char* zname;
    bool keepsOrder;
};

TEST_F(SdbTask, PlaceholdersInAnyCaseAndTheSourceOfEachMode) {
    const NameCase cases[] = {
        {"waiting_order_kept_and_used", 2, "", true},
        {"product_with_date_placeholder", 1, "x#dT", false},
    };
    // The cases share a machine and are not independent: the second task follows the first without
    // a close in between. The count of tool events at the end relies on this order.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t xid = 0;
        if (c.mode == 1) {
            ASSERT_TRUE(reader->Exec("insert into task_product (NAME, TOOL_ID, TARGET) values "
                                     "('Widget', 12, 10) returning id"));
            reader->q.First();
            xid = reader->q.Fields(0).AsInteger();
        } else {
            xid = Waiting(QStringLiteral("#Id"), 12);
        }
        // The product row was stored with a target of 10, so the 250 found later can only come
        // from this argument.
        const int32_t id = task.Task_Create(kSv, c.mode, xid, 250, kUser, 0, QString(c.zname));
        ASSERT_GT(id, 0);
        Idle();
        if (c.keepsOrder) {
            // In mode 2 the order survives and is marked as used, unlike mode 0, which deletes it.
            EXPECT_EQ(reader->Int("select tused from TASK_WAITING where id = ?", {xid}), 1);
            EXPECT_EQ(Crr().nazwa, QStringLiteral("ID%1").arg(id));
        } else {
            // "x#dT" keeps its "x", and the placeholder becomes the machine, SV3, and a date code.
            // The expected code comes from the simulated clock, which the test does not move after
            // the creation, so the two cannot drift apart.
            EXPECT_EQ(Crr().nazwa, QStringLiteral("xSV3_") + myTime.date_time_codeEx(clock.Now()));
            EXPECT_EQ(Crr().product_name, QStringLiteral("Widget"));
            EXPECT_EQ(Crr().product_id, xid);
            EXPECT_EQ(Crr().target, 250);
        }
    }
    // The second task came with the same tool: one tool event only.
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where sv = ? and mode = 54", {kSv}), 1);
}

// The order table was emptied in SetUp, so no row has this id. The result is 0, and Idle() comes
// before the checks so that a row or event queued by mistake would be seen.
TEST_F(SdbTask, AMissingSourceRowCreatesNothing) {
    EXPECT_EQ(task.Task_Create(kSv, 0, 424242, 0, kUser, 0, QString()), 0);
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from task"), 0);
    EXPECT_TRUE(Events(kSv).empty());
}

TEST_F(SdbTask, SuspendRestoreAndCloseKeepTheCountersAndWriteTheSummary) {
    const int32_t id =
        task.Task_Create(kSv, 0, Waiting(QStringLiteral("A"), 11, 300), 0, kUser, 0, QString());
    ASSERT_GT(id, 0);
    SVData[kSv].ct[2].dt_d[0] = 123;
    SVData[kSv].ct[2].status_times[6] = 1800;
    // ct[2] is the range of the task. This copy is what the restore has to reproduce after the
    // live range has been wiped.
    TSVCounters image = SVData[kSv].ct[2];

    // Another machine's command touches nothing of this task.
    EXPECT_FALSE(task.TaskSuspend(id, 2, kUser));
    EXPECT_FALSE(task.TaskClose(id, 2, kUser));

    ASSERT_TRUE(task.TaskSuspend(id, kSv, kUser));
    EXPECT_EQ(Crr().id, 0);
    EXPECT_EQ(Crr().tool_id, 11); // the machine keeps its tool
    // The columns of the task table are read with no Idle() before them: the suspend stores them
    // before it returns. The machine's row in sv_crr goes through the writer, so its check follows
    // the Idle() below.
    EXPECT_EQ(reader->Int("select status from task where id = ?", {id}), 2);
    EXPECT_EQ(reader->Int("select suspend_c from task where id = ?", {id}), 1);
    EXPECT_EQ(reader->Int("select suspend_t from task where id = ?", {id}), 300);
    Idle();
    EXPECT_EQ(reader->Int("select task_id from sv_crr where id = ?", {kSv}), 0);
    // Clears the live range so that the restore has to bring the counters back from what the
    // suspend stored. Without this the comparison would pass even if nothing had been restored.
    SVData[kSv].ct[2] = TSVCounters{};

    EXPECT_FALSE(task.TaskRestore(id, 2, kUser)); // suspended on another machine
    ASSERT_TRUE(task.TaskRestore(id, kSv, kUser));
    // Compares the whole structure byte by byte, so counters the test left untouched have to come
    // back unchanged too, not just the two it set.
    EXPECT_EQ(std::memcmp(&SVData[kSv].ct[2], &image, sizeof(image)), 0);
    EXPECT_EQ(Crr().id, id);
    EXPECT_EQ(Crr().resume_no, 1);
    EXPECT_EQ(reader->Int("select status from task where id = ?", {id}), 0);

    // Work of the task goes into its bar before the close.
    SVData[kSv].delta.status_times[6] = 600;
    SVData[kSv].delta.dt_d[0] = 40;
    SVData[kSv].delta.dt_s[0] = 2;
    bars.AddSVDataChange(kSv);
    ASSERT_TRUE(task.TaskClose(id, kSv, kUser));
    // The summary waits for the task's last bar without holding up the close.
    EXPECT_EQ(task.PendingSummaries(), 1);
    Idle();
    // Run after Idle(), when the last bar is in the table. The result is the number of summaries
    // written, and the pending list is empty afterwards.
    EXPECT_EQ(task.RunPendingSummaries(), 1);
    EXPECT_EQ(task.PendingSummaries(), 0);
    EXPECT_EQ(reader->Int("select status from task where id = ?", {id}), 1);
    EXPECT_EQ(Crr().id, 0);
    ASSERT_TRUE(reader->Exec("select produkt, braki, cctime, cptime, e_target, b_target from "
                             "TASK_SUMMARY where task_id = ?",
                             {id}));
    ASSERT_EQ(reader->q.RecordCount(), 1);
    reader->q.First();
    // The summary is built from the task's stored bars and not from its live range. The range was
    // restored with 123 pieces and 1800 s, yet the row shows the 40 pieces, 2 rejects and 600 s of
    // the one bar with work in it.
    EXPECT_DOUBLE_EQ(reader->q.Fields(0).AsFloat(), 40);
    EXPECT_DOUBLE_EQ(reader->q.Fields(1).AsFloat(), 2);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 600);
    EXPECT_EQ(reader->q.Fields(3).AsInteger(), 600);
    EXPECT_EQ(reader->q.Fields(4).AsInteger(), 300);
    EXPECT_EQ(reader->q.Fields(5).AsInteger(), 300);
}

TEST_F(SdbTask, ASubtaskLivesOnlyInTheCurrentState) {
    // A step of 0 reads the generator without advancing it. Emptying the tables does not reset a
    // generator, so the expected number has to be read first: at 7, the subtask gets kSubTaskBase
    // + 8 and the name "SubTask8".
    const int64_t before = reader->Int("select gen_id(GEN_MES_SUBTASKID, 0) from rdb$database");
    const int32_t id = task.SubTaskCreate(kSv, kUser, 4, 9.5f);
    EXPECT_EQ(id, Ts_db_task::kSubTaskBase + before + 1);
    EXPECT_EQ(Crr().nazwa, QStringLiteral("SubTask%1").arg(before + 1));
    EXPECT_FLOAT_EQ(Crr().krotnosc, 4);
    EXPECT_EQ(reader->Int("select count(*) from task"), 0);
}

TEST_F(SdbTask, ParameterChangesAndToolRemovalWriteTheirEvents) {
    const int32_t id =
        task.Task_Create(kSv, 0, Waiting(QStringLiteral("P"), 11, 80), 0, kUser, 0, QString());
    ASSERT_GT(id, 0);
    // Set by hand so that the test can see it cleared: the change of target has to withdraw an
    // end-of-task flag raised under the old target.
    SVData[kSv].flag_end_task = 2;
    // The second argument picks the parameter: 1 is the cycle time and 0 the target, with 2 and 3
    // used further down for multiplicity and grammage. The target is a whole number and is
    // rounded, so 99.6 becomes 100 where truncation would give 99.
    ASSERT_TRUE(task.ChangeParams(kSv, 1, 0, kUser, 12.5f));
    ASSERT_TRUE(task.ChangeParams(kSv, 0, 0, kUser, 99.6f));
    ASSERT_TRUE(task.ToolOff(kSv, kUser, 0));
    Idle();
    EXPECT_EQ(Crr().target, 100);
    EXPECT_EQ(SVData[kSv].flag_end_task, 0);
    EXPECT_EQ(reader->Int("select task_target from sv_crr where id = ?", {kSv}), 100);
    EXPECT_EQ(reader->Int("select task_tool_id from sv_crr where id = ?", {kSv}), 0);
    ASSERT_TRUE(reader->Exec("select v1, v2 from sv_ev where sv = ? and mode = 43", {kSv}));
    reader->q.First();
    // v1 is the new value and v2 the one it replaced, here the 12 that came from the order's OCC.
    // The old value therefore has to be read before the task is changed.
    EXPECT_DOUBLE_EQ(reader->q.Fields(0).AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(reader->q.Fields(1).AsFloat(), 12);
    EXPECT_EQ(Events(kSv), (std::vector<int>{40, 54, 43, 42, 55}));
    // The removal event names the tool that was taken off, although the machine's own tool id is 0
    // by then.
    EXPECT_EQ(reader->Int("select par1 from sv_ev where sv = ? and mode = 55", {kSv}), 11);
}

// The machine's task as a read of its current-state row gives it, beside the one in memory.
void ExpectSameTask(const TMesTaskRec& a, const TMesTaskRec& b) {
    EXPECT_EQ(a.id, b.id);
    // A TDateTime counts days, so 1e-6 is about 0.09 s. That absorbs the rounding of a stored
    // timestamp but still tells apart two steps 61 s apart.
    EXPECT_NEAR(a.change, b.change, 1e-6);
    EXPECT_EQ(a.nazwa, b.nazwa);
    EXPECT_EQ(a.product_name, b.product_name);
    EXPECT_EQ(a.product_id, b.product_id);
    EXPECT_EQ(a.tool_id, b.tool_id);
    EXPECT_EQ(a.tool_name, b.tool_name);
    EXPECT_EQ(a.tool_name_r, b.tool_name_r);
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(a.target_start, b.target_start);
    EXPECT_FLOAT_EQ(a.krotnosc, b.krotnosc);
    EXPECT_FLOAT_EQ(a.krotnosc_start, b.krotnosc_start);
    EXPECT_EQ(a.operacje, b.operacje);
    EXPECT_FLOAT_EQ(a.occ, b.occ);
    EXPECT_FLOAT_EQ(a.occ_start, b.occ_start);
    EXPECT_FLOAT_EQ(a.pakiet, b.pakiet);
    EXPECT_FLOAT_EQ(a.gramatura, b.gramatura);
    EXPECT_EQ(a.opt_p, b.opt_p);
    EXPECT_EQ(a.opt_u, b.opt_u);
    EXPECT_EQ(a.opt_kr, b.opt_kr);
    EXPECT_EQ(a.ki_use, b.ki_use);
    EXPECT_EQ(a.toolex_lista, b.toolex_lista);
    EXPECT_EQ(a.market_lista, b.market_lista);
    EXPECT_EQ(a.resume_no, b.resume_no);
    EXPECT_NEAR(a.resume_dt, b.resume_dt, 1e-6);
    EXPECT_EQ(a.detal_nr, b.detal_nr);
    EXPECT_EQ(a.program_nr, b.program_nr);
}

// One operation of a scripted sequence. run returns whether it succeeded; create and subtask write
// the id, which suspend, restore and close then use.
struct TaskStep {
    const char* name;
    std::function<bool(Ts_db_task&, int32_t&)> run; // the current task id in and out
};

// A target step changes the current task's target only on a machine set to take it and only
// while a task runs.
TEST_F(SdbTask, ATargetStepNeedsTheMachinesSettingAndATask) {
    struct Case {
        const char* name;
        bool setting, task;
        int32_t target; // afterwards
    };
    // The target starts at 100 and the step is 25, so it ends at 125 only in the first case. The
    // other two remove one condition each, which shows that neither the setting nor a running task
    // is enough alone.
    const Case cases[] = {
        {"set, with a task", true, true, 125},
        {"not set", false, true, 100},
        {"set, no task", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t id = 0;
        if (c.task) {
            id = task.Task_Create(kSv, 0, Waiting(QStringLiteral("S"), 11, 100), 0, kUser, 0,
                                  QString());
            ASSERT_GT(id, 0);
        }
        cfg_sv[kSv].FC.use_task_target = c.setting;
        EXPECT_EQ(task.ChangeTarget(kSv, 25), c.setting && c.task);
        Idle();
        EXPECT_EQ(Crr().target, c.target);
        if (c.task) {
            EXPECT_EQ(reader->Int("select task_target from sv_crr where id = ?", {kSv}), c.target);
            // Closing the task leaves the machine empty for the next round. The last case depends
            // on it: it creates nothing and expects a target of 0.
            ASSERT_TRUE(task.TaskClose(id, kSv, kUser));
            Idle();
        }
    }
    cfg_sv[kSv].FC.use_task_target = false;
}

TEST_F(SdbTask, EveryTaskOperationLeavesTheRowTheTaskInMemoryWasTakenFrom) {
    const int32_t w = Waiting(QStringLiteral("R"), 11, 120);
    // The order matters, since each step works on what the previous one left. Restore needs the
    // suspended task, close needs it running again, and subtask starts on a machine whose task was
    // closed. target_step raises the 150 set just before it to 175.
    const TaskStep steps[] = {
        {"create",
         [w](Ts_db_task& t, int32_t& id) {
             id = t.Task_Create(kSv, 0, w, 0, kUser, 0, QString());
             return id > 0;
         }},
        {"cycle_time",
         [](Ts_db_task& t, int32_t&) { return t.ChangeParams(kSv, 1, 0, kUser, 7.25f); }},
        {"multiplicity",
         [](Ts_db_task& t, int32_t&) { return t.ChangeParams(kSv, 2, 0, kUser, 3); }},
        {"grammage",
         [](Ts_db_task& t, int32_t&) { return t.ChangeParams(kSv, 3, 0, kUser, 2.5f); }},
        {"target", [](Ts_db_task& t, int32_t&) { return t.ChangeParams(kSv, 0, 0, kUser, 150); }},
        {"target_step", [](Ts_db_task& t, int32_t&) { return t.ChangeTarget(kSv, 25); }},
        {"suspend", [](Ts_db_task& t, int32_t& id) { return t.TaskSuspend(id, kSv, kUser); }},
        {"restore", [](Ts_db_task& t, int32_t& id) { return t.TaskRestore(id, kSv, kUser); }},
        {"tool_off", [](Ts_db_task& t, int32_t&) { return t.ToolOff(kSv, kUser, 0); }},
        {"close", [](Ts_db_task& t, int32_t& id) { return t.TaskClose(id, kSv, kUser); }},
        {"subtask",
         [](Ts_db_task& t, int32_t& id) {
             id = t.SubTaskCreate(kSv, kUser, 4, 9.5f);
             return id > 0;
         }},
    };
    cfg_sv[kSv].FC.use_task_target = true;
    TMES_CRR_DB crr;
    crr.init(&reader->db);
    int32_t id = 0;
    for (const TaskStep& step : steps) {
        SCOPED_TRACE(step.name);
        // Gives each step its own time. A change or resume time left over from the step before
        // would differ by at least 61 s and fail the comparison.
        clock.AdvanceMs(61000);
        // An eight-bit counter can wrap from 255 to 0, so the check below asks for a different
        // value and not for a larger one.
        const uint8_t flag0 = SVDataCrrFlag[kSv];
        ASSERT_TRUE(step.run(task, id));
        Idle();
        EXPECT_NE(SVDataCrrFlag[kSv], flag0); // moved by the writer once the row was in
        TSVDataCrr kept;
        {
            TSVDataCrrReadLock lock;
            // GetSV overwrites this machine's entry with what it reads from the row, so the state
            // the operation left has to be copied out first.
            kept = SVDataCrr[kSv];
        }
        ASSERT_TRUE(crr.GetSV(kSv));
        TMesTaskRec read;
        {
            TSVDataCrrWriteLock lock;
            // The task that was read is taken out and the kept entry put back under one write
            // lock. The next step thus continues from the state the operation left, and an error
            // in the read cannot hide an error in the operation.
            read = SVDataCrr[kSv].Task;
            SVDataCrr[kSv] = kept;
        }
        ExpectSameTask(kept.Task, read);
    }
}

TEST_F(SdbTask, AModelWithoutTasksKeepsTheEmptyTaskInMemoryAsAReadOfTheRowWould) {
    cfg_model[kModel].task.use_mode = 2;
    const int32_t id =
        task.Task_Create(kSv, 0, Waiting(QStringLiteral("E"), 11, 60), 0, kUser, 0, QString());
    ASSERT_GT(id, 0);
    Idle();
    // Row and memory differ on purpose with this model setting: the row names the new task, while
    // memory holds an empty one with id 0 and a cycle time of 1. GetSV applies the same rule, so
    // the two still compare equal.
    EXPECT_EQ(reader->Int("select task_id from sv_crr where id = ?", {kSv}), id);
    const TMesTaskRec kept = Crr();
    EXPECT_EQ(kept.id, 0);
    EXPECT_FLOAT_EQ(kept.occ, 1);
    TMES_CRR_DB crr;
    crr.init(&reader->db);
    ASSERT_TRUE(crr.GetSV(kSv));
    ExpectSameTask(kept, Crr());
}

TEST_F(SdbTask, TheTaskColumnsWaitForTheWriterAndOutlastALostConnection) {
    const int32_t id =
        task.Task_Create(kSv, 0, Waiting(QStringLiteral("L"), 11, 90), 0, kUser, 0, QString());
    ASSERT_GT(id, 0);
    Idle();
    // With the writer stopped nothing else writes the row: the task is in memory only.
    db.Stop(10000);
    // The commands succeed with the writer stopped, because they change the task in memory and
    // leave its sv_crr columns to be written later. The row therefore still shows 90 and tool 11
    // until the writer runs again.
    ASSERT_TRUE(task.ChangeParams(kSv, 0, 0, kUser, 140));
    ASSERT_TRUE(task.ToolOff(kSv, kUser, 0));
    EXPECT_EQ(reader->Int("select task_target from sv_crr where id = ?", {kSv}), 90);
    EXPECT_EQ(reader->Int("select task_tool_id from sv_crr where id = ?", {kSv}), 11);
    EXPECT_EQ(Crr().target, 140);
    StartDb();
    Idle();
    EXPECT_EQ(reader->Int("select task_target from sv_crr where id = ?", {kSv}), 140);
    EXPECT_EQ(reader->Int("select task_tool_id from sv_crr where id = ?", {kSv}), 0);

    // The writer's connection is cut by the server: the row is written after the reconnect.
    ASSERT_TRUE(reader->Exec("delete from mon$attachments where mon$attachment_id <> "
                             "current_connection and mon$system_flag = 0"));
    // The delete above spares the connection it runs on. task was initialised with that same
    // connection, so these commands can still work while the writer's connection is gone.
    ASSERT_TRUE(task.ChangeParams(kSv, 1, 0, kUser, 8));
    ASSERT_TRUE(task.TaskSuspend(id, kSv, kUser));
    Idle();
    EXPECT_TRUE(db.Writer().Connected());
    EXPECT_EQ(db.l_polaczen(), 0);
    bool lost = false;
    // Looks for the logged loss of the database connection. Without it the checks below could pass
    // on a connection that was never cut.
    for (const QString& l : slog.Lines())
        lost = lost || l.contains(QStringLiteral("Utrata połaczenia z bazą danych"));
    EXPECT_TRUE(lost);
    EXPECT_EQ(reader->Int("select task_id from sv_crr where id = ?", {kSv}), 0);
    // Exactly one event: the retry after the reconnect must neither lose the queued row nor store
    // it twice.
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where sv = ? and mode = 43", {kSv}), 1);
}

// ---------------------------------------------------------------------------------------------
// Bars

TEST_F(SdbTask, AnHourWithAStatusChangeGivesOneBarPerMachinePlusOnePerChange) {
    const TDateTime start = plat::EncodeDateTime(2026, 3, 7, 10, 0, 0, 0);
    for (int n = 1; n <= 3; ++n)
        SVData[size_t(n)].svDT.olddata = start;
    // A machine's NrStatusR is an index into this table of its model. With 2 set below, the bar
    // stores srno 2 and srid 777.
    cfg_model[kModel].status.sr_id[2] = 777;
    SVData[1].NrStatus = 5;
    SVData[1].NrStatusR = 2;
    SVData[1].delta.status_times[5] = 1200;
    SVData[1].delta.status_counts[5] = 1;
    const TDateTime change = plat::EncodeDateTime(2026, 3, 7, 10, 20, 0, 0);
    ASSERT_TRUE(bars.AddSVData(1, 1, change));
    // Set after the bar is written, because the bar takes the status that is just ending from the
    // live data. The other way round, the 1200 s up to 10:20 would be filed under status 6.
    SVData[1].NrStatus = 6;
    SVData[1].NrStatusR = 0;
    SVData[1].delta.status_times[6] = 2300;
    SVData[1].delta.status_times[7] = 100;
    SVData[2].NrStatus = 6;
    // Three seconds short of a full hour, which the cap rounds up to the 3600 expected below.
    SVData[2].delta.status_times[6] = 3597;
    SVData[2].delta.dt_i[2] = 12;
    SVData[2].delta.dt_d[0] = 24.5;
    // Replaces the seconds of 10:59:03 and gives 10:59:58, the common end of the hourly bars.
    const TDateTime tend = myTime.ChangeSeconds(plat::EncodeDateTime(2026, 3, 7, 10, 59, 3, 0), 58);
    // One bar for each of the three machines, including machine 3, which has no work at all. With
    // the status change of machine 1 that makes the 4 rows checked next.
    EXPECT_EQ(bars.AddSVDataLoop(tend), 3);
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from sv_bdata"), 4);
    ASSERT_TRUE(reader->Exec("select sno, srno, srid, scount, stime, s5, cs5, mode from sv_bdata "
                             "where sv = 1 and mode = 1"));
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsInteger(), 5);
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), 2);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 777);
    EXPECT_EQ(reader->q.Fields(3).AsInteger(), 1);
    EXPECT_EQ(reader->q.Fields(4).AsInteger(), 1200);
    EXPECT_EQ(reader->q.Fields(6).AsInteger(), 1);
    ASSERT_TRUE(reader->Exec("select tbegin, tend, thr, stime, scount from sv_bdata where sv = 1 "
                             "and mode = 0"));
    reader->q.First();
    EXPECT_NEAR(reader->q.Fields(0).AsDateTime(), change, 1e-6);
    EXPECT_NEAR(reader->q.Fields(1).AsDateTime(), tend, 1e-6);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 10);
    EXPECT_EQ(reader->q.Fields(3).AsInteger(), 2400); // work and micro-stops
    EXPECT_EQ(reader->q.Fields(4).AsInteger(), 0);
    ASSERT_TRUE(reader->Exec("select s6, stime, ci2, cd0, id_taskp from sv_bdata where sv = 2"));
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsInteger(), 3600);
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), 3600);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 12);
    EXPECT_DOUBLE_EQ(reader->q.Fields(3).AsFloat(), 24.5);
    EXPECT_EQ(reader->q.Fields(4).AsInteger(), 0);
    // The next period begins where the hour's bar ended, with nothing carried over.
    EXPECT_DOUBLE_EQ(SVData[2].svDT.olddata, tend);
    EXPECT_EQ(SVData[2].delta.status_times[6], 0);
}

TEST_F(SdbTask, TheCapAndTheFirstBarOfAMachine) {
    // Values from 3596 up count as a full hour and 3595 stays as it is. Larger ones are cut to
    // 3600 too, as the 3700 s in the tool test show, while a negative value passes through
    // unchanged.
    EXPECT_EQ(Ts_db_bars::Cap(3595), 3595);
    EXPECT_EQ(Ts_db_bars::Cap(3596), 3600);
    EXPECT_EQ(Ts_db_bars::Cap(-5), -5);
    const TDateTime now = clock.Now();
    // There is no earlier bar to continue from, so this one begins at its own end and has no
    // length, instead of reaching back to a zero date.
    ASSERT_TRUE(bars.AddSVDataChange(kSv));
    // Refused because of the mode: the bars in these tests use 0 for the hour, 1 for a status
    // change and 2 for other changes. The next call is refused because of its machine number.
    EXPECT_FALSE(bars.AddSVData(kSv, 3, now));
    EXPECT_FALSE(bars.AddSVData(513, 0, now));
    Idle();
    ASSERT_TRUE(reader->Exec("select tbegin, tend from sv_bdata where sv = ?", {kSv}));
    reader->q.First();
    EXPECT_NEAR(reader->q.Fields(0).AsDateTime(), now, 1e-6);
    EXPECT_NEAR(reader->q.Fields(1).AsDateTime(), now, 1e-6);
}

TEST_F(SdbTask, AToolRowGoesBesideABarWithCyclesAndTellsANewTool) {
    const int32_t id =
        task.Task_Create(kSv, 0, Waiting(QStringLiteral("T"), 11), 0, kUser, 0, QString());
    ASSERT_GT(id, 0);
    SVData[kSv].delta.dt_i[2] = 30;
    // Over an hour on purpose: the tool row shows the capped 3600.
    SVData[kSv].delta.status_times[6] = 3700;
    bars.AddSVDataChange(kSv);
    SVData[kSv].delta.dt_i[2] = 5;
    bars.AddSVDataChange(kSv);
    SVData[kSv].delta.status_times[6] = 50; // no cycles: no tool row
    bars.AddSVDataChange(kSv);
    Idle();
    ASSERT_TRUE(reader->Exec("select id_t, cx, tx, changed, k_base, k_crr from TOOLS_DATA order "
                             "by id"));
    // Three bars follow the creation, but only the two with cycles in dt_i[2] have a tool row. The
    // first is marked as a new tool and the second, with the same tool, is not.
    ASSERT_EQ(reader->q.RecordCount(), 2);
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsInteger(), 11);
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), 30);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 3600);
    EXPECT_EQ(reader->q.Fields(3).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(reader->q.Fields(4).AsFloat(), 2);
    reader->q.Next();
    EXPECT_EQ(reader->q.Fields(3).AsInteger(), 0);
}

TEST_F(SdbTask, CorrectionsReachTheBarAndTheLiveRangesItBelongsTo) {
    SVData[kSv].delta.dt_s[0] = 1;
    bars.AddSVDataChange(kSv);
    Idle();
    const int32_t bar = int32_t(reader->Int("select max(id) from sv_bdata"));
    ASSERT_GT(bar, 0);
    // A correction is added to what the bar holds: 1 + 2.5 gives 3.5 rejects. The live ranges show
    // just 2.5, because the test put the first reject into the delta and not into the ranges. A
    // result of 0 means success.
    EXPECT_EQ(bars.braki_korekta(kSv, bar, 2.5f), 0);
    EXPECT_EQ(bars.produkt_korekta(kSv, bar, 7), 0);
    ASSERT_TRUE(reader->Exec("select cds0, cd0 from sv_bdata where id = ?", {bar}));
    reader->q.First();
    EXPECT_DOUBLE_EQ(reader->q.Fields(0).AsFloat(), 3.5);
    EXPECT_DOUBLE_EQ(reader->q.Fields(1).AsFloat(), 7);
    EXPECT_FLOAT_EQ(SVData[kSv].ct[0].dt_s[0], 2.5f); // the month
    EXPECT_FLOAT_EQ(SVData[kSv].ct[2].dt_s[0], 2.5f); // the task (none, like the bar)
    EXPECT_DOUBLE_EQ(SVData[kSv].ct[0].dt_d[0], 7);
    // The bar does not belong to the previous shift, so that range must stay untouched.
    EXPECT_FLOAT_EQ(SVData[kSv].ct[3].dt_s[0], 0);

    EXPECT_TRUE(bars.AddBrakiKB(kSv, 4, 9));
    EXPECT_TRUE(bars.AddBrakiKB_Korekta(kSv, -1, 9, bar));
    // There is no bar with this id, so nothing is stored. That leaves two rows for defect code 9
    // with a sum of 4 - 1 = 3.
    EXPECT_FALSE(bars.AddBrakiKB_Korekta(kSv, 5, 9, 999999));
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from SV_KD"), 2);
    EXPECT_EQ(reader->Int("select sum(dc) from SV_KD where id_kd = 9"), 3);
    EXPECT_EQ(reader->Int("select id_uop from SV_KD where dc = 4"), kOperator);
}

// A bar of the shift that just ended, corrected after the change: the correction reaches the
// previous-shift range the roll dated, not the new shift.
TEST_F(SdbTask, ACorrectionOfTheEndedShiftReachesThePreviousShiftRange) {
    // The shift plan and the station data are global and are changed below, so both are kept here
    // and put back at the end.
    const TMes_shift saved = mes_shift;
    const TMesSatacjaInfo info = MesStacjaInfo;
    MesStacjaInfo = TMesSatacjaInfo{};
    mes_shift.SetDef(0); // 6:00, 14:00, 22:00
    // Brings the plan to the 6:00 to 14:00 shift first. The call at 14:00:10 then sees a change of
    // shift and raises flag_shift_change.
    mes_shift.TimeTest(plat::EncodeDateTime(2026, 3, 7, 13, 0, 0, 0));
    SVData[kSv].svDT.olddata = plat::EncodeDateTime(2026, 3, 7, 12, 0, 0, 0);
    SVData[kSv].delta.dt_s[0] = 1;
    ASSERT_TRUE(bars.AddSVData(kSv, 2, plat::EncodeDateTime(2026, 3, 7, 13, 0, 0, 0)));
    Idle();
    const int32_t bar = int32_t(reader->Int("select max(id) from sv_bdata"));
    ASSERT_GT(bar, 0);
    const TDateTime change = plat::EncodeDateTime(2026, 3, 7, 14, 0, 10, 0);
    clock.Set(change);
    mes_shift.TimeTest(change);
    ASSERT_TRUE(mes_shift.flag_shift_change);
    // The roll has to come before the reset: it hands the ended shift over to the previous-shift
    // range and dates it, and only then may the range of the current shift be cleared for the new
    // one.
    EXPECT_TRUE(stacja.PushShift(masterCFG.max_sv, change));
    for (int n = 1; n <= kMaxSlots; ++n)
        S_Counts.ResetCounts(n, 1);
    EXPECT_EQ(bars.braki_korekta(kSv, bar, 2), 0);
    // The bar ended at 13:00, so by its time it belongs to the shift that closed at 14:00. The 2
    // rejects therefore go to range 3, and range 1 stays at 0.
    EXPECT_FLOAT_EQ(SVData[kSv].ct[3].dt_s[0], 2); // the ended shift
    EXPECT_FLOAT_EQ(SVData[kSv].ct[1].dt_s[0], 0); // not the new one
    EXPECT_FLOAT_EQ(SVData[kSv].ct[4].dt_s[0], 0);
    mes_shift = saved;
    MesStacjaInfo = info;
}

TEST_F(SdbTask, ACacheOlderThanTheLastStoredBarStartsAfterIt) {
    const TDateTime t0 = clock.Now();
    SVData[kSv].delta.status_times[6] = 100;
    bars.AddSVData(kSv, 0, t0);
    Idle();
    // The cache was saved before that bar: its deltas were counted already.
    SVData[kSv].svDT.olddata = t0 - 0.01;
    SVData[kSv].delta.status_times[6] = 100;
    SVData[1].svDT.olddata = t0; // nothing stored for machine 1 after its cache
    SVData[1].delta.status_times[6] = 5;
    // Returns how many machines were moved forward. Machine 1 has no bar later than its cache, so
    // its 5 s are still uncounted and have to stay.
    EXPECT_EQ(bars.RestoreAfterCache(), 1);
    EXPECT_EQ(SVData[kSv].delta.status_times[6], 0);
    EXPECT_NEAR(SVData[kSv].svDT.olddata, t0, 1e-6);
    EXPECT_EQ(SVData[1].delta.status_times[6], 5);
}

// ---------------------------------------------------------------------------------------------
// Cycle recorder

class SdbRecorder : public SdbTask {
protected:
    // The limit goes to ic_limit in pack mode and to ic_min in work mode, with the other set to 0
    // so that nothing remains from an earlier use. The settings are written before Start().
    void Arm(bool pack, int limit) {
        cfg_model[kModel].Time_mp.ic_as_pakiet = pack;
        cfg_model[kModel].Time_mp.ic_min = pack ? 0 : limit;
        cfg_model[kModel].Time_mp.ic_limit = pack ? limit : 0;
        stacja.LocalSV_CFG[kSv].use_ic = true;
        ic.Start();
    }
    // n seconds with the given cycle state.
    void Seconds(int n, bool run, bool runOrMp) {
        // The clock moves before the recorder is called, so each call sees a new second.
        for (int k = 0; k < n; ++k) {
            clock.AdvanceMs(1000);
            ic.EV_1sec(kSv, run, runOrMp);
        }
    }
    void TearDown() override {
        stacja.LocalSV_CFG[kSv].use_ic = false;
        SdbTask::TearDown();
    }
    TSIC_Controller ic{&db};
};

TEST_F(SdbRecorder, WorkModeMergesShortStretchesAndRecordsTheCycle) {
    Arm(false, 0); // 30 s
    EXPECT_TRUE(stacja.SFlag[kSv].IC_Enable);
    SVData[kSv].NrStatus = 1;
    Seconds(5, false, false);
    SVData[kSv].NrStatus = 6;
    // Ten seconds are below the 30 s minimum, so the stop after them does not end the cycle. The
    // later 35 s are long enough, and the next stop queues it.
    Seconds(10, true, true);
    Seconds(1, false, false); // too short: stays open, counted as short
    EXPECT_TRUE(ic.Record(kSv).fcykl);
    EXPECT_EQ(ic.Record(kSv).count_short, 1);
    Seconds(35, true, true);
    Seconds(1, false, false);
    EXPECT_EQ(ic.Queued(), 1);
    EXPECT_EQ(ic.ToSQL(), 1);
    Idle();
    ASSERT_TRUE(
        reader->Exec("select mode, tc, tbc, s1, cs, occ, id_o from SV_IC where sv = ?", {kSv}));
    ASSERT_EQ(reader->q.RecordCount(), 1);
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsInteger(), 0);
    // The whole span from the first start is 10 + 1 + 35 = 46 s, but the cycle time is 36: the
    // short first stretch is not in it and appears as the 1 in cs. The 5 idle seconds before the
    // start are in tbc, and in s1 by status.
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), 36);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 5);
    EXPECT_EQ(reader->q.Fields(3).AsInteger(), 5);
    EXPECT_EQ(reader->q.Fields(4).AsInteger(), 1);
    EXPECT_EQ(reader->q.Fields(5).AsInteger(), 0);
    EXPECT_EQ(reader->q.Fields(6).AsInteger(), kOperator);
}

TEST_F(SdbRecorder, PackModeEndsAfterItsDelayUnlessAPulseComes) {
    Arm(true, 5);
    Seconds(3, true, true);
    Seconds(3, false, false);
    ic.EV_SignalUp(kSv); // within the delay: the pack stays open
    // Seven seconds have passed without work, more than the delay of 5, but the pulse restarted
    // the count and only four have passed since. The pack closes later, after five quiet seconds
    // in a row.
    Seconds(4, false, false);
    EXPECT_EQ(ic.Queued(), 0);
    Seconds(2, true, true);
    Seconds(5, false, false);
    EXPECT_EQ(ic.Queued(), 1);
    EXPECT_EQ(ic.Record(kSv).fcykl, false);
    ic.Takt();
    Idle();
    EXPECT_EQ(reader->Int("select cs from SV_IC where sv = ? and mode = 1", {kSv}), 2);
}

TEST_F(SdbRecorder, NinetyNineCyclesWaitBetweenTwoWritesAndTheRestIsLost) {
    // With no delay a pack closes in the first second without work, so each round of the loop
    // yields one cycle. The hundredth finds the queue full and is dropped.
    Arm(true, 0);
    for (int k = 0; k < 100; ++k) {
        Seconds(1, true, true);
        Seconds(1, false, false);
    }
    EXPECT_EQ(ic.Queued(), 99);
    EXPECT_EQ(ic.ToSQL(), 99);
    EXPECT_EQ(ic.Queued(), 0);
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from SV_IC"), 99);
    // Switched off, nothing counts; switched on by the command, it counts at the next second.
    stacja.LocalSV_CFG[kSv].use_ic = false;
    ic.enable_update(kSv);
    Seconds(3, true, true);
    EXPECT_FALSE(ic.Record(kSv).fcykl);
    stacja.LocalSV_CFG[kSv].use_ic = true;
    ic.enable_update(kSv);
    Seconds(1, true, true);
    EXPECT_TRUE(ic.Record(kSv).fcykl);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Periodic work in simulated time

namespace {

// Drives the 200 ms tick with real bars and a real recorder, but replaces saving the cache and the
// motogodziny work with counters. The trend is left out with a null pointer.
class SdbPeriodic : public SdbTask {
protected:
    void SetUp() override {
        SdbTask::SetUp();
        if (HasFatalFailure())
            return;
        periodic.bars = &bars;
        periodic.ic = &ic;
        periodic.trend = nullptr;
        periodic.SaveCache = [this] { ++saves; };
        periodic.Motogodziny_loop = [this] { ++pushes; };
    }
    // 200 ms ticks from the clock's time for the given seconds; each tick first runs what.
    void Run(int seconds, const std::function<void(TDateTime)>& what = nullptr) {
        // Five ticks make a second. The callback runs before the tick, so work it adds for a
        // second is already in the delta when the periodic part writes a bar in that same second.
        for (int k = 0; k < seconds * 5; ++k) {
            clock.AdvanceMs(200);
            if (what)
                what(clock.Now());
            periodic.Tick200(clock.Now());
        }
    }
    TSIC_Controller ic{&db};
    TS_Periodic periodic;
    int saves = 0;
    int pushes = 0;
};

TEST_F(SdbPeriodic, AnHourOfWorkWritesOneHourlyBarPerMachineAndTheChangesBesideIt) {
    clock.Set(plat::EncodeDateTime(2026, 3, 7, 10, 0, 0, 0));
    for (int n = 1; n <= 3; ++n) {
        SVData[size_t(n)].svDT.olddata = clock.Now();
        SVData[size_t(n)].NrStatus = 6;
    }
    int changes = 0;
    Run(62 * 60, [&](TDateTime now) {
        int h = 0, mi = 0, s = 0, ms = 0;
        plat::DecodeTime(now, h, mi, s, ms);
        // One tick in five falls on a whole second, so this adds one second of work per second and
        // not five.
        if (ms == 0)
            ++SVData[1].delta.status_times[6]; // machine 1 works all the time
        // Machine 2 changes status at 10:15 and 10:59:59, inside minute 59.
        if (ms == 0 && s == 0 && mi == 15 && h == 10) {
            bars.AddSVData(2, 1, now);
            ++changes;
        }
        if (ms == 0 && s == 59 && mi == 59 && h == 10) {
            bars.AddSVData(2, 1, now);
            ++changes;
        }
    });
    Idle();
    // The run crosses 10:59 once and goes on to 11:02. The ticks after the first in that minute
    // must not write the hour again.
    EXPECT_EQ(periodic.hourly_writes, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(reader->Int("select count(*) from sv_bdata where mode = 0"), 3);
    EXPECT_EQ(reader->Int("select count(*) from sv_bdata where mode = 1"), changes);
    const TDateTime tend = plat::EncodeDateTime(2026, 3, 7, 10, 59, 58, 0);
    ASSERT_TRUE(reader->Exec("select tend, thr, s6 from sv_bdata where sv = 1 and mode = 0"));
    reader->q.First();
    EXPECT_NEAR(reader->q.Fields(0).AsDateTime(), tend, 1e-6);
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), 10);
    // Counting starts at 10:00:01, because the clock moves before the callback, and includes
    // 10:59:00, which makes 3540 s. The bar is written then but dated 10:59:58, so the seconds in
    // it and its length differ.
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 59 * 60); // up to the first second of 10:59
    // The change at 10:59:59 begins where the hourly bar ended.
    ASSERT_TRUE(reader->Exec("select tbegin from sv_bdata where sv = 2 order by id desc rows 1"));
    reader->q.First();
    EXPECT_NEAR(reader->q.Fields(0).AsDateTime(), tend, 1e-6);
}

// The hourly bars end at 10:59:58 from the first second of 10:59 on: changes within that
// minute, before and after 10:59:58, and after the hour, each end no earlier than they begin,
// and every bar begins where the one before it ended.
TEST_F(SdbPeriodic, ChangesInMinuteFiftyNineNeverEndBeforeTheyBeginAndTheBarsTileTheHour) {
    clock.Set(plat::EncodeDateTime(2026, 3, 7, 10, 58, 0, 0));
    SVData[2].svDT.olddata = clock.Now();
    SVData[2].NrStatus = 6;
    // Seconds after 10:00: 10:59:18 and 10:59:40 lie before the hourly end, 10:59:59 just after
    // it, and 11:00:30 in the next hour.
    const std::vector<int> changeAt = {59 * 60 + 18, 59 * 60 + 40, 59 * 60 + 59, 60 * 60 + 30};
    Run(4 * 60, [&](TDateTime now) {
        int h = 0, mi = 0, s = 0, ms = 0;
        plat::DecodeTime(now, h, mi, s, ms);
        if (ms != 0)
            return;
        ++SVData[2].delta.status_times[6];
        const int at = (h - 10) * 3600 + mi * 60 + s;
        if (std::find(changeAt.begin(), changeAt.end(), at) != changeAt.end())
            bars.AddSVData(2, 1, now);
    });
    Idle();
    ASSERT_TRUE(reader->Exec("select tbegin, tend, s6 from sv_bdata where sv = 2 order by id"));
    // Four changes and one hourly bar. The first two changes come after the hourly bar was written
    // with an end still ahead of them, which is where a begin later than the end could arise.
    ASSERT_EQ(reader->q.RecordCount(), 5);
    TDateTime previousEnd = plat::EncodeDateTime(2026, 3, 7, 10, 58, 0, 0);
    int64_t seconds = 0;
    for (reader->q.First(); !reader->q.Eof(); reader->q.Next()) {
        const TDateTime b = reader->q.Fields(0).AsDateTime();
        const TDateTime e = reader->q.Fields(1).AsDateTime();
        SCOPED_TRACE(myTime.AsStr(b, 2).toStdString() + " .. " + myTime.AsStr(e, 2).toStdString());
        EXPECT_GE(e, b);
        EXPECT_NEAR(b, previousEnd, 1e-6);
        previousEnd = e;
        seconds += reader->q.Fields(2).AsInteger();
    }
    // From 10:58:01 to 11:00:30 is 3630 - 3480 = 150 s. Seconds after the last change are still in
    // the delta and in no bar.
    EXPECT_EQ(seconds, (60 * 60 + 30) - 58 * 60); // every second up to the last change

    // A previous end far ahead (the clock was set back a day): the bar begins at its end, and
    // the next one there.
    const TDateTime now = clock.Now();
    // One whole day ahead. The begin is pulled back to the bar's own end, and olddata with it, so
    // the following bars do not inherit the wrong time.
    SVData[2].svDT.olddata = now + 1.0;
    ASSERT_TRUE(bars.AddSVData(2, 2, now));
    Idle();
    ASSERT_TRUE(reader->Exec("select tbegin, tend from sv_bdata where sv = 2 order by id desc "
                             "rows 1"));
    reader->q.First();
    EXPECT_NEAR(reader->q.Fields(0).AsDateTime(), now, 1e-6);
    EXPECT_NEAR(reader->q.Fields(1).AsDateTime(), now, 1e-6);
    EXPECT_NEAR(SVData[2].svDT.olddata, now, 1e-6);
}

TEST_F(SdbPeriodic, ABlockedSecondIsNotMadeUpAndTheRecorderWritesEveryFifthSecond) {
    clock.Set(plat::EncodeDateTime(2026, 3, 7, 7, 58, 0, 0));
    cfg_model[kModel].Time_mp.ic_as_pakiet = true;
    stacja.LocalSV_CFG[kSv].use_ic = true;
    ic.Start();
    ic.EV_1sec(kSv, true, true);
    ic.EV_1sec(kSv, false, false); // one pack queued
    Run(3);                        // second events 1..4: the first tick is one
    // The ticks at 0.2, 1, 2 and 3 s each start a new second, which makes four second events. The
    // one at 4 s is the fifth and writes the queue.
    EXPECT_EQ(ic.Queued(), 1);
    Run(1);
    EXPECT_EQ(ic.Queued(), 0);
    // Three seconds in one step: one second event.
    clock.AdvanceMs(3000);
    const int before = periodic.hourly_writes;
    periodic.Tick200(clock.Now());
    periodic.Tick200(clock.Now());
    EXPECT_EQ(periodic.hourly_writes, before);
    // Starts at 7:58:07 and ends at 8:00:07, so it crosses 7:59 once for the hourly bars and 8:00
    // once for the push. The push is not hourly: the run past 11:00 in the first periodic test
    // made none.
    Run(120); // into 8:00, through 7:59
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(periodic.hourly_writes, 1);
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from SV_IC"), 1);
    stacja.LocalSV_CFG[kSv].use_ic = false;
}

TEST_F(SdbPeriodic, TheHourlyTrendCountersAreTakenAndClearedInOneStep) {
    SVData[kSv].b24_delta.status_times[6] = 77;
    // b24_delta is kept apart from the delta of the bars. Returning the values and clearing them
    // in one call means that nothing counted between a read and a separate reset can be lost.
    const TSVCounters c = S_BarTakeB24(kSv);
    EXPECT_EQ(c.status_times[6], 77);
    EXPECT_EQ(SVData[kSv].b24_delta.status_times[6], 0);
}

} // namespace
