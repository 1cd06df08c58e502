#pragma once
// Per-machine arrays of the station beside the live record: efficiency samples, the HTTP change
// counter, the control script's event flags and the assistants' pulse counts. The engine
// threads, the main thread and the HTTP workers share them: single values are atomics, and the
// efficiency samples are appended and taken under a short per-machine lock.

#include "uMES_BASE.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// Efficiency samples per machine: one a second while the efficiency comes from the cycle time.
inline constexpr int kWydajnoscSamples = 1000; // indices 0..999 are filled

using TWydajnoscSr = std::array<int32_t, kWydajnoscSamples + 1>;
extern std::array<TWydajnoscSr, kMaxSlots + 1> svData_wydajnosc_sr;
// Number of samples stored; written under the machine's lock, readable anywhere.
extern std::array<std::atomic<int32_t>, kMaxSlots + 1> svData_wydajnosc_sr_idx;

// Appends one sample while fewer than 1000 are stored; false when the machine is out of range
// or its samples are full. Holds the machine's lock for one store.
bool WydajnoscSrAdd(int nrsv, int32_t value);
// Copies the stored samples into out, restarts the machine's samples and returns their number
// (0 for a machine out of range). Holds the machine's lock for one copy.
int WydajnoscSrTake(int nrsv, std::array<int32_t, kWydajnoscSamples>& out);

// Change counter per machine, raised by every applied status change and andon command; the
// HTTP pages poll it. Wraps at 65536.
extern std::array<std::atomic<uint16_t>, kMaxSlots + 1> http_command_flag;
// Raises the machine's change counter by one (any thread).
void HttpCommandFlagInc(int nrsv);

// Event flags of one machine, set by the engine and the commands, read and cleared by the
// control script.
struct TScriptVar {
    std::atomic<bool> f_wef{false};      // cycle signal rose
    std::atomic<bool> f_status{false};   // status changed
    std::atomic<bool> f_zlecenie{false}; // a task was created
    std::atomic<bool> f_end_zlecenie{false};
    std::atomic<bool> f_pseudozlecenie{false}; // a subtask was started
    std::atomic<bool> f_operator{false};

    void Clear();
    // The reader's side: the flag's state, cleared in the same atomic step, so a flag the
    // engine raises between a read and a clear is never lost.
    static bool Take(std::atomic<bool>& flag) { return flag.exchange(false); }
};
// Machines 1..512; entry 0 is not used.
extern std::array<TScriptVar, kMaxSlots + 1> ScriptVar;

// Pulses counted per assistant (index = assistant number).
extern std::array<std::atomic<int32_t>, kMaxSlots + 1> as_pcount;

// Empties every array above (start of a test or a fresh start).
void SVDataArraysClear();
