#pragma once
// The assistants: extra inputs of a machine with a fixed job (defects, scrap, energy, product,
// takt, motor hours, on/off events, power monitoring, status control). The engine's edge
// decoder tells them of every rising and falling edge of an assistant's filtered input, and
// its second tick runs their per-second work.
//
// Threads. Everything here runs on the acquisition thread, so it allocates nothing and does no
// I/O: counters go through S_Counts, events through the delayed-event queue, commands through
// the engine's command queue, status changes through the status machine's pending change. The
// configuration check runs where the configuration loads (main thread).

#include "uMES_CFG_Rec.h"

#include <array>
#include <atomic>
#include <cstdint>

class TS_SecondCounts;

class TS_Engine_Tool_Asystent {
public:
    enum Mode : int32_t {
        kDefects = 0,
        kScrap = 1,
        kEnergy = 2,
        kProduct = 3,
        kTakt = 4,
        kMotorHours = 5,
        kOnOff = 6,
        kPower = 7,
        kStatus = 8,
    };
    static constexpr int32_t kKwinSeconds = 10; // a kWh pulse keeps the signal on this long
    static constexpr int kContainerMachines = 500;
    static constexpr int32_t kDefectCommand = 35, kTargetCommand = 37;

    // Seconds left during which a kWh pulse keeps its machine's signal input active.
    std::array<std::atomic<int32_t>, kMaxSlots + 1> kwin_counter{};

    // Edges of assistant nras (1..512); nothing for an assistant not in use.
    void InputUp(int nras);
    void InputDn(int nras);
    // The edge decoder's pass: between BeginEdges and EndEdges the on/off edges' time stamps
    // of their container machines are gathered, and EndEdges makes them in one sweep over the
    // machines; an edge outside them sweeps at once.
    void BeginEdges();
    void EndEdges();
    // The per-second work of assistants 1..max_sva; its counter seconds go to sec.
    void clock_1s(TS_SecondCounts& sec);
    void Clear();

    // Main thread, after a configuration load: one configuration warning in the station log
    // for each assistant in use whose number lies beyond the filtered inputs (it never gets
    // an edge). Returns how many there were.
    static int CheckConfig();

private:
    // stamp: the bits of the container stamps due (tev, tevoff).
    void containerStamp(int nras, uint8_t stamp);

    std::array<uint8_t, kMaxSlots + 1> pending_stamps_{};
    bool gathering_ = false;
    bool any_pending_ = false;
};
