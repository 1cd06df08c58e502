// The station's start-up and orderly stop: in-process with simulated time, and the program
// itself in a temporary station folder.

#include "concentrator.h"
#include "fake_smtp.h"
#include "platform/inifile.h"
#include "platform/tdatetime.h"
#include "station_fixture.h"
#include "test_common.h"
#include "thbx_ldict.h"
#include "thbx_usr.h"
#include "tstacjacore.h"
#include "tsvdatacrr.h"
#include "uHBXL_FIB.h"
#include "uMES_DB_CFG.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uMES_Shift.h"
#include "uS_Script.h"
#include "uS_TOOL.h"
#include "uServerHTTP.h"
#include "uServerTCP.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <algorithm>
#include <csignal>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs one statement on the station's main database in its own transaction; with first, the
// first column of the first row (-1 without rows). False when it cannot.
bool OnStationDb(const QString& sql, const QVariantList& values, int64_t* first = nullptr) {
    TpFIBDatabase db;
    db.Name = QStringLiteral("test");
    db.DBName = StationDb().baza + QStringLiteral("vintu_mes.fdb");
    db.DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                              QStringLiteral("lc_ctype=UTF8")};
    if (!db.Open())
        return false;
    TpFIBTransaction tr(&db);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    if (!tr.StartTransaction())
        return false;
    q.SQL = QStringList{sql};
    for (int k = 0; k < values.size(); ++k)
        q.Params(k).SetValue(values[k]);
    if (!q.ExecQuery()) {
        tr.Rollback();
        return false;
    }
    if (first) {
        *first = -1;
        if (q.RecordCount() > 0) {
            q.First();
            *first = q.Fields(0).AsInt64();
        }
    }
    return tr.Commit();
}

// Puts a control script into the station's master configuration; false when it cannot.
bool SetControlScript(const QString& text, int use) {
    return OnStationDb(QStringLiteral("update CFG_CFG set script = ?, script_use = ? where id = 1"),
                       {text.toUtf8(), use});
}

// The station program in a station folder. While it is waited for, a concentrator on pty
// answers every poll with a frame, so the link's thread is busy whenever the stop comes.
class TStationProgram {
public:
    TStationProgram(const QString& home, const QString& runtime, const Pty* pty = nullptr)
        : home_(home), pty_(pty) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VINTU_RUNTIME_DIR", runtime);
        p.setProcessEnvironment(env);
    }
    bool Start() {
        out.clear();
        p.start(STATION_EXE, {"--headless", "--home", home_});
        return p.waitForStarted(10000);
    }
    // Reads the start-up log until it shows ">" + step; false when the program ended first.
    bool WaitFor(const QByteArray& step) {
        QElapsedTimer t;
        t.start();
        while (!out.contains(">" + step) && t.elapsed() < 30000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(20);
            out += p.readAllStandardOutput();
            Answer();
        }
        return out.contains(">" + step);
    }
    // Sends sig and waits for the end; true when the program ended by itself with code 0.
    bool Stop(int sig) {
        ::kill(static_cast<pid_t>(p.processId()), sig);
        QElapsedTimer t;
        t.start();
        while (!p.waitForFinished(20) && t.elapsed() < 20000) {
            out += p.readAllStandardOutput();
            Answer();
        }
        out += p.readAllStandardOutput();
        return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }
    std::string Outcome() {
        return "exit status " + std::to_string(int(p.exitStatus())) + ", code " +
               std::to_string(p.exitCode()) + "\n" + out.toStdString() +
               p.readAllStandardError().toStdString();
    }

    QProcess p;
    QByteArray out;

private:
    void Answer() {
        if (!pty_)
            return;
        const Bytes frame = Frame(Inputs{});
        for (size_t n = pty_->read(0).size(); n > 0; --n)
            pty_->write(frame);
    }
    QString home_;
    const Pty* pty_;
};

// The bits of a signal mask line of /proc/PID/task/TID/status ("SigBlk:\t0000000000004002").
uint64_t MaskOf(const QByteArray& status, const QByteArray& field) {
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(field + ":"))
            return line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16);
    return 0;
}

} // namespace

class StationStart : public StationFolder {
protected:
    void SetUp() override {
        TestCoreApp();
        StationFolder::SetUp();
        writeIni();
    }
    // Running with this base port in the stored master configuration.
    void StartOnBasePort(TStacjaCore& core, int base) {
        const QByteArray cfg = "[gbl]\r\ntcp=" + QByteArray::number(base) + "\r\n";
        QString error;
        ASSERT_TRUE(MES_StoreConfigText(StationDb().baza, QString(), QStringLiteral("SYSDBA"),
                                        QString(), cfg, &error))
            << error.toStdString();
        StartRunning(core);
    }
};

TEST_F(StationStart, ATakenTcpPortIsLogged) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    TStacjaCore core;
    StartOnBasePort(core, holder.serverPort());
    core.CloseActions(false);
    QString error;
    ASSERT_TRUE(StoreStationConfig(QByteArray(), &error)) << error.toStdString();
    EXPECT_TRUE(slog.lines.join("\n").contains(
        QStringLiteral("tcp: the ports %1,%2,%3 could not all be opened")
            .arg(holder.serverPort())
            .arg(holder.serverPort() + 1)
            .arg(holder.serverPort() + 2)));
}

// The command port held by another program (another plant's station with the same base
// port): the station says it carries out no command, and sends none of its own there.
TEST_F(StationStart, ATakenCommandPortIsLoggedAndGetsNoCommandOfThisStation) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    TStacjaCore core;
    StartOnBasePort(core, holder.serverPort() - 1);
    EXPECT_FALSE(TCPServer.CommandPortOwned());
    EXPECT_FALSE(
        TCPServer.call_command_with_comment(1, 30001, TTCPServer::cmdAndon, 3, {}, 555, 0, 0));
    core.CloseActions(false);
    QString error;
    ASSERT_TRUE(StoreStationConfig(QByteArray(), &error)) << error.toStdString();
    EXPECT_FALSE(holder.hasPendingConnections());
    bool timedOut = false;
    EXPECT_FALSE(holder.waitForNewConnection(0, &timedOut));
    EXPECT_TRUE(slog.lines.join("\n").contains(
        QStringLiteral("tcp: without its command port %1 the station carries out no command")
            .arg(holder.serverPort())))
        << slog.lines.join("\n").toStdString();
}

