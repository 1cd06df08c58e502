#pragma once
// The cycle recorder (global SIC): follows each recorded machine second by second, collects
// every finished work cycle (mode 0: a stretch of work; mode 1: a pack of signal pulses) in a
// queue and writes the queue as SV_IC rows through the station writer every five seconds.
//
// Threads. EV_1sec, EV_SignalUp and EndCykl run on the engine's work thread, ToSQL on the main
// thread. One lock guards every machine's record, the queue and its index; ToSQL holds it only
// while it takes the entries out.

#include "uMES_BASE.h"
#include "uMES_DB.h"
#include "uS_DB.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

struct TKC_Record {
    bool use = false;
    bool enable = false;
    int32_t nrsv = 0;
    uint8_t mode = 0; // 0 work stretch, 1 pack of signals
    bool go_cykl = false;
    bool fcykl = false; // a cycle is open
    bool bf = false;    // the begin condition held in the previous second
    bool flimit = false;
    bool delay_flag = false;
    int32_t delay_timer = 0;
    TDateTime cykl_start = 0;
    TDateTime cykl_stop = 0;
    int64_t timer_cykl = 0;
    int64_t timer_before_cykl = 0;
    int64_t timer_notrun = 0;
    std::array<int64_t, 11> timer_s{};
    int32_t count_short = 0;
    int32_t t_limit = 0;
    int32_t occ = 0;
    int32_t id_o = 0;
};

class TSIC_Controller : public TMES_DB_BASE {
public:
    static constexpr int kQueue = 99;

    explicit TSIC_Controller(Ts_db* writer = &SDB) : sdb_(writer) {}

    void init();
    // Prepares every machine in use from its model and local switch; then recording starts.
    void Start();
    void EV_1sec(int nrsv, bool beginFlag, bool beginFlag2);
    // The engine's second of machines 1..last in one hold of the lock: EV_1sec of each with
    // beginFlag = cycle state 1 (work), beginFlag2 = state 1 or 2 (work or micro-stop).
    void EV_1secAll(int last, int32_t (*cycleState)(int nrsv));
    void EV_SignalUp(int nrsv);
    void EV_SignalDn(int) {}
    bool InUse(int nrsv) const;
    // Every fifth second of the station: the queue to the database.
    void Takt();
    // Hands the queued cycles to the writer, newest first; answers their number.
    int ToSQL();
    // The local switch into the recorder (after the command that changed it).
    void enable_update(int nrsv);
    void SetResetEn(int nrsv, bool state);

    bool KC_Ready() const { return ready_.load(); }
    int Queued() const;
    // A copy of one machine's record (tests, the debugger).
    TKC_Record Record(int nrsv) const;

private:
    void second(int nrsv, bool beginFlag, bool beginFlag2, TDateTime now); // under the lock
    void EndCykl(int nrsv);                                                // under the lock
    void ResetTimers(int nrsv);                                            // under the lock

    Ts_db* sdb_;
    std::atomic<bool> ready_{false};
    mutable std::mutex m_;
    std::array<TKC_Record, kMaxSlots + 1> KCR{};
    std::array<TKC_Record, kQueue + 2> KOLEJKA{};
    int32_t kolejka_idx = 0;
};

extern TSIC_Controller SIC;
