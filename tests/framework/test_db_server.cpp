// The SQL helper against a Firebird server on the loopback interface (started by .ci/run
// through .ci/firebird-server): connect, survive a server restart between two statements,
// and refuse a wrong password without showing it. Skipped when no server is configured.

#include "fb_server_env.h"
#include "test_db_fixture.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>

#include <atomic>

namespace {

using fbserver::Server;

bool ServerFromEnv(Server& s) {
    return fbserver::ServerFromEnv(s, __FILE__);
}

TEST(DbServer, TheHelperSurvivesAServerRestartBetweenTwoStatements) {
    Server s;
    if (!ServerFromEnv(s))
        GTEST_SKIP() << "no Firebird server configured (VINTU_FB_SERVER, "
                        "VINTU_FB_SERVER_FOLDER, VINTU_FB_SERVER_PASSWORD)";
    const fbserver::ServerLock serverLock;
    dbtest::TheEnv();
    const THBX_DBLocation loc = HBX_ParseDBLocation(s.location + ":" + s.folder, QString());
    ASSERT_TRUE(loc.IsServer());
    const QString name =
        loc.DatabaseName(QStringLiteral("helper_%1.fdb").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(THBX_DBTool::CreateDatabaseWithSchema(
        name, "SYSDBA", s.password,
        "CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, n INTEGER);"
        "INSERT INTO t VALUES (1, 0);",
        &error))
        << error.toStdString();

    TpFIBDatabase db;
    db.Name = "server";
    db.DBName = name;
    db.DBParams = QStringList{"user_name=SYSDBA", "password=" + s.password, "lc_ctype=UTF8"};
    std::atomic<int> lost{0};
    db.OnLostConnection = [&](TpFIBDatabase&, const TFIBError& e) {
        ++lost;
        EXPECT_TRUE(e.lostConnection);
        EXPECT_TRUE(FIB_IsLostConnectionCode(e.iscCode)) << e.iscCode;
        EXPECT_FALSE(e.text.contains(s.password));
    };
    ASSERT_TRUE(db.Open()) << db.LastError().text.toStdString();
    TpFIBTransaction tr(&db);
    TpFIBQuery q;
    q.SetTransaction(&tr);

    ASSERT_TRUE(myFib.UpdateInt(&q, 1, "t", "n", 1)) << q.LastError().text.toStdString();
    EXPECT_EQ(myFib.GetInteger(&q, 1, "t", "n"), 1);

    QProcess restart;
    restart.start(QStringLiteral("bash"), {s.control, QStringLiteral("restart")});
    ASSERT_TRUE(restart.waitForFinished(120000));
    ASSERT_EQ(restart.exitCode(), 0) << restart.readAllStandardError().toStdString();

    // The attachment died with the server: the statement re-attaches once and succeeds.
    EXPECT_TRUE(myFib.UpdateInt(&q, 1, "t", "n", 2)) << q.LastError().text.toStdString();
    EXPECT_EQ(lost.load(), 1);
    // The database's own check attachment died too; restoring it reports the loss once more.
    EXPECT_TRUE(db.RestoreConnect()) << db.LastError().text.toStdString();
    EXPECT_EQ(lost.load(), 2);
    EXPECT_TRUE(db.RestoreConnect());
    EXPECT_EQ(lost.load(), 2);
    EXPECT_EQ(myFib.GetInteger(&q, 1, "t", "n"), 2);
    EXPECT_EQ(myFib.InsertReturningId(&q, "insert into t (id, n) values (2, 5) returning id", {}),
              2);
    tr.CloseConnection();
    db.Close();
    EXPECT_TRUE(FIB_DropDatabase(name, "SYSDBA", s.password, nullptr));
}

TEST(DbServer, AWrongPasswordFailsWithoutShowingIt) {
    Server s;
    if (!ServerFromEnv(s))
        GTEST_SKIP() << "no Firebird server configured";
    const fbserver::ServerLock serverLock;
    dbtest::TheEnv();
    const THBX_DBLocation loc = HBX_ParseDBLocation(s.location + ":" + s.folder, QString());
    TpFIBDatabase db;
    db.DBName = loc.DatabaseName("nothing_here.fdb");
    const QString wrong = QStringLiteral("Wr0ng-") + s.password;
    db.DBParams = QStringList{"user_name=SYSDBA", "password=" + wrong, "lc_ctype=UTF8"};
    EXPECT_FALSE(db.Open());
    EXPECT_FALSE(db.LastError().text.isEmpty());
    EXPECT_FALSE(db.LastError().text.contains(wrong));
}

} // namespace
