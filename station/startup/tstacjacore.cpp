#include "tstacjacore.h"

#include "platform/clock.h"
#include "thbx_eureka.h"
#include "thbx_usr.h"
#include "thpb_engine.h"
#include "tmachinerysim.h"
#include "tmessatacjainfo.h"
#include "tstationseams.h"
#include "tsvparamscalc.h"
#include "uCMMS_Engine.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"
#include "uMES_DB.h"
#include "uMES_DB_CFG.h"
#include "uMES_DB_TUTable.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uMES_Shift.h"
#include "uPI_engine.h"
#include "uRS_Matrix.h"
#include "uS_Counts.h"
#include "uS_DB.h"
#include "uS_DB_Bars.h"
#include "uS_DB_Task.h"
#include "uS_Engine.h"
#include "uS_EngineHost.h"
#include "uS_IC_Engine.h"
#include "uS_Inputs.h"
#include "uS_MailEngine.h"
#include "uS_PP.h"
#include "uS_Periodic.h"
#include "uS_Script.h"
#include "uS_TOOL.h"
#include "uS_microraports.h"
#include "uServerHTTP.h"
#include "uServerHTTP_lang.h"
#include "uServerTCP.h"
#include "uServerTrend.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkInterface>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

QString timeText(TDateTime t) {
    int h, n, s, ms;
    plat::DecodeTime(t, h, n, s, ms);
    return QString::asprintf("%02d:%02d:%02d", h, n, s);
}

QString localAddresses() {
    QStringList out;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            out << a.toString();
    }
    return out.join(QStringLiteral(", "));
}

} // namespace

TStacjaCore::TStacjaCore(bool endsProcess, QObject* parent)
    : QObject(parent), ends_process_(endsProcess) {
    Timer_op.setInterval(1000);
    Timer200.setInterval(200);
    Timer990.setInterval(990);
    connect(&Timer_op, &QTimer::timeout, this, &TStacjaCore::Timer_opTick);
    connect(&Timer200, &QTimer::timeout, this, &TStacjaCore::OnTimer200);
    connect(&Timer990, &QTimer::timeout, this, &TStacjaCore::OnTimer990);
    // Periods of 30, 12, 2 and 4 minutes.
    stimer1.Ti_czas = {1799, 719, 119, 239};
    stimer1.Ti_enable = {true, true, true, true};
    stimer1.OnSec1 = [this] { stimer1Sec1(); };
    for (int k = 0; k < 4; ++k)
        stimer1.OnProg[size_t(k)] = [this, k] { stimer1Prog(k + 1); };
    TimerSim.setInterval(TMachinerySim::kTickMs);
    connect(&TimerSim, &QTimer::timeout, this, [] { MachineSim.Advance(MachineSimPlant); });
}

TStacjaCore::~TStacjaCore() {
    // A running station that nobody stopped stops in order here: its engine threads, links,
    // servers and writers do not outlive it.
    if (state_ == TState::Running)
        CloseActions(false);
    stacja.HLInfo = nullptr;
    FormDestroy();
}

void TStacjaCore::log(const QString& text) {
    const QString line = timeText(plat::Clock().Now()) + QStringLiteral(" >") + text;
    start_log_ << line;
    emit startLogLine(line);
    // Let the window repaint and already running timers work between the steps.
    QCoreApplication::processEvents();
}

void TS_DialogLog(const QString& kind, const QString& text) {
    std::fprintf(stderr, "[%s] %s\n", kind.toUtf8().constData(), text.toUtf8().constData());
    slog.DoLogu(text, 0);
}

void TStacjaCore::terminate(int code) {
    state_ = TState::Terminated;
    exit_code_ = code;
    Timer_op.stop();
    emit terminateRequested(code);
}

