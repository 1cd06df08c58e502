// The station writer against a real embedded database: the row every event builder writes,
// the micro-report of an event, comments and the events that point to them, the
// current-state rows, the reject file, and the journal's record format and replay.

#include "sdb_fixture.h"

#include "tmessatacjainfo.h"
#include "uMES_DB_TUTable.h"
#include "uMES_SVARRAY.h"
#include "uMES_Shift.h"
#include "uS_TOOL.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

using namespace sdbtest;

namespace {

// The ids of the machine, users, task and tool differ from one another, so an id written to
// another id's column fails the comparison instead of passing by chance.
constexpr int kSv = 7;
constexpr int32_t kUser = 101;
constexpr int32_t kOperator = 55;
constexpr int32_t kTask = 900;
constexpr int32_t kTool = 33;

// Gives machine kSv a status, a task, a tool and an operator, puts in a micro-report with fixed
// figures and starts the writer. The expected columns in the tests below rest on this state. Jobs
// are written on another thread, so a test calls Idle() before it reads rows back.
class SdbRows : public SdbTest {
protected:
    void SetUp() override {
        SdbTest::SetUp();
        // An ASSERT inside the base SetUp only leaves that function. Without this check the set-up
        // would go on after a failure, possibly with no reader or database.
        if (HasFatalFailure())
            return;
        SVData[kSv].NrStatus = 6;
        {
            TSVDataCrrWriteLock lock;
            SVDataCrr[kSv].Task.id = kTask;
            SVDataCrr[kSv].Task.tool_id = kTool;
            // Times are counted in days, so 1.0 / 24 is one hour: with the clock at 08:05:30 the
            // task began at 07:05:30. The default micro-report test relies on this for its 3600
            // seconds.
            SVDataCrr[kSv].Task.change = clock.Now() - 1.0 / 24;
            SVDataCrr[kSv].UUser[0].id = kOperator;
        }
        auto m = std::make_unique<TFixedMicro>();
        // The raw pointer is kept before ownership moves to db, so a test can change the figures
        // later. It must not be used once another micro-report has been installed.
        micro = m.get();
        db.InstallMicroReport(std::move(m));
        StartDb();
    }
    // The newest event row's columns by name.
    QVariantMap LastEvent() {
        // Returns an empty map when the query fails or there is no row. The newest row is the one
        // with the highest id, so the caller must have waited for the writer first.
        QVariantMap row;
        if (!reader->Exec("select * from sv_ev order by id desc rows 1") ||
            reader->q.RecordCount() == 0)
            return row;
        reader->q.First();
        // Firebird reports unquoted column names in upper case. Lower-casing the keys lets the
        // tests look up "id_u" or "m_sc" whatever case the schema used.
        for (int i = 0; i < reader->q.FieldCount(); ++i)
            row[reader->q.FieldName(i).toLower()] = reader->q.Fields(i).Value();
        return row;
    }
    TFixedMicro* micro = nullptr;
};

// One builder call and the columns its row must hold. The table fills the members by position, so
// adding or moving one means changing each row of kBuilders as well.
struct BuilderCase {
    const char* name;
    std::function<bool(Ts_db&)> build;
    int mode, modeg, p, id_u, par1, par2;
    double v1, v2;
    // For an event that is not a status change, both states are the machine's current one, 6 here.
    // mark_uid holds the tool: kTool from the live record, or the tool passed in, such as 44 for
    // "tool on".
    int old_st, new_st, id_task, mark_uid;
};

// Some codes are worked out from the arguments: an andon call n gives mode 30 + n, so call 2 gives
// 32, and EVTaskParams gives 42 plus its first argument, so 3 gives 45. The group can depend on a
// value too: cancelling an andon gives group 12 from state 3, 13 from state 4 and 0 from state 0.
// EVP is given no user, and its rows carry 30001. An automatic status change puts 1 in par2.
const BuilderCase kBuilders[] = {
    {"comment with topic 2", [](Ts_db& d) { return d.EVCMT(kSv, kUser, 0, 2); }, 0, 3, 1, kUser, 0,
     0, 0, 0, 6, 6, kTask, kTool},
    {"comment with an unknown topic", [](Ts_db& d) { return d.EVCMT(kSv, kUser, 0, 9); }, 0, 22, 1,
     kUser, 0, 0, 0, 0, 6, 6, kTask, kTool},
    {"status from failure to work, automatic",
     [](Ts_db& d) { return d.EVStatus(kSv, kUser, 5, 6, 0, true); }, 1, 7, 1, kUser, 0, 1, 0, 0, 5,
     6, kTask, kTool},
    {"status from failure to a stop",
     [](Ts_db& d) { return d.EVStatus(kSv, kUser, 5, 3, 0, false); }, 1, 6, 1, kUser, 0, 0, 0, 0, 5,
     3, kTask, kTool},
    {"status into failure", [](Ts_db& d) { return d.EVStatus(kSv, kUser, 6, 5, 0, false); }, 1, 7,
     1, kUser, 0, 0, 0, 0, 6, 5, kTask, kTool},
    {"operator set", [](Ts_db& d) { return d.EVOp2(kSv, 10, kUser, kOperator, 0); }, 10, 8, 1,
     kUser, 0, 0, 0, 0, 6, 6, kTask, kTool},
    {"repair worker set", [](Ts_db& d) { return d.EVOp2(kSv, 12, kUser, 3, 0); }, 12, 9, 1, kUser,
     0, 0, 0, 0, 6, 6, kTask, kTool},
    {"leader cleared", [](Ts_db& d) { return d.EVOp2(kSv, 15, kUser, 0, 0); }, 15, 0, 1, kUser, 0,
     0, 0, 0, 6, 6, kTask, kTool},
    {"work resumed after a break", [](Ts_db& d) { return d.EVP(kSv, 20, 120, 0); }, 20, 16, 1,
     30001, 120, 0, 0, 0, 6, 6, kTask, kTool},
    {"long failure", [](Ts_db& d) { return d.EVP(kSv, 21, 600, 0); }, 21, 17, 1, 30001, 600, 0, 0,
     0, 6, 6, kTask, kTool},
    {"target reached", [](Ts_db& d) { return d.EVP(kSv, 47, 0, 0); }, 47, 14, 1, 30001, 0, 0, 0, 0,
     6, 6, kTask, kTool},
    {"andon cancelled from state 3", [](Ts_db& d) { return d.EVAndon(kSv, 0, kUser, 0, 3, 45); },
     30, 12, 1, kUser, 3, 45, 0, 0, 6, 6, kTask, kTool},
    {"andon cancelled from state 4", [](Ts_db& d) { return d.EVAndon(kSv, 0, kUser, 0, 4, 5); }, 30,
     13, 1, kUser, 4, 5, 0, 0, 6, 6, kTask, kTool},
    {"andon cancelled from state 0", [](Ts_db& d) { return d.EVAndon(kSv, 0, kUser, 0, 0, 0); }, 30,
     0, 1, kUser, 0, 0, 0, 0, 6, 6, kTask, kTool},
    {"andon call 2", [](Ts_db& d) { return d.EVAndon(kSv, 2, kUser, 0, 0, 0); }, 32, 11, 1, kUser,
     0, 0, 0, 0, 6, 6, kTask, kTool},
    {"task created", [](Ts_db& d) { return d.EVTask(kSv, kUser, 0); }, 40, 14, 1, kUser, 0, 0, 0, 0,
     6, 6, kTask, kTool},
    {"task closed", [](Ts_db& d) { return d.EVTaskClose(kSv, 800, kUser, 0); }, 41, 14, 1, kUser, 0,
     0, 0, 0, 6, 6, kTask, kTool},
    {"target changed", [](Ts_db& d) { return d.EVTaskParams(0, kSv, kUser, 0, 1500, 1000); }, 42,
     15, 1, kUser, 0, 0, 1500, 1000, 6, 6, kTask, kTool},
    {"weight changed", [](Ts_db& d) { return d.EVTaskParams(3, kSv, kUser, 0, 2.5f, 2); }, 45, 15,
     1, kUser, 0, 0, 2.5, 2, 6, 6, kTask, kTool},
    {"formal confirmation", [](Ts_db& d) { return d.EVTaskFP(kSv, kUser, 0); }, 49, 14, 1, kUser, 0,
     0, 0, 0, 6, 6, kTask, kTool},
    {"control point", [](Ts_db& d) { return d.EVTaskPK(kSv, kUser, 0); }, 50, 19, 1, kUser, 0, 0, 0,
     0, 6, 6, kTask, kTool},
    {"task suspended", [](Ts_db& d) { return d.EVTaskSuspendRestore(52, kSv, kUser, 0); }, 52, 14,
     1, kUser, 0, 0, 0, 0, 6, 6, kTask, kTool},
    {"task restored", [](Ts_db& d) { return d.EVTaskSuspendRestore(53, kSv, kUser, 0); }, 53, 14, 1,
     kUser, 0, 0, 0, 0, 6, 6, kTask, kTool},
    {"tool on", [](Ts_db& d) { return d.EVToolOn(kSv, kUser, 0, 44); }, 54, 15, 0, kUser, 44, 0, 0,
     0, 6, 6, kTask, 44},
    {"tool off", [](Ts_db& d) { return d.EVToolOff(kSv, kUser, 0, 45); }, 55, 15, 0, kUser, 45, 0,
     0, 0, 6, 6, kTask, 45},
    {"subtask", [](Ts_db& d) { return d.EVSubTask(kSv, kUser, 0); }, 59, 14, 1, kUser, 0, 0, 0, 0,
     6, 6, kTask, kTool},
    {"market topped up", [](Ts_db& d) { return d.EVMarketOp(kSv, kUser, 3, 50); }, 61, 12, 0, kUser,
     3, 50, 0, 0, 6, 6, kTask, kTool},
    {"defects added", [](Ts_db& d) { return d.EVBraki(kSv, kUser, 1, 4, 0); }, 70, 4, 0, kUser, 1,
     4, 0, 0, 6, 6, kTask, kTool},
    {"defect correction of another task",
     [](Ts_db& d) { return d.EVBrakiKorekta(kSv, kUser, 0, -2, 0, 777); }, 71, 4, 1, kUser, 0, -2,
     0, 0, 6, 6, 777, kTool},
    {"product by hand", [](Ts_db& d) { return d.EVManualProduct(kSv, kUser, 0, 2.5f); }, 75, 21, 0,
     kUser, 0, 0, 2.5, 0, 6, 6, kTask, kTool},
    {"product correction", [](Ts_db& d) { return d.EVProduktKorekta(kSv, kUser, -3, 0, 778); }, 76,
     22, 1, kUser, 0, 0, -3, 0, 6, 6, 778, kTool},
};

// Runs the table one case at a time: build, wait, read the newest row. Waiting after each case is
// what makes the newest row belong to that case.
TEST_F(SdbRows, EveryBuilderWritesTheColumnsOfItsEvent) {
    for (const BuilderCase& c : kBuilders) {
        // Puts the case's name into any failure message below, since the line number is the same
        // for the whole table.
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.build(db));
        Idle();
        const QVariantMap r = LastEvent();
        // LastEvent gives an empty map on failure, and missing keys would read as 0. Many expected
        // columns are 0, so those checks would pass without a row.
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(r["sv"].toInt(), kSv);
        EXPECT_EQ(r["mode"].toInt(), c.mode);
        EXPECT_EQ(r["modeg"].toInt(), c.modeg);
        EXPECT_EQ(r["p"].toInt(), c.p);
        EXPECT_EQ(r["id_u"].toInt(), c.id_u);
        EXPECT_EQ(r["par1"].toInt(), c.par1);
        EXPECT_EQ(r["par2"].toInt(), c.par2);
        EXPECT_DOUBLE_EQ(r["v1"].toDouble(), c.v1);
        EXPECT_DOUBLE_EQ(r["v2"].toDouble(), c.v2);
        EXPECT_EQ(r["old_st"].toInt(), c.old_st);
        EXPECT_EQ(r["new_st"].toInt(), c.new_st);
        EXPECT_EQ(r["id_task"].toInt(), c.id_task);
        EXPECT_EQ(r["mark_uid"].toInt(), c.mark_uid);
        // The operator comes from person slot 0 of the live record, not from the user passed to
        // the builder. The two ids differ, 55 and 101, so a mix-up shows.
        EXPECT_EQ(r["id_op"].toInt(), kOperator);
        EXPECT_EQ(r["id_cmt"].toInt(), 0);
        // Year, month, day and hour come from the fixture's simulated time, 2026-03-07 08:05:30,
        // not from the computer's clock.
        EXPECT_EQ(r["tyr"].toInt(), 2026);
        EXPECT_EQ(r["tmc"].toInt(), 3);
        EXPECT_EQ(r["tdy"].toInt(), 7);
        EXPECT_EQ(r["thr"].toInt(), 8);
        EXPECT_EQ(r["tshift"].toInt(), mes_shift.is_shift());
        // The tolerance is in days: 1e-8 of a day is about 0.9 ms, enough for the rounding of a
        // stored timestamp.
        EXPECT_NEAR(FIB_FromTimestamp(r["ctime"].toDateTime()), clock.Now(), 1e-8);
        EXPECT_NEAR(FIB_FromTimestamp(r["mark_t"].toDateTime()), 0.0, 1e-8);
        EXPECT_EQ(r["mark"].toInt(), 0);
        EXPECT_EQ(r["mark_cmt"].toInt(), 0);
        // The job's key is stored in the row. It is what lets the tests tell a job written once
        // from one written twice, so it may not be left at 0.
        EXPECT_NE(r["job_key"].toLongLong(), 0);
    }
}

