// The standard client program itself: one instance per session (a second one ends at once)
// and a stop signal closes it while the start-up waits on a plant folder without a database.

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

TEST(StdProgram, AnUnknownOptionIsRefused) {
    QTemporaryDir home;
    QProcess p;
    Prepare(p, home);
    p.start(QStringLiteral(VINTU_CLIENT_STD), {QStringLiteral("--bogus")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 2);
}

} // namespace