bool TStacjaCore::FormCreate() {
    can_save_lbase = false;
    sini = std::make_unique<TIniFile>(HBX_ProgramPlace().folder + QStringLiteral("serwer.ini"),
                                      TIniAccess::OwnerOnly);
    const QString sysno =
        QString::number(sini->ReadInteger(QStringLiteral("Config"), QStringLiteral("sysno"), 1));
    uniquestr = QStringLiteral("vintu_mes_station_") + sysno;
    refusal_.clear();
    if (!mutex_.Acquire(uniquestr)) {
        if (mutex_.HeldElsewhere()) {
            // Another station of this system number runs here; nothing listens for a notice,
            // so this one ends quietly, saying where its number came from: a second plant on
            // this computer needs a number of its own.
            const QString from =
                sini->ValueExists(QStringLiteral("Config"), QStringLiteral("sysno"))
                    ? QStringLiteral("number %1 of [Config] sysno in %2")
                    : QStringLiteral("number %1, the default, for %2 has no [Config] sysno");
            refusal_ = QStringLiteral("a station of this system number already runs: ") +
                       from.arg(sysno, sini->FileName());
            terminate(kExitSecondInstance);
            return false;
        }
        // No lock could be tried: a second station could not be told apart, so none starts.
        static_assert(kExitFolder == THBXCore::kExitRuntimeFolder,
                      "every program ends the same way on an unusable runtime folder");
        refusal_ = mutex_.FolderRefusal(QStringLiteral("station"));
        terminate(kExitFolder);
        return false;
    }
    stacja.LoadConfig(*sini);
    // Fixed number format whatever the locale (the framework start repeats this).
    QLocale::setDefault(QLocale::c());
    // A raised priority needs privileges a station may not have; it runs at normal priority
    // then.
    setpriority(PRIO_PROCESS, 0, -10);
    stacja.HLInfo = [this](const QString& html) { emit infoLabel(html); };
    PortsMenager.Init();
    return true;
}

void TStacjaCore::FormActivate() {
    if (first || state_ == TState::Terminated)
        return;
    first = true;
    slog.Load();
    stacja.StartTimerStart();
    state_ = TState::Delaying;
    Timer_op.start();
}

void TStacjaCore::Timer_opTick() {
    if (state_ != TState::Delaying)
        return;
    if (stacja.StartTimerTest()) {
        Timer_op.stop();
        Start_Stacji();
    }
}

bool TStacjaCore::Start_Stacji() {
    const bool ok = startUp();
    if (shutdown_pending_) {
        shutdown_pending_ = false;
        // A start-up that terminated the station ends the program with its own code.
        if (state_ != TState::Terminated) {
            SystemShutdown();
            emit stopped();
        }
    }
    return ok;
}

