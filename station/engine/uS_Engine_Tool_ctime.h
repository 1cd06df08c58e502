#pragma once
// Cycle timing of every machine: the cycle state (stopped, work, micro-stop), the
// technological breaks, the time class of every second, the measured cycle time with its
// deviation from the norm, the efficiency, the motor hours and the trend's activity bits.
//
// Threads. The edges and the second tick run on the engine's acquisition thread, which is the
// only thread that moves the cycle state. The cycle thread only raises the two tick counters;
// the main thread closes the efficiency windows and reports applied status changes, which the
// acquisition thread takes up at its next pass. Every field is an atomic of its own.

#include "platform/tdatetime.h"
#include "uMES_CFG_Rec.h"

class TS_SecondCounts;

#include <array>
#include <atomic>
#include <cstdint>

class TS_Engine_Tool_ctime {
public:
    static constexpr int kStopped = 0, kWork = 1, kMicroStop = 2;
    static constexpr int kSlots = 6; // measurements kept for the median
    static constexpr int32_t kTrendSeconds = 240;

    using TI = std::array<std::atomic<int32_t>, kMaxSlots + 1>;
    TI TF{};
    TI TFPT{};
    TI tp_work{};
    TI tp_mp{};
    std::array<std::atomic<double>, kMaxSlots + 1> time_up{};
    std::array<std::atomic<float>, kMaxSlots + 1> cpWydajnosc{};
    TI cpCC{};
    TI cpLicznikCzasCyklu{};
    std::array<std::array<int32_t, 10>, kMaxSlots + 1> PomiaryCyklu{}; // acquisition thread
    TI pwork_count{};
    TI TFPT_f{};

    // Edges and the second (acquisition thread).
    void InputUp(int nrsv);
    void InputDown(int nrsv);
    // The second: its counter seconds go to sec, which the engine adds at the end of it.
    void closk_1s(TS_SecondCounts& sec);
    // The 100 ms tick (cycle thread).
    void Inc_cpCzasCyklu(int nrsv);
    // After an applied status change (main thread): taken up by TakeStatusChanges.
    void AfterStatusChange(int nrsv);
    // Acquisition thread, each pass: acts on the status changes reported since the last one.
    void TakeStatusChanges();
    // End of an efficiency window of the given basis (main thread).
    void WyznaczWydajnosc(int basis);

    void CzasCykluCalc(int nrsv, int mode);
    void PoliczWydajnoscZCyklu(int nrsv);
    void PoliczWydajnoscZCyklu_2s(int nrsv);
    // Forgets every machine's timing (start of a test, a fresh start).
    void Clear();

private:
    // people: bit 0 a repair worker, bit 1 a setter at the machine.
    void secondOf(int nrsv, TDateTime now, uint8_t people, TS_SecondCounts& sec);
    void afterStatus(int nrsv);

    std::array<std::atomic<bool>, kMaxSlots + 1> status_changed_{};
    std::atomic<bool> any_status_changed_{false};
};