TEST_F(StationStart, ATakenHttpPortIsLogged) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    writeIni("[http]\r\nport=" + QByteArray::number(holder.serverPort()) + "\r\n");
    TStacjaCore core;
    StartRunning(core);
    EXPECT_FALSE(ServerHTTP.active.load());
    core.CloseActions(false);
    const QString log = slog.lines.join("\n");
    EXPECT_TRUE(
        log.contains(QStringLiteral("http: port %1 cannot be opened (").arg(holder.serverPort())))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("); the station runs without HTTP")))
        << log.toStdString();
}

// Another tool holds the main database, as an engine of its own opens a file: exclusively. The
// station says so in its log, with its window as without, and ends with the database's exit
// code: without windows at once; with its window, when SIGTERM comes while the box is open.
TEST_F(StationStart, AHeldDatabaseIsLoggedAndEndsTheStationWithOrWithoutItsWindow) {
    const QString file = HoldDatabase();
    ASSERT_FALSE(file.isEmpty());
    // The station log's line that names the database, without its time.
    const auto lineNaming = [&]() -> QString {
        QFile f(path("log_stacji.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        for (const QString& l : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")))
            if (l.contains(file))
                return l.mid(l.indexOf(QStringLiteral(" > ")) + 3);
        return {};
    };
    struct Mode {
        const char* name;
        bool headless;
    };
    QStringList lines;
    for (const Mode& m : {Mode{"without windows", true}, Mode{"with its window", false}}) {
        SCOPED_TRACE(m.name);
        QFile::remove(path("log_stacji.txt"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VINTU_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        QStringList args{"--home", home.path()};
        if (m.headless)
            args.prepend("--headless");
        p.start(STATION_EXE, args);
        ASSERT_TRUE(p.waitForStarted(10000));
        QString line;
        QElapsedTimer t;
        t.start();
        while (line.isEmpty() && t.elapsed() < 30000) {
            if (!p.waitForFinished(50))
                QThread::msleep(20);
            line = lineNaming();
        }
        ASSERT_FALSE(line.isEmpty()) << p.readAllStandardError().toStdString();
        lines << line;
        if (!m.headless) {
            EXPECT_EQ(p.state(), QProcess::Running) << "the box waits for its OK";
            QElapsedTimer stop;
            stop.start();
            ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
            ASSERT_TRUE(p.waitForFinished(10000));
            EXPECT_LT(stop.elapsed(), 5000);
        }
        ASSERT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), TStacjaCore::kExitDatabase)
            << p.readAllStandardError().toStdString();
    }
    // The database, the error and the ini file, the same in both; only the database driver's
    // own words before the engine's error are in the language of Qt's texts, Polish with
    // windows where Qt's translation is installed ("Błąd otwierania bazy danych: ").
    ASSERT_EQ(lines.size(), 2);
    std::vector<QStringList> parts;
    for (const QString& l : lines) {
        parts.push_back(l.split(QStringLiteral(" | ")));
        ASSERT_EQ(parts.back().size(), 3) << l.toStdString();
    }
    EXPECT_EQ(parts[0][0], file);
    EXPECT_EQ(parts[1][0], file);
    EXPECT_EQ(parts[0][2], path("serwer.ini"));
    EXPECT_EQ(parts[1][2], path("serwer.ini"));
    const QString engine = QStringLiteral("I/O error during \"lock\" operation for file \"") +
                           file +
                           QStringLiteral("\" - Database already opened with engine instance, "
                                          "incompatible with current");
    EXPECT_EQ(parts[0][1], QStringLiteral("Error opening database: ") + engine);
    EXPECT_TRUE(parts[1][1] == QStringLiteral("Błąd otwierania bazy danych: ") + engine ||
                parts[1][1] == parts[0][1])
        << parts[1][1].toStdString();
}