TEST_F(SdbRows, AStatusEventCarriesTheMicroReportOfTheMachine) {
    // The values differ from the defaults of TFixedMicro and from each other, so swapped columns
    // are noticed. 42.0 has an exact binary form, which lets m_p be compared after the step from
    // float to double.
    micro->r = tMicroraportRec{false, 1800, 90, 80, 97, 70, 42.0f, 2};
    ASSERT_TRUE(db.EVStatus(kSv, kUser, 6, 2, 0, false));
    Idle();
    QVariantMap r = LastEvent();
    EXPECT_EQ(r["m_t"].toInt(), 0);
    EXPECT_EQ(r["m_sc"].toInt(), 1800);
    EXPECT_EQ(r["m_d"].toInt(), 90);
    EXPECT_EQ(r["m_w"].toInt(), 80);
    EXPECT_EQ(r["m_j"].toInt(), 97);
    EXPECT_EQ(r["m_oee"].toInt(), 70);
    EXPECT_DOUBLE_EQ(r["m_p"].toDouble(), 42.0);
    EXPECT_EQ(r["m_br"].toInt(), 2);

    // Only the task flag changes, through the kept pointer and after Idle(), so the second event
    // shows that m_t follows this flag: 0 before, 1 now.
    micro->r.task = true;
    ASSERT_TRUE(db.EVStatus(kSv, kUser, 2, 6, 0, false));
    Idle();
    EXPECT_EQ(LastEvent()["m_t"].toInt(), 1);
}

TEST_F(SdbRows, TheDefaultMicroReportTakesTheTaskRangeOrTheShiftRangeOfTheModel) {
    // The report installed on the next line takes its figures from this model, so the model has to
    // exist before the first event is built.
    SVA.Create();
    // Replaces the fixed report from SetUp. The fixture's micro pointer must not be used in the
    // rest of this test.
    db.InstallMicroReport(std::make_unique<TSVAMicroReport>());
    ASSERT_TRUE(db.EVStatus(kSv, kUser, 6, 2, 0, false));
    Idle();
    QVariantMap r = LastEvent();
    // Entry 2 of the machine's OEE ranges is the one for the current task, used as long as the
    // machine has a task id.
    const TMesOEE& task = SVA[kSv].OEE[2];
    EXPECT_EQ(r["m_t"].toInt(), 1);
    EXPECT_EQ(r["m_sc"].toInt(), 3600); // the task started an hour ago
    // The model holds a fraction and the row a whole percent, so 0.5 becomes 50. nearbyint rounds
    // a half to the even neighbour by default (2.5 gives 2, 3.5 gives 4), and the test has to
    // round the same way as the writer's side.
    EXPECT_EQ(r["m_d"].toInt(), int(std::nearbyint(double(task.D.Procent) * 100.0)));
    EXPECT_EQ(r["m_w"].toInt(), int(std::nearbyint(double(task.W.Procent) * 100.0)));
    EXPECT_EQ(r["m_j"].toInt(), int(std::nearbyint(double(task.J.Procent) * 100.0)));
    EXPECT_EQ(r["m_oee"].toInt(), int(std::nearbyint(double(task.OEE.AsSingle) * 100.0)));
    EXPECT_DOUBLE_EQ(r["m_p"].toDouble(), double(task.J.produkt));

    {
        // The inner block gives the write lock back before the next event is built, so the lock is
        // not held across a call into the code under test.
        TSVDataCrrWriteLock lock;
        SVDataCrr[kSv].Task.id = 0;
    }
    ASSERT_TRUE(db.EVStatus(kSv, kUser, 2, 6, 0, false));
    Idle();
    r = LastEvent();
    // With the task id at 0 the report falls back to the shift: m_t turns 0 and the seconds run
    // from the start of the shift instead of the start of the task.
    EXPECT_EQ(r["m_t"].toInt(), 0);
    EXPECT_EQ(r["m_sc"].toInt(), int(mes_shift.SecFromShiftStart()));
    EXPECT_EQ(r["id_task"].toInt(), 0);
    EXPECT_EQ(r["mark_uid"].toInt(), kTool); // the tool stays on the machine
}

