// The station's start-up and orderly stop: in-process with simulated time, and the program
// itself in a temporary station folder.

#include "station_fixture.h"
#include "thbx_ldict.h"
#include "thbx_usr.h"
#include "tstacjacore.h"
#include "uMES_DB_CFG.h"
#include "uMES_HBX.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <csignal>

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_station";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the application must outlive every static object of the program.
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

} // namespace

class StationStart : public StationFolder {
protected:
    void SetUp() override {
        app();
        StationFolder::SetUp();
        writeIni();
    }
};

TEST_F(StationStart, StartsInOrderAndStopsWritingTheCache) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    core.FormActivate();
    EXPECT_EQ(core.State(), TStacjaCore::TState::Delaying);
    // The default delay of 2 seconds.
    clock.AdvanceMs(1000);
    core.Timer_opTick();
    EXPECT_EQ(core.State(), TStacjaCore::TState::Delaying);
    clock.AdvanceMs(1000);
    core.Timer_opTick();
    ASSERT_EQ(core.State(), TStacjaCore::TState::Running);
    EXPECT_TRUE(core.can_save_lbase);

    QStringList steps;
    for (const QString& line : core.StartLog())
        steps << line.mid(10); // after "hh:nn:ss >"
    const QStringList expected = {
        "connect SQL ....", "connect SQL OK ", "load config",   "load timeline",
        "load local db",    "load sv data",    "init RS ports", "init email",
        "kEV start",        "start ",          "cGWP",          "SIC",
        "start HTTP"};
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(core.StartLog()[0].startsWith("08:05:32 >"));
    EXPECT_TRUE(slog.lines.join("\n").contains("Start stacji po 00:00:00"));
    EXPECT_TRUE(slog.lines.join("\n").contains("Uruchomienie stacji"));
    // The station started through the MES start-up: its identity, users and phrase lists.
    EXPECT_EQ(QMES_HBX.Role(), TMesProgramRole::Station);
    EXPECT_EQ(HBX.CFG->V.ProgramIDShort, "10.40.1");
    EXPECT_EQ(HBX.USR->Cfg.profil.size(), 5);
    EXPECT_EQ(HBX.USR->Cfg.uprawnienia[16].prefix, "andon");
    EXPECT_EQ(HBX.LD->Count(6), 7);

    core.CloseActions(false);
    EXPECT_EQ(core.State(), TStacjaCore::TState::Stopped);
    EXPECT_EQ(QFileInfo(path(Tstacjatool::kCacheFile)).size(), 1879632);
    EXPECT_TRUE(QFileInfo::exists(path("data_pk.dat")));
    EXPECT_TRUE(slog.lines.first().endsWith("Zamknięcie stacji"));
    EXPECT_TRUE(QFileInfo::exists(path("log_stacji.txt")));
}

TEST_F(StationStart, ClosingDuringTheDelayWritesNoCache) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    core.FormActivate();
    core.CloseActions(false);
    EXPECT_FALSE(core.can_save_lbase);
    EXPECT_FALSE(QFileInfo::exists(path(Tstacjatool::kCacheFile)));
    EXPECT_TRUE(QFileInfo::exists(path("data_pk.dat")));
}

TEST_F(StationStart, ShutdownLogsBeforeTheStopLine) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    core.FormActivate();
    core.SystemShutdown();
    EXPECT_TRUE(core.auto_close);
    ASSERT_GE(slog.lines.size(), 2);
    EXPECT_TRUE(slog.lines[0].endsWith("Zamknięcie stacji"));
    EXPECT_TRUE(slog.lines[1].endsWith("Zamknięcie stacji z powodu zamknięcia systemu"));
}

TEST_F(StationStart, OneStationPerSystemNumber) {
    TStacjaCore first;
    ASSERT_TRUE(first.FormCreate());
    TStacjaCore second;
    EXPECT_FALSE(second.FormCreate());
    EXPECT_EQ(second.State(), TStacjaCore::TState::Terminated);
    EXPECT_EQ(second.ExitCode(), TStacjaCore::kExitSecondInstance);
    EXPECT_EQ(first.uniquestr, QStringLiteral("vintu_mes_station_1"));

    // Another system number runs beside it; the name carries the whole number.
    writeIni("[Config]\nsysno=300\n");
    TStacjaCore other;
    EXPECT_TRUE(other.FormCreate());
    EXPECT_EQ(other.uniquestr, QStringLiteral("vintu_mes_station_300"));
}

struct StatusRuleCase {
    const char* name;
    int machine;
    const char* model; // keys of model 4 after its name
    bool forcedToWork;
};

class StatusRule : public StationStart, public ::testing::WithParamInterface<StatusRuleCase> {
protected:
    void TearDown() override {
        MES_StoreConfigText(StationDb().baza, QString(), QStringLiteral("SYSDBA"), QString(),
                            QByteArray(), nullptr);
        StationStart::TearDown();
    }
};