// Which held database stops the station: the main one and the picture base, which the start
// opens; not the station's own, which keeps only the stored trend and is opened at each load
// and store of it.
TEST_F(StationStart, OnlyTheMainAndThePictureDatabasesHeldStopTheStart) {
    const struct {
        const char* name;
        bool stops;
    } cases[] = {{"vintu_mes.fdb", true}, {"foto_base.fdb", true}, {"vintu_station.fdb", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = HoldDatabase(QLatin1String(c.name));
        ASSERT_FALSE(file.isEmpty());
        TStationProgram station(home.path(), runtime.path());
        ASSERT_TRUE(station.Start());
        if (c.stops) {
            ASSERT_TRUE(station.p.waitForFinished(30000));
            EXPECT_EQ(station.p.exitCode(), TStacjaCore::kExitDatabase);
            EXPECT_TRUE(QString::fromUtf8(station.p.readAllStandardError()).contains(file));
        } else {
            EXPECT_TRUE(station.WaitFor("start HTTP")) << station.Outcome();
            EXPECT_TRUE(station.Stop(SIGTERM)) << station.Outcome();
        }
    }
}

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
    // Its TCP ports were chosen by the system: none was taken by another test program.
    EXPECT_FALSE(slog.lines.join("\n").contains("could not all be opened"));
    EXPECT_GT(TCPServer.port_data, 0);
    EXPECT_NE(TCPServer.port_data, 7500);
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

TEST_F(StationStart, AnHttpReloadRequestReloadsTheConfigurationAtTheNextTick) {
    TStacjaCore core;
    StartRunning(core);
    if (HasFatalFailure())
        return;
    const auto reloads = [] {
        return slog.Lines().filter(QStringLiteral("Ponowny odczyt konfiguracji")).size();
    };
    const qsizetype before = reloads();
    core.OnTimer200();
    EXPECT_EQ(reloads(), before);
    // The HTTP worker only raises the flag; the timer does the reload on the main thread.
    stacja.flag_http_reload = true;
    core.OnTimer200();
    EXPECT_FALSE(stacja.flag_http_reload);
    EXPECT_EQ(reloads(), before + 1);
    core.OnTimer200();
    EXPECT_EQ(reloads(), before + 1);
    core.CloseActions(false);
}

TEST_F(StationStart, TheBoardsRoutesAnswerOverHttpAndRefuseBadMachineNumbers) {
    TStacjaCore core;
    StartRunning(core);
    if (HasFatalFailure())
        return;
    ASSERT_GT(ServerHTTP.BoundPort(), 0);
    struct Case {
        const char* name;
        std::string path;
        int status;
    };
    const auto q = [](const std::string& json) {
        return "?" + httplib::detail::encode_query_param(json);
    };
    const Case cases[] = {
        {"no parameter", "/x/mes_get_hpb", 400},
        {"missing machine", "/x/mes_get_hpb" + q("{}"), 400},
        {"machine 0", "/x/mes_get_hpb" + q("{\"q0\":0}"), 400},
        {"machine 501", "/x/mes_get_hpb" + q("{\"q0\":501}"), 400},
        {"machine as text", "/x/mes_get_hpb" + q("{\"q0\":\"7\"}"), 400},
        {"machine 1", "/x/mes_get_hpb" + q("{\"q0\":1}"), 200},
        {"machine 500", "/x/mes_get_hpb" + q("{\"q0\":500}"), 200},
        {"lock flag", "/x/mes_get_pbh_lock", 200},
    };
    httplib::Client c("127.0.0.1", ServerHTTP.BoundPort());
    c.set_read_timeout(30, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const httplib::Result r = c.Get(k.path.c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.status);
        if (k.status == 200) {
            EXPECT_TRUE(nlohmann::json::parse(r->body, nullptr, false).contains("r0"));
        }
    }
    core.CloseActions(false);
}

TEST_F(StationStart, TheOrderlyStopWritesTheEventsStillQueued) {
    TStacjaCore core;
    StartRunning(core);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(OnStationDb(QStringLiteral("delete from sv_ev where mode in (21, 22)"), {}));
    // Queued in the last second before the stop: no timer tick writes them.
    ASSERT_TRUE(KolejkaEV.Add(1, 21, 4711));
    ASSERT_TRUE(KolejkaEV.Add(2, 22, 4712));
    core.CloseActions(false);
    EXPECT_EQ(KolejkaEV.Count(), 0);
    int64_t n = 0;
    ASSERT_TRUE(OnStationDb(
        QStringLiteral(
            "select count(*) from sv_ev where mode in (21, 22) and par1 in (4711, 4712)"),
        {}, &n));
    EXPECT_EQ(n, 2);
}

TEST_F(StationStart, AShiftChangeRollsTheRangesStoresTheShiftAndSavesTheCache) {
    TStacjaCore core;
    StartRunning(core);
    if (HasFatalFailure())
        return;
    core.OnTimer200();
    const int32_t before = mes_shift.is_shift();
    const int32_t next = before % mes_shift.def.ile_zmian + 1;
    // The engine thread reads the number of machines: the configuration read at the start
    // covers machine 2, and nothing changes it while the engine runs.
    ASSERT_GE(masterCFG.max_sv, 2);
    SVData[2].ct[1].status_times[6] = 1234; // this shift
    SVData[2].ct[1].dt_d[0] = 56;
    ASSERT_TRUE(QFile::remove(path(Tstacjatool::kCacheFile)) ||
                !QFileInfo::exists(path(Tstacjatool::kCacheFile)));
    // Ten seconds into the next shift.
    const TDateTime now = clock.Now();
    int y = 0, mo = 0, d = 0;
    plat::DecodeDate(now, y, mo, d);
    const TDateTime start = mes_shift.shift_start_dt(y, mo, d, next, false);
    ASSERT_GT(start, now);
    clock.Set(start + 10.0 / 86400.0);
    core.OnTimer200();
    EXPECT_EQ(mes_shift.is_shift(), next);
    EXPECT_FALSE(mes_shift.flag_shift_change);
    EXPECT_EQ(SVData[2].ct[3].status_times[6], 1234); // the previous shift
    EXPECT_DOUBLE_EQ(SVData[2].ct[3].dt_d[0], 56);
    EXPECT_EQ(SVData[2].ct[1].status_times[6], 0);
    EXPECT_DOUBLE_EQ(SVData[2].ct[1].dt_d[0], 0);
    TIniFile state(path(TMes_shift::kStateFile));
    EXPECT_EQ(state.ReadInteger(QStringLiteral("ZR"), QStringLiteral("oldzm"), 0), next);
    // The cache is written on a thread of its own.
    EXPECT_TRUE(stacja.WaitCacheSaved(20000));
    EXPECT_TRUE(QFileInfo::exists(path(Tstacjatool::kCacheFile)));
    core.CloseActions(false);
}

TEST_F(StationStart, TheRefreshTimerBringsTheLiveRecordIntoTheRuntimeModel) {
    // Machine 2 in use from the start: the engine thread reads the machines' configuration.
    QString error;
    ASSERT_TRUE(StoreStationConfig("[V2]\nuse=1\nmodel=1\n", &error)) << error.toStdString();
    // Whatever happens, the other tests find the configuration without it.
    struct TRestore {
        ~TRestore() { StoreStationConfig(QByteArray()); }
    } restore;
    TStacjaCore core;
    StartRunning(core);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(cfg_sv[2].use);
    {
        std::lock_guard<std::mutex> g(SVData_Lock(2));
        SvStore(SVData[2].ct[1].status_times[6], 3000);
        SvStore(SVData[2].ct[1].status_times[0], 600);
    }
    {
        TSVDataCrrWriteLock lock;
        SVDataCrr[2].Task.id = 77;
        SVDataCrr[2].Task.nazwa = QStringLiteral("Z77");
    }
    core.OnTimer990();
    {
        TSVAReadLock lock;
        // The engine's own second may have been counted meanwhile.
        EXPECT_NEAR(double(SVA[2].CT[1].ST.suma), 3600, 2);
        EXPECT_EQ(SVA[2].Task.p.id, 77);
        EXPECT_EQ(SVA[2].Task.p.nazwa, QStringLiteral("Z77"));
        EXPECT_TRUE(SVA[2].sv_data_ready);
    }
    core.CloseActions(false);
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

TEST_F(StationStart, StopAskedDuringTheStartUpWaitsForItsEnd) {
    {
        TStacjaCore core;
        ASSERT_TRUE(core.FormCreate());
        QStringList logAtStop;
        int stops = 0;
        QObject::connect(&core, &TStacjaCore::stopped, [&] {
            ++stops;
            logAtStop = core.StartLog();
        });
        QObject::connect(&core, &TStacjaCore::startLogLine, [&](const QString& line) {
            if (line.endsWith(">connect SQL ...."))
                core.RequestShutdown();
        });
        EXPECT_TRUE(core.Start_Stacji());
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(core.State(), TStacjaCore::TState::Stopped);
        EXPECT_TRUE(core.auto_close);
        ASSERT_FALSE(logAtStop.isEmpty());
        EXPECT_TRUE(logAtStop.last().endsWith(">start HTTP"));
        EXPECT_EQ(QFileInfo(path(Tstacjatool::kCacheFile)).size(), 1879632);
    }
    QFile::remove(path(Tstacjatool::kCacheFile));
    // Outside the start-up the stop runs at once.
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    core.FormActivate();
    int stops = 0;
    QObject::connect(&core, &TStacjaCore::stopped, [&] { ++stops; });
    core.RequestShutdown();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(core.State(), TStacjaCore::TState::Stopped);
    EXPECT_FALSE(QFileInfo::exists(path(Tstacjatool::kCacheFile)));
}

TEST_F(StationStart, OneStationPerSystemNumber) {
    TStacjaCore first;
    ASSERT_TRUE(first.FormCreate());
    TStacjaCore second;
    EXPECT_FALSE(second.FormCreate());
    EXPECT_EQ(second.State(), TStacjaCore::TState::Terminated);
    EXPECT_EQ(second.ExitCode(), TStacjaCore::kExitSecondInstance);
    // The refusal says where the number came from: here no sysno, so the default.
    EXPECT_EQ(second.Refusal(), QStringLiteral("a station of this system number already runs: "
                                               "number 1, the default, for ") +
                                    path("serwer.ini") + QStringLiteral(" has no [Config] sysno"));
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
        StoreStationConfig(QByteArray());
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
    ASSERT_TRUE(StoreStationConfig(QByteArray::fromStdString(text), &error)) << error.toStdString();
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

// A concentrator that stops answering: its time-out is logged and warned once with its number,
// and once it answers again the recovery likewise; the second events between say nothing.
TEST_F(StationStart, AConcentratorTimeOutAndItsRecoveryAreLoggedOnce) {
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty()) << "no pseudo-terminal";
    writeIni("[k2]\r\nport_mode=1\r\nport_nr=1\r\ntimeout=2\r\nreopen=0\r\ndevice=" +
             pty.slave.toUtf8() + "\r\n");
    TStacjaCore core;
    StartRunning(core);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PortsMenager.rs[2]);
    TMES_RS_Rec& link = *PortsMenager.rs[2];
    ASSERT_FALSE(FirstPoll(pty, 20000).empty());
    const QDeadlineTimer guard(20000); // a link that never reads, not a speed check
    const auto count = [](const char* text) {
        return slog.Lines().filter(QString::fromUtf8(text)).size();
    };
    // Second events from the main timer on the station's clock.
    const auto second = [&] {
        clock.AdvanceMs(1000);
        core.OnTimer200();
    };
    for (int s = 0; s < 5; ++s)
        second();
    EXPECT_EQ(count("RS Timeout [2]"), 1);
    EXPECT_TRUE(stacja.MERROR.Flags().rsTimeOut);
    EXPECT_EQ(MesStacjaInfo.rsinfo[1].tout, 1);
    // One good frame: the link is back.
    ASSERT_TRUE(pty.write(Frame(Inputs{})));
    while (link.port_error.load() && !guard.hasExpired())
        QThread::msleep(10);
    ASSERT_FALSE(link.port_error.load());
    second();
    second();
    EXPECT_EQ(count("RS Timeout OK"), 1);
    EXPECT_FALSE(stacja.MERROR.Flags().rsTimeOut);
    EXPECT_EQ(MesStacjaInfo.rsinfo[1].tout, 0);
    EXPECT_EQ(count("RS Timeout [2]"), 1);
    core.CloseActions(false);
}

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

// The program itself: a second station of one system number ends at once, also from another
// plant folder, and names the number and the file it came from; SIGTERM stops the first in
// order.
TEST_F(StationStart, ProgramRunsOncePerSystemNumberAndStopsOnSigterm) {
    writeIni("[Config]\r\nstart_delay=1\r\nsysno=7\r\n");
    TStationProgram first(home.path(), runtime.path());
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.WaitFor("start HTTP")) << first.Outcome();
    EXPECT_LT(first.out.indexOf(">connect SQL ...."), first.out.indexOf(">load local db"));

    const QString otherPlant = path("other");
    ASSERT_TRUE(QDir().mkpath(otherPlant));
    WriteFile(otherPlant + QStringLiteral("/serwer.ini"), "[Config]\r\nsysno=7\r\n");
    for (const QString& plant : {home.path(), otherPlant}) {
        SCOPED_TRACE(plant.toStdString());
        TStationProgram second(plant, runtime.path());
        ASSERT_TRUE(second.Start());
        ASSERT_TRUE(second.p.waitForFinished(10000));
        EXPECT_EQ(second.p.exitCode(), TStacjaCore::kExitSecondInstance);
        const QString err = QString::fromLocal8Bit(second.p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("a station of this system number already runs: "
                                                "number 7 of [Config] sysno in ") +
                                 QDir(plant).filePath(QStringLiteral("serwer.ini"))))
            << err.toStdString();
    }

    EXPECT_TRUE(first.Stop(SIGTERM)) << first.Outcome();
    EXPECT_EQ(QFileInfo(path(Tstacjatool::kCacheFile)).size(), 1879632);
    EXPECT_TRUE(QFileInfo::exists(path("data_pk.dat")));
}