// Each call breaks one limit while its other arguments are acceptable, so a refusal can be traced
// to that limit. A refused call must return false and also leave nothing for the writer.
TEST_F(SdbRows, OutOfRangeMachinesAndCodesAreRefusedBeforeAnythingIsWritten) {
    // Machine numbers start at 1, so 0 is refused; 513 on the next line lies above the upper
    // limit.
    EXPECT_FALSE(db.EVP(0, 20, 1, 0));
    EXPECT_FALSE(db.EVP(513, 20, 1, 0));
    EXPECT_FALSE(db.EVP(kSv, 300, 1, 0));
    EXPECT_FALSE(db.EVAndon(kSv, 6, kUser, 0, 0, 0));
    EXPECT_FALSE(db.EVOp2(kSv, 18, kUser, 0, 0));
    EXPECT_FALSE(db.EVStatus(kSv, kUser, -1, 6, 0, false));
    EXPECT_FALSE(db.EVTaskParams(4, kSv, kUser, 0, 1, 1));
    // People sit in slots 0 to 3, so slot 4 is the first one outside.
    EXPECT_FALSE(db.Crr_UUser_update(kSv, 4, 10, 1, kUser, 0));
    EXPECT_FALSE(db.Crr_UUser_update(-3, 0, 10, 1, kUser, 0));
    // AndonState takes no state argument. It reads the state from the live record, so the bad
    // value has to be placed there first.
    SVData[kSv].Andon_status = 9;
    EXPECT_FALSE(db.AndonState(kSv));
    // A false result alone would not show that nothing was queued. Once the writer is idle, a job
    // handed over by mistake would have become a row.
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from sv_ev"), 0);
}

TEST_F(SdbRows, TheDelayedEventQueueWritesThroughTheWriter) {
    // The queue is global and outlives a test. It is emptied here as well as at the end, because a
    // failed ASSERT leaves the test before the last Clear().
    KolejkaEV.Clear();
    ASSERT_EQ(KolejkaEV.Writer() != nullptr, true);
    ASSERT_TRUE(KolejkaEV.Add(kSv, 21, 75));
    ASSERT_TRUE(KolejkaEV.AddEx(kSv, 60, 2, 0, QStringLiteral("śruby  < 10")));
    ASSERT_TRUE(KolejkaEV.AddOnOff(kSv, 4, 1));
    // Events and on/off commands wait in separate queues with a tick each. Nothing runs these
    // timers during the test, so the ticks are called by hand.
    KolejkaEV.Timer1Tick();
    KolejkaEV.Timer1Tick();
    KolejkaEV.TimerOnOffTick();
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where mode = 21 and par1 = 75"), 1);
    // Int() gives -1 when there is no such event and 0 when the event has no comment, so the check
    // for more than 0 covers both.
    const int64_t cmt = reader->Int("select id_cmt from sv_ev where mode = 60 and par1 = 2");
    EXPECT_GT(cmt, 0);
    // The cast picks one QVariant constructor: int64_t can be a plain long, for which the choice
    // between them would be ambiguous.
    ASSERT_TRUE(reader->Exec("select note from SV_COMMENTS where id = ?", {qlonglong(cmt)}));
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsString(), QStringLiteral("śruby  < 10"));
    EXPECT_EQ(
        reader->Int("select count(*) from SV_ONOFF where SV = ? and SVA = 4 and CMD = 1", {kSv}),
        1);
    KolejkaEV.Clear();
}

TEST_F(SdbRows, AnEventPointsToTheCommentItWasGivenAndNeverToOneNotWritten) {
    // AddComment returns before the row exists. The ticket stands for the coming id: the event is
    // built with it at once, and the writer puts the real id into the event after storing the
    // comment.
    const TSDBTicket c = db.AddComment(kSv, QStringLiteral("awaria\r\nsilnika"));
    ASSERT_TRUE(db.EVAndon(kSv, 1, kUser, c, 0, 0));
    Idle();
    ASSERT_TRUE(c.Done());
    EXPECT_GT(c.Id(), 0);
    EXPECT_EQ(LastEvent()["id_cmt"].toInt(), c.Id());

    // A comment the database refuses (its job key is taken by a row already there): the event
    // is written without it.
    const int64_t next = db.Writer().NewKey() + 1;
    ASSERT_TRUE(reader->Exec("insert into SV_COMMENTS (SV, NOTE, JOB_KEY) values (1, 'x', ?)",
                             {qlonglong(next)}));
    const TSDBTicket bad = db.AddComment(kSv, QStringLiteral("refused"));
    ASSERT_EQ(bad.key, next);
    ASSERT_TRUE(db.EVAndon(kSv, 2, kUser, bad, 0, 0));
    Idle();
    // Done and stored are different things: a refused job is finished, so nobody waits on it for
    // good, but its id stays 0 and the event is written with id_cmt 0.
    EXPECT_TRUE(bad.Done());
    EXPECT_FALSE(bad.Stored());
    EXPECT_EQ(bad.Id(), 0);
    const QVariantMap r = LastEvent();
    EXPECT_EQ(r["mode"].toInt(), 32);
    EXPECT_EQ(r["id_cmt"].toInt(), 0);
    // Only the comment counts as refused. The event that pointed to it is a good row of its own.
    EXPECT_EQ(db.Writer().Rejected(), 1);
}

// Covers both outcomes of AddCommentComment: an event with a comment gets the text added to that
// comment's row, and an event without one gets a new comment that it then points to.
TEST_F(SdbRows, ANoteIsAppendedToAnEventsCommentOrBecomesItsFirstComment) {
    const TSDBTicket c = db.AddComment(kSv, QStringLiteral("pierwsza"));
    ASSERT_TRUE(db.EVCMT(kSv, kUser, c, 1));
    ASSERT_TRUE(db.EVCMT(kSv, kUser, 0, 1));
    Idle();
    // sv_ev was emptied in SetUp and jobs are written in the order they were handed over. The
    // lowest id is therefore the event with the comment and the highest the one without.
    const int64_t withCmt = reader->Int("select min(id) from sv_ev");
    const int64_t without = reader->Int("select max(id) from sv_ev");
    const TSDBTicket a =
        db.AddCommentComment(int32_t(withCmt), kUser, 2, QStringLiteral("dopisek"));
    const TSDBTicket b = db.AddCommentComment(int32_t(without), kUser, 1, QStringLiteral("nowa"));
    Idle();
    // Appending makes no new row, so the ticket resolves to the id of the comment that was already
    // there.
    EXPECT_EQ(a.Id(), c.Id());
    ASSERT_TRUE(reader->Exec("select note from SV_COMMENTS where id = ?", {c.Id()}));
    reader->q.First();
    // The stamp holds the time and the user's name. No users are loaded in this test, so the name
    // is empty and two spaces remain before the bracket.
    EXPECT_EQ(reader->q.Fields(0).AsString(),
              QStringLiteral("pierwsza\r----[ 2026-03-07 08:05:30  ]\rdopisek"));
    EXPECT_EQ(reader->Int("select mark from sv_ev where id = ?", {qlonglong(withCmt)}), 2);
    ASSERT_GT(b.Id(), 0);
    EXPECT_EQ(reader->Int("select id_cmt from sv_ev where id = ?", {qlonglong(without)}), b.Id());
    EXPECT_EQ(reader->Int("select mark from sv_ev where id = ?", {qlonglong(without)}), 1);
    // The mark never goes down.
    db.AddCommentComment(int32_t(withCmt), kUser, 0, QStringLiteral("x"));
    Idle();
    // The mark was 2 and the last note asked for 0, so it stays 2: the larger value wins.
    EXPECT_EQ(reader->Int("select mark from sv_ev where id = ?", {qlonglong(withCmt)}), 2);
}

// One call leads to three rows: the tool's history, a comment made from the tool's data and the
// note, and event 62 that points to that comment.
TEST_F(SdbRows, AToolDisposalWritesItsHistoryItsCommentAndEvent62) {
    // The database is shared by the whole test process and SetUp does not empty toolex. "update or
    // insert" works whether or not the row is already there.
    ASSERT_TRUE(reader->Exec("update or insert into toolex (id, symbol, name) values (5, 'NZ-5', "
                             "'Nóż tnący') matching (id)"));
    SVData[kSv].NrStatusR = 3;
    const TSDBTicket ev = db.AddToolexHist(kSv, 5, kUser, 1, QStringLiteral("pęknięty"));
    Idle();
    ASSERT_TRUE(ev.Stored());
    ASSERT_TRUE(reader->Exec("select ID_TEX, MODE, SV, id_u, ID_OP, ID_TASK, SVS, SVSR, NOTE, "
                             "CSTART_TASK_S from TOOLEX_HIST"));
    ASSERT_EQ(reader->q.RecordCount(), 1);
    reader->q.First();
    // In the order of the first eight selected columns. The task, the operator and the two states
    // come from the live record, not from the call.
    const int expect[] = {5, 1, kSv, kUser, kOperator, kTask, 6, 3};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(reader->q.Fields(i).AsInteger(), expect[i]) << i;
    EXPECT_EQ(reader->q.Fields(8).AsString(), QStringLiteral("pęknięty"));
    const QVariantMap r = LastEvent();
    EXPECT_EQ(r["mode"].toInt(), 62);
    EXPECT_EQ(r["modeg"].toInt(), 22);
    EXPECT_EQ(r["id_u"].toInt(), kUser);
    ASSERT_TRUE(reader->Exec("select note from SV_COMMENTS where id = ?", {r["id_cmt"]}));
    reader->q.First();
    // The comment is put together from a fixed mark, the tool's symbol and name as read from
    // toolex, and the note after "C:". The parts are separated by a carriage return alone.
    EXPECT_EQ(reader->q.Fields(0).AsString(), QStringLiteral("[ ! ] NZ-5\rNóż tnący\rC:pęknięty"));
}

