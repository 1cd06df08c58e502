#pragma once
// Production bars: one sv_bdata row per machine and period (the hour, a status change, a
// person or task change), the tool-use row beside it, corrections of a stored bar and the
// defect quantities by defect code. A bar takes the machine's delta counters and clears them
// in one locked step, so an increment made meanwhile lands in the next bar, never in none or
// both. Rows go through the station writer (journalled, written in order); the end time of a
// bar is an argument of every write, so a status change during the hourly loop cannot move
// it. Corrections read the stored bar back and run on the caller's connection.

#include "uMES_BASE.h"
#include "uMES_DB.h"
#include "uS_DB.h"

#include <functional>
#include <mutex>
#include <vector>

// What a bar takes from the live record.
struct TSBarSnap {
    TSVCounters delta{};
    uint8_t NrStatus = 0;
    uint8_t NrStatusR = 0;
    TDateTime olddata = 0; // begin of this bar: the previous bar's end (0: never had one)
    TDateTime tend = 0;    // end of this bar: never before its begin
    bool toolChanged = false;
    bool toolRow = false; // the period has cycles and a tool row is wanted
};

// The lock a bar holds while it copies and clears a machine's deltas. Every writer of the
// deltas takes the same lock.
std::mutex& S_BarLock(int nrsv);

// Copies the machine's deltas and bar fields and clears the deltas in one step under the
// machine's lock; the machine's period then ends at tend, or at the end of its previous bar
// when that lies up to a minute later (the hourly bars end at hh:59:58, fixed at the first
// second of minute 59, so a change within that minute would otherwise end before it began);
// a previous end further ahead is taken as this bar's begin moved to tend. withTool: the
// machine may write a tool row (full machine model with a tool); the tool-changed flag is
// cleared exactly when a tool row is due.
TSBarSnap S_BarTake(int nrsv, TDateTime tend, bool withTool);
// The hourly trend bar's counters, copied and cleared in one step under the same lock.
TSVCounters S_BarTakeB24(int nrsv);

class Ts_db_bars : public TMES_DB_BASE {
public:
    explicit Ts_db_bars(Ts_db* writer = &SDB) : sdb_(writer) {}

    // Told after every bar with the bar's motor seconds (the maintenance link's per-bar motor
    // hours); installed by the program.
    std::function<void(int nrsv, int32_t motorSeconds)> MotogodzinyKelda;

    // The seconds cap of a bar: above 3595 becomes 3600.
    static int32_t Cap(int64_t seconds) { return seconds > 3595 ? 3600 : int32_t(seconds); }

    // The tool row and the bar of the period ending at tend, then the next period starts.
    // mode 0 end of the hour, 1 status change, 2 another change. False for a machine out of
    // range or a mode other than 0..2 (nothing is touched).
    bool AddSVData(int nrsv, int mode, TDateTime tend);
    // A change bar ending now.
    bool AddSVDataChange(int nrsv);
    // The hourly bars of every machine in use, handed to the writer as one batch; answers the
    // number of bars.
    int AddSVDataLoop(TDateTime tend);

    // Adds bvalue to the defects (product) of bar nrid and to the live ranges the bar belongs
    // to; answers the bar's task id (0 when the bar cannot be read: nothing live is corrected).
    int32_t braki_korekta(int nrsv, int32_t nrid, float bvalue);
    int32_t produkt_korekta(int nrsv, int32_t nrid, float bvalue);
    // One SV_KD row now: bvalue defects of code bid.
    bool AddBrakiKB(int nrsv, int32_t bvalue, int32_t bid);
    // One SV_KD row dated like bar bdid; nothing when the bar does not exist.
    bool AddBrakiKB_Korekta(int nrsv, int32_t bvalue, int32_t bid, int32_t bdid);

    // After a start from the state cache: a machine whose last stored bar ends after the
    // cache's end of its period had those deltas written already; its next period starts at
    // that bar's end with its deltas cleared. Answers the number of machines corrected.
    int RestoreAfterCache();

    // The jobs of one bar (tool row first), for the batch and the benchmark.
    bool MakeBarJobs(int nrsv, int mode, TDateTime tend, std::vector<TSDBJob>& out);

private:
    struct TBarRead {
        bool ok = false;
        TDateTime tbegin = 0;
        int32_t id_uop = 0, id_task = 0, tshift = 0;
    };
    // Bar id when it belongs to machine nrsv.
    TBarRead ReadBar(int32_t id, int nrsv);
    int32_t Korekta(int nrsv, int32_t nrid, float bvalue, bool product);
    TSDBJob KdJob(int nrsv, TDateTime when, int32_t shift, int32_t task, int32_t uop, int32_t bid,
                  int32_t bvalue) const;

    Ts_db* sdb_;
};

extern Ts_db_bars SDBBars;