// The program started with --home, as the README shows, mails for real: its first tick ends
// the shift of a fresh plant, the shift summary of the machine with an end-of-shift rule goes
// to list 1, and the sender beside the program carries it to the SMTP server of the test.
TEST_F(StationStart, ProgramRunWithAHomeFolderSendsItsMailThroughTheSenderBesideIt) {
    const QString address = QStringLiteral("kierownik@zaklad.test");
    ASSERT_TRUE(StoreStationConfig("[V1]\nuse=1\nname=Prasa 1\nmailu=1\nmaila1=4\nmailg1=1\n"));
    ASSERT_TRUE(OnStationDb(
        QStringLiteral("update or insert into cfg_ml (id, mlist1) values (1, ?) matching (id)"),
        {address}));
    ASSERT_TRUE(OnStationDb(QStringLiteral("update sv_cfg set e_mail = 1 where id = 1"), {}));
    struct TRestore {
        ~TRestore() {
            StoreStationConfig(QByteArray());
            OnStationDb(QStringLiteral("update cfg_ml set mlist1 = '' where id = 1"), {});
            OnStationDb(QStringLiteral("update sv_cfg set e_mail = 0 where id = 1"), {});
        }
    } restore;

    FakeSmtpServer smtp{QString(), QString(), QString()}; // no login offered
    ASSERT_TRUE(smtp.Listen());
    // No [mail] sender: the default one is taken.
    writeIni("[Config]\r\nsysno=41\r\nstart_delay=1\r\nmail_mode=2\r\n[mail1]\r\n"
             "ServerName=127.0.0.1\r\nServerPort=" +
             QByteArray::number(smtp.Port()) +
             "\r\nSMTPAuthenticationType=1\r\nFromAdress=stacja@zaklad.test\r\n");
    ASSERT_FALSE(QFileInfo::exists(path("vintu_mailsend")));
    TStationProgram station(home.path(), runtime.path());
    ASSERT_TRUE(station.Start());
    const QDeadlineTimer guard(60000); // a hung sender, not a speed check
    while (smtp.Mails().empty() && !guard.hasExpired() && station.p.state() == QProcess::Running) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        station.out += station.p.readAllStandardOutput();
    }
    const QByteArray errors = station.p.readAllStandardError();
    ASSERT_EQ(smtp.Mails().size(), 1u) << station.Outcome() << errors.toStdString();
    const TSmtpSession mail = smtp.Mails().front();
    EXPECT_EQ(mail.mailFrom, QStringLiteral("stacja@zaklad.test"));
    EXPECT_EQ(mail.rcpts, QStringList{address});
    const TMailMessage msg = TMailMessage::Parse(mail.data);
    EXPECT_EQ(msg.Subject().trimmed(), QStringLiteral("Podsumowanie zmiany roboczej"));
    ASSERT_FALSE(msg.parts.empty());
    const QStringList body =
        QString::fromUtf8(msg.parts.front().body).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(body.contains(QStringLiteral("Prasa 1"))) << msg.parts.front().body.toStdString();
    EXPECT_TRUE(station.Stop(SIGTERM)) << station.Outcome();
}

