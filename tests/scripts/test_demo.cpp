// scripts/demo with a display: the station and both clients work in the plant folder, and a
// client that ends leaves no zombie behind, for the station the script becomes never reaps a
// child. The script runs from a copy of the source tree whose installing and building steps are
// stand-ins, against a build folder of stand-in programs: the station's records itself and then
// waits as a program that reaps nothing, each client's records itself and ends.

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <gtest/gtest.h>

namespace {

void WriteScript(const QString& path, const QByteArray& body) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + body);
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// What a stand-in wrote of itself: its pid, its parent's pid, its working folder and its
// arguments, one a line; empty until the stand-in has run.
QStringList Record(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The fields of /proc/PID/stat after the program's name: the state first, then the parent.
QStringList ProcStat(const QString& pid) {
    QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString stat = QString::fromLatin1(f.readAll());
    return stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
}

// The processes, zombies too, whose parent is pid.
QStringList ChildrenOf(const QString& pid) {
    QStringList out;
    for (const QString& p : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QStringList stat = ProcStat(p);
        if (stat.size() > 1 && stat[1] == pid)
            out << p + QLatin1Char(' ') + stat[0];
    }
    return out;
}

template <typename Pred> bool WaitFor(Pred done) {
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

TEST(Demo, TheProgramsWorkInThePlantFolderAndAnEndedClientLeavesNoZombie) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const QString src = root + QStringLiteral("/src");
    const QString script = src + QStringLiteral("/scripts/demo");
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/scripts")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_SCRIPT), script));
    for (const char* step : {"install-deps", "build"})
        WriteScript(src + QStringLiteral("/scripts/") + QLatin1String(step), "exit 0\n");

    const QString build = root + QStringLiteral("/build");
    const QString out = root + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(out));
    const QByteArray record =
        "printf '%s\\n' \"$$\" \"$PPID\" \"$(pwd -P)\" \"$@\" > \"$DEMO_OUT/$NAME.part\"\n"
        "mv \"$DEMO_OUT/$NAME.part\" \"$DEMO_OUT/$NAME\"\n";
    WriteScript(build + QStringLiteral("/apps/Vintu_OEE_MES_Stacja/Vintu_OEE_MES_Stacja"),
                "NAME=station\n" + record + "exec sleep 600\n");
    for (const char* client : {"Vintu_OEE_MES_Client_fhd", "Vintu_OEE_MES_Client"})
        WriteScript(build + QStringLiteral("/apps/") + QLatin1String(client) + QLatin1Char('/') +
                        QLatin1String(client),
                    QByteArray("NAME=") + client + "\n" + record);

    const QString plant = root + QStringLiteral("/plant");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VINTU_BUILD_DIR"), build);
    env.insert(QStringLiteral("VINTU_DEMO_DIR"), plant);
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":vintu-test"));
    env.insert(QStringLiteral("DEMO_OUT"), out);
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setWorkingDirectory(root);
    demo.start(QStringLiteral("bash"), {script});
    ASSERT_TRUE(demo.waitForStarted(10000));
    struct TStop {
        QProcess& p;
        ~TStop() {
            p.kill();
            p.waitForFinished(10000);
        }
    } stop{demo};

    const QString station = QString::number(demo.processId());
    QStringList seen;
    for (const char* name : {"station", "Vintu_OEE_MES_Client_fhd", "Vintu_OEE_MES_Client"}) {
        SCOPED_TRACE(name);
        const QString file = out + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(file); }))
            << demo.readAllStandardError().constData();
        const QStringList r = Record(file);
        ASSERT_GE(r.size(), 3);
        EXPECT_EQ(r[2], plant);
        if (QLatin1String(name) == QLatin1String("station")) {
            // The script's shell became the station.
            EXPECT_EQ(r[0], station);
            EXPECT_EQ(r.mid(3), (QStringList{QStringLiteral("--home"), plant}));
            continue;
        }
        EXPECT_EQ(r.mid(3), (QStringList{QStringLiteral("--home"), plant}));
        EXPECT_NE(r[1], station);
        seen << r[0];
    }
    ASSERT_EQ(seen.size(), 2);
    // Each client ended; none is held as a zombie of the station.
    for (const QString& client : seen)
        EXPECT_TRUE(WaitFor([&] {
            const QStringList stat = ProcStat(client);
            return stat.isEmpty() || stat[0] == QLatin1String("Z");
        }));
    EXPECT_EQ(ChildrenOf(station), QStringList());
    EXPECT_EQ(ProcStat(station).value(0), QStringLiteral("S")); // the station still runs
}