TEST_F(SdbRows, MessagesOnOffAndSystemLogRows) {
    db.AddMessage(kUser, 2, QStringLiteral("przegląd"));
    db.EVOnOff(kSv, 9, 0);
    db.AddSysLog(5, 3, QStringLiteral("RS Timeout [2, 5]"));
    Idle();
    ASSERT_TRUE(reader->Exec("select IDU, SV, W, ATIME, LTIME, NOTE from MESSAGES"));
    ASSERT_EQ(reader->q.RecordCount(), 1);
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsInteger(), kUser);
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), 0);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 2);
    // The difference is in days: the message's end lies 7 days after its start. The tolerance of
    // 1e-6 of a day is about 0.09 s.
    EXPECT_NEAR(reader->q.Fields(4).AsDateTime() - reader->q.Fields(3).AsDateTime(), 7.0, 1e-6);
    EXPECT_EQ(reader->q.Fields(5).AsString(), QStringLiteral("przegląd"));
    EXPECT_EQ(
        reader->Int("select count(*) from SV_ONOFF where SV = ? and SVA = 9 and CMD = 0", {kSv}),
        1);
    EXPECT_EQ(reader->Int("select count(*) from SYS_STATION where EV = 5 and PAR = 3 and "
                          "SLOG = 'RS Timeout [2, 5]'"),
              1);
}

// Event 51 needs both conditions. Machine 7 is in use and has the task from SetUp, machine 8 is
// only in use and machine 9 only has a task, so exactly one row may appear.
TEST_F(SdbRows, EndOfShiftWritesEvent51ForMachinesInUseWithATask) {
    // Covers machines 7, 8 and 9, so 8 and 9 are left out for their own state and not because they
    // lie beyond the number of machines.
    masterCFG.max_sv = 20;
    cfg_sv[kSv].use = true;
    cfg_sv[8].use = true; // no task
    {
        TSVDataCrrWriteLock lock;
        SVDataCrr[9].Task.id = 5; // a task, but not in use
    }
    db.EV_EndShift();
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where mode = 51"), 1);
    EXPECT_EQ(reader->Int("select sv from sv_ev where mode = 51"), kSv);
    EXPECT_EQ(reader->Int("select id_u from sv_ev where mode = 51"), 30001);
    EXPECT_EQ(reader->Int("select par1 from sv_ev where mode = 51"), mes_shift.is_shift());
}

TEST_F(SdbRows, OnlyNotifiedEventsGoToTheMailEngineWithTheirCommentOnOneLine) {
    // The engine is owned by db and goes away with it. What it records sits in a shared object, so
    // it can still be read after the engine has been removed.
    auto shared = std::make_shared<TRecordingMail::Shared>();
    db.InstallMail(std::make_unique<TRecordingMail>(shared));
    cfg_sv[kSv].nazwa = QStringLiteral("Prasa 7");
    // This event and the next have p = 0 in kBuilders and must not reach the mail engine. The
    // defect correction and the andon call have p = 1 and must.
    db.EVMarketOp(kSv, kUser, 1, 5);
    db.EVBraki(kSv, kUser, 0, 2, 0);
    db.EVBrakiKorekta(kSv, kUser, 0, -1, 0, kTask);
    const TSDBTicket c = db.AddComment(kSv, QStringLiteral("brak\r\nmateriału"));
    db.EVAndon(kSv, 1, kUser, c, 0, 0);
    Idle();
    // Takes the engine out before its records are read, so no later event can add to them.
    db.InstallMail(nullptr);
    std::lock_guard<std::mutex> g(shared->m);
    EXPECT_EQ(shared->modes, (QList<int>{71, 31}));
    ASSERT_EQ(shared->lists[0].size(), 2);
    EXPECT_EQ(shared->lists[1], shared->lists[0]); // the machine has a task
    // Entry 1 is the andon call, the second notified event. The size check above must be an
    // ASSERT, since a shorter list would be read past its end.
    EXPECT_TRUE(shared->lists[0][1].startsWith(QStringLiteral("2026-03-07 08:05:30>> ")));
    // In the list line the carriage return and the line feed each become a space, which is why two
    // spaces stand between the words. The mail body keeps the line break as it was entered.
    EXPECT_TRUE(shared->lists[0][1].endsWith(QStringLiteral("    [ brak  materiału ]")))
        << shared->lists[0][1].toStdString();
    ASSERT_EQ(shared->mails.size(), 2);
    EXPECT_TRUE(shared->mails[1].startsWith(QStringLiteral("Prasa 7 ")));
    EXPECT_TRUE(shared->mails[1].contains(QStringLiteral("2026-03-07 08:05:30  Prasa 7\n\r")));
    EXPECT_TRUE(shared->mails[1].endsWith(QStringLiteral("\n\rComment:\n\rbrak\r\nmateriału")));
}

// ---------------------------------------------------------------------------------------------
// Current-state rows

