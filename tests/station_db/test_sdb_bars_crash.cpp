// A station killed between two saves of its machine-state cache and started again from the
// last cache: every bar handed to the writer arrives once, and the deltas of the cache that
// bars stored after it had already taken are not counted a second time.

#include "sdb_fixture.h"

#include "uS_DB_Bars.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace sdbtest;

namespace {

constexpr int kSv = 4;
constexpr int kPerBar = 7; // work seconds of every bar the child writes
constexpr const char* kBarsChild = "VINTU_SDB_BARS_CHILD";

// The cache as the child saves it: the machine's live record and the seconds counted so far.
struct TCache {
    TSVData rec;
    int64_t counted;
};

QString Home() {
    return TheEnv().root + QStringLiteral("bars_child/");
}

// The child: counts work seconds, writes a bar every kPerBar seconds and saves the cache in
// the middle of every third period, until it is killed.
TEST(SdbBarsChild, WritesBarsAndCachesUntilKilled) {
    if (!qEnvironmentVariableIsSet(kBarsChild))
        GTEST_SKIP() << "run by SdbBarsCrash as a child process";
    Env& e = TheEnv();
    ASSERT_TRUE(e.error.isEmpty()) << e.error.toStdString();
    QDir().mkpath(Home());
    HBX_SetProgramPlace(Home(), QStringLiteral("Vintu_OEE_MES_Stacja"));
    plat::TSimClock clock(plat::EncodeDateTime(2026, 3, 7, 6, 0, 0, 0));
    plat::SetClock(&clock);
    Ts_db db;
    Ts_db_bars bars{&db};
    TSDBWriterSettings s;
    s.dbname = e.db;
    s.user = QStringLiteral("SYSDBA");
    s.folder = Home();
    QString error;
    ASSERT_TRUE(db.StartWriter(s, &error)) << error.toStdString();
    for (int k = 0; k < 3000 && !db.Writer().Connected(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(db.Writer().Connected());
    SVData[kSv] = TSVData{};
    SVData[kSv].svDT.olddata = clock.Now();
    int64_t counted = 0;
    for (int bar = 1;; ++bar) {
        for (int k = 0; k < kPerBar; ++k) {
            clock.AdvanceMs(1000);
            {
                std::lock_guard<std::mutex> g(S_BarLock(kSv));
                ++SVData[kSv].delta.status_times[6];
            }
            ++counted;
            if (k == 3 && bar % 3 == 0) {
                TCache c;
                {
                    std::lock_guard<std::mutex> g(S_BarLock(kSv));
                    c.rec = SVData[kSv];
                }
                c.counted = counted;
                QSaveFile f(Home() + QStringLiteral("cache.dat"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(reinterpret_cast<const char*>(&c), sizeof(c));
                ASSERT_TRUE(f.commit());
            }
        }
        bars.AddSVData(kSv, 2, clock.Now());
        // A station's bars are minutes apart: each has reached the database before the next
        // cache save. (A job only handed over is not in the journal yet.)
        ASSERT_TRUE(db.Writer().WaitIdle(30000));
        std::printf("bars %d\n", bar);
        std::fflush(stdout);
    }
}

class SdbBarsCrash : public SdbTest {};

TEST_F(SdbBarsCrash, AStationKilledBetweenTwoCacheSavesCountsNoBarTwice) {
    QDir(Home()).removeRecursively();
    // Every journal of a test starts its keys at 1: no row of another test may hold them.
    ASSERT_TRUE(reader->Exec("delete from sv_bdata"));
    QProcess p;
    StartChild(p, kBarsChild, "SdbBarsChild.WritesBarsAndCachesUntilKilled");
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(ReadUntil(p, "bars 40\n", out)) << out.toStdString();
    p.kill(); // SIGKILL between two cache saves
    ASSERT_TRUE(p.waitForFinished(10000));

    // The start: the cache, the writer with the child's journal, then the correction.
    QFile f(Home() + QStringLiteral("cache.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TCache c;
    ASSERT_EQ(f.read(reinterpret_cast<char*>(&c), sizeof(c)), qint64(sizeof(c)));
    SVData[kSv] = c.rec;
    TSDBWriterSettings s = Settings();
    s.folder = Home();
    QString error;
    ASSERT_TRUE(db.StartWriter(s, &error)) << error.toStdString();
    Idle();
    const int64_t stored = reader->Int("select count(*) from sv_bdata where sv = ?", {kSv});
    const int64_t storedSum = reader->Int("select sum(s6) from sv_bdata where sv = ?", {kSv});
    EXPECT_GE(stored, 40);
    EXPECT_EQ(storedSum, stored * kPerBar); // every bar whole, none twice
    EXPECT_EQ(stored,
              reader->Int("select count(distinct job_key) from sv_bdata where sv = ?", {kSv}));
    Ts_db_bars bars{&db};
    bars.init(&reader->db);
    bars.RestoreAfterCache();
    ASSERT_TRUE(bars.AddSVDataChange(kSv));
    Idle();
    const int64_t total = reader->Int("select sum(s6) from sv_bdata where sv = ?", {kSv});
    // What the bars stored already, or what the cache counted when it knew more.
    EXPECT_EQ(total, std::max<int64_t>(storedSum, c.counted));
}

} // namespace
