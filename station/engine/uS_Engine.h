#pragma once
// The engine threads and the engine's parts. TS_Engine (SEngine) owns the acquisition thread
// (a 1 ms pass: the input image, the edge decoders of every machine and assistant input, the
// andon inputs and, on each new wall-clock second, the cycle timing's second; the next pass
// runs the other parts' seconds, counts the status seconds and runs the cycle recorder's, the
// third adds the second's counter seconds to the records, the fourth runs the hourly board's
// second) and the cycle thread (a 100 ms tick of every machine's cycle counters).
// TS_Engine_Tool (setool) owns the parts: cycle timing, status machine, counters, assistants,
// and the andon inputs.
//
// Threads. The acquisition pass allocates nothing, does no file, database or log work and
// holds only short locks (the configuration's read lock for the pass, a machine's lock for a
// few stores). Commands it makes go through EngineCommands to the main thread. Both threads
// sleep to absolute deadlines on the monotonic clock; they read wall time from the injected
// clock, so tests drive the passes by hand in simulated time.

#include "platform/tdatetime.h"
#include "uMES_CFG_Rec.h"
#include "uS_Counts.h"
#include "uS_Engine_Tool_Asystent.h"
#include "uS_Engine_Tool_counters.h"
#include "uS_Engine_Tool_ctime.h"
#include "uS_Engine_Tool_status.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

class TS_Engine_Tool {
public:
    static constexpr int32_t kAndonHoldOff = 4; // seconds a push-button state must wait
    static constexpr int32_t kNoAndonYet = 100;
    static constexpr int32_t kAndonCommand = 30;
    static constexpr int32_t kAndonOldInP3 = 555; // tells the handler where the old state is
    static constexpr int kAndonMachines = 500;

    TS_Engine_Tool();

    TS_Engine_Tool_ctime cTime;
    TS_Engine_Tool_status status;
    TS_Engine_Tool_counters count;
    TS_Engine_Tool_Asystent asystent;
    std::array<std::atomic<int32_t>, kMaxSlots + 1> old_andon{};
    std::array<std::atomic<int32_t>, kMaxSlots + 1> old_andon_timer{};

    // Andon inputs, every pass (acquisition thread).
    void Andon_we();
    // The engine parts' second (acquisition thread) in two halves, one pass apart: the cycle
    // timing's second, then the status machine's, the assistants' and the push-button andon.
    // The counter seconds go to sec.
    void clock_1s_timing(TS_SecondCounts& sec);
    void clock_1s_rest(TS_SecondCounts& sec);
    // Forgets every part's state.
    void Clear();

private:
    void andonPushButtons();
    static void sendAndon(int nrsv, int state);
};

class TS_Engine {
public:
    TS_Engine() = default;
    ~TS_Engine();
    TS_Engine(const TS_Engine&) = delete;
    TS_Engine& operator=(const TS_Engine&) = delete;

    std::atomic<int32_t> test_count{0};
    std::array<bool, 521> f_udflag{}; // acquisition thread
    std::array<bool, 521> f_uaflag{};

    // Starts both threads once; real-time priority when the system allows it, else normal
    // priority (the log says which).
    void CreateAndBeginGWP();
    // Ends both threads and waits for them (orderly stop); a later CreateAndBeginGWP starts
    // them again.
    void EndGwp();
    void Suspend() { EndGwp(); }
    bool Running() const { return my_th_its.load(); }

    // One acquisition pass and one cycle tick: the threads' bodies, callable by hand.
    void Pass() noexcept;
    void CycleTick() noexcept;
    // Steps of the pass.
    void SVUpDnDecoder();
    void ASUpDnDecoder();
    void clock_1s(TS_SecondCounts& sec);
    // Runs the steps still due of the last second at once (the orderly stop; a test that
    // reads the records right after a pass); not while a pass runs.
    void FinishSecond();
    // Forgets the edge flags and the last second (start of a test).
    void Clear();

    TDateTime gwpOldtime() const { return gwp_oldtime_.load(); }
    // How the threads run: "SCHED_FIFO" or "best effort".
    QString SchedulingInfo() const;

private:
    void acquisitionLoop();
    void cycleLoop();

    std::atomic<bool> my_th_its{false};
    std::atomic<bool> stop_{false};
    std::atomic<double> gwp_oldtime_{0};
    std::atomic<bool> realtime_{false};
    // A second's work is spread over four passes so that no single pass carries all of it
    // (acquisition thread): the pass that crosses the second runs the cycle timing's second,
    // the next one the other parts' and the engine's own second, the third adds the counter
    // seconds gathered meanwhile, the fourth runs the hourly board. NextSecondStep runs the
    // step that is due.
    bool NextSecondStep();
    void dueSecondSteps(); // every step still due; the caller holds the configuration lock
    TS_SecondCounts second_counts_;
    int second_step_ = 0;
    // The machines whose filtered signal changed in this pass, in order: n rose, -n fell.
    std::array<int32_t, kMaxSlots> edges_{};
    std::thread th_;
    std::thread th2_;
};

extern TS_Engine SEngine;
extern TS_Engine_Tool setool;