TEST_P(StatusRule, MachinesWithoutAStatusSourceWork) {
    const StatusRuleCase& c = GetParam();
    // The machine of the case on model 4; every other machine on model 5, whose status comes
    // from input A.
    std::string text = std::string("[M4]\nname=m4\n") + c.model + "[M5]\nname=m5\nstmode=3\n";
    for (int n = 1; n <= kMaxSV; ++n)
        text += "[V" + std::to_string(n) + "]\nuse=1\nmodel=" + (n == c.machine ? "4" : "5") + "\n";
    QString error;
    ASSERT_TRUE(MES_StoreConfigText(StationDb().baza, QString(), QStringLiteral("SYSDBA"),
                                    QString(), QByteArray::fromStdString(text), &error))
        << error.toStdString();
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    ASSERT_TRUE(core.Start_Stacji());
    EXPECT_EQ(SVData[static_cast<size_t>(c.machine)].NrStatus == 6, c.forcedToWork);
    EXPECT_EQ(SVData[1].NrStatus == 6, c.machine == 1 && c.forcedToWork);
    core.CloseActions(false);
}

// The load gives an aggregate status mode 0 and reads no status mode for containers, so both
// always count as working.
INSTANTIATE_TEST_SUITE_P(
    Models, StatusRule,
    ::testing::Values(StatusRuleCase{"StatusModeZero", 1, "stmode=0\n", true},
                      StatusRuleCase{"AggregateWithoutSwitch", 10, "mode=1\nstmodeT1=0\n", true},
                      StatusRuleCase{"AggregateWithSwitch", 10, "mode=1\nstmodeT1=1\n", true},
                      StatusRuleCase{"PlainModelWithInputs", 10, "stmode=3\n", false},
                      StatusRuleCase{"ContainerWithInputs", 10, "mode=2\nstmode=4\n", true},
                      StatusRuleCase{"Machine500Counts", 500, "stmode=0\n", true},
                      StatusRuleCase{"Machine501Never", 501, "stmode=0\n", false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(StationStart, ExceptionIsLoggedAndWarned) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    core.AppException(QStringLiteral("Błąd testowy"), QStringLiteral("Exception"));
    EXPECT_TRUE(slog.lines.first().endsWith("Błąd testowy cn:Exception ECMT:"));
    EXPECT_TRUE(stacja.MERROR.E.exceptions);
    EXPECT_EQ(stacja.MERROR.AsByte() & 1, 1);
    stacja.MERROR.ErrorReset();
    EXPECT_FALSE(stacja.MERROR.E.master_error);
}

// The program itself: a second station of one system number ends at once; SIGTERM stops the
// first in order.
TEST_F(StationStart, ProgramRunsOncePerSystemNumberAndStopsOnSigterm) {
    writeIni("[Config]\r\nstart_delay=1\r\nsysno=7\r\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VINTU_RUNTIME_DIR", runtime.path());
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(STATION_EXE, {"--headless", "--home", home.path()});
    ASSERT_TRUE(first.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains(">start HTTP") && t.elapsed() < 30000 &&
           first.state() == QProcess::Running) {
        first.waitForReadyRead(500);
        out += first.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains(">start HTTP")) << out.constData();
    EXPECT_LT(out.indexOf(">connect SQL ...."), out.indexOf(">load local db"));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(STATION_EXE, {"--headless", "--home", home.path()});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), TStacjaCore::kExitSecondInstance);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(QFileInfo(path(Tstacjatool::kCacheFile)).size(), 1879632);
    EXPECT_TRUE(QFileInfo::exists(path("data_pk.dat")));
}

TEST_F(StationStart, ProgramRefusesAFolderItCannotCreate) {
    write("blocked", "x");
    QProcess p;
    p.start(STATION_EXE, {"--headless", "--home", path("blocked") + "/station"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), TStacjaCore::kExitFolder);
    EXPECT_TRUE(p.readAllStandardError().contains("cannot create the station folder"));
}

TEST_F(StationStart, MissingDatabaseEndsTheStartWithoutTouchingTheCache) {
    write("serwer.ini", "[sql]\r\nbaza=" + path("nodb").toUtf8() + "/\r\n");
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    EXPECT_FALSE(core.Start_Stacji());
    EXPECT_EQ(core.State(), TStacjaCore::TState::Terminated);
    EXPECT_EQ(core.ExitCode(), TStacjaCore::kExitDatabase);
    EXPECT_FALSE(core.can_save_lbase);
    EXPECT_FALSE(dialog->shown.isEmpty()); // the connection error was shown
    core.CloseActions(false);
    EXPECT_FALSE(QFileInfo::exists(path(Tstacjatool::kCacheFile)));
}