// A station with a real link over a pseudo-terminal pair.
class StationWithLink : public StationStart {
protected:
    void SetUp() override {
        StationStart::SetUp();
        ASSERT_FALSE(pty.slave.isEmpty()) << "no pseudo-terminal";
        writeIni("[Config]\r\nstart_delay=1\r\n[k1]\r\nport_mode=4\r\nport_nr=1\r\n"
                 "timeout=30\r\nreopen=1\r\ndevice=" +
                 pty.slave.toUtf8() + "\r\n");
    }
    Pty pty;
};

// No thread of the running station (the link's, the database client's, Qt's) takes the stop
// signals: they wait for the main loop, whose stop ends the program with code 0.
TEST_F(StationWithLink, StopSignalsAreBlockedInEveryThread) {
    TStationProgram station(home.path(), runtime.path(), &pty);
    ASSERT_TRUE(station.Start());
    ASSERT_TRUE(station.WaitFor("start HTTP")) << station.Outcome();
    const QString tasks = QStringLiteral("/proc/%1/task").arg(station.p.processId());
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_GE(threads.size(), 2); // the main thread and the link's at least
    const uint64_t stopBits = (uint64_t{1} << (SIGTERM - 1)) | (uint64_t{1} << (SIGINT - 1));
    for (const QString& tid : threads) {
        QFile f(tasks + "/" + tid + "/status");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << tid.toStdString();
        const QByteArray status = f.readAll();
        EXPECT_EQ(MaskOf(status, "SigBlk") & stopBits, stopBits)
            << "thread " << tid.toStdString() << " " << MaskOf(status, "Name");
    }
    EXPECT_TRUE(station.Stop(SIGINT)) << station.Outcome();
    QFile log(path("log_stacji.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll()).contains("Zamknięcie stacji z powodu zamknięcia systemu"));
}

// Stops at three moments of the start-up, over and over: a stop asked for during the start-up
// waits for its end, and every stop ends the program with code 0.
TEST_F(StationWithLink, StopsThirtyTimesInARowWithExitCodeZero) {
    const QByteArray moments[] = {"connect SQL ....", "init RS ports", "start HTTP"};
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("stop " + std::to_string(i + 1));
        TStationProgram station(home.path(), runtime.path(), &pty);
        ASSERT_TRUE(station.Start());
        ASSERT_TRUE(station.WaitFor(moments[i % 3])) << station.Outcome();
        ASSERT_TRUE(station.Stop(SIGTERM)) << station.Outcome();
        EXPECT_TRUE(station.out.contains(">start HTTP")) << station.Outcome();
        EXPECT_EQ(QFileInfo(path(Tstacjatool::kCacheFile)).size(), 1879632);
    }
}

namespace {

// The README as a newcomer reads it; empty when it cannot be read.
QString ReadmeText() {
    QFile f(QStringLiteral(VINTU_README));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The README's HTTP examples, as written, on the demo plant's configuration: the station
// program answers each with the JSON the README shows, and a path without the first segment
// with the error page the README names.
TEST_F(StationStart, TheReadmesHttpExamplesAnswerOnTheDemoPlant) {
    const QString readme = ReadmeText();
    ASSERT_FALSE(readme.isEmpty());
    QStringList examples;
    static const QRegularExpression curl(QStringLiteral("curl '(http://localhost:8080[^']*)'"));
    for (auto it = curl.globalMatch(readme); it.hasNext();)
        examples << it.next().captured(1);
    ASSERT_EQ(examples.size(), 3) << "the README's curl examples";
    static const QRegularExpression first(QStringLiteral("The first answers `([^`]*)`"));
    const QRegularExpressionMatch shown = first.match(readme);
    ASSERT_TRUE(shown.hasMatch());
    const nlohmann::json firstAnswer = nlohmann::json::parse(shown.captured(1).toStdString());

    QFile demo(QStringLiteral(VINTU_DEMO_CONFIG));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(StoreStationConfig(demo.readAll(), &error)) << error.toStdString();
    struct TRestore {
        ~TRestore() { StoreStationConfig(QByteArray()); }
    } restore;
    QByteArray sims;
    for (int k = 1; k <= 3; ++k)
        sims += "[k" + QByteArray::number(k) +
                "]\r\nport_mode=4\r\nport_nr=0\r\nsimulator=1\r\ntimeout=10\r\nreopen=1\r\n";
    ASSERT_TRUE(QDir().mkpath(path("root")));

    // A port free at this moment stands for the demo's 8080. Another program may take it before
    // the station binds it (as the source port of a connection of its own); the station then
    // says so and runs without HTTP, and the test tries again on another port.
    std::unique_ptr<TStationProgram> station;
    std::unique_ptr<httplib::Client> c;
    std::optional<httplib::Result> info;
    QByteArray errors; // what the station says on its error output
    auto refused = [&] {
        station->p.waitForReadyRead(10);
        errors += station->p.readAllStandardError();
        return errors.contains("cannot be opened");
    };
    auto get = [&](const QString& url) {
        const std::string target =
            url.mid(QStringLiteral("http://localhost:8080").size()).toStdString();
        httplib::Result r = c->Get(target);
        // The listener opens just after the step's line.
        for (int i = 0; !r && i < 50 && !refused(); ++i) {
            QThread::msleep(100);
            r = c->Get(target);
        }
        return r;
    };
    int port = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        writeIni("[Config]\r\nsysno=1\r\nstart_delay=1\r\nstatus_delay=4\r\n[http]\r\nport=" +
                 QByteArray::number(port) + "\r\nrpin=0\r\nthlevel=0\r\n" + sims +
                 "[kk]\r\nptime=1\r\nsim_seed=1\r\n");
        station = std::make_unique<TStationProgram>(home.path(), runtime.path());
        ASSERT_TRUE(station->Start());
        ASSERT_TRUE(station->WaitFor("start HTTP")) << station->Outcome();
        c = std::make_unique<httplib::Client>("127.0.0.1", port);
        c->set_connection_timeout(2);
        c->set_read_timeout(5);
        if (httplib::Result r = get(examples[0])) {
            info.emplace(std::move(r));
            break;
        }
        EXPECT_TRUE(station->Stop(SIGTERM));
        ASSERT_TRUE(refused()) << "no answer on port " << port << "\n"
                               << station->Outcome() << errors.toStdString();
        errors.clear();
    }
    ASSERT_TRUE(info.has_value()) << "no port could be opened";
    EXPECT_EQ((*info)->status, 200);
    EXPECT_EQ(nlohmann::json::parse((*info)->body, nullptr, false), firstAnswer) << (*info)->body;

    const httplib::Result group = get(examples[1]);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->status, 200);
    const nlohmann::json machines = nlohmann::json::parse(group->body, nullptr, false);
    ASSERT_TRUE(machines.is_array()) << group->body;
    ASSERT_EQ(machines.size(), 10u) << group->body;
    for (size_t k = 0; k < machines.size(); ++k)
        EXPECT_EQ(machines[k].at("r0"), int(k) + 1);

    // The administrator's example: a machine's card, the machine in q1.
    static const QRegularExpression card(
        QStringLiteral("`curl '[^']*mes_get_sv_info[^']*'` answers press 3's card\\s+"
                       "\\(`\\{\"r0\":3,\"r1\":\"([^\"]*)\",…\\}`\\)"));
    const QRegularExpressionMatch cardShown = card.match(readme);
    ASSERT_TRUE(cardShown.hasMatch()) << "the README's card example";
    const httplib::Result press = get(examples[2]);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->status, 200);
    const nlohmann::json pressCard = nlohmann::json::parse(press->body, nullptr, false);
    ASSERT_TRUE(pressCard.is_object()) << press->body;
    EXPECT_EQ(pressCard.value("r0", 0), 3) << press->body;
    EXPECT_EQ(pressCard.value("r1", std::string()), cardShown.captured(1).toStdString())
        << press->body;

    const httplib::Result bare =
        get(QStringLiteral("http://localhost:8080/mes_get_group?%7B%22q0%22%3A1%7D"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 404);
    EXPECT_NE(bare->body.find("no file: /mes_get_group"), std::string::npos) << bare->body;
    EXPECT_TRUE(readme.contains(QStringLiteral("\"ERROR no file: /mes_get_group\"")));

    EXPECT_TRUE(station->Stop(SIGTERM)) << station->Outcome();
}

// The routes the README's HTTP bullet names are the dispatcher's: each one it names is
// answered by a route, and each route is named there.
TEST_F(StationStart, TheReadmeNamesEveryHttpRouteAndNoOther) {
    const QString readme = ReadmeText();
    const qsizetype from = readme.indexOf(QStringLiteral("- The station's HTTP server listens"));
    ASSERT_GE(from, 0);
    const qsizetype to = readme.indexOf(QStringLiteral("\n- "), from);
    ASSERT_GT(to, from);
    const QString bullet = readme.mid(from, to - from);
    // A route is written in backquotes as one path segment: "`/mes_get_group`".
    static const QRegularExpression named(QStringLiteral("`(/[A-Za-z0-9_]+)`"));
    std::set<std::string> inReadme;
    for (auto it = named.globalMatch(bullet); it.hasNext();)
        inReadme.insert(it.next().captured(1).toStdString());
    const std::vector<std::string> table = TServerHTTP::RouteNames();
    ASSERT_FALSE(table.empty());
    std::vector<std::string> unnamed, unknown;
    for (const std::string& r : table)
        if (!inReadme.count(r))
            unnamed.push_back(r);
    for (const std::string& r : inReadme)
        if (std::find(table.begin(), table.end(), r) == table.end())
            unknown.push_back(r);
    EXPECT_TRUE(unnamed.empty()) << "routes the README does not name: "
                                 << ::testing::PrintToString(unnamed);
    EXPECT_TRUE(unknown.empty()) << "README routes the dispatcher does not have: "
                                 << ::testing::PrintToString(unknown);
    EXPECT_EQ(inReadme.size(), table.size());
}

TEST_F(StationStart, ProgramRefusesAFolderItCannotCreate) {
    write("blocked", "x");
    QProcess p;
    p.start(STATION_EXE, {"--headless", "--home", path("blocked") + "/station"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), TStacjaCore::kExitFolder);
    EXPECT_TRUE(p.readAllStandardError().contains("cannot create the station folder"));
}

struct RuntimeFolderCase {
    const char* name;
    QFileDevice::Permissions mode; // of the folder; none: a file stands in its place
    const char* why;               // what the error output says of it
};

class RuntimeFolderRefused : public StationStart,
                             public ::testing::WithParamInterface<RuntimeFolderCase> {};

// A runtime folder the lock cannot be trusted in is no sign of a second station: the program
// names the folder and why it refuses it, and ends with the folder's exit code.
TEST_P(RuntimeFolderRefused, TheProgramNamesTheFolderAndWhy) {
    const RuntimeFolderCase& c = GetParam();
    const QString folder = path("run");
    if (c.mode)
        ASSERT_TRUE(QDir().mkdir(folder) && QFile::setPermissions(folder, c.mode));
    else
        write("run", "x");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VINTU_RUNTIME_DIR", folder);
    p.setProcessEnvironment(env);
    p.start(STATION_EXE, {"--headless", "--home", home.path()});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), TStacjaCore::kExitFolder);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains(folder + QLatin1Char(' ') + QLatin1String(c.why)))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("already runs"))) << err.toStdString();
}

