// The database tool as an operator runs it: where it takes the SYSDBA password from, and the
// in-place upgrade of an older plant.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include "test_db_fixture.h"

namespace {

// Outcome of one tool run. The exit code starts at -1, which differs from the 0 and 2 the tests
// expect, so a tool that could not be started fails the first check on it.
struct MkdbRun {
    int exitCode = -1;
    QByteArray err;
    QByteArray out;
};

// Runs the tool in a process of its own, feeds it the given bytes as standard input and collects
// both output streams. If the process does not start within 30 seconds the untouched default
// result goes back.
MkdbRun RunMkdb(const QStringList& args, const QByteArray& input) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A password set in the environment of whoever runs the tests must not reach the tool;
    // otherwise a run could succeed for a reason the test does not show.
    env.remove(QStringLiteral("VINTU_DB_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MKDB_EXE), args);
    MkdbRun r;
    if (!p.waitForStarted(30000))
        return r;
    p.write(input);
    // Closing the channel gives the tool an end of file, so a read from standard input ends
    // instead of waiting. With empty input that end comes at once.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    // An exit code means something only after a normal exit, so a crash is reported as -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = p.readAllStandardError();
    r.out = p.readAllStandardOutput();
    return r;
}

} // namespace

TEST(Mkdb, PasswordOnTheCommandLineIsRefused) {
    QTemporaryDir dir;
    // Both spellings have to be caught: the value as an argument of its own and the value joined
    // with an equals sign.
    for (const QStringList& pw :
         {QStringList{"--sysdba-password", "s3cret"}, QStringList{"--sysdba-password=s3cret"}}) {
        const MkdbRun r = RunMkdb(QStringList{"--folder", dir.path()} + pw, {});
        EXPECT_EQ(r.exitCode, 2) << r.err.constData();
        // The refusal has to name both accepted ways, the environment variable and the standard
        // input switch, so the operator knows what to use instead.
        EXPECT_TRUE(r.err.contains("VINTU_DB_PASSWORD")) << r.err.constData();
        EXPECT_TRUE(r.err.contains("--sysdba-password-stdin")) << r.err.constData();
        // The message must not echo the password, since error output easily ends up in logs.
        EXPECT_FALSE(r.err.contains("s3cret"));
    }
    // An empty folder after both refusals shows that the arguments are judged before a database
    // file is created.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(Mkdb, PasswordFromStandardInput) {
    QTemporaryDir dir;
    // The second input line stands for whatever may follow the password; the run has to succeed
    // with it there.
    const MkdbRun r =
        RunMkdb({"--folder", dir.path(), "--sysdba-password-stdin"}, "masterkey\nnot read\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("vintu_mes.fdb"))));
}

// A demo plant's mail: list 1 holds the address and every machine's local mail switch is on.
TEST(Mkdb, MailListAndLocalMailSwitches) {
    QTemporaryDir dir;
    const MkdbRun r =
        RunMkdb({"--folder", dir.path(), "--mail-list", "kierownik@zaklad-demo.invalid"}, {});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    dbtest::Conn c(dir.filePath(QStringLiteral("vintu_mes.fdb")));
    ASSERT_TRUE(c.Exec(QStringLiteral("select mlist1 from cfg_ml where id = 1")));
    c.q.First();
    EXPECT_EQ(c.q.Fields(0).AsString(), QStringLiteral("kierownik@zaklad-demo.invalid"));
    ASSERT_TRUE(c.Exec(QStringLiteral("select count(*) from sv_cfg where e_mail = 0")));
    c.q.First();
    EXPECT_EQ(c.q.Fields(0).AsInteger(), 0);
    // The count of zeros above would also pass on an empty table. These 512 rows prove the
    // machines exist, and a null switch would be missing from this number.
    ASSERT_TRUE(c.Exec(QStringLiteral("select count(*) from sv_cfg where e_mail = 1")));
    c.q.First();
    EXPECT_EQ(c.q.Fields(0).AsInteger(), 512);
}

// A plant made by the version-13 scripts is upgraded in place; run again, the tool says there
// is nothing to do; both runs recompute the index statistics. Creating and upgrading in one run is
// refused.
TEST(Mkdb, UpgradeInPlaceThenNothingToDo) {
    dbtest::TheEnv();
    QTemporaryDir dir;
    for (THBX_Schema s : {THBX_Schema::Main, THBX_Schema::Station, THBX_Schema::Foto}) {
        // The script is found by the base name of the database file: vintu_mes.fdb is built from
        // schema13/vintu_mes.sql.
        QFile f(QStringLiteral(VINTU_FIXTURES_DIR "/schema13/") +
                QFileInfo(HBX_SchemaFileName(s)).completeBaseName() + QStringLiteral(".sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        QString error;
        ASSERT_TRUE(THBX_DBTool::CreateDatabaseWithSchema(dir.filePath(HBX_SchemaFileName(s)),
                                                          "SYSDBA", QString(),
                                                          QString::fromUtf8(f.readAll()), &error))
            << error.toStdString();
    }
    // Indices an administrator made under quoted names: lower-case, with a blank, with a quote.
    {
        // The inner block closes this connection before the tool opens the same file for its
        // upgrade.
        dbtest::Conn c(dir.filePath(QStringLiteral("vintu_mes.fdb")));
        // Firebird folds unquoted names to upper case, so a statement built from a bare idx_low
        // would look for IDX_LOW. The doubled quote in the third name stands for one quote
        // character inside it.
        for (const char* sql : {"create index \"idx_low\" on sv_bdata (tshift)",
                                "create index \"odd name\" on sv_bdata (sv)",
                                "create index \"q\"\"uote\" on sv_bdata (tend)"})
            ASSERT_TRUE(c.Exec(QString::fromLatin1(sql))) << sql;
    }
    const MkdbRun first = RunMkdb({"--upgrade", "--folder", dir.path()}, {});
    ASSERT_EQ(first.exitCode, 0) << first.err.constData() << first.out.constData();
    EXPECT_TRUE(first.out.contains("upgraded from schema 13 to 14")) << first.out.constData();
    const MkdbRun second = RunMkdb({"--upgrade", "--folder", dir.path()}, {});
    ASSERT_EQ(second.exitCode, 0) << second.err.constData();
    EXPECT_TRUE(second.out.contains("already have schema 14, nothing changed"))
        << second.out.constData();
    // Every run renews the index statistics the plans are made with, of every active index.
    dbtest::Conn c(dir.filePath(QStringLiteral("vintu_mes.fdb")));
    // A null flag counts as 0 here, so user indices with no inactive mark are included, the three
    // quoted ones among them.
    ASSERT_TRUE(c.Exec(QStringLiteral("select count(*) from rdb$indices where "
                                      "coalesce(rdb$system_flag, 0) = 0 and "
                                      "coalesce(rdb$index_inactive, 0) = 0")));
    // The count is taken after both runs, and the first run must report it too, so its figure has
    // to match the indices of the upgraded schema.
    const QString done = QStringLiteral("vintu_mkdb: vintu_mes.fdb: statistics of %1 indices "
                                        "recomputed\n")
                             .arg(c.q.Fields(0).AsInteger());
    for (const MkdbRun* run : {&first, &second}) {
        EXPECT_TRUE(QString::fromUtf8(run->out).contains(done)) << run->out.constData();
        EXPECT_FALSE(run->out.contains("not recomputed")) << run->out.constData();
    }
    ASSERT_TRUE(c.Exec(QStringLiteral("select db_nr from cfg_ver where id = 1")));
    EXPECT_EQ(c.q.Fields(0).AsInteger(), 14);
    // Exit code 2 is the same answer the refused password option gets.
    EXPECT_EQ(RunMkdb({"--upgrade", "--folder", dir.path(), "--config", "x.ini"}, {}).exitCode, 2);
}