bool TStacjaCore::startUp() {
    state_ = TState::Starting;
    // Show where the station listens.
    emit localIp(QStringLiteral("Local IP: ") + localAddresses());
    emit infoLabel(QStringLiteral("DB Conect ..."));
    // The MES start-up: phrases, users, dictionaries and the framework.
    try {
        QMES_HBX.hbx_init(1, TMesProgramRole::Station);
    } catch (const THBX_StartError& e) {
        HBX.D->OK_Stop(QString::fromStdString(e.what()));
        terminate(kExitFolder);
        return false;
    }
    QCoreApplication::processEvents();
    // The station's database objects.
    SDB.init();
    SDB.init2();
    sdbtask.init();
    SDBBars.init();
    SIC.init();
    // Connect the databases.
    log(QStringLiteral("connect SQL ...."));
    if (!MES_DB_Provider.ConnectAllDatabase(QString(), false)) {
        terminate(kExitDatabase);
        return false;
    }
    // The master configuration.
    SDB.after_connect();
    log(QStringLiteral("connect SQL OK "));
    log(QStringLiteral("load config"));
    MES_CFG_Set.LoadConfig();
    LogConfigIssues();
    sHTTP_Lang.create(HBX.CFG->A.path_exe);
    sHTTP_Lang.after_config();
    ServerHTTP.DataModuleCreate();
    // The station's diagnostic pages come from its report builders.
    ServerHTTP.hook_st_log = [](const THttpRequest&, THttpReply& r) {
        r.a.status = 200;
        r.a.body = stpp.httpstreport().toUtf8().toStdString();
    };
    ServerHTTP.hook_st_sv = [](int nrsv) { return stpp.httpsv(nrsv); };
    // The hourly board's two routes.
    ServerHTTP.hook_hpb_data = [](const THttpRequest& q, THttpReply& r) {
        const THPBAnswer a = HPBengine.http_get_data(q.params);
        r.a.status = a.status;
        r.a.body = a.body;
    };
    ServerHTTP.hook_hpb_lock = [](const THttpRequest&, THttpReply& r) {
        const THPBAnswer a = HPBengine.http_get_lock();
        r.a.status = a.status;
        r.a.body = a.body;
    };
    // The maintenance database.
    if (masterCFG.cmms_use)
        log(QStringLiteral("connect CMMS..."));
    if (!MES_DB_Provider.ConnectCMMS()) {
        terminate(kExitDatabase);
        return false;
    }
    // The link's statements run on its own worker over its own attachment, in the maintenance
    // database's character set: only that attachment shows whether reports can be written.
    CMMS_Engine.StartFromProvider();
    if (masterCFG.cmms_use) {
        QString error;
        if (CMMS_Engine.CheckConnection(error))
            log(QStringLiteral("connect CMMS OK "));
        else
            log(QStringLiteral("connect CMMS: ") + error);
    }
    // The stored trend.
    log(QStringLiteral("load timeline"));
    TRENDServer.SetDatabase(HBX.CFG->A.path_SerwerDataBase + QStringLiteral("vintu_station.fdb"));
    TRENDServer.Load();
    // The machine-state cache and the shift calendar.
    log(QStringLiteral("load local db"));
    const TSVDataLoad cache = stacja.File_svData_Load();
    if (cache == TSVDataLoad::Unreadable) {
        terminate(kExitCache);
        return false;
    }
    stacja.DatabaseMark = [] { return SDB.EventsMark(); };
    if (cache == TSVDataLoad::Loaded && !CacheFitsDatabase()) {
        terminate(kExitCache);
        return false;
    }
    mes_shift.OnWarning = [](const QString& text) { slog.DoLogu(text, 0); };
    mes_shift.zdysku();
    log(QStringLiteral("load sv data"));
    // Changes still in the writer's journal (acknowledged just before the station died) reach
    // the database before the rows are read from it.
    SDB.Writer().WaitIdle(3000);
    // Users, machines, their settings and markets from the database.
    MES_DB_TUTable.GetUsers();
    SDB.GetLocalSV();
    MesDBCrr.GetAllSV();
    MesDBCrr.GetLocalSVSets();
    MesDBCrr.GetAllMarkets();
    StoreMachineNames();
    // Machines without a status source count as working.
    for (int n = 1; n <= kMaxSV; ++n) {
        const TCFGModel& m = ModelOfSV(n);
        if (m.status.tryb == 0 || (m.tryb == 1 && m.status.trybT1 == 0))
            SVData[static_cast<size_t>(n)].NrStatus = 6;
    }
    // The concentrator links, mail and the delayed-event queue.
    log(QStringLiteral("init RS ports"));
    PortsMenager.Start();
    // The acquisition pass works from its own copy of the machines' input settings.
    s_inputs.LoadCfg();
    TS_Engine_Tool_Asystent::CheckConfig();
    if (MachineSim.StartStation(*sini, PortsMenager)) {
        slog.DoLogu(
            QStringLiteral("Symulator maszyn: ") + QString::number(MachineSim.autoSlots.size()), 0);
        TimerSim.start();
    }
    log(QStringLiteral("init email"));
    SDB.InstallMicroReport(std::make_unique<TMicroRaportsEv>());
    // Started first: the mails of events replayed from the writer's journal go to it at once.
    MailEngine.Start(stacja.CFG.mail_set);
    SDB.InstallMail(std::make_unique<TS_MailEngineEv>());
    log(QStringLiteral("kEV start"));
    KolejkaEV.Start();
    emit reloadEnabled(true);
    // Log how long the start took.
    log(QStringLiteral("start "));
    const int64_t since = plat::SecondsBetween(stacja.Czas_Startu(), plat::Clock().Now());
    slog.DoLogu(QStringLiteral("Start stacji po ") + myTime.SecTcDGM(since), 1);
    // The freeze watch and the engine threads.
    log(QStringLiteral("cGWP"));
    can_save_lbase = true;
    if (stacja.CFG.use_eureka)
        HBX.EUREKA->Start();
    else
        HBX.EUREKA->none();
    PT_Engine.init_after_connect();
    // Bars still in the writer's journal are stored first; then a cache older than a stored
    // bar does not count that bar's deltas again.
    SDB.Writer().WaitIdle(3000);
    SDBBars.RestoreAfterCache();
    // The cache is written and synced on a thread of its own; the main thread only takes it.
    stacja.BackgroundMark = [] { return SDB.EventsMarkFromWriter(5000); };
    S_Periodic.SaveCache = [] { stacja.File_svData_SaveInBackground(); };
    // Before anything that reaches them runs: the status machine, the HTTP server, the script.
    InstallStationSeams();
    SEngine.CreateAndBeginGWP();
    setool.status.Start();
    Timer200.start();
    // The injection-cycle engine.
    log(QStringLiteral("SIC"));
    SIC.Start();
    // The TCP data port and the HTTP server.
    log(QStringLiteral("start HTTP"));
    QString markerProblem;
    TCPServer.command_marker =
        MesTcpCommandMarker(HBX.CFG ? HBX.CFG->A.SerwerIni.get() : nullptr, &markerProblem);
    if (!markerProblem.isEmpty())
        slog.DoLogu(markerProblem, 0);
    if (!TCPServer.ServerStart(masterCFG.port_bazowy))
        slog.DoLogu(QStringLiteral("tcp: the ports %1 could not all be opened; a client of a "
                                   "port that is not open is not served")
                        .arg(TCPServer.pinfo()),
                    0);
    if (!TCPServer.CommandPortOwned())
        slog.DoLogu(QStringLiteral("tcp: without its command port %1 the station carries out no "
                                   "command: its own are not sent and its HTTP commands answer "
                                   "503")
                        .arg(TCPServer.port_command),
                    0);
    slog.DoLogu(QStringLiteral("Uruchomienie stacji"), 0);
    QString httpRefusal;
    if (!ServerHTTP.ServerStart(stacja.CFG.server_http_port, stacja.CFG.server_http_root,
                                &httpRefusal))
        slog.DoLogu(httpRefusal, 0);
    time_start = plat::Clock().Now();
    // The control script.
    if (masterCFG.script_use) {
        log(QStringLiteral("init script"));
        QString message;
        if (S_Script.Compile(masterCFG.script, &message)) {
            S_Script.TimerEnable(true);
        } else {
            stacja.MERROR.ErrorScript();
            emit showScriptWindow();
        }
    }
    // Show the configuration and the identity, then run.
    emit cfgGrid(stpp.CfgGrid());
    emit identityText(HBX.CFG->V.ProgramId);
    if (stacja.CFG.use_eureka)
        HBX.EUREKA->Eureka_AntiFreze(true, 180);
    Timer990.start();
    state_ = TState::Running;
    return true;
}

