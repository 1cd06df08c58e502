/*
 * Holds the per-machine arrays and the operations on them. WydajnoscSrAdd appends samples and
 * WydajnoscSrTake drains them, both under the same machine's lock, while flags and counters change
 * by single relaxed atomic operations that order nothing else.
 */
#include "uS_SVDATA.h"

#include <algorithm>

std::array<TWydajnoscSr, kMaxSlots + 1> svData_wydajnosc_sr{};
std::array<std::atomic<int32_t>, kMaxSlots + 1> svData_wydajnosc_sr_idx{};
std::array<std::atomic<uint16_t>, kMaxSlots + 1> http_command_flag{};
std::array<TScriptVar, kMaxSlots + 1> ScriptVar{};
std::array<std::atomic<int32_t>, kMaxSlots + 1> as_pcount{};

namespace {

// Guards one machine's samples and their count while they are appended or taken.
std::array<std::mutex, kMaxSlots + 1>& sampleLocks() {
    // A function-local static is built on first use, so the locks exist even if another file's
    // static initialiser calls in early.
    static std::array<std::mutex, kMaxSlots + 1> locks;
    return locks;
}

bool inRange(int nrsv) {
    return nrsv >= 0 && nrsv <= kMaxSlots;
}

} // namespace

bool WydajnoscSrAdd(int nrsv, int32_t value) {
    if (!inRange(nrsv))
        return false;
    const size_t n = static_cast<size_t>(nrsv);
    std::lock_guard<std::mutex> g(sampleLocks()[n]);
    const int32_t i = svData_wydajnosc_sr_idx[n].load(std::memory_order_relaxed);
    // Index 999 is the last one filled; once the count is 1000, new samples are refused until a
    // take or a clear resets it.
    if (i < 0 || i >= kWydajnoscSamples)
        return false;
    svData_wydajnosc_sr[n][static_cast<size_t>(i)] = value;
    svData_wydajnosc_sr_idx[n].store(i + 1, std::memory_order_relaxed);
    return true;
}

int WydajnoscSrTake(int nrsv, std::array<int32_t, kWydajnoscSamples>& out) {
    if (!inRange(nrsv))
        return 0;
    const size_t n = static_cast<size_t>(nrsv);
    std::lock_guard<std::mutex> g(sampleLocks()[n]);
    // The index array is open to other code, so the count is clamped to 0..1000 before it sizes
    // the copy into out, which holds exactly 1000 values.
    const int32_t count = std::clamp(svData_wydajnosc_sr_idx[n].load(std::memory_order_relaxed), 0,
                                     kWydajnoscSamples);
    std::copy_n(svData_wydajnosc_sr[n].begin(), count, out.begin());
    // Still under the lock of the copy, so no sample can be appended in between and lost.
    svData_wydajnosc_sr_idx[n].store(0, std::memory_order_relaxed);
    return count;
}

void HttpCommandFlagInc(int nrsv) {
    if (inRange(nrsv))
        http_command_flag[static_cast<size_t>(nrsv)].fetch_add(1, std::memory_order_relaxed);
}

void TScriptVar::Clear() {
    f_wef.store(false, std::memory_order_relaxed);
    f_status.store(false, std::memory_order_relaxed);
    f_zlecenie.store(false, std::memory_order_relaxed);
    f_end_zlecenie.store(false, std::memory_order_relaxed);
    f_pseudozlecenie.store(false, std::memory_order_relaxed);
    f_operator.store(false, std::memory_order_relaxed);
}

void SVDataArraysClear() {
    for (int n = 0; n <= kMaxSlots; ++n) {
        const size_t i = static_cast<size_t>(n);
        {
            std::lock_guard<std::mutex> g(sampleLocks()[i]);
            svData_wydajnosc_sr[i].fill(0);
            svData_wydajnosc_sr_idx[i].store(0, std::memory_order_relaxed);
        }
        http_command_flag[i].store(0, std::memory_order_relaxed);
        ScriptVar[i].Clear();
        as_pcount[i].store(0, std::memory_order_relaxed);
    }
}
