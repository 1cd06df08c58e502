#pragma once
// Turns a machine's cycle pulses into counted product (operations per cycle, pieces per
// cycle), raises the task's end stages and runs the cycle-based autostart rule.
//
// Threads. The pulses come on the engine's acquisition thread, product assistants' pulses
// too; the main thread clears the autostart counts every 2 and 4 minutes.

#include "uMES_CFG_Rec.h"

#include <array>
#include <atomic>
#include <cstdint>

struct TS_CycleCounts;

class TS_Engine_Tool_counters {
public:
    static constexpr int kEvTargetReached = 47, kEvTargetNear = 48;
    static constexpr int kDefaultTargetPercent = 95;

    std::array<std::atomic<int32_t>, kMaxSlots + 1> op_count{};
    std::array<std::atomic<int32_t>, kMaxSlots + 1> autostart_count{};

    void InputUp(int nrsv);
    void procuctInc(int nrsv, double x);
    bool testAutostart(int nrsv);
    // The autostart counts of the machines whose model's autostart mode is mode.
    void ResetAutostart(int mode);
    void Clear();

private:
    // x pieces made: counted with what the pulse gathered in c, in one hold of the lock.
    void productInc(int nrsv, double x, TS_CycleCounts& c);
};