constexpr auto kOwnerAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

INSTANTIATE_TEST_SUITE_P(
    Folders, RuntimeFolderRefused,
    ::testing::Values(RuntimeFolderCase{"GroupWritable",
                                        kOwnerAll | QFileDevice::ReadGroup |
                                            QFileDevice::WriteGroup | QFileDevice::ExeGroup,
                                        "may be written by other users (mode 0770)"},
                      RuntimeFolderCase{"OthersWritable", kOwnerAll | QFileDevice::WriteOther,
                                        "may be written by other users (mode 0702)"},
                      RuntimeFolderCase{"AFileInItsPlace", {}, "is not a folder"}),
    [](const auto& tc) { return std::string(tc.param.name); });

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

// A database of an older schema stops the start with one line that names the upgrade.
TEST_F(StationStart, AnOlderDatabaseIsRefusedWithTheUpgradeCommand) {
    ASSERT_TRUE(
        OnStationDb(QStringLiteral("update cfg_ver set db_nr = ? where id = 1"), {HBX_DB_NR - 1}));
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    EXPECT_FALSE(core.Start_Stacji());
    EXPECT_EQ(core.ExitCode(), TStacjaCore::kExitDatabase);
    ASSERT_TRUE(
        OnStationDb(QStringLiteral("update cfg_ver set db_nr = ? where id = 1"), {HBX_DB_NR}));
    ASSERT_EQ(dialog->stops.size(), 1) << dialog->stops.join("|").toStdString();
    EXPECT_EQ(dialog->stops[0],
              QStringLiteral("Baza danych ma wersję %1, stacja wymaga wersji %2: zaktualizuj bazę "
                             "poleceniem vintu_mkdb --upgrade --folder %3")
                  .arg(HBX_DB_NR - 1)
                  .arg(HBX_DB_NR)
                  .arg(StationDb().baza));
    core.CloseActions(false);
}

