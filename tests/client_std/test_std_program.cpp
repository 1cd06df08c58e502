// The standard client program itself: one instance per session (a second one ends at once,
// an unsafe runtime folder is named) and a stop signal closes it while the start-up waits on a
// plant folder without a database.

#include "uHBX_CORE.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

void Prepare(QProcess& p, const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VINTU_RUNTIME_DIR"), home.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
}

TEST(StdProgram, ASecondInstanceEndsAndAStopSignalClosesTheFirst) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess first;
    Prepare(first, home);
    first.start(QStringLiteral(VINTU_CLIENT_STD), {QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Long enough for the start-up to hold the instance lock and wait on the database.
    EXPECT_FALSE(first.waitForFinished(3000)) << first.readAll().toStdString();
    QProcess second;
    Prepare(second, home);
    second.start(QStringLiteral(VINTU_CLIENT_STD), {QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAll().contains("the client already runs"));
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000)) << "the client ignored SIGTERM";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << first.readAll().toStdString();
}

// A runtime folder others may write to is no sign of a second client: the program names the
// folder and why, and ends with the runtime folder's exit code.
TEST(StdProgram, AnUnsafeRuntimeFolderIsNamedNotTakenForASecondInstance) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString run = home.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkdir(run));
    ASSERT_TRUE(QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::WriteGroup | QFileDevice::ExeGroup));
    QProcess p;
    Prepare(p, home);
    QProcessEnvironment env = p.processEnvironment();
    env.insert(QStringLiteral("VINTU_RUNTIME_DIR"), run);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VINTU_CLIENT_STD), {QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString out = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitCode(), THBXCore::kExitRuntimeFolder) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("the client's lock cannot be taken: ") + run +
                             QStringLiteral(" may be written by other users (mode 0770)")))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("already runs"))) << out.toStdString();
}

TEST(StdProgram, AnUnknownOptionIsRefused) {
    QTemporaryDir home;
    QProcess p;
    Prepare(p, home);
    p.start(QStringLiteral(VINTU_CLIENT_STD), {QStringLiteral("--bogus")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 2);
}

} // namespace
