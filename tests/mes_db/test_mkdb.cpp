// The database tool as an operator runs it: where it takes the SYSDBA password from.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct MkdbRun {
    int exitCode = -1;
    QByteArray err;
};

MkdbRun RunMkdb(const QStringList& args, const QByteArray& input) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VINTU_DB_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MKDB_EXE), args);
    MkdbRun r;
    if (!p.waitForStarted(30000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

TEST(Mkdb, PasswordOnTheCommandLineIsRefused) {
    QTemporaryDir dir;
    for (const QStringList& pw :
         {QStringList{"--sysdba-password", "s3cret"}, QStringList{"--sysdba-password=s3cret"}}) {
        const MkdbRun r = RunMkdb(QStringList{"--folder", dir.path()} + pw, {});
        EXPECT_EQ(r.exitCode, 2) << r.err.constData();
        EXPECT_TRUE(r.err.contains("VINTU_DB_PASSWORD")) << r.err.constData();
        EXPECT_TRUE(r.err.contains("--sysdba-password-stdin")) << r.err.constData();
        EXPECT_FALSE(r.err.contains("s3cret"));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(Mkdb, PasswordFromStandardInput) {
    QTemporaryDir dir;
    const MkdbRun r =
        RunMkdb({"--folder", dir.path(), "--sysdba-password-stdin"}, "masterkey\nnot read\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("vintu_mes.fdb"))));
}