// The machines' configured names reach sv_crr at the start and at every reload.
TEST_F(StationStart, TheConfiguredMachineNamesReachTheCurrentStateRows) {
    auto storeConfig = [](const char* name) {
        const QByteArray text = QByteArray("[M1]\nname=m1\n[V7]\nuse=1\nmodel=1\nname=") + name;
        QString error;
        EXPECT_TRUE(StoreStationConfig(text, &error)) << error.toStdString();
    };
    auto named = [](const char* name) {
        int64_t n = -1;
        EXPECT_TRUE(OnStationDb(QStringLiteral("select count(*) from sv_crr "
                                               "where id = 7 and sv_name = ?"),
                                {QString::fromUtf8(name)}, &n));
        return n == 1;
    };
    storeConfig("Prasa 7");
    TStacjaCore core;
    StartRunning(core);
    EXPECT_TRUE(named("Prasa 7"));
    storeConfig("Prasa Ł7");
    core.XiButton1Click();
    EXPECT_TRUE(named("Prasa Ł7"));
    core.CloseActions(false);
    StoreStationConfig(QByteArray());
    OnStationDb(QStringLiteral("update sv_crr set sv_name = ''"), {});
}

TEST_F(StationStart, ControlScriptStartsWithTheStationOrRaisesItsWarning) {
    struct TCase {
        const char* name;
        QString script;
        bool compiles;
        const char* message;
    };
    // 64 calls nested in one another over a variable: too deep for the evaluator's stack.
    QString deep = QStringLiteral("function f: integer; var x: integer; begin Result := ");
    for (int k = 0; k < 64; ++k)
        deep += QStringLiteral("Abs(");
    deep += QStringLiteral("x") + QString(64, u')') +
            QStringLiteral("; end;\nprocedure task; begin end;");
    // A test of 200 inputs joined by "or" is a chain, no nesting.
    QString inputs = QStringLiteral("procedure task; begin if GetKin(1, 1)");
    for (int k = 2; k <= 200; ++k)
        inputs += QStringLiteral(" or GetKin(%1, %2)").arg(1 + k / 128).arg(k % 128);
    inputs += QStringLiteral(" then SetTimer(1, 5); end;");
    const TCase cases[] = {
        {"Compiles", QStringLiteral("procedure task; begin SetTimer(1, 5); end;"), true,
         "script_ok"},
        {"DoesNotCompile", QStringLiteral("procedure task;\nbegin\n  x := 1;\nend;"), false,
         "W:3 K:3 > Undeclared identifier: 'x'"},
        {"ChainOf200Inputs", inputs, true, "script_ok"},
        {"TooDeep", deep, false, "W:1 K:54 > Expression nested deeper than 64 levels"},
    };
    // Whatever happens, the other tests find the configuration without a script.
    struct TRestore {
        ~TRestore() {
            SetControlScript(QString(), 0);
            S_Script.Reset();
            stacja.MERROR.ErrorReset();
        }
    } restore;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetControlScript(c.script, 1));
        S_Script.Reset();
        stacja.MERROR.ErrorReset();
        TStacjaCore core;
        bool shown = false;
        QObject::connect(&core, &TStacjaCore::showScriptWindow, [&shown] { shown = true; });
        ASSERT_TRUE(core.FormCreate());
        ASSERT_TRUE(core.Start_Stacji());
        EXPECT_TRUE(core.StartLog().last().endsWith(QStringLiteral("init script")));
        EXPECT_EQ(S_Script.Running(), c.compiles);
        EXPECT_EQ(stacja.MERROR.Flags().script_error, !c.compiles);
        EXPECT_EQ(shown, !c.compiles);
        EXPECT_EQ(S_Script.compile_message, QString::fromUtf8(c.message));
        EXPECT_EQ(core.State(), TStacjaCore::TState::Running);
        core.CloseActions(false);
        EXPECT_FALSE(S_Script.Running());
    }
}

// A shift plan the plant does not have leaves every hour outside a shift; the start says so in
// the station log with the key and its value.
TEST_F(StationStart, AShiftPlanThePlantDoesNotHaveIsLoggedAtTheStart) {
    struct TRestore {
        ~TRestore() { StoreStationConfig(QByteArray()); }
    } restore;
    const struct {
        const char* value;
        bool logged;
    } cases[] = {{"7", true}, {"2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(StoreStationConfig(QByteArray("[gbl]\r\nshift=") + c.value + "\r\n"));
        slog.lines.clear();
        TStacjaCore core;
        StartRunning(core);
        if (HasFatalFailure())
            return;
        const QString line = QStringLiteral("konfiguracja zakładu: [gbl] shift=%1: nie ma takiego "
                                            "planu zmian (0..2), godziny są poza zmianami")
                                 .arg(QLatin1String(c.value));
        const QStringList log = slog.lines;
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [&](const QString& l) { return l.endsWith(line); }),
                  c.logged ? 1 : 0)
            << log.join(u'\n').toStdString();
        core.CloseActions(false);
    }
}