TEST_F(SdbRows, CurrentStateRowsFollowEveryOperation) {
    // The flag is one byte and wraps round. Casting the difference back to uint8_t keeps the step
    // right: from 255 to 0 it is uint8_t(0 - 255) = 1.
    const uint8_t flag0 = SVDataCrrFlag[kSv];
    ASSERT_TRUE(db.Crr_UUser_update(kSv, 0, 10, 77, kUser, 0));
    Idle();
    EXPECT_EQ(reader->Int("select uop_id from sv_crr where id = ?", {kSv}), 77);
    ASSERT_TRUE(reader->Exec("select uop_change from sv_crr where id = ?", {kSv}));
    reader->q.First();
    EXPECT_NEAR(reader->q.Fields(0).AsDateTime(), clock.Now(), 1e-6);
    EXPECT_EQ(SVDataCrr[kSv].UUser[0].id, 77);
    EXPECT_EQ(uint8_t(SVDataCrrFlag[kSv] - flag0), 1); // moved once the row was written
    EXPECT_EQ(LastEvent()["mode"].toInt(), 10);

    // Slot 3 belongs to usetup_id. Setting and clearing it follow each other without a wait, so
    // the row must end up with the later of the two states.
    ASSERT_TRUE(db.Crr_UUser_update(kSv, 3, 13, 12, kUser, 0));
    ASSERT_TRUE(db.Crr_UUser_clear(kSv, 3, 17, kUser, 0));
    Idle();
    EXPECT_EQ(reader->Int("select usetup_id from sv_crr where id = ?", {kSv}), 0);
    EXPECT_EQ(SVDataCrr[kSv].UUser[3].asStr, QString());
    EXPECT_EQ(LastEvent()["mode"].toInt(), 17);

    cfg_sv[kSv].model = 1;
    // Reasons are looked up by the status reason number: NrStatusR = 2 below picks sr_id[2], so 42
    // must arrive in statusr_id.
    cfg_model[1].status.sr_id[2] = 42; // named although the model uses no extended reasons
    SVData[kSv].NrStatus = 5;
    SVData[kSv].NrStatusR = 2;
    ASSERT_TRUE(db.Crr_Status_update(kSv));
    Idle();
    ASSERT_TRUE(reader->Exec("select status, statusr, statusr_id from sv_crr where id = ?", {kSv}));
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsInteger(), 5);
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), 2);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), 42);

    // The clients read the active calls again when the flag moves: it moves by one for each
    // call once that call's row is committed, also when two calls' rows go in one turn (a
    // status row alone does not move it).
    const uint8_t andonFlag = SvLoad(MesStacjaInfo.andon_change_flag);
    SVData[kSv].Andon_status = 1;
    // No Idle() before the second call, so both changes may be written in one turn. The row then
    // holds only the last state, 3, yet the flag has to move by 2.
    ASSERT_TRUE(db.AndonState(kSv));
    SVData[kSv].Andon_status = 3;
    // Half a day before the clock's time, so the check on CTIME shows that the call's own time was
    // stored and not the time of writing.
    SVData[kSv].svDT.tevandon = clock.Now() - 0.5;
    ASSERT_TRUE(db.AndonState(kSv));
    Idle();
    EXPECT_EQ(uint8_t(SvLoad(MesStacjaInfo.andon_change_flag) - andonFlag), 2);
    ASSERT_TRUE(db.Crr_Status_update(kSv));
    Idle();
    EXPECT_EQ(uint8_t(SvLoad(MesStacjaInfo.andon_change_flag) - andonFlag), 2);
    EXPECT_EQ(reader->Int("select STATE from ANDON_S where id = ?", {kSv}), 3);
    ASSERT_TRUE(reader->Exec("select CTIME from ANDON_S where id = ?", {kSv}));
    reader->q.First();
    EXPECT_NEAR(reader->q.Fields(0).AsDateTime(), clock.Now() - 0.5, 1e-6);

    // The second argument is a command, not a value: 1 turns e_ic on, 0 turns it off, and 3 turns
    // e_mail on.
    ASSERT_TRUE(db.SetLocalSVSets(kSv, 1));
    ASSERT_TRUE(db.SetLocalSVSets(kSv, 3));
    // The setting in memory changes inside the call, before the writer has stored it, so this is
    // checked before Idle().
    EXPECT_TRUE(stacja.LocalSV_CFG[kSv].use_ic);
    EXPECT_TRUE(stacja.LocalSV_CFG[kSv].use_mail);
    Idle();
    EXPECT_EQ(reader->Int("select e_ic from sv_cfg where id = ?", {kSv}), 1);
    EXPECT_EQ(reader->Int("select e_mail from sv_cfg where id = ?", {kSv}), 1);
    ASSERT_TRUE(db.SetLocalSVSets(kSv, 0));
    Idle();
    EXPECT_EQ(reader->Int("select e_ic from sv_cfg where id = ?", {kSv}), 0);

    // Reading back: only the value 1 is on.
    ASSERT_TRUE(reader->Exec("update sv_cfg set e_ic = 2, e_mail = 1 where id = 9"));
    // GelLocalSVSets reads through the connection given here, which is the test's own reader and
    // not the writer's.
    db.init(&reader->db);
    ASSERT_TRUE(db.GelLocalSVSets());
    EXPECT_FALSE(stacja.LocalSV_CFG[9].use_ic);
    EXPECT_TRUE(stacja.LocalSV_CFG[9].use_mail);
    EXPECT_FALSE(stacja.LocalSV_CFG[kSv].use_ic);

    // The same rows on the writer's connection, read apart and put in force by their reader.
    stacja.LocalSV_CFG[9] = TStacjaSVCFG{true, false};
    // The rows come back through a callback, and the promise carries them to this thread. It is
    // captured by reference, so it has to live until the callback has run.
    std::promise<std::pair<bool, std::vector<Ts_db::TLocalSVSet>>> read;
    db.ReadLocalSVSets([&read](bool ok, std::vector<Ts_db::TLocalSVSet> rows) {
        read.set_value({ok, std::move(rows)});
    });
    auto got = read.get_future();
    // A limited wait turns a callback that never comes into a failed test instead of one that
    // hangs.
    ASSERT_EQ(got.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto [ok, rows] = got.get();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(stacja.LocalSV_CFG[9].use_ic) << "nothing is put in force by the read itself";
    Ts_db::PutLocalSVSets(rows);
    EXPECT_FALSE(stacja.LocalSV_CFG[9].use_ic);
    EXPECT_TRUE(stacja.LocalSV_CFG[9].use_mail);
}

// ---------------------------------------------------------------------------------------------
// Refused rows and the journal

TEST_F(SdbRows, ARowTheDatabaseRefusesGoesToTheRejectFileAndTheOthersAreWritten) {
    db.AddSysLog(1, 0, QStringLiteral("pierwszy"));
    // The bad row stands between two good ones, so the test shows that rows before and after it
    // are both written.
    db.AddSysLog(1, 0, QString(3000, QLatin1Char('x'))); // longer than SLOG
    db.AddSysLog(1, 0, QStringLiteral("trzeci"));
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from SYS_STATION where SLOG in ('pierwszy', 'trzeci')"),
              2);
    EXPECT_EQ(db.Writer().Rejected(), 1);
    QFile f(db.Writer().RejectFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds one JSON object per line. The journal folder is new for each test, so the
    // first line belongs to the row refused above.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 1);
    const QJsonObject o = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(o["kind"].toInt(), int(TSDBJobKind::SysLog));
    // The text is kept at its full length, although the column could not take it, so the refused
    // row can still be recovered from the file.
    EXPECT_EQ(o["text"].toString().size(), 3000);
    EXPECT_FALSE(o["reason"].toString().isEmpty());
    bool logged = false;
    for (const QString& l : slog.Lines())
        logged = logged || l.contains(QStringLiteral("odrzucony"));
    EXPECT_TRUE(logged);

    // Refused once, never tried again: a restart finds nothing waiting.
    db.Stop(10000);
    TSDBJournal j;
    ASSERT_TRUE(j.Open(folder.path(), nullptr));
    EXPECT_TRUE(j.TakePending().empty());
}

// A refused row among comments and the events that point to them, handed over at once so
// that they share a turn: the turn is undone and written again around the refused row, and
// every event points to its comment's one row.
TEST_F(SdbRows, ARefusedRowInATurnLeavesTheCommentsAndTheirEventsWhole) {
    const TSDBTicket c1 = db.AddComment(kSv, QStringLiteral("przed"));
    ASSERT_TRUE(db.EVAndon(kSv, 1, kUser, c1, 0, 0));
    db.AddSysLog(1, 0, QString(3000, QLatin1Char('x'))); // longer than SLOG
    const TSDBTicket c2 = db.AddComment(kSv, QStringLiteral("po"));
    ASSERT_TRUE(db.EVAndon(kSv, 2, kUser, c2, 0, 0));
    Idle();
    ASSERT_TRUE(c1.Stored());
    ASSERT_TRUE(c2.Stored());
    EXPECT_EQ(db.Writer().Rejected(), 1);
    for (const auto& [c, note] : {std::pair{&c1, "przed"}, std::pair{&c2, "po"}}) {
        EXPECT_EQ(reader->Int(QStringLiteral("select count(*) from SV_COMMENTS where NOTE = '%1'")
                                  .arg(QLatin1String(note))),
                  1)
            << note;
        // The turn is undone and run again, so a ticket could be left with an id from the first
        // attempt. Finding the text under the ticket's own id shows that it holds the id of the
        // row that stayed.
        EXPECT_EQ(reader->Int(QStringLiteral("select count(*) from SV_COMMENTS where ID = %1 and "
                                             "NOTE = '%2'")
                                  .arg(c->Id())
                                  .arg(QLatin1String(note))),
                  1)
            << note;
        EXPECT_EQ(reader->Int(
                      QStringLiteral("select count(*) from sv_ev where id_cmt = %1").arg(c->Id())),
                  1)
            << note;
    }
}

// A kill right after an acknowledgement loses nothing: once the hand-over is durable
// (WaitJournalled), every job handed over before is in the journal, whether or not the
// writer's thread has taken it yet.
TEST_F(SdbRows, AJobIsInTheJournalOnceItsHandOverIsDurable) {
    const QString path = QDir(folder.path()).filePath(TSDBJournal::kFile);
    // The starting count is taken because the file may already hold records. A value of -1 means
    // it could not be read, and the sums below would then be wrong.
    const int before = JournalRecords(path, TSDBJournal::kJob);
    ASSERT_GE(before, 0);
    for (int k = 1; k <= 20; ++k) {
        db.EVP(kSv, 20, k, 0);
        // Waits for the journal only, not for the database. That is the promise under test: when
        // this returns, the k-th job can be found in the file.
        ASSERT_TRUE(db.Writer().WaitJournalled(20000)) << k;
        EXPECT_EQ(JournalRecords(path, TSDBJournal::kJob), before + k) << k;
    }
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where mode = 20"), 20);
}

// A disk whose every sync takes 20 ms (an industrial PC's flash), and the threads that ran it.
struct TSlowDisk {
    std::mutex m;
    std::set<std::thread::id> threads;
    int syncs = 0;
};

