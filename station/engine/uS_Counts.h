#pragma once
// The one place that adds to a machine's counters. Every addition goes to several counter
// ranges at once (month, shift, task, running total and the two deltas since the last
// production row and the last hourly bar), all in one hold of the machine's lock, so the
// ranges stay consistent with each other and a range copied and cleared under the same lock
// never loses an increment.
//
// Threads. The engine's acquisition thread and the main thread call the increments; the
// resets run on the main thread. The configuration tables are read as they stand: a caller
// off the main thread holds a TMesCfgReadLock around its pass.

#include "uMES_BASE.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cstdint>

// What the counters need of a machine's current task, read under the current-state lock.
struct TCountsTask {
    int32_t id = 0;
    int32_t target = 0;
    int32_t opt_kr = 0;
    float pakiet = 0;
    float gramatura = 0;
};
TCountsTask CountsTaskOf(int nrsv);

// The counter seconds of one engine second, gathered for every machine while the second's
// parts run and then added to each machine's ranges in one hold of its lock
// (TS_Counts::AddSecond). The acquisition thread owns it; the names follow the single
// increments of TS_Counts, which add at once.
class TS_SecondCounts {
public:
    void IncStatus(int nrsv);
    void IncStatus_R(int nrsv);
    void IncWorkTime(int nrsv);
    void IncMpTime(int nrsv);
    void IncNoneTime(int nrsv);
    void IncPTTime(int nrsv, int k);
    void IncT_activ_user_ur(int nrsv);
    void IncT_activ_user_setup(int nrsv);
    void IncMotogodziny(int nrsv);
    void IncAndonTime(int nrsv);
    void IncNoPowerTime(int nrsv);
    bool Empty() const { return last_ == 0; }

private:
    friend class TS_Counts;
    // One machine's second: bit k of st adds a second to status_times[k]; bit k of dti one
    // to dt_i[k] in every range, of dti_nb in every range but the hourly delta.
    struct TAdds {
        uint16_t st = 0;
        uint16_t dti = 0;
        uint16_t dti_nb = 0;
        int8_t sr = -1; // status_R_times slot
        uint8_t motor = 0;
        uint8_t no_power = 0;
        uint8_t pad[7]{};
    };
    static_assert(sizeof(TAdds) == 16);
    TAdds* at(int nrsv);
    void status(int nrsv, int k);

    std::array<TAdds, kMaxSlots + 1> adds_{};
    int last_ = 0; // highest machine with something to add
};

// One cycle pulse's counts of a machine, gathered while the pulse is worked out and then added
// to every range in one hold of the machine's lock (TS_Counts::AddCycle): a pass can carry the
// pulses of hundreds of machines, and for each one the holds cost more than the additions.
struct TS_CycleCounts {
    int32_t cykle_abs = 0;  // dt_i[0]
    int32_t operacje = 0;   // dt_i[1]
    int32_t cykle = 0;      // dt_i[2]
    double product_abs = 0; // dt_d[1]
    double product = 0;     // dt_d[0], and to the hourly board
    double product_ref = 0; // dt_d[4], with dt_d[0]
    double gramatura = 0;   // dt_d[3], not in the hourly delta
    float pakiet = 0;       // dt_s[2], not in the hourly delta
    bool counted = false;   // product and reference product are added (even when 0)
};

class TS_Counts {
public:
    // Time classes of status_times beyond the status classes 0..5.
    static constexpr int kWork = 6, kMicroStop = 7, kNone = 8, kBreak1 = 9, kBreak2 = 10;
    static constexpr int kOverChangeover = 11, kOverSetup = 12;

