#pragma once
// The cycle parameters of every machine the engine counts with (base cycle time, micro-stop
// threshold, pieces and pulses per cycle, base performance, normative changeover and setup
// times), worked out from the machine's model, its overrides and its current task.
//
// Threads. Calc runs on the main thread; the engine threads read the numbers without a lock,
// so each of them is one lock-free atomic word and a reader always sees a whole value (a
// reader may see one field of the new calculation beside one of the old).

#include "uHBXL.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cstdint>

struct TSVCyklParams {
    std::atomic<float> czas_cyklu{0};           // seconds; 1 when nothing gives a value
    std::atomic<int32_t> czas_mp{0};            // micro-stop threshold, seconds
    std::atomic<int32_t> podstawa_wydajnosc{0}; // pieces per hour
    std::atomic<float> kx{0};                   // pieces per cycle
    std::atomic<int32_t> op{0};                 // input pulses per cycle
    TSharedText simple_info;                    // one-line summary
    std::atomic<int32_t> ccyklum{0};            // round(czas_cyklu + 1)
    std::atomic<int32_t> czas_np{0};            // normative changeover, seconds; 0 none
    std::atomic<int32_t> czas_nu{0};            // normative setup, seconds; 0 none

    static_assert(std::atomic<float>::is_always_lock_free);
    static_assert(std::atomic<int32_t>::is_always_lock_free);
};

extern std::array<TSVCyklParams, kMaxSlots + 1> SVCyklParams;

class TSVPAramsCalc {
public:
    // Recomputes the record of machine nrsv (1..512; other numbers are ignored).
    static void Calc(int nrsv);
    // The machine's override when it is not 0, else the model's value.
    static float GetTT(int nrsv);
    static int32_t GetMP(int nrsv);
    static float GetKx(int nrsv);
    // The multiplicity as text; an override carries the caller's mark ostr behind it.
    static QString GetKxInfo(int nrsv, const QString& ostr);
};