// The threads that hand jobs over (the main thread, an engine or link thread) never run the
// journal's sync, so they never wait on the disk; the jobs that gather while one sync runs
// share the next one, and each still reaches the journal and the database.
TEST_F(SdbRows, OnASlowDiskNoHandingThreadWaitsForTheSyncAndGatheredJobsShareOne) {
    // SetUp has already started the writer. It is stopped so that the sync function can be
    // replaced before the next start, not while the journal's thread is using it.
    db.Stop(10000);
    auto disk = std::make_shared<TSlowDisk>();
    db.Writer().SetJournalSync([disk](int fd) {
        {
            // The lock covers only the bookkeeping and is released before the sleep, so the slow
            // part is the simulated disk alone.
            std::lock_guard<std::mutex> g(disk->m);
            disk->threads.insert(std::this_thread::get_id());
            ++disk->syncs;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The data is really synced as well, so the journal keeps its normal guarantee and only
        // becomes slower. True means the sync worked.
        return ::fdatasync(fd) == 0;
    });
    StartDb();
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kEach = 150;
    std::thread::id linkThread;
    // No ASSERT may stand between here and join(): it would return from the test, and destroying a
    // std::thread that is still joinable ends the program.
    std::thread link([&] {
        linkThread = std::this_thread::get_id();
        for (int k = 1; k <= kEach; ++k)
            db.AddSysLog(1, k, QStringLiteral("łącze %1").arg(k));
    });
    for (int k = 1; k <= kEach; ++k) {
        db.EVP(kSv, 20, k, 0);
        // The last round has k = 150, an even number, so the final status is 6. The row is
        // compared with that at the end, whatever states were written on the way.
        SVData[kSv].NrStatus = k % 2 == 0 ? 6 : 5;
        db.Crr_Status_update(kSv);
    }
    // Both waits below cover only what has been handed over so far, so the second thread must be
    // finished first. The join also makes linkThread ready to be read here.
    link.join();
    ASSERT_TRUE(db.Writer().WaitJournalled(60000));
    ASSERT_TRUE(db.Writer().WaitIdle(60000));
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where mode = 20"), kEach);
    EXPECT_EQ(reader->Int("select count(*) from SYS_STATION where SLOG starting with 'łącze'"),
              kEach);
    EXPECT_EQ(reader->Int("select status from sv_crr where id = ?", {kSv}), 6);
    std::lock_guard<std::mutex> g(disk->m);
    EXPECT_EQ(disk->threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(disk->threads.count(linkThread), 0u);
    EXPECT_GT(disk->syncs, 0);
    // With 450 jobs, fewer than 150 syncs means more than three jobs per sync on average. One sync
    // per job would give about 450.
    EXPECT_LT(disk->syncs, kEach); // 450 jobs
}

// The mail an event's row is followed by is sent once: by the replay when the station died
// before it went out, by nobody when it went out before the crash (the journal says so).
TEST_F(SdbRows, AnEventReplayedAfterACrashSendsItsMailOnceAndOneMailedBeforeNone) {
    // Each case names the records removed from the journal to imitate a moment of the crash, and
    // how many mails the restart must then send.
    struct Case {
        const char* name;
        std::initializer_list<uint16_t> lost; // the records the crash came before
        int mails;                            // mails the replay sends
    };
    // Without the done mark the job is replayed. If the follow-up mark is still there the mail had
    // gone out, so none is sent; if that is missing too, the mail is sent again.
    const Case cases[] = {
        {"a crash after the mail", {TSDBJournal::kDone}, 0},
        {"a crash before the mail", {TSDBJournal::kDone, TSDBJournal::kFollowedUp}, 1},
    };
    const QString path = QDir(folder.path()).filePath(TSDBJournal::kFile);
    cfg_sv[kSv].nazwa = QStringLiteral("Prasa 7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = std::make_shared<TRecordingMail::Shared>();
        db.InstallMail(std::make_unique<TRecordingMail>(first));
        ASSERT_TRUE(db.EVP(kSv, 20, 1, 0));
        Idle();
        // The journal file is rewritten next, so the writer must have let go of it. Idle() came
        // first, so the row and its mail are finished by now.
        db.Stop(10000);
        {
            std::lock_guard<std::mutex> g(first->m);
            ASSERT_EQ(first->mails.size(), 1);
        }
        ASSERT_TRUE(DropJournalRecords(path, c.lost));
        // A new record for the second run, installed before the start so that the replay finds an
        // engine ready. The first record stays as it was for the comparison.
        auto second = std::make_shared<TRecordingMail::Shared>();
        db.InstallMail(std::make_unique<TRecordingMail>(second));
        StartDb();
        Idle();
        // Still one row: the replay recognises that the event is already in the table and only
        // catches up on what was to follow it.
        EXPECT_EQ(reader->Int("select count(*) from sv_ev where mode = 20"), 1);
        {
            std::lock_guard<std::mutex> g(second->m);
            EXPECT_EQ(second->mails.size(), c.mails);
            if (c.mails == 1 && !second->mails.isEmpty()) {
                EXPECT_EQ(second->mails[0], first->mails[0]);
            }
        }
        db.Stop(10000);
        db.InstallMail(nullptr);
        // The next case needs a fresh start. A new journal numbers its keys from 1 again, so the
        // old rows are deleted too; otherwise they would hold the keys of the new jobs.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(reader->Exec("delete from sv_ev"));
        StartDb();
    }
}

// A mail replayed before the mail engine is installed (the station's start) waits for it.
TEST_F(SdbRows, AMailReplayedBeforeTheMailEngineIsInstalledGoesToItOnceItIs) {
    const QString path = QDir(folder.path()).filePath(TSDBJournal::kFile);
    auto first = std::make_shared<TRecordingMail::Shared>();
    db.InstallMail(std::make_unique<TRecordingMail>(first));
    ASSERT_TRUE(db.EVP(kSv, 21, 600, 0));
    Idle();
    db.Stop(10000);
    // The engine is removed while the writer is stopped, so the replay below runs with none
    // installed.
    db.InstallMail(nullptr);
    ASSERT_TRUE(DropJournalRecords(path, {TSDBJournal::kDone, TSDBJournal::kFollowedUp}));
    StartDb();
    // The writer counts as idle although the mail is still waiting for an engine: a missing engine
    // must not hold up the rows.
    Idle();
    auto later = std::make_shared<TRecordingMail::Shared>();
    db.InstallMail(std::make_unique<TRecordingMail>(later));
    {
        // Read straight after InstallMail with no further wait, so the waiting mails have to be
        // handed over inside that call.
        std::lock_guard<std::mutex> g(later->m);
        EXPECT_EQ(later->modes, QList<int>{21});
    }
    // Sent: the journal records it, so a later replay sends nothing.
    db.Stop(10000);
    // Only the done marks are removed. The follow-up mark made when the late engine took the mail
    // stays, and it has to stop the next replay from sending it again.
    ASSERT_TRUE(DropJournalRecords(path, {TSDBJournal::kDone}));
    auto again = std::make_shared<TRecordingMail::Shared>();
    db.InstallMail(std::make_unique<TRecordingMail>(again));
    StartDb();
    Idle();
    std::lock_guard<std::mutex> g(again->m);
    EXPECT_TRUE(again->mails.isEmpty());
    db.InstallMail(nullptr);
}

TEST_F(SdbRows, AJobCommittedButNotMarkedDoneIsNotWrittenTwice) {
    for (int k = 1; k <= 3; ++k)
        db.EVP(kSv, 20, k, 0);
    const TSDBTicket c = db.AddComment(kSv, QStringLiteral("raz"));
    db.EVCMT(kSv, kUser, c, 0);
    Idle();
    db.Stop(10000);
    // Drop the done marks, as a crash between the commit and the mark would.
    ASSERT_TRUE(
        DropJournalRecords(QDir(folder.path()).filePath(TSDBJournal::kFile), {TSDBJournal::kDone}));

    // All five jobs are replayed: three events, a comment and the event that points to it. Their
    // keys are already in the tables, so no row may be added.
    StartDb();
    Idle();
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where mode = 20"), 3);
    EXPECT_EQ(reader->Int("select count(*) from SV_COMMENTS"), 1);
    // The comment is found by the id from the first run, so the event still points to the original
    // row and not to a second copy.
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where mode = 0 and id_cmt = ?", {c.Id()}), 1);
}

TEST_F(SdbTest, TheFourthLostConnectionIsLoggedOnceAndLaterOnesAreNotCounted) {
    // Built on SdbTest and not on SdbRows, since the writer's first start has to be with a
    // database that does not exist.
    TSDBWriterSettings s = Settings();
    s.dbname = folder.path() + QStringLiteral("/no_such.fdb");
    // A tenth of the fixture's 200 ms, so the four failed attempts come sooner.
    s.retryMs = 20;
    // The writer thread may still log after a failed assertion ends the test early, so what it
    // logs into is shared with it rather than living on this frame.
    struct Log {
        std::mutex m;
        QStringList lines;
    };
    const auto log = std::make_shared<Log>();
    std::mutex& m = log->m;
    QStringList& logged = log->lines;
    // Set before the start so that the first message is not missed. Lines are still passed on to
    // the station's log, as the tests and the station expect to find them there.
    db.Writer().OnLog = [log](const QString& text, int type) {
        std::lock_guard<std::mutex> g(log->m);
        log->lines << text;
        slog.DoLogu(text, type);
    };
    QString error;
    ASSERT_TRUE(db.StartWriter(s, &error)) << error.toStdString();
    stacja.MERROR.ErrorReset();
    db.AddSysLog(1, 0, QStringLiteral("czeka")); // a job makes the writer try again and again
    // Each attempt on a missing file costs the embedded engine a moment; a loaded machine
    // needs several seconds for four of them.
    for (int k = 0; k < 6000 && !db.go_error(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(db.go_error());
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // more failed attempts
    // The count stays at 4 although attempts have gone on for another 200 ms. The limit message
    // therefore appears once and not at each later failure.
    EXPECT_EQ(db.l_polaczen(), 4);
    EXPECT_TRUE(stacja.MERROR.Flags().dbNoConnect);
    int lost = 0, limit = 0;
    {
        std::lock_guard<std::mutex> g(m);
        for (const QString& l : logged) {
            lost += l.contains(QStringLiteral("Utrata połaczenia z bazą danych")) ? 1 : 0;
            limit += l.contains(QStringLiteral("przekroczona ilość prób")) ? 1 : 0;
        }
    }
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(limit, 1);
    EXPECT_EQ(db.Writer().Backlog(), 1); // the row waits in the journal
    // No time is given for the remaining work, since the database can never be reached here. The
    // job must survive in the journal instead, which is checked next.
    db.Stop(0);
    TSDBJournal j;
    ASSERT_TRUE(j.Open(folder.path(), nullptr));
    const std::vector<TSDBJob> p = j.TakePending();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].text, QStringLiteral("czeka"));
}

TEST_F(SdbTest, ALostFrameworkConnectionIsLoggedOnceAndItsReturnClearsTheWarning) {
    stacja.MERROR.ErrorReset();
    const int before = int(slog.Lines().size());
    db.pFibErrorHandler1FIBErrorEvent(QStringLiteral("BaseDataBase"));
    // The second report of the same loss must not add a line, because the connection is already
    // known to be lost.
    db.pFibErrorHandler1FIBErrorEvent(QStringLiteral("BaseDataBase"));
    EXPECT_TRUE(stacja.MERROR.Flags().dbNoConnect);
    QStringList lines = slog.Lines();
    ASSERT_GE(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Utrata połaczenia z bazą danych BaseDataBase")));
    // The log keeps a limited number of lines, newest first. Below the limit one line is added; at
    // the limit the size stays the same. The cast gives std::min a plain value instead of a
    // reference to the constant.
    EXPECT_EQ(int(lines.size()), std::min(before + 1, int(TStacjaLog::kMemoLines)));
    db.pFIBDBAfterConnect();
    EXPECT_FALSE(stacja.MERROR.Flags().dbNoConnect);
    EXPECT_TRUE(slog.Lines()[0].contains(QStringLiteral("Przywrócenie połączenia z bazą danych")));
    db.pFIBDBAfterConnect(); // nothing was lost: nothing logged
    EXPECT_TRUE(slog.Lines()[0].contains(QStringLiteral("Przywrócenie")));
    // After one loss and one return the second line is the loss. If it also spoke of the return,
    // the repeated call would have logged it again.
    EXPECT_FALSE(slog.Lines().size() > 1 &&
                 slog.Lines()[1].contains(QStringLiteral("Przywrócenie")));
}

// ---------------------------------------------------------------------------------------------
// The journal's records

TSDBJob Job(int64_t key, const QString& text) {
    // Key and first integer are equal, so a job read back can be matched to the one written.
    // 46000.5 has an exact binary form and comes back unchanged.
    TSDBJob j;
    j.data.key = key;
    j.data.kind = int32_t(TSDBJobKind::SysLog);
    j.data.i[0] = int32_t(key);
    j.data.t[0] = 46000.5;
    j.text = text;
    return j;
}

struct Damage {
    const char* name;
    // Changes the bytes of a file of three good records in place, before the journal opens it.
    std::function<void(QByteArray&)> apply;
};

// The last "SDBJ" marks the start of the third record. Cutting the head leaves 9 of its 16 bytes.
// The garbage is longer than a head, so it is turned down for its content and not for being too
// short.
const Damage kDamages[] = {
    {"a head cut short", [](QByteArray& b) { b.chop(b.size() - (b.lastIndexOf("SDBJ") + 9)); }},
    {"a body cut short", [](QByteArray& b) { b.chop(3); }},
    {"a flipped byte", [](QByteArray& b) { b[b.size() - 2] = char(b[b.size() - 2] ^ 0x40); }},
    {"garbage appended",
     [](QByteArray& b) { b += QByteArray("\x01\x02\x03\x04garbage-garbage", 19); }},
    {"a length beyond the file",
     [](QByteArray& b) {
         // The length is stored in bytes 4 to 7 of the head, lowest byte first on the usual
         // platforms. Setting byte 6 to 0x7f raises it from 222 to 0x7f00de, over 8 million, far
         // beyond the end of the file.
         const qsizetype at = b.lastIndexOf("SDBJ");
         b[at + 6] = char(0x7f);
     }},
};

TEST(SdbJournal, ATornOrDamagedLastRecordIsIgnoredAndCutOff) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        QTemporaryDir dir;
        QByteArray bytes;
        for (int k = 1; k <= 3; ++k)
            bytes += TSDBJournal::Record(
                TSDBJournal::kJob, TSDBJournal::JobBody(Job(k, QStringLiteral("wpis %1").arg(k))));
        // The size of two intact records. Each has a head of 16 bytes, a fixed part of 216 and 6
        // bytes of text, 238 in all, so good is 476.
        const qsizetype good =
            TSDBJournal::Record(TSDBJournal::kJob, TSDBJournal::JobBody(Job(1, "wpis 1"))).size() *
            2;
        d.apply(bytes);
        QFile f(QDir(dir.path()).filePath(TSDBJournal::kFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TSDBJournal j;
        QString error, note;
        // Damage at the end must not keep the station from starting: Open succeeds and reports
        // what it cut off in the note.
        ASSERT_TRUE(j.Open(dir.path(), &error, &note)) << error.toStdString();
        const std::vector<TSDBJob> p = j.TakePending();
        // Garbage after the third record leaves all three readable. In the other cases the third
        // record itself is damaged and only two remain.
        const bool third = d.name == std::string("garbage appended");
        ASSERT_EQ(p.size(), third ? 3u : 2u);
        EXPECT_EQ(p[1].text, QStringLiteral("wpis 2"));
        EXPECT_EQ(p[1].data.i[0], 2);
        EXPECT_DOUBLE_EQ(p[1].data.t[0], 46000.5);
        EXPECT_FALSE(note.isEmpty());
        // The file must really be shortened, so that new records follow directly on a good one: to
        // 476 bytes, or to 476 / 2 * 3 = 714 where three are kept.
        EXPECT_EQ(j.Size(), third ? good / 2 * 3 : good);
    }
}

TEST(SdbJournal, JobsUpToTheDoneMarkAreNotReplayed) {
    QTemporaryDir dir;
    {
        // The inner block closes the first journal, so the second one reads what is in the file
        // and not what was held in memory.
        TSDBJournal j;
        ASSERT_TRUE(j.Open(dir.path(), nullptr));
        const TSDBJob a = Job(10, "a"), b = Job(11, "b"), c = Job(12, "ć");
        ASSERT_TRUE(j.Append({&a, &b}, nullptr));
        // The mark covers keys up to and including 10. It stands between the records in the file,
        // so it finishes a but neither b, written before it, nor c, written after it.
        ASSERT_TRUE(j.MarkDone(10));
        ASSERT_TRUE(j.Append({&c}, nullptr));
    }
    TSDBJournal j;
    ASSERT_TRUE(j.Open(dir.path(), nullptr));
    const std::vector<TSDBJob> p = j.TakePending();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].data.key, 11);
    EXPECT_EQ(p[1].text, QStringLiteral("ć"));
    // New keys go on from here. The highest key counts even if its job is done, so that a key
    // already stored in a row is not given out again.
    EXPECT_EQ(j.LastKey(), 12);
    // Everything done: the file is emptied once it is larger than the limit.
    ASSERT_TRUE(j.MarkDone(12));
    // With a limit of 0 any content is too much. Emptying is possible only because no job is
    // waiting; otherwise jobs not yet written would be lost.
    j.Compact(0);
    EXPECT_EQ(j.Size(), 0);
}

// A journal on disk outlives the program that wrote it. If these sizes or offsets change, records
// waiting from before can no longer be read.
TEST(SdbJournal, TheRecordLayoutIsFixed) {
    const QByteArray rec =
        TSDBJournal::Record(TSDBJournal::kJob, TSDBJournal::JobBody(Job(7, "ab")));
    // 234 bytes: the head, the fixed part of the job, and "ab" as two bytes of text.
    ASSERT_EQ(rec.size(), 16 + 216 + 2);
    EXPECT_EQ(rec.left(4), QByteArray("SDBJ"));
    uint32_t len = 0;
    std::memcpy(&len, rec.constData() + 4, 4);
    // The length counts the body only, 216 + 2, without the head. Code that steps through the file
    // has to add 16 for each record.
    EXPECT_EQ(len, 218u);
    int64_t key = 0;
    std::memcpy(&key, rec.constData() + 16, 8);
    EXPECT_EQ(key, 7);
    TSDBJob back;
    EXPECT_TRUE(TSDBJournal::ParseJob(rec.mid(16), back));
    // 100 bytes are fewer than the fixed part of 216, so this cannot be a job and must be refused
    // instead of being read past its end.
    EXPECT_FALSE(TSDBJournal::ParseJob(rec.mid(16, 100), back));
}

// Every kind the writer runs is read back from the journal: a bar or a current-state change
// in the file must not end its readable part.
TEST(SdbJournal, EveryJobKindIsReplayed) {
    QTemporaryDir dir;
    std::vector<TSDBJob> jobs;
    // Runs up to kSDBJobKinds, so a kind added before that limit is tested without changing this
    // loop.
    for (int k = int(TSDBJobKind::Event); k < kSDBJobKinds; ++k) {
        TSDBJob j = Job(k, QStringLiteral("kind %1").arg(k));
        j.data.kind = k;
        jobs.push_back(j);
    }
    {
        TSDBJournal j;
        ASSERT_TRUE(j.Open(dir.path(), nullptr));
        // The pointers are taken only after jobs is complete, because a growing vector moves its
        // elements and would leave them pointing to freed memory.
        std::vector<const TSDBJob*> ptrs;
        for (const TSDBJob& job : jobs)
            ptrs.push_back(&job);
        ASSERT_TRUE(j.Append(ptrs, nullptr));
    }
    TSDBJournal j;
    QString note;
    ASSERT_TRUE(j.Open(dir.path(), nullptr, &note));
    EXPECT_TRUE(note.isEmpty()) << note.toStdString();
    const std::vector<TSDBJob> p = j.TakePending();
    ASSERT_EQ(p.size(), jobs.size());
    for (size_t k = 0; k < p.size(); ++k)
        EXPECT_EQ(p[k].data.kind, jobs[k].data.kind);
}

TEST(SdbJournal, ACurrentStateChangeCarriesOnlyItsJournalledParts) {
    TSDBCrrRow r;
    r.uid = {1, 2, 3, 4};
    // The times have exact binary fractions, so the arrays can be compared for equality after the
    // trip through the journal.
    r.uchange = {46000.25, 46000.5, 46000.75, 46001.0};
    r.status = 5;
    r.statusr = 2;
    r.statusr_id = 103;
    r.status_change = 46002.125;
    r.andon_state = 2;
    r.andon_time = 46003.0625;
    r.e_ic = 1;
    r.e_mail = 1;
    // Shifts bind tighter than |, so this is person slot 3, the andon, the mail switch and bit 15,
    // which belongs to no known part.
    const uint16_t parts = uint16_t(kCrrPerson0 << 3 | kCrrAndon | kCrrEmail | 1 << 15);
    TSDBJob job = TSDBWriter::CrrJob(7, parts, r);
    job.data.key = 9; // given when it is handed over
    EXPECT_EQ(job.data.kind, int32_t(TSDBJobKind::CrrState));
    TSDBJob back;
    ASSERT_TRUE(TSDBJournal::ParseJob(TSDBJournal::JobBody(job), back));
    int nrsv = 0;
    uint16_t got = 0;
    TSDBCrrRow v;
    ASSERT_TRUE(TSDBWriter::CrrOfJob(back, nrsv, got, v));
    EXPECT_EQ(nrsv, 7);
    EXPECT_EQ(got, uint16_t(kCrrPerson0 << 3 | kCrrAndon | kCrrEmail)); // an unknown part dropped
    EXPECT_EQ(v.uid, r.uid);
    EXPECT_EQ(v.uchange, r.uchange);
    // The status comes back although its part was not asked for. The parts say what is to be
    // written, and the row's other values are simply carried along.
    EXPECT_EQ(v.status, 5);
    EXPECT_EQ(v.statusr_id, 103);
    EXPECT_DOUBLE_EQ(v.status_change, r.status_change);
    EXPECT_EQ(v.andon_state, 2);
    EXPECT_DOUBLE_EQ(v.andon_time, r.andon_time);
    EXPECT_EQ(v.e_mail, 1);
    // Nothing journalled, or no machine: not a change.
    EXPECT_FALSE(TSDBWriter::CrrOfJob(TSDBWriter::CrrJob(7, 1 << 15, r), nrsv, got, v));
    EXPECT_FALSE(TSDBWriter::CrrOfJob(TSDBWriter::CrrJob(0, kCrrAndon, r), nrsv, got, v));
}

} // namespace