namespace {

// The station's own files of the plant folder, which a full backup holds with the databases.
const QStringList kStationFiles = {
    QStringLiteral("data_sv_data.dat"), QStringLiteral("_data_sv_data.dat"),
    QStringLiteral("datast.dat"),       QStringLiteral("data_pk.dat"),
    QStringLiteral("data_pds.dat"),     QStringLiteral("data_pkzr.dat"),
    QStringLiteral("sdb_journal.dat")};
const QStringList kDatabases = {QStringLiteral("vintu_mes"), QStringLiteral("vintu_station"),
                                QStringLiteral("foto_base")};

QByteArray FileBytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The backup and restore as the README tells them, on a plant of its own whose simulated
// machines write events: gbak copies of the three databases and the station's files, taken
// while the station is stopped, put counts and events back together. The databases alone put
// back under the files of a later run stop the start with the reason and what to do, and leave
// the files as they are.
TEST_F(StationStart, ARestoreTakesTheCountsBackOnlyWithTheStationsFiles) {
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty())
        GTEST_SKIP() << "gbak is not installed";
    const QString baza = path(QStringLiteral("db")) + QLatin1Char('/');
    const QString backup = path(QStringLiteral("backup")) + QLatin1Char('/');
    QFile demo(QStringLiteral(VINTU_DEMO_CONFIG));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(dbtest::MakeSchemaDatabases(baza, home.path(), &error)) << error.toStdString();
    ASSERT_TRUE(MES_StoreConfigText(baza, QString(), QStringLiteral("SYSDBA"), QString(),
                                    OnFreeTcpPorts(demo.readAll()), &error))
        << error.toStdString();
    ASSERT_TRUE(QDir().mkpath(backup));
    QByteArray ini =
        "[Config]\r\nsysno=44\r\nstart_delay=1\r\nstatus_delay=4\r\n[http]\r\nport=0\r\n";
    for (int k = 1; k <= 3; ++k)
        ini += "[k" + QByteArray::number(k) +
               "]\r\nport_mode=4\r\nport_nr=0\r\nsimulator=1\r\ntimeout=10\r\nreopen=1\r\n";
    write("serwer.ini", ini + "[sql]\r\nbaza=" + baza.toUtf8() + "\r\n");

    const auto events = [&] {
        dbtest::Conn c(baza + QStringLiteral("vintu_mes.fdb"));
        const bool ok = c.Exec(QStringLiteral("select count(*) from sv_ev")) && c.q.RecordCount();
        const int64_t n = ok ? c.q.Fields(0).AsInt64() : -1;
        c.db.Close();
        return n;
    };
    // A run of the program until its machines wrote events, then SIGTERM.
    const auto run = [&] {
        const int64_t before = events();
        TStationProgram station(home.path(), runtime.path());
        ASSERT_TRUE(station.Start());
        ASSERT_TRUE(station.WaitFor("start HTTP")) << station.Outcome();
        const QDeadlineTimer guard(30000);
        while (events() <= before && !guard.hasExpired())
            QThread::msleep(200);
        EXPECT_GT(events(), before);
        EXPECT_TRUE(station.Stop(SIGTERM)) << station.Outcome();
    };
    const auto gbakRun = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), path(QStringLiteral("firebird")));
        p.setProcessEnvironment(env);
        p.start(gbak, args);
        const bool ended = p.waitForFinished(60000);
        EXPECT_TRUE(ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << args.join(u' ').toStdString() << ": " << p.readAllStandardError().toStdString();
    };

    run();
    ASSERT_FALSE(HasFatalFailure());
    const int64_t atTheBackup = events();
    // The full backup, the station stopped.
    for (const QString& d : kDatabases)
        gbakRun({QStringLiteral("-b"), baza + d + QStringLiteral(".fdb"),
                 backup + d + QStringLiteral(".fbk")});
    for (const QString& f : kStationFiles) {
        if (QFileInfo::exists(path(f))) {
            ASSERT_TRUE(QFile::copy(path(f), backup + f)) << f.toStdString();
        }
    }
    ASSERT_TRUE(QFileInfo::exists(backup + QStringLiteral("data_sv_data.dat")));

    run();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray newer = FileBytes(path(QStringLiteral("data_sv_data.dat")));
    ASSERT_NE(newer, FileBytes(backup + QStringLiteral("data_sv_data.dat")));

    // The databases alone put back: their events end before the files' counts.
    for (const QString& d : kDatabases)
        gbakRun({QStringLiteral("-rep"), backup + d + QStringLiteral(".fbk"),
                 baza + d + QStringLiteral(".fdb")});
    ASSERT_EQ(events(), atTheBackup);
    {
        TStationProgram station(home.path(), runtime.path());
        ASSERT_TRUE(station.Start());
        ASSERT_TRUE(station.p.waitForFinished(30000));
        EXPECT_EQ(station.p.exitCode(), TStacjaCore::kExitCache);
        const QString err = QString::fromUtf8(station.p.readAllStandardError());
        static const QRegularExpression said(QStringLiteral(
            "Pliki stanu stacji w (.+) \\(data_sv_data\\.dat, datast\\.dat\\) są nowsze niż baza "
            "danych: zapisano je przy zdarzeniu nr (\\d+), baza kończy się na zdarzeniu nr "
            "(\\d+) \\(odtworzona bez nich\\)\\. Odtwórz je z tej samej kopii co bazę albo usuń "
            "data_sv_data\\.dat i _data_sv_data\\.dat, by zacząć od zerowych liczników\\n"));
        const QRegularExpressionMatch m = said.match(err);
        ASSERT_TRUE(m.hasMatch()) << err.toStdString();
        EXPECT_EQ(QDir(m.captured(1)), QDir(home.path()));
        EXPECT_GT(m.captured(2).toLongLong(), atTheBackup);
        EXPECT_EQ(m.captured(3).toLongLong(), atTheBackup);
        QFile log(path(QStringLiteral("log_stacji.txt")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(m.captured(0).trimmed()));
    }
    EXPECT_EQ(FileBytes(path(QStringLiteral("data_sv_data.dat"))), newer) << "the files stay";

    // The station's files of the same backup put back too: the station runs on from the
    // counts and events of the copy.
    for (const QString& f : kStationFiles) {
        QFile::remove(path(f));
        if (QFileInfo::exists(backup + f)) {
            ASSERT_TRUE(QFile::copy(backup + f, path(f))) << f.toStdString();
        }
    }
    run();
}
