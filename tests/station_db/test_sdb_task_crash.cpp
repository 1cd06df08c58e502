// A station killed between a task change and its write: the task's columns of the machine's
// current-state row and the task event's mail come back from the journal, the mail once.

#include "sdb_fixture.h"

#include <QtCore/QDir>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace sdbtest;

namespace {

// Plays a station's crash in two processes. The parent test starts this program again with an
// environment variable set; that child points its writer at a database it cannot reach, journals a
// task change and its event, prints a marker and sleeps. The parent reads the marker, kills the
// child, then starts its own writer on the same journal folder and checks the machine's row, the
// event row and the recorded mail. Home() and TheTask() are what both processes must agree on.
constexpr int kSv = 5;
constexpr int32_t kUser = 101;
constexpr const char* kTaskChild = "VINTU_SDB_TASK_CHILD";

// The journal passes from child to parent through this folder, so both must compute the same path.
QString Home() {
    return TheEnv().root + QStringLiteral("task_child/");
}

// Both processes build the task for themselves: the child journals it, the parent compares the row
// with it. The fractions 12.5 and 1.25 are exact in binary, so they survive the way from float to
// double unchanged, and the Polish letters check the text's encoding.
TSDBCrrTask TheTask() {
    TSDBCrrTask t;
    t.id = 4321;
    t.product_id = 77;
    t.tool_id = 12;
    t.name = QStringLiteral("Zlecenie żółte 7");
    t.product_name = QStringLiteral("Pokrywa");
    t.tool_name = QStringLiteral("T12");
    t.change = plat::EncodeDateTime(2026, 3, 7, 8, 5, 30);
    t.target = t.target_start = 1500;
    t.kr = t.kr_start = 2;
    t.occ = t.occ_start = 12.5f;
    t.gram = t.gram_start = 1.25f;
    t.detail_nr = QStringLiteral("D-1");
    return t;
}

// The child: a station whose writer cannot reach its database (so the task change is only in
// the journal) sets a task and its event, and waits to be killed once both are journalled.
TEST(SdbTaskChild, ChangesTheTaskAndWaitsToBeKilled) {
    // An ordinary run of the whole suite must skip here, as the test body never ends by itself.
    if (!qEnvironmentVariableIsSet(kTaskChild))
        GTEST_SKIP() << "run by SdbTaskCrash as a child process";
    Env& e = TheEnv();
    ASSERT_TRUE(e.error.isEmpty()) << e.error.toStdString();
    QDir().mkpath(Home());
    HBX_SetProgramPlace(Home(), QStringLiteral("Vintu_OEE_MES_Stacja"));
    plat::TSimClock clock(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30));
    plat::SetClock(&clock);
    cfg_sv[kSv].nazwa = QStringLiteral("Prasa 5");
    Ts_db db;
    auto mails = std::make_shared<TRecordingMail::Shared>();
    db.InstallMail(std::make_unique<TRecordingMail>(mails));
    TSDBWriterSettings s;
    // No database is created under this name, and the next attempt is ten minutes away (600000
    // ms), so within the test the change stays in the journal.
    s.dbname = Home() + QStringLiteral("missing.fdb");
    s.user = QStringLiteral("SYSDBA");
    s.folder = Home();
    s.retryMs = 600000;
    QString error;
    ASSERT_TRUE(db.StartWriter(s, &error)) << error.toStdString();
    {
        // The inner scope gives the lock back before the calls below run.
        TSVDataCrrWriteLock lock;
        SVDataCrr[kSv].Task.id = TheTask().id;
    }
    ASSERT_TRUE(db.Crr_Task_update(kSv, kCrrTask, TheTask()));
    ASSERT_TRUE(db.EVTask(kSv, kUser, 0));
    // The marker may be printed only after this wait; otherwise the kill could come before the
    // records are in the journal.
    ASSERT_TRUE(db.Writer().WaitJournalled(60000));
    std::printf("journalled\n");
    // Standard output is a pipe here and so is buffered; without the flush the parent would wait
    // for a marker that stays in this process.
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

class SdbTaskCrash : public SdbTest {};

TEST_F(SdbTaskCrash, TheReplayWritesTheTaskColumnsAndSendsTheTaskMailOnce) {
    // A journal left by an earlier run would be replayed too and spoil the counts.
    QDir(Home()).removeRecursively();
    // Gives the columns values that differ from TheTask(), so a match at the end can come only
    // from the replay.
    ASSERT_TRUE(reader->Exec("update sv_crr set task_id = 0, task_name = '', task_target = 0, "
                             "task_kr = 0, task_occ = 0, task_gram = 0 where id = ?",
                             {kSv}));
    QProcess p;
    StartChild(p, kTaskChild, "SdbTaskChild.ChangesTheTaskAndWaitsToBeKilled");
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(ReadUntil(p, "journalled\n", out)) << out.toStdString();
    p.kill(); // SIGKILL: the task change never reached the database
    ASSERT_TRUE(p.waitForFinished(10000));
    // Still the 0 set above: the row was not changed before the replay.
    EXPECT_EQ(reader->Int("select task_id from sv_crr where id = ?", {kSv}), 0);

    auto mails = std::make_shared<TRecordingMail::Shared>();
    db.InstallMail(std::make_unique<TRecordingMail>(mails));
    TSDBWriterSettings s = Settings();
    // The child's folder in place of the fixture's own, so this writer starts from the child's
    // journal.
    s.folder = Home();
    QString error;
    ASSERT_TRUE(db.StartWriter(s, &error)) << error.toStdString();
    Idle();
    const TSDBCrrTask t = TheTask();
    ASSERT_TRUE(reader->Exec("select task_id, task_p_id, task_tool_id, task_name, task_p_name, "
                             "task_target, task_kr, task_occ, task_gram, task_detail_nr, "
                             "task_change from sv_crr where id = ?",
                             {kSv}));
    reader->q.First();
    EXPECT_EQ(reader->q.Fields(0).AsInteger(), t.id);
    EXPECT_EQ(reader->q.Fields(1).AsInteger(), t.product_id);
    EXPECT_EQ(reader->q.Fields(2).AsInteger(), t.tool_id);
    EXPECT_EQ(reader->q.Fields(3).AsString(), t.name);
    EXPECT_EQ(reader->q.Fields(4).AsString(), t.product_name);
    EXPECT_EQ(reader->q.Fields(5).AsInteger(), t.target);
    EXPECT_DOUBLE_EQ(reader->q.Fields(6).AsFloat(), double(t.kr));
    EXPECT_DOUBLE_EQ(reader->q.Fields(7).AsFloat(), double(t.occ));
    EXPECT_DOUBLE_EQ(reader->q.Fields(8).AsFloat(), double(t.gram));
    EXPECT_EQ(reader->q.Fields(9).AsString(), t.detail_nr);
    // Dates count in days, so 1e-6 allows a rounding of about 0.09 seconds.
    EXPECT_NEAR(reader->q.Fields(10).AsDateTime(), t.change, 1e-6);
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where sv = ? and mode = 40", {kSv}), 1);
    {
        // The recorder is shared with the mail object given to db, so it is read under its mutex;
        // the scope ends before the writer is stopped.
        std::lock_guard<std::mutex> g(mails->m);
        EXPECT_EQ(mails->modes, QList<int>{40});
        ASSERT_EQ(mails->mails.size(), 1);
        EXPECT_TRUE(mails->mails[0].startsWith(QStringLiteral("Prasa 5 ")));
    }

    // Sent once: a second start from the same journal sends nothing more.
    db.Stop(10000);
    // The writer is stopped before its file is edited. With the kDone records gone, the second
    // start cannot learn from them that the work was finished, and the counts must still be 1.
    ASSERT_TRUE(
        DropJournalRecords(QDir(Home()).filePath(TSDBJournal::kFile), {TSDBJournal::kDone}));
    ASSERT_TRUE(db.StartWriter(s, &error)) << error.toStdString();
    Idle();
    std::lock_guard<std::mutex> g(mails->m);
    EXPECT_EQ(mails->mails.size(), 1);
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where sv = ? and mode = 40", {kSv}), 1);
}

} // namespace
