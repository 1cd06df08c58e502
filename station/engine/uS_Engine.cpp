/*
 * Turns the input image into engine events on two threads. Each acquisition pass copies the
 * inputs, compares them with the flags kept from the pass before and hands the changes to the
 * parts held in setool. A new wall-clock second starts a chain of steps, with second_step_ naming
 * the one due and second_counts_ carrying the gathered seconds between them. The cycle thread
 * touches only the cycle counters. Both hold the configuration's read lock while they work, and
 * the per-second state may be used from outside only once the threads are joined.
 */
#include "uS_Engine.h"

#include "platform/clock.h"
#include "thpb_engine.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uS_Counts.h"
#include "uS_EngineHost.h"
#include "uS_IC_Engine.h"
#include "uS_Inputs.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <sched.h>

// The parts outlive the threads that use them: SEngine goes first at exit.
TS_Engine_Tool setool;
TS_Engine SEngine;

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int64_t kPassNs = 1'000'000;
constexpr int64_t kCycleNs = 100'000'000;
// A thread that fell further behind than this starts its deadlines afresh instead of running
// the missed passes back to back.
constexpr int64_t kMaxLagNs = 50'000'000;

// A negative setting gives 0, so the loops from 1 to this value do nothing; a setting that is too
// large stops at kMaxSlots, which also bounds edges_.
int maxSv() {
    return std::clamp(masterCFG.max_sv, 0, kMaxSlots);
}

int maxSva() {
    return std::clamp(masterCFG.max_sva, 0, kMaxSlots);
}

int secondOf(TDateTime t) {
    int h = 0, m = 0, s = 0, ms = 0;
    plat::DecodeTime(t, h, m, s, ms);
    return s;
}

// Keeps tv_nsec below one second, as clock_nanosleep requires: 999,500,000 + 1,000,000 ns becomes
// one second more and 500,000 ns.
void addNs(timespec& t, int64_t ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1'000'000'000) {
        t.tv_nsec -= 1'000'000'000;
        ++t.tv_sec;
    }
}