void TStacjaCore::RequestShutdown() {
    if (state_ == TState::Starting) {
        shutdown_pending_ = true;
        if (HBX.D)
            HBX.D->EndBoxes();
        return;
    }
    SystemShutdown();
    emit stopped();
}

void TStacjaCore::SystemShutdown() {
    auto_close = true;
    slog.DoLogu(QStringLiteral("Zamknięcie stacji z powodu zamknięcia systemu"), 2);
    CloseActions(false);
}

void TStacjaCore::CloseActions(bool) {
    if (closed_)
        return;
    closed_ = true;
    Timer_op.stop();
    Timer200.stop();
    Timer990.stop();
    TimerSim.stop();
    slog.DoLogu(QStringLiteral("Zamknięcie stacji"), 2);
    if (stacja.CFG.use_eureka)
        HBX.EUREKA->none();
    PT_Engine.STOP();
    TCPServer.ServerStop();
    ServerHTTP.ServerStop();
    stacja.Czas_Startu_zapis();
    // Whatever changes the machine records has stopped before the cache is written: the
    // engine threads, the links, the queue and the script, and with the database connections
    // the writers on them.
    SEngine.Suspend();
    setool.status.Stop();
    SIC.ToSQL();
    PortsMenager.Stop();
    KolejkaEV.Stop();
    // The events still waiting for their second go to the writer with the rest.
    KolejkaEV.Drain();
    if (masterCFG.script_use)
        S_Script.TimerEnable(false);
    // Summaries of tasks closed just before the stop, with their last bars; the trend store
    // running on its worker ends before the connections close.
    sdbtask.RunPendingSummaries(3000);
    TRENDServer.StopStoring();
    // The rows still waiting get ten seconds; what is left stays in the journal for the next
    // start.
    RemoveStationSeams();
    CMMS_Engine.Stop();
    MailEngine.Stop();
    // A cache write still under way ends before the last one below.
    stacja.StopCacheSaving();
    SDB.Stop(10000);
    // After the writer and before the connections close: the cache is stored with the
    // database's events mark, which then covers every event the writer wrote.
    if (can_save_lbase)
        stacja.File_svData_Save();
    endProcessResources();
    state_ = TState::Stopped;
}

