/*
 * Compiles a Pascal script and calls its routine from timers on the main thread. kompiluj
 * registers CallMethod as the handler of the API and looks up the routine; TimerEnable then starts
 * the timers. Each Timer1 tick first ages the one-second holds and script timers if the second has
 * changed, then runs call_Task. During that call CallMethod reads live machine data and passes
 * changes to the command sink or the engine operations, many of them throttled by hold counters. A
 * run-time error stops everything until a new compile or Reset, followed by TimerEnable(true).
 */
#include "uS_Script.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "thbx_usr.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBXL.h"
#include "uMES_DB_TUTable.h"
#include "uMES_Script.h"
#include "uS_Inputs.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <atomic>
#include <cmath>

TS_Script S_Script;

namespace {

using pas::TValue;
using Api = TScriptApi;

// The record's fields are plain variables, so atomic_ref is what keeps a read whole while another
// thread stores atomically. It gives no order between two fields.
template <class T> T Relaxed(T& field) {
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

// Narrower than the range of the arrays: entry 0 exists but is not a machine, so 0 is refused and
// can serve as the "invalid" mark in CallMethod.
bool ValidSv(int64_t sv) {
    return sv >= 1 && sv <= kMaxSlots;
}

// Counter c (0..4) of one range record, as GetCount reads it.
double Counter(TSVCounters& ct, int64_t c) {
    switch (c) {
    case 0:
        return Relaxed(ct.dt_i[2]);
    case 1:
        return Relaxed(ct.dt_d[0]);
    case 2:
        return Relaxed(ct.dt_s[0]);
    case 3:
        return Relaxed(ct.dt_s[1]);
    case 4:
        return Relaxed(ct.dt_d[2]);
    default:
        return 0;
    }
}

} // namespace

TS_Script::TS_Script() = default;

// A QPointer turns null when its timer is destroyed elsewhere, and deleting null does nothing, so
// no timer is deleted twice.
TS_Script::~TS_Script() {
    // Timers parented to the application are gone with it; the others go here.
    delete Timer1.data();
    delete Timer2.data();
}

// The script text, the sink, the engine operations and the callbacks survive. To run again the
// script must be compiled and the timers enabled, because task_ is back at -1.
void TS_Script::Reset() {
    TimerEnable(false);
    fs_.Clear();
    first_ = 0;
    task_ = -1;
    stopped_ = false;
    flaga = false;
    for (auto& row : tim)
        row.fill(0);
    for (auto& row : tim_fast)
        row.fill(0);
    timers_c.fill(0);
    timers_flag.fill(false);
    dbg_num.fill(0);
    dbg_bool.fill(false);
    console_.clear();
    console_on_ = false;
    status_text_.clear();
    status_error_ = false;
    compile_message.clear();
    // No real second equals -1, so the next Timer1Tick ages the timers at once.
    last_second_ = -1;
    no_sink_logged_ = no_ops_logged_ = false;
}

// ---------------------------------------------------------------------------------------------
// compile and start

bool TS_Script::kompiluj() {
    compile_message.clear();
    fs_.Clear();
    task_ = -1;
    // first_ is the index given to the first API routine, and CallMethod subtracts it to get the
    // TScriptApi value, so the registration order must match that enum. A negative result is
    // treated as a failed compile.
    first_ = register_script_method(fs_, false, nullptr,
                                    [this](const pas::TCall& c) { return CallMethod(c); });
    // An endless loop in the script would otherwise block the main thread. The time limit uses the
    // monotonic clock, so setting the wall clock neither shortens nor extends it.
    fs_.SetBudget(kStepBudget, kTimeBudgetMs, [] { return plat::Clock().MonotonicMs(); });
    bool ok = first_ >= 0 && fs_.Compile(script_text);
    if (ok) {
        task_ = fs_.FindRoutine(QStringLiteral("task"));
        if (task_ < 0) {
            // a script the station could never call is refused like one that does not compile
            compile_message = QStringLiteral("W:1 K:1 > Procedure 'task' not found");
            ok = false;
        } else {
            compile_message = QStringLiteral("script_ok");
        }
    } else {
        compile_message = fs_.CompileErrorText();
    }
    // Lifts an earlier run-time stop even if this compile failed; task_ is then negative and still
    // keeps TimerEnable and call_Task from running anything.
    stopped_ = false;
    status_error_ = !ok;
    status_text_ = compile_message;
    changed();
    return ok;
}

bool TS_Script::Compile(const QString& text, QString* message) {
    script_text = text;
    const bool ok = kompiluj();
    if (message)
        *message = compile_message;
    return ok;
}

// A start is ignored without a compiled routine or after a run-time error, but a stop is always
// carried out. Without a QCoreApplication running_ is set and no timer is created, so the ticks
// have to be called directly.
void TS_Script::TimerEnable(bool on) {
    if (on && (task_ < 0 || stopped_))
        return;
    running_ = on;
    QCoreApplication* app = QCoreApplication::instance();
    if (on && app) {
        // The timer is created at the first start and reused later, so its tick is connected just
        // once. It is also the context object of the connection, which therefore ends with it.
        if (!Timer1) {
            Timer1 = new QTimer(app);
            Timer1->setInterval(kTimer1Ms);
            QObject::connect(Timer1.data(), &QTimer::timeout, Timer1.data(),
                             [this] { Timer1Tick(); });
        }
        if (!Timer2) {
            Timer2 = new QTimer(app);
            Timer2->setInterval(kTimer2Ms);
            QObject::connect(Timer2.data(), &QTimer::timeout, Timer2.data(),
                             [this] { Timer2Tick(); });
        }
        Timer1->start();
        Timer2->start();
    } else if (!on) {
        if (Timer1)
            Timer1->stop();
        if (Timer2)
            Timer2->stop();
    }
}

// ---------------------------------------------------------------------------------------------
// the cycle

void TS_Script::Timer1Tick() {
    if (!running_)
        return;
    const int64_t second =
        plat::MilliSecondsBetween(0, plat::Clock().Now()) / 1000; // whole wall-clock seconds
    // About ten ticks fall into one second and only the first that sees a new value ages the
    // timers; a jump of several seconds counts as one. This comes before call_Task, so the call in
    // the same tick already sees a timer that has just run out.
    if (second != last_second_) {
        last_second_ = second;
        stimerSSec1();
    }
    call_Task();
}

// Ages the fast holds by one every 400 ms, so the 2 set by AddDefectT lasts roughly 400 to 800 ms,
// depending on where in the period it was set.
void TS_Script::Timer2Tick() {
    for (auto& row : tim_fast)
        for (uint8_t& t : row)
            if (t > 0)
                --t;
}

void TS_Script::stimerSSec1() {
    for (auto& row : tim)
        for (uint8_t& t : row)
            if (t > 0)
                --t;
    // A timer set to 3 goes to 2, 1 and 0 at the next three seconds and raises its flag on the
    // step to 0. At a later second the idle timer drops its flag, even if no script call has
    // cleared it by then. A negative value counts as idle.
    for (size_t n = 0; n < timers_c.size(); ++n) {
        if (timers_c[n] > 0) {
            --timers_c[n];
            if (timers_c[n] == 0)
                timers_flag[n] = true;
        } else {
            timers_flag[n] = false;
        }
    }
}

void TS_Script::call_Task() {
    // flaga blocks re-entry: a tick that arrives while the script is still running returns here,
    // without a second call and without clearing events the running call may yet read.
    if (flaga || task_ < 0 || stopped_)
        return;
    flaga = true;
    const bool ok = fs_.Call(task_);
    flaga = false;
    if (!ok)
        stopAfterError();
    clearEvents();
}

void TS_Script::clearEvents() {
    // Every event is seen by exactly one call, read or not.
    for (int sv = 1; sv <= kMaxSlots; ++sv)
        ScriptVar[size_t(sv)].Clear();
    timers_flag.fill(false);
    ScriptVarKinClear();
}

// The log gets the message with its routine, line and column, while the status shows a short text.
// OnShow comes last, so the window comes up with the new status already set.
void TS_Script::stopAfterError() {
    stopped_ = true;
    TimerEnable(false);
    running_ = false;
    const pas::TError& e = fs_.Error();
    slog.DoLogu(QStringLiteral("Skrypt zatrzymany: %1 (procedura %2, W:%3 K:%4)")
                    .arg(e.message, e.routine)
                    .arg(e.line)
                    .arg(e.col),
                0);
    status_text_ = QStringLiteral("bład wykonania - skrypt zatrzymany");
    status_error_ = true;
    changed();
    if (OnShow)
        OnShow();
}

// ---------------------------------------------------------------------------------------------
// the API

void TS_Script::command(int sv, int code, int p1, int p2, int p3, const QString& text,
                        bool comment) {
    // The script may repeat the same request every 100 ms, so only the first dropped command is
    // logged; Reset allows the message again.
    if (!sink_) {
        if (!no_sink_logged_)
            slog.DoLogu(QStringLiteral("Skrypt: brak kanału poleceń stacji"), 0);
        no_sink_logged_ = true;
        return;
    }
    TScriptCommand c;
    c.user = TMES_DB_TUTable::kStationUser;
    c.sv = sv;
    c.code = code;
    c.p1 = p1;
    c.p2 = p2;
    c.p3 = p3;
    c.text = text;
    c.withComment = comment;
    sink_->ScriptCommand(c);
}

TValue TS_Script::CallMethod(const pas::TCall& call) {
    const auto& a = call.args;
    auto I = [&a](size_t k) { return a[k].AsInt(); };
    auto B = [&a](size_t k) { return a[k].AsBool(); };
    const int64_t sv = a.empty() ? 0 : I(0);
    // s is 0 for a number outside the machine range, and the machine routines test it before they
    // index an array. sv keeps the raw first argument, because timers and watch fields count from
    // 0 in their own ranges.
    const size_t s = ValidSv(sv) ? size_t(sv) : 0;
    auto opsOr = [this]() {
        if (!ops_ && !no_ops_logged_) {
            slog.DoLogu(QStringLiteral("Skrypt: brak obsługi liczników silnika"), 0);
            no_ops_logged_ = true;
        }
        return ops_;
    };
    switch (Api(call.index - first_)) {
    case Api::SetKIn:
        s_inputs.SetKIn(int(I(0)), int(I(1)), B(2));
        return TValue();
    case Api::GetKin:
        // Concentrators count from 1 while input 0 is accepted. The range tests come first, so a
        // number outside them gives false without a read.
        return TValue::Bool(I(0) >= 1 && I(0) <= kInConcentrators && I(1) >= 0 &&
                            I(1) <= kInInputs && s_inputs.GetKIn(int(I(0)), int(I(1))));
    case Api::GetSVin:
        if (!s)
            return TValue::Bool(false);
        return TValue::Bool(B(1) ? s_inputs.SvF(int(s)) : s_inputs.GetSvIn(int(s)));
    case Api::GetSVin_flag:
        return TValue::Bool(s && ScriptVar[s].f_wef.load(std::memory_order_relaxed));
    case Api::GetKin_flag:
        return TValue::Bool(
            I(0) >= 1 && I(0) <= kInConcentrators && I(1) >= 0 && I(1) <= kInInputs &&
            ScriptVarKin[size_t(I(0))][size_t(I(1))].load(std::memory_order_relaxed));
    case Api::GetASin:
        if (!s)
            return TValue::Bool(false);
        return TValue::Bool(B(1) ? s_inputs.AsF(int(s)) : s_inputs.AsRaw(int(s)));
    case Api::GetPTin:
        if (!s)
            return TValue::Bool(false);
        return TValue::Bool(I(1) == 1 ? s_inputs.getPT1(int(s))
                                      : (I(1) == 2 && s_inputs.getPT2(int(s))));
    case Api::GetNrStatus:
        return TValue::Int(s ? Relaxed(SVData[s].NrStatus) : 0);
    case Api::GetNrStatusEx:
        // The stored number is one lower than the script's: a stored 4 is returned as 5, and
        // SetStatusEx subtracts the 1 again before it compares and sends.
        return TValue::Int(s ? Relaxed(SVData[s].NrStatusR) + 1 : 0);
    case Api::GetStatus_flag:
        return TValue::Bool(s && ScriptVar[s].f_status.load(std::memory_order_relaxed));
    case Api::SetStatus:
        // A command goes out only when the hold has run out and the status would really change. A
        // script that asks for the same status every 100 ms thus sends one command, then nothing
        // until the next second change, by which time the new status may already show.
        if (s && tim[kHoldStatus][s] == 0 && I(1) != Relaxed(SVData[s].NrStatus)) {
            tim[kHoldStatus][s] = 1;
            command(int(s), 1, int(I(1)), 0, 0, QString(), true);
        }
        return TValue();
    case Api::SetStatusEx:
        if (s && tim[kHoldStatusEx][s] == 0 && I(1) - 1 != Relaxed(SVData[s].NrStatusR)) {
            tim[kHoldStatusEx][s] = 1;
            command(int(s), 2, int(I(1) - 1), 0, 0, QString(), true);
        }
        return TValue();
    case Api::GetOrder_flag:
        return TValue::Bool(s && ScriptVar[s].f_zlecenie.load(std::memory_order_relaxed));
    case Api::GetEndOrder_flag:
        return TValue::Bool(s && ScriptVar[s].f_end_zlecenie.load(std::memory_order_relaxed));
    case Api::GetOperator_flag:
        return TValue::Bool(s && ScriptVar[s].f_operator.load(std::memory_order_relaxed));
    case Api::GetCount: {
        const int64_t c = I(1), r = I(2);
        if (!s || c < 0 || c > 4 || r < 0 || r > 2)
            return TValue::Int(0);
        // The script receives a whole number, so any fraction in the floating-point counters is
        // rounded.
        return TValue::Int(plat::Round32(Counter(SVData[s].ct[size_t(r)], c)));
    }
    case Api::GetParams: {
        const int64_t p = I(1);
        if (!s)
            return TValue::Real(0);
        switch (p) {
        case 0:
            return TValue::Real(SVCyklParams[s].czas_cyklu.load(std::memory_order_relaxed));
        case 1:
            return TValue::Real(SVCyklParams[s].kx.load(std::memory_order_relaxed));
        case 2:
        case 3:
            // Target and id are reported as 0 for a machine that is not set to use tasks, whatever
            // its task record holds.
            if (!cfg_sv[s].FC.use_task)
                return TValue::Real(0);
            return TValue::Real(p == 2 ? SVDataCrr[s].Task.target : SVDataCrr[s].Task.id);
        default:
            return TValue::Real(0);
        }
    }
    case Api::GetState: {
        const int64_t nr = I(1);
        if (!s || nr < 0 || nr > 2)
            return TValue::Bool(false);
        IScriptEngineOps* ops = opsOr();
        return TValue::Bool(ops && ops->CycleState(int(s), int(nr)));
    }
    case Api::SVReset:
        if (s)
            if (IScriptEngineOps* ops = opsOr())
                ops->ResetPseudoTask(int(s));
        return TValue();
    case Api::AddDefect:
        if (s)
            if (IScriptEngineOps* ops = opsOr())
                ops->AddDefects(int(s), int(I(1)));
        return TValue();
    case Api::AddDefectT:
        // AddDefect counts at every call; this variant lets one addition through per hold. The
        // hold is taken before the engine operations are looked up, so it runs even when none are
        // installed.
        if (s && tim_fast[kFastAddDefect][s] == 0) {
            tim_fast[kFastAddDefect][s] = 2;
            if (IScriptEngineOps* ops = opsOr())
                ops->AddDefects(int(s), int(I(1)));
        }
        return TValue();
    case Api::SetDefect:
        // The hold of 4 ends at the fourth second change, 3 to 4 seconds later. Nothing is
        // compared with a present value here, so a script that keeps calling sends the command
        // again after each hold.
        if (s && tim[kHoldDefect][s] == 0) {
            tim[kHoldDefect][s] = 4;
            command(int(s), 35, 0, int(I(1)), 0, QString(), false);
        }
        return TValue();
    case Api::GetAndon:
        return TValue::Int(s ? Relaxed(SVData[s].Andon_status) : 0);
    case Api::SetAndon:
        if (s && tim[kHoldAndon][s] == 0 && I(1) != Relaxed(SVData[s].Andon_status)) {
            command(int(s), 30, int(I(1)), 0, 0, QString(), true);
            tim[kHoldAndon][s] = 4;
        }
        return TValue();
    case Api::AddComment:
        // One hold serves all comments of a machine, so a second comment with a different text is
        // dropped too while it lasts.
        if (s && tim[kHoldComment][s] == 0) {
            tim[kHoldComment][s] = 4;
            command(int(s), 0, 0, int(I(1)), 0, a[2].s, true);
        }
        return TValue();
    case Api::SetTimer:
        // Writing 0 cancels a running timer without raising its flag, since only the step from 1
        // to 0 in stimerSSec1 raises it.
        if (sv >= 0 && sv < kTimers)
            timers_c[size_t(sv)] = int32_t(I(1));
        return TValue();
    case Api::GetTimer:
        return TValue::Int(sv >= 0 && sv < kTimers ? timers_c[size_t(sv)] : 0);
    case Api::GetTimer_flag:
        return TValue::Bool(sv >= 0 && sv < kTimers && timers_flag[size_t(sv)]);
    case Api::Console_log:
        if (console_on_) {
            console_ << QStringLiteral("> ") + a[0].s;
            // At 1001 lines the oldest one goes, which bounds the memory of a script that logs on
            // every call.
            while (console_.size() > kConsoleLines)
                console_.removeFirst();
            changed();
        }
        return TValue();
    case Api::Console_num:
        if (console_on_ && sv >= 0 && sv <= kWatch) {
            dbg_num[size_t(sv)] = float(a[1].AsReal());
            changed();
        }
        return TValue();
    case Api::Console_bool:
        if (console_on_ && sv >= 0 && sv <= kWatch) {
            dbg_bool[size_t(sv)] = B(1);
            changed();
        }
        return TValue();
    }
    return TValue();
}

// ---------------------------------------------------------------------------------------------
// console

void TS_Script::SetConsoleOn(bool on) {
    // Lines and watch values are kept while the console is off, so they show again when it is
    // switched back on.
    console_on_ = on;
    changed();
}

void TS_Script::ConsoleClear() {
    console_.clear();
    changed();
}

QString TS_Script::dbg_label() const {
    if (!console_on_)
        return QStringLiteral("???");
    QString h;
    for (int nr = 1; nr <= kWatch; ++nr)
        h += QStringLiteral("num%1:<ind=\"60\"><b>%2</b><br>")
                 .arg(nr)
                 .arg(myStr.MyFormatFloat(QStringLiteral("0.##"), dbg_num[size_t(nr)]));
    h += QStringLiteral("<br>");
    for (int nr = 1; nr <= kWatch; ++nr)
        h += QStringLiteral("bool%1:<ind=\"60\">%2<br>")
                 .arg(nr)
                 .arg(dbg_bool[size_t(nr)] ? QStringLiteral("<b>true</b>")
                                           : QStringLiteral("false"));
    return h;
}

// OnChange runs synchronously. When a console routine triggers it, the script is still inside its
// call, and the callback's time delays that call.
void TS_Script::changed() const {
    if (OnChange)
        OnChange();
}