int64_t toNs(const timespec& t) {
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Sleeps to the next absolute deadline of the period.
void sleepUntilNext(timespec& deadline, int64_t period) {
    // Counting from the previous deadline, not from now, keeps the period from drifting. A 1 ms
    // pass that ends 20 ms late is caught up by passes without sleep; at 60 ms late the deadline
    // restarts from now.
    addNs(deadline, period);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (toNs(now) - toNs(deadline) > kMaxLagNs)
        deadline = now;
    // clock_nanosleep returns its error instead of setting errno. The deadline is absolute, so
    // sleeping again after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

bool setRealtime(std::thread& t, int priority) {
    sched_param p{};
    p.sched_priority = priority;
    return pthread_setschedparam(t.native_handle(), SCHED_FIFO, &p) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TS_Engine_Tool

TS_Engine_Tool::TS_Engine_Tool() {
    // 100 lies outside the states 0 to 5, so the first push-button state always differs from it.
    for (auto& a : old_andon)
        a.store(kNoAndonYet, kRelaxed);
}

void TS_Engine_Tool::sendAndon(int nrsv, int state) {
    TSVData& r = SVData[size_t(nrsv)];
    int old = 0;
    {
        // Reading the old state and storing the new one under one lock makes the command carry
        // exactly the state that was replaced. The command is pushed after the lock is released,
        // which keeps the lock short.
        std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
        old = SvLoad(r.Andon_status);
        SvStore(r.Andon_status, state);
    }
    EngineCommands.Push(nrsv, kAndonCommand, state, kAndonOldInP3, old, 0);
}

void TS_Engine_Tool::Andon_we() {
    const int last = std::min(kAndonMachines, maxSv());
    for (int n = 1; n <= last; ++n) {
        const uint8_t mode = ModelOfSV(n).andon.mode;
        if (mode != 2 && mode != 3)
            continue;
        int state = -1;
        // The lowest active kind wins, and input 6 clears to 0 only when none of 1 to 5 is on: 2
        // and 6 together give 2. With no input on, the state stays at -1 and the current status is
        // kept.
        for (int kind = 1; kind <= 5 && state < 0; ++kind) {
            if (s_inputs.Pass().GetAndon(n, kind))
                state = kind;
        }
        if (state < 0 && s_inputs.Pass().GetAndon(n, 6))
            state = 0;
        if (state < 0 || SvLoad(SVData[size_t(n)].Andon_status) == state)
            continue;
        sendAndon(n, state);
    }
}

void TS_Engine_Tool::andonPushButtons() {
    const int last = std::min(kAndonMachines, maxSv());
    for (int n = 1; n <= last; ++n) {
        const uint8_t mode = ModelOfSV(n).andon.mode;
        if (mode != 4 && mode != 5)
            continue;
        const size_t i = size_t(n);
        // Runs once a second. While the input agrees with the status the timer is reloaded to 4;
        // after a change it counts 3, 2, 1, 0, so the new state is sent in the fourth second that
        // it differs.
        int32_t timer = old_andon_timer[i].load(kRelaxed);
        if (timer > 0)
            old_andon_timer[i].store(--timer, kRelaxed);
        const int32_t s = s_inputs.Pass().GetAndonPKState(n);
        const int32_t current = SvLoad(SVData[i].Andon_status);
        if (s < 0 || s > 5)
            continue;
        if (s == current) {
            old_andon_timer[i].store(kAndonHoldOff, kRelaxed);
            continue;
        }
        // A state equal to the last one sent from here is not sent again until a different one has
        // been sent.
        if (s != old_andon[i].load(kRelaxed) && timer == 0) {
            old_andon[i].store(s, kRelaxed);
            old_andon_timer[i].store(kAndonHoldOff, kRelaxed);
            sendAndon(n, s);
        }
    }
}

void TS_Engine_Tool::clock_1s_timing(TS_SecondCounts& sec) {
    cTime.closk_1s(sec);
}

void TS_Engine_Tool::clock_1s_rest(TS_SecondCounts& sec) {
    status.clock_1s();
    asystent.clock_1s(sec);
    andonPushButtons();
}

void TS_Engine_Tool::Clear() {
    cTime.Clear();
    status.Clear();
    count.Clear();
    asystent.Clear();
    for (size_t n = 0; n <= kMaxSlots; ++n) {
        old_andon[n].store(kNoAndonYet, kRelaxed);
        old_andon_timer[n].store(0, kRelaxed);
    }
}

// ---------------------------------------------------------------------------------------------
// TS_Engine

TS_Engine::~TS_Engine() {
    // Destroying a std::thread that is still joinable ends the program, so both are joined first.
    EndGwp();
}

void TS_Engine::SVUpDnDecoder() {
    // The edges first, then their work: one machine's work is mostly waiting for the lines of
    // its record, so they are asked for a few edges ahead.
    constexpr int kAhead = 3;
    const int last = maxSv();
    int edges = 0;
    for (int n = 1; n <= last; ++n) {
        const bool on = s_inputs.SvF(n);
        bool& was = f_udflag[size_t(n)];
        if (on != was) {
            was = on;
            // The sign can carry the direction because machine numbers start at 1: machine 3
            // rising and 7 falling give 3, -7.
            edges_[size_t(edges++)] = on ? n : -n;
        }
    }
    for (int i = 0; i < std::min(kAhead, edges); ++i)
        TS_Counts::PrefetchCycle(std::abs(edges_[size_t(i)]));
    for (int i = 0; i < edges; ++i) {
        // With five edges, the first three are fetched before the loop, then step 0 asks for the
        // fourth and step 1 for the fifth.
        if (i + kAhead < edges)
            TS_Counts::PrefetchCycle(std::abs(edges_[size_t(i + kAhead)]));
        const int e = edges_[size_t(i)];
        if (e > 0) {
            setool.cTime.InputUp(e);
            setool.count.InputUp(e);
            SIC.EV_SignalUp(e);
            ScriptVar[size_t(e)].f_wef.store(true, kRelaxed);
        } else {
            setool.cTime.InputDown(-e);
        }
    }
}

void TS_Engine::ASUpDnDecoder() {
    const int last = maxSva();
    setool.asystent.BeginEdges();
    for (int n = 1; n <= last; ++n) {
        const bool on = s_inputs.AsF(n);
        bool& was = f_uaflag[size_t(n)];
        if (on && !was) {
            was = true;
            setool.asystent.InputUp(n);
        } else if (!on && was) {
            was = false;
            setool.asystent.InputDn(n);
        }
    }
    setool.asystent.EndEdges();
}

void TS_Engine::clock_1s(TS_SecondCounts& sec) {
    const int last = maxSv();
    for (int n = 1; n <= last; ++n) {
        sec.IncStatus(n);
        sec.IncStatus_R(n);
    }
    SIC.EV_1secAll(last, [](int n) { return setool.cTime.TF[size_t(n)].load(kRelaxed); });
}

// Runs at most one step and answers whether it ran one; 0 means nothing is due.
bool TS_Engine::NextSecondStep() {
    switch (second_step_) {
    case 1:
        setool.clock_1s_rest(second_counts_);
        clock_1s(second_counts_);
        second_step_ = 2;
        return true;
    case 2:
        S_Counts.AddSecond(second_counts_);
        second_step_ = 3;
        return true;
    case 3:
        HPBengine.clock1s();
        second_step_ = 0;
        return true;
    default:
        return false;
    }
}

void TS_Engine::dueSecondSteps() {
    while (NextSecondStep()) {
    }
}

void TS_Engine::FinishSecond() {
    // Pass already holds this lock when it calls dueSecondSteps; here it must be taken first.
    TMesCfgReadLock cfg;
    dueSecondSteps();
}

void TS_Engine::Pass() noexcept {
    test_count.fetch_add(1, kRelaxed);
    s_inputs.CopyToF();
    TMesCfgReadLock cfg;
    // Comes before the check for a new second, so a step made due below waits for the next pass.
    NextSecondStep();
    setool.cTime.TakeStatusChanges();
    SVUpDnDecoder();
    ASUpDnDecoder();
    setool.Andon_we();
    const TDateTime now = plat::Clock().Now();
    // Only a change of the seconds figure counts: a clock moved from 10:00:05 to 10:00:09 brings
    // one second's work, not four.
    if (secondOf(now) != secondOf(gwp_oldtime_.load(kRelaxed))) {
        gwp_oldtime_.store(now, kRelaxed);
        // Must come before the new second's timing, which adds to the same second_counts_ and sets
        // second_step_ back to 1, losing any step still due.
        dueSecondSteps(); // a second ago only when the clock jumped
        s_inputs.timery_1s();
        setool.clock_1s_timing(second_counts_);
        second_step_ = 1;
    }
}

void TS_Engine::CycleTick() noexcept {
    TMesCfgReadLock cfg;
    const int last = maxSv();
    for (int n = 1; n <= last; ++n)
        setool.cTime.Inc_cpCzasCyklu(n);
}

void TS_Engine::acquisitionLoop() {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    while (!stop_.load(std::memory_order_acquire)) {
        sleepUntilNext(deadline, kPassNs);
        Pass();
    }
}

void TS_Engine::cycleLoop() {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    while (!stop_.load(std::memory_order_acquire)) {
        sleepUntilNext(deadline, kCycleNs);
        CycleTick();
    }
}

void TS_Engine::CreateAndBeginGWP() {
    // The exchange lets only the first caller start the threads.
    if (my_th_its.exchange(true))
        return;
    // EndGwp leaves the flag set, so it is cleared before new threads can read it.
    stop_.store(false, std::memory_order_release);
    th_ = std::thread([this] { acquisitionLoop(); });
    th2_ = std::thread([this] { cycleLoop(); });
    const int top = sched_get_priority_max(SCHED_FIFO);
    // The cycle thread gets the higher priority, so its short tick can interrupt a pass.
    const bool rt = top > 0 && setRealtime(th_, top - 1) && setRealtime(th2_, top);
    realtime_.store(rt, kRelaxed);
    slog.DoLogu(QStringLiteral("Wątki silnika: ") + SchedulingInfo(), 1);
}

void TS_Engine::EndGwp() {
    if (!my_th_its.load())
        return;
    // Each loop reads the flag between passes, so the joins wait out the current sleep and pass,
    // up to about 100 ms for the cycle thread.
    stop_.store(true, std::memory_order_release);
    if (th_.joinable())
        th_.join();
    if (th2_.joinable())
        th2_.join();
    // The last second's counts are not left behind.
    FinishSecond();
    my_th_its.store(false);
}

QString TS_Engine::SchedulingInfo() const {
    return realtime_.load(kRelaxed) ? QStringLiteral("SCHED_FIFO") : QStringLiteral("best effort");
}

void TS_Engine::Clear() {
    // With the flags down, an input that is already on counts as a rise in the next pass.
    f_udflag.fill(false);
    f_uaflag.fill(false);
    test_count.store(0, kRelaxed);
    gwp_oldtime_.store(0, kRelaxed);
    second_counts_ = TS_SecondCounts();
    second_step_ = 0;
}