namespace {

// The names the writer puts into an event's mail, into a note's stamp and into a person's slot
// are those of the users the station holds, never read from the database by the caller: a
// user the station holds is written with its name, the station's own user as the station, and
// one it does not hold with none.
TEST_F(SdbRows, UserNamesComeFromTheUsersTheStationHolds) {
    // The user table is global. The destructor empties it however the test ends, even through a
    // failed ASSERT; otherwise names would turn up in tests that expect an empty one.
    struct Restore {
        ~Restore() { MES_DB_TUTable.SetUsers({}); }
    } restore;
    MES_DB_TUTable.SetUsers(
        {{true, kUser, QStringLiteral("Nowak Jan")}, {true, 77, QStringLiteral("Kowalska Anna")}});
    auto shared = std::make_shared<TRecordingMail::Shared>();
    db.InstallMail(std::make_unique<TRecordingMail>(shared));
    cfg_sv[kSv].nazwa = QStringLiteral("Prasa 7");
    const TSDBTicket c = db.AddComment(kSv, QStringLiteral("uwaga"));
    ASSERT_TRUE(db.EVAndon(kSv, 1, kUser, c, 0, 0));
    // The andon events cover three kinds of user: one in the table, the station's own, and 12345,
    // who is in neither. The person change below adds the fourth mail.
    ASSERT_TRUE(db.EVAndon(kSv, 0, Ts_db::kStationUser, 0, 1, 5));
    ASSERT_TRUE(db.EVAndon(kSv, 2, 12345, 0, 0, 0));
    ASSERT_TRUE(db.Crr_UUser_update(kSv, 0, 10, 77, kUser, 0));
    Idle();
    db.InstallMail(nullptr);
    {
        TSVDataCrrReadLock lock;
        EXPECT_EQ(SVDataCrr[kSv].UUser[0].asStr, QStringLiteral("Kowalska Anna"));
    }
    {
        std::lock_guard<std::mutex> g(shared->m);
        ASSERT_EQ(shared->mails.size(), 4);
        // This mail has a comment, so more text follows the name. The next two have none and end
        // with the user's line, which lets endsWith check that the name is empty for 12345.
        EXPECT_TRUE(shared->mails[0].contains(QStringLiteral("\n\rUSR: Nowak Jan\n\r")))
            << shared->mails[0].toStdString();
        EXPECT_TRUE(shared->mails[1].endsWith(QStringLiteral("\n\rUSR: VINTU MES")))
            << shared->mails[1].toStdString();
        EXPECT_TRUE(shared->mails[2].endsWith(QStringLiteral("\n\rUSR: ")))
            << shared->mails[2].toStdString();
        ASSERT_GE(shared->lists[0].size(), 1);
        EXPECT_TRUE(shared->lists[0][0].contains(QStringLiteral("     OP:Nowak Jan")))
            << shared->lists[0][0].toStdString();
    }
    const int64_t ev = reader->Int("select min(id) from sv_ev");
    db.AddCommentComment(int32_t(ev), kUser, 0, QStringLiteral("dopisek"));
    Idle();
    ASSERT_TRUE(reader->Exec("select note from SV_COMMENTS where id = ?", {c.Id()}));
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsString(),
              QStringLiteral("uwaga\r----[ 2026-03-07 08:05:30 Nowak Jan ]\rdopisek"));
}

} // namespace

namespace {

// The events mark the cache is stored with can be read on the writer's own connection, for a
// thread that may wait: it is the database's event generator, and -1 once the writer stops.
TEST_F(SdbRows, TheEventsMarkIsReadOnTheWritersConnection) {
    ASSERT_TRUE(db.EVCMT(kSv, kUser, 0, 1));
    ASSERT_TRUE(db.EVCMT(kSv, kUser, 0, 2));
    Idle();
    const int64_t mark = db.EventsMarkFromWriter(10000);
    // A step of 0 reads the generator without moving it. Any other step would use up an event id
    // and change the value being compared.
    EXPECT_EQ(mark, reader->Int("select gen_id(GEN_SV_EV_ID, 0) from rdb$database"));
    // The mark may be ahead of the highest stored id, because a generator does not go back when a
    // transaction is undone.
    EXPECT_GE(mark, reader->Int("select max(id) from sv_ev"));
    EXPECT_GT(mark, 0);
    db.Stop(10000);
    EXPECT_EQ(db.EventsMarkFromWriter(1000), -1);
}

} // namespace
