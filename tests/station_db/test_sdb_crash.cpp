// Nothing lost, nothing doubled: a writer process killed mid-stream and started again, and a
// Firebird server stopped while events are written and started again later (skipped when the
// CI server is not configured).

#include "fb_server_env.h"
#include "sdb_fixture.h"

#include "uS_TOOL.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace sdbtest;

namespace {

constexpr int kSv = 3;
constexpr const char* kChildMode = "VINTU_SDB_CHILD_MODE";

// Events 20 with par1 1..n, each once and in that order.
void ExpectSequence(Reader& r, int atLeast) {
    ASSERT_TRUE(r.Exec("select par1 from sv_ev where mode = 20 and sv = ? order by id", {kSv}));
    int want = 1;
    for (r.q.First(); !r.q.Eof(); r.q.Next(), ++want)
        ASSERT_EQ(r.q.Fields(0).AsInteger(), want) << "row " << want;
    EXPECT_GE(want - 1, atLeast);
}

// The child: streams events until it is killed, or (mode "drain") writes what its journal
// holds and ends.
TEST(SdbChild, WritesEventsUntilKilled) {
    if (!qEnvironmentVariableIsSet(kChildRoot))
        GTEST_SKIP() << "run by SdbCrash as a child process";
    Env& e = TheEnv();
    ASSERT_TRUE(e.error.isEmpty()) << e.error.toStdString();
    const QString home = e.root + QStringLiteral("child/");
    QDir().mkpath(home);
    HBX_SetProgramPlace(home, QStringLiteral("Vintu_OEE_MES_Stacja"));
    Ts_db db;
    TSDBWriterSettings s;
    s.dbname = e.db;
    s.user = QStringLiteral("SYSDBA");
    s.folder = home;
    QString error;
    ASSERT_TRUE(db.StartWriter(s, &error)) << error.toStdString();
    if (qEnvironmentVariable(kChildMode) == QStringLiteral("drain")) {
        ASSERT_TRUE(db.Writer().WaitIdle(60000));
        std::printf("drained %lld\n", static_cast<long long>(db.Writer().Committed()));
        std::fflush(stdout);
        db.Stop(10000);
        return;
    }
    for (int seq = 1;; ++seq) {
        db.EVP(kSv, 20, seq, 0);
        if (seq % 20 == 0) {
            std::printf("committed %lld\n", static_cast<long long>(db.Writer().Committed()));
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

class SdbCrash : public SdbTest {
protected:
    QProcess* Child(const QString& mode) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildRoot, TheEnv().root);
        env.insert(kChildDb, TheEnv().db);
        env.insert(kChildMode, mode);
        p->setProcessEnvironment(env);
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({QStringLiteral("--gtest_filter=SdbChild.WritesEventsUntilKilled")});
        p->start();
        return p;
    }
};

TEST_F(SdbCrash, AWriterKilledMidStreamLosesAndDoublesNothingAfterItsRestart) {
    QDir(TheEnv().root + QStringLiteral("child/")).removeRecursively();
    // The embedded engines of all processes on one database share its lock table. A process
    // killed mid-write leaves its locks there, and one still attached waits on them until the
    // engine finds their owner dead (seconds, or for good on a loaded machine). With nothing
    // attached when the child dies, the next process to open the database starts the table
    // afresh, as a station restarted after its death does.
    reader.reset();
    std::unique_ptr<QProcess> p(Child(QStringLiteral("stream")));
    ASSERT_TRUE(p->waitForStarted(10000));
    long long committed = 0;
    QByteArray out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (committed < 400) {
        ASSERT_LT(std::chrono::steady_clock::now(), until)
            << "the child's writer committed " << committed << " events in 120 s";
        ASSERT_TRUE(p->waitForReadyRead(60000)) << out.right(2000).toStdString();
        out += p->readAllStandardOutput();
        const qsizetype at = out.lastIndexOf("committed ");
        if (at >= 0) {
            const qsizetype end = out.indexOf('\n', at);
            if (end > at)
                committed = out.mid(at + 10, end - at - 10).toLongLong();
        }
        if (out.size() > (1 << 20)) // keep the tail, which holds the last count
            out = out.right(4096);
    }
    p->kill(); // SIGKILL: no orderly stop, whatever was in flight stays in flight
    ASSERT_TRUE(p->waitForFinished(10000));
    reader = std::make_unique<Reader>(TheEnv().db);
    const int64_t before = reader->Int("select count(*) from sv_ev where mode = 20");
    EXPECT_GE(before, committed);

    std::unique_ptr<QProcess> d(Child(QStringLiteral("drain")));
    ASSERT_TRUE(d->waitForFinished(120000));
    EXPECT_EQ(d->exitCode(), 0) << d->readAllStandardOutput().toStdString();
    ExpectSequence(*reader, int(before));
    EXPECT_EQ(reader->Int("select count(*) from sv_ev where mode = 20"),
              reader->Int("select count(distinct job_key) from sv_ev where mode = 20"));
}

// ---------------------------------------------------------------------------------------------
// The CI server

using fbserver::Server;

bool ServerFromEnv(Server& s) {
    return fbserver::ServerFromEnv(s, __FILE__);
}

bool Control(const Server& s, const char* what) {
    QProcess p;
    p.start(QStringLiteral("bash"), {s.control, QLatin1String(what)});
    return p.waitForFinished(180000) && p.exitCode() == 0;
}

TEST_F(SdbCrash, EventsWrittenWhileTheServerIsDownArriveOnceAndInOrderAfterItIsBack) {
    Server s;
    if (!ServerFromEnv(s))
        GTEST_SKIP() << "no Firebird server configured (VINTU_FB_SERVER, "
                        "VINTU_FB_SERVER_FOLDER, VINTU_FB_SERVER_PASSWORD)";
    const fbserver::ServerLock serverLock;
    const THBX_DBLocation loc = HBX_ParseDBLocation(s.location + ":" + s.folder, QString());
    ASSERT_TRUE(loc.IsServer());
    const QString name =
        loc.DatabaseName(QStringLiteral("sdb_%1.fdb").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(THBX_DBTool::CreateDatabaseWithSchema(name, "SYSDBA", s.password,
                                                      HBX_SchemaScript(THBX_Schema::Main), &error))
        << error.toStdString();
    TSDBWriterSettings set = Settings();
    set.dbname = name;
    set.password = s.password;
    ASSERT_TRUE(db.StartWriter(set, &error)) << error.toStdString();
    stacja.MERROR.ErrorReset();

    int seq = 0;
    for (; seq < 50; ++seq)
        db.EVP(kSv, 20, seq + 1, 0);
    Idle();
    ASSERT_TRUE(db.Writer().Connected());

    ASSERT_TRUE(Control(s, "stop"));
    // Events keep coming for the 20 seconds the server is away; none waits on the database.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool raised = false;
    while (std::chrono::steady_clock::now() < until) {
        const auto t0 = std::chrono::steady_clock::now();
        db.EVP(kSv, 20, ++seq, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
        if (seq == 120) {
            SVData[kSv].Andon_status = 4;
            SVData[kSv].svDT.tevandon = clock.Now();
            db.AndonState(kSv);
        }
        raised = raised || stacja.MERROR.Flags().dbNoConnect;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(raised);
    EXPECT_FALSE(db.Writer().Connected());
    EXPECT_GT(db.Writer().Backlog(), 0);
    ASSERT_TRUE(Control(s, "start"));
    for (int k = 0; k < 50; ++k)
        db.EVP(kSv, 20, ++seq, 0);
    ASSERT_TRUE(db.Writer().WaitIdle(120000));
    EXPECT_FALSE(stacja.MERROR.Flags().dbNoConnect);
    EXPECT_EQ(db.l_polaczen(), 0);
    EXPECT_FALSE(db.go_error());
    bool restored = false;
    for (const QString& l : slog.Lines())
        restored = restored || l.contains(QStringLiteral("Przywrócenie połączenia z bazą danych"));
    EXPECT_TRUE(restored);

    Reader r(name, s.password);
    ExpectSequence(r, seq);
    EXPECT_EQ(r.Int("select count(*) from sv_ev where mode = 20"), seq);
    EXPECT_EQ(r.Int("select STATE from ANDON_S where id = ?", {kSv}), 4);
    db.Stop(10000);
}

} // namespace
