// The full-HD client program itself: a stop signal closes it, also while a modal window waits
// (here the lost-connection window of a plant folder without a database).

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(ClientProgram, AStopSignalClosesItWhileTheLostConnectionWindowWaits) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VINTU_RUNTIME_DIR"), home.path());
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral(VINTU_CLIENT), {QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(client.waitForStarted(10000));
    // Long enough for the start-up to try the database, so its client library is loaded and
    // would take the signal for itself.
    EXPECT_FALSE(client.waitForFinished(3000)) << client.readAll().toStdString();
    ::kill(pid_t(client.processId()), SIGTERM);
    ASSERT_TRUE(client.waitForFinished(20000)) << "the client ignored SIGTERM";
    // Its own exit, not the signal's: 0, or 1 when the start-up ends for the missing database.
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << client.readAll().toStdString();
}

} // namespace