    // Status seconds: status 0..5, and the changeover and setup seconds of a running task.
    void IncStatus(int nrsv);
    void IncStatus_R(int nrsv);
    void IncWorkTime(int nrsv) { InsGroupST(nrsv, kWork, 1); }
    void IncMpTime(int nrsv) { InsGroupST(nrsv, kMicroStop, 1); }
    void IncNoneTime(int nrsv) { InsGroupST(nrsv, kNone, 1); }
    // k 9 (break 1) or 10 (break 2); anything else is refused.
    void IncPTTime(int nrsv, int k);
    void IncCykleABS(int nrsv) { IncGroupDTI(nrsv, 0, 1, true); }
    void IncOperacje(int nrsv) { IncGroupDTI(nrsv, 1, 1, true); }
    void IncCykle(int nrsv) { IncGroupDTI(nrsv, 2, 1, true); }
    void IncTakt(int nrsv) { IncGroupDTI(nrsv, 3, 1, true); }
    void IncT_activ_user_ur(int nrsv) { IncGroupDTI(nrsv, 11, 1, true); }
    void IncT_activ_user_setup(int nrsv) { IncGroupDTI(nrsv, 12, 1, true); }
    void IncMotogodziny(int nrsv);
    void IncAndonTime(int nrsv);
    void IncNoPowerTime(int nrsv) { IncGroupDTI(nrsv, 10, 1, false); }
    // kind 0..4 = andon call kind 1..5.
    void IncAndon(int nrsv, int kind);
    void IncProductABS(int nrsv, double x) { IncGroupDTD(nrsv, 1, x, true); }
    // The task-dependent increments take the machine's task as the caller read it, or read it
    // themselves.
    void IncProduct(int nrsv, double x, const TCountsTask* task = nullptr);
    void InckWh(int nrsv, double x, bool work);
    void IncGramatura(int nrsv, const TCountsTask* task = nullptr);
    void IncPakiet(int nrsv, const TCountsTask* task = nullptr);
    // Product and defects also go to the hourly board.
    void IncBraki(int nrsv, float x);
    void IncOdpad(int nrsv, float x) { IncGroupDTS(nrsv, 1, x, true); }
    void DecMarket(int nrsv, int32_t x);
    // The product, reference product, packs and material of x pieces made under the task, into
    // c; AddCycle adds what c gathered. PrefetchCycle asks for the lines of the record that a
    // pulse adds to, a few pulses ahead.
    static void CycleProduct(int nrsv, double x, const TCountsTask& task, TS_CycleCounts& c);
    void AddCycle(int nrsv, const TS_CycleCounts& c);
    static void PrefetchCycle(int nrsv);
    // The text of component i's market alarm (event 60), made on the main thread.
    static QString MarketAlarmText(int nrsv, int i);

    // Resets (main thread). range 0..6; the task range also clears the changeover and setup
    // seconds.
    void ResetCounts(int nrsv, int range);
    void ResetDelta(int nrsv);
    void ResetDeltaBar(int nrsv);
    // Shift roll: range 4 to 5, 3 to 4, 1 to 3, one machine in one locked step.
    void PushShift(int nrsv);
    // The gathered second of every machine, one lock hold per machine; leaves it empty.
    void AddSecond(TS_SecondCounts& s);
    // One second of status time: the lasting counts of a changeover or setup are raised here,
    // the answer holds bit k for each status class k the second counts in.
    uint16_t StatusSecond(int nrsv);
    // The reason slot that counts one second, or -1.
    int StatusRSecond(int nrsv) const;

    // The reported market alarms; cleared by the market commands.
    bool MarketFP(int nrsv, int i) const;
    void ClearMarketFP(int nrsv, int i);
    void Clear();

    // The additions to the six (or, without the hourly delta, five) ranges.
    void InsGroupST(int nrsv, int k, int32_t x, bool withBar = true);
    void IncGroupDTI(int nrsv, int k, int32_t x, bool withBar);
    void IncGroupDTD(int nrsv, int k, double x, bool withBar);
    void IncGroupDTS(int nrsv, int k, float x, bool withBar);

private:
    std::array<std::array<std::atomic<bool>, 10>, kMaxSlots + 1> market_fp{};
};

extern TS_Counts S_Counts;
