#pragma once
// The station's control script: compiles the script of the master configuration, calls its
// routine "task" every 100 ms on the main thread, implements the 31 routines of the script API
// and keeps the debugging console. A window shows it through the change callbacks; without one
// the station runs the script headless.
//
// What the script changes goes out as commands of the station's own user through a command
// sink, and to the counters through the engine operations: both are interfaces owned here that
// the station installs; until it does, such calls do nothing (logged once).

#include "platform/pascal/pascal_script.h"
#include "uMES_BASE.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QTimer;

// One command of the script, as a client's command record would carry it.
struct TScriptCommand {
    int32_t user = 0;
    int32_t sv = 0;
    int32_t code = 0;
    int32_t p1 = 0, p2 = 0, p3 = 0;
    QString text;
    bool withComment = true; // the comment path of the command client (all but defects)
};

// The in-process command queue to the station's command handler (main thread).
class IScriptCommandSink {
public:
    virtual ~IScriptCommandSink() = default;
    virtual void ScriptCommand(const TScriptCommand& c) = 0;
};

// Counter and cycle-state work the script asks of the engine (main thread).
class IScriptEngineOps {
public:
    virtual ~IScriptEngineOps() = default;
    // Counts x defects at once.
    virtual void AddDefects(int sv, int x) = 0;
    // Resets what a pseudo-task resets.
    virtual void ResetPseudoTask(int sv) = 0;
    // nr 0: in its normal cycle time; 1: in a micro-stop; 2: works with no cycle state.
    virtual bool CycleState(int sv, int nr) = 0;
};

class TS_Script {
public:
    static constexpr int kTimer1Ms = 100;
    static constexpr int kTimer2Ms = 400;
    static constexpr int kHoldKinds = 10;
    static constexpr int kTimers = 512; // timers 0..511
    static constexpr int kWatch = 8;    // watch fields 0..8, 1..8 shown
    static constexpr int kConsoleLines = 1000;
    // One call of "task" may run this many statements and milliseconds.
    static constexpr int64_t kStepBudget = 2'000'000;
    static constexpr int64_t kTimeBudgetMs = 250;
    // hold-off kinds of tim and tim_fast
    enum : int {
        kHoldStatus = 1,
        kHoldStatusEx = 2,
        kHoldDefect = 3,
        kHoldComment = 4,
        kHoldAndon = 5,
        kFastAddDefect = 1
    };

    TS_Script();
    ~TS_Script();
    TS_Script(const TS_Script&) = delete;
    TS_Script& operator=(const TS_Script&) = delete;

    // --- seams the station installs (nullptr: none) ---
    void SetCommandSink(IScriptCommandSink* sink) { sink_ = sink; }
    void SetEngineOps(IScriptEngineOps* ops) { ops_ = ops; }

    // --- the script ---
    QString script_text;
    QString compile_message;
    // Compiles script_text; "script_ok" or "W:" line " K:" column " > " message.
    bool kompiluj();
    // Start-up: takes the text and compiles it; false (message set) when it does not compile.
    // TimerEnable(true) then starts the calls.
    bool Compile(const QString& text, QString* message);
    // Starts (after a good compile) or stops Timer1 and Timer2.
    void TimerEnable(bool on);
    bool Running() const { return running_; }
    bool Stopped() const { return stopped_; } // by a run-time error
    const pas::TError& RunError() const { return fs_.Error(); }

    // --- the cycle; the timer handlers, callable directly so time can be simulated ---
    void Timer1Tick();
    void Timer2Tick();
    void stimerSSec1();
    void call_Task();
    // The API call handler.
    pas::TValue CallMethod(const pas::TCall& call);

    // --- console and status ---
    bool ConsoleOn() const { return console_on_; }
    void SetConsoleOn(bool on);
    void ConsoleClear();
    QStringList Console() const { return console_; }
    // The watch panel's HTML ("???" while the console is off).
    QString dbg_label() const;
    QString StatusText() const { return status_text_; }
    bool StatusError() const { return status_error_; }
    // Called after every change of the console, the watch panel or the status.
    std::function<void()> OnChange;
    // Called when the window should come up (compile or run-time error).
    std::function<void()> OnShow;

    // --- the host's state ---
    bool flaga = false;
    std::array<std::array<uint8_t, kMaxSlots + 1>, kHoldKinds + 1> tim{};
    std::array<std::array<uint8_t, kMaxSlots + 1>, kHoldKinds + 1> tim_fast{};
    std::array<int32_t, kMaxSlots + 1> timers_c{};
    std::array<bool, kMaxSlots + 1> timers_flag{};
    QStringList sl; // the help list; the station leaves it empty
    std::array<float, kWatch + 1> dbg_num{};
    std::array<bool, kWatch + 1> dbg_bool{};

    // Back to the state before any compile (tests, a fresh start).
    void Reset();

private:
    void command(int sv, int code, int p1, int p2, int p3, const QString& text, bool comment);
    void changed() const;
    void stopAfterError();
    void clearEvents();

    pas::TScript fs_;
    int first_ = 0; // index of the first API routine
    int task_ = -1; // the routine "task"
    bool running_ = false;
    bool stopped_ = false;
    bool console_on_ = false;
    QStringList console_;
    QString status_text_;
    bool status_error_ = false;
    int64_t last_second_ = -1;
    IScriptCommandSink* sink_ = nullptr;
    IScriptEngineOps* ops_ = nullptr;
    bool no_sink_logged_ = false;
    bool no_ops_logged_ = false;
    QPointer<QTimer> Timer1;
    QPointer<QTimer> Timer2;
};

extern TS_Script S_Script;
