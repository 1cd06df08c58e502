#pragma once
// The station's start-up and orderly stop, without any window: the main window and the
// headless program both drive this object. It holds the single-instance lock per system
// number, counts down the start delay, brings the station up in its fixed order and stops it
// in order.

#include "platform/inifile.h"
#include "platform/single_instance.h"
#include "platform/tdatetime.h"
#include "uS_PP.h"
#include "uS_STimer.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <memory>

// What the station's dialog facade shows, as the station keeps it, with or without windows: on
// the error output ("[kind] text") and as a line of the station log.
void TS_DialogLog(const QString& kind, const QString& text);

class TStacjaCore : public QObject {
    Q_OBJECT
public:
    // endsProcess: this station is the program; its stop also ends the link threads and every
    // database connection of the process (none can be opened afterwards) before the cache is
    // written. A station run inside another program (a test) leaves both.
    explicit TStacjaCore(bool endsProcess = false, QObject* parent = nullptr);
    // Runs the orderly stop of a station still running.
    ~TStacjaCore() override;

    enum class TState { Created, Terminated, Delaying, Starting, Running, Stopped };

    // Exit codes of a station that stops itself.
    static constexpr int kExitSecondInstance = 3;
    static constexpr int kExitDatabase = 4;
    static constexpr int kExitCache = 5;
    static constexpr int kExitFolder = 6;

    bool first = false;
    bool auto_close = false;
    std::unique_ptr<TIniFile> sini;
    TDateTime old_time_h = 0;
    bool fp1h = false;
    int32_t time_4sec = 0;
    bool can_save_lbase = false;
    bool rs_tout_flag = false;
    TDateTime time_start = 0;
    QString uniquestr;

    TState State() const { return state_; }
    int ExitCode() const { return exit_code_; }
    // Why FormCreate refused to start, for the error output; empty after a good one.
    const QString& Refusal() const { return refusal_; }
    const QStringList& StartLog() const { return start_log_; }

    // Single-instance test and settings; false when the station must end at once.
    bool FormCreate();
    // First activation: station log, start-delay count, Timer_op on.
    void FormActivate();
    // One tick of the start-delay timer; runs the start-up when the delay is over.
    void Timer_opTick();
    // The start-up sequence; false when it terminated the station.
    bool Start_Stacji();
    // The orderly stop.
    void CloseActions(bool mode);
    // A system shutdown (SIGTERM): logs it and stops without asking.
    void SystemShutdown();
    // SystemShutdown, then stopped(). Asked for while the start-up runs (it lets events
    // through between its steps), the stop waits for the start-up to end: a box the start-up
    // shows closes with its cancel answer and no other opens, so a start-up stopped by its
    // error (the database that cannot be opened) ends the program with its own code at once.
    void RequestShutdown();
    // The end of the station: releases the single-instance lock; a station that is the
    // program also ends its link threads and database connections here when no stop ran.
    void FormDestroy();
    // "Ponowny odczyt konfiguracji".
    void XiButton1Click();
    // Every unhandled exception of the main thread.
    void AppException(const QString& message, const QString& className);

    QTimer Timer_op;
    QTimer Timer200;
    QTimer Timer990;
    Tstimer stimer1;

    // The timers' handlers, callable directly so time can be simulated.
    void OnTimer200();
    void OnTimer990();
    // The seconds-and-periods component's events: every second, and period k (1 every 30
    // minutes, 2 every 12, 3 every 2, 4 every 4).
    void stimer1Sec1();
    void stimer1Prog(int k);
    // The commands the engine threads queued for the station's own command handler.
    static void RunEngineCommands();
    QTimer TimerSim; // the machine simulator, while a link runs on the simulator

signals:
    void startLogLine(const QString& line);
    void infoLabel(const QString& html);
    void identityText(const QString& text);
    void localIp(const QString& text);
    void reloadEnabled(bool on);
    void cfgGrid(const TGridRows& rows);
    void showScriptWindow();
    // The station ends itself (second instance, database or cache failure).
    void terminateRequested(int exitCode);
    // A requested shutdown has stopped the station: the program may end.
    void stopped();

private:
    void log(const QString& text);
    void terminate(int code);
    // The configured machine names into sv_crr (a failure is logged; the station goes on).
    void StoreMachineNames();
    bool startUp();
    void endProcessResources();
    void LogConfigIssues();
    bool CacheFitsDatabase();

    TState state_ = TState::Created;
    int exit_code_ = 0;
    QString refusal_;
    bool closed_ = false;
    bool ends_process_ = false;
    bool shutdown_pending_ = false;
    QStringList start_log_;
    plat::TSingleInstance mutex_;
};