void TStacjaCore::endProcessResources() {
    if (!ends_process_)
        return;
    PortsMenager.Release();
    FIB_CloseAllConnections();
}

void TStacjaCore::FormDestroy() {
    endProcessResources();
    mutex_.Release();
}

// The counts, states and shift ranges of the state files go with the events of the database
// they were saved beside. A database whose event log ends before the one the files were saved
// with was restored from an older copy without them: the station would count on from counts
// its events do not hold. It does not start; the files stay as they are for the administrator.
bool TStacjaCore::CacheFitsDatabase() {
    const int64_t kept = stacja.CacheMark();
    const int64_t now = SDB.EventsMark();
    if (kept < 0 || now < 0 || kept <= now)
        return true;
    const QString text =
        QStringLiteral("Pliki stanu stacji w %1 (%2, datast.dat) są nowsze niż baza danych: "
                       "zapisano je przy zdarzeniu nr %3, baza kończy się na zdarzeniu nr %4 "
                       "(odtworzona bez nich). Odtwórz je z tej samej kopii co bazę albo usuń "
                       "%2 i %5, by zacząć od zerowych liczników")
            .arg(QDir::toNativeSeparators(stacja.StateFolder()),
                 QLatin1String(Tstacjatool::kCacheFile))
            .arg(kept)
            .arg(now)
            .arg(QLatin1String(Tstacjatool::kCacheTwin));
    // The stop box also goes into the station log and onto the error output.
    HBX.D->OK_Stop(text.toHtmlEscaped());
    return false;
}

// The settings of the plant model the station could not take as written, each with its
// section, key and value, go into the station log, where the plant's administrator looks.
void TStacjaCore::LogConfigIssues() {
    for (const QString& issue : MES_CFG_Set.LoadIssues())
        slog.DoLogu(QStringLiteral("konfiguracja zakładu: ") + issue, 0);
}

void TStacjaCore::XiButton1Click() {
    MES_CFG_Set.LoadConfig();
    LogConfigIssues();
    s_inputs.LoadCfg();
    TS_Engine_Tool_Asystent::CheckConfig();
    for (int n = 1; n <= masterCFG.max_sv && n <= kMaxSlots; ++n) {
        if (cfg_sv[static_cast<size_t>(n)].use)
            TSVPAramsCalc::Calc(n);
    }
    MesDBCrr.GetLocalSVSets();
    MesDBCrr.GetAllMarkets();
    StoreMachineNames();
    slog.DoLogu(QStringLiteral("Ponowny odczyt konfiguracji"), 11);
    if (PT_Engine.pi_work())
        PT_Engine.cfgcfg();
}

void TStacjaCore::StoreMachineNames() {
    QString error;
    if (MesDBCrr.StoreMachineNames(&error) < 0)
        slog.DoLogu(QStringLiteral("sv_crr.sv_name: ") + error, 3);
}

void TStacjaCore::AppException(const QString& message, const QString& className) {
    slog.DoLogu(message + QStringLiteral(" cn:") + className + QStringLiteral(" ECMT:") + ECMT, 3);
    stacja.MERROR.ErrorExcept(true);
}

void TStacjaCore::RunEngineCommands() {
    EngineCommands.Drain([](const TEngineCommand& c) {
        TCPServer.call_command_with_comment(c.nrsv, c.user, c.command, c.p1, c.text, c.p2, c.p3,
                                            c.p4);
    });
}

void TStacjaCore::OnTimer200() {
    const TDateTime now = plat::Clock().Now();
    RunEngineCommands();
    if (stacja.flag_http_reload.exchange(false))
        XiButton1Click();
    sdbtask.RunPendingSummaries();
    stimer1.testing(now);
    mes_shift.TimeTest(now);
    const int last = std::clamp(masterCFG.max_sv, 0, kMaxSlots);
    if (mes_shift.flag_shift_change) {
        mes_shift.flag_shift_change = false;
        // The summary mails read the ended shift's counters, so they go before the roll.
        MailEngine.addEndSchift();
        SDB.EV_EndShift();
        stacja.PushShift(last, now);
        if (PT_Engine.pi_work())
            PT_Engine.change_shift(mes_shift.prev_shift());
        for (int n = 1; n <= kMaxSlots; ++n)
            S_Counts.ResetCounts(n, 1);
        S_Periodic.AfterShiftRoll();
    }
    if (mes_shift.flag_mc_change) {
        for (int n = 1; n <= kMaxSlots; ++n)
            S_Counts.ResetCounts(n, 0);
        mes_shift.flag_mc_change = false;
    }
    PortsMenager.InfoOkCount();
    // The clients read the HTTP figures from the station information, with or without a
    // window showing them.
    MesStacjaInfo.http_get = ServerHTTP.CT.get.load();
    MesStacjaInfo.http_cmd = ServerHTTP.CT.cmd.load();
    MesStacjaInfo.http_port = ServerHTTP.port;
}

void TStacjaCore::OnTimer990() {
    HPBengine.start();
    for (int n = 1; n <= kMaxSV; ++n) {
        if (!cfg_sv[size_t(n)].use)
            continue;
        svaProvider.DataReload(n);
        svaProvider.TaskReload(n);
    }
}

void TStacjaCore::stimer1Sec1() {
    // The hourly write at minute 59 and the cycle recorder's write every fifth second.
    S_Periodic.Sec1(plat::Clock().Now());
    const bool timedOut = PortsMenager.testTimeout();
    if (timedOut && !rs_tout_flag) {
        rs_tout_flag = true;
        stacja.MERROR.ErrorRCTimeout(true);
        slog.DoLogu(
            QStringLiteral("RS Timeout [") + PortsMenager.TimeoutList() + QStringLiteral("]"), 5);
    } else if (!timedOut && rs_tout_flag) {
        rs_tout_flag = false;
        stacja.MERROR.ErrorRCTimeout(false);
        slog.DoLogu(QStringLiteral("RS Timeout OK"), 6);
    }
    PortsMenager.InfoTimeout();
}

void TStacjaCore::stimer1Prog(int k) {
    switch (k) {
    case 1:
        setool.cTime.WyznaczWydajnosc(3);
        break;
    case 2:
        setool.cTime.WyznaczWydajnosc(2);
        break;
    case 3:
        setool.cTime.WyznaczWydajnosc(0);
        setool.count.ResetAutostart(2);
        break;
    case 4:
        setool.cTime.WyznaczWydajnosc(1);
        TRENDServer.SaveTrends();
        setool.count.ResetAutostart(1);
        if (can_save_lbase)
            stacja.File_svData_SaveInBackground();
        break;
    default:
        break;
    }
}
