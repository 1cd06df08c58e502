#pragma once
// The 72-hour trend store: takes a sample of every machine in use every 4 minutes, closes the
// hourly bars and keeps the whole trend record SVTrend as one compressed block in the station's
// history database, from which it is loaded back at start.

#include "platform/newest_writer.h"
#include "tsvternd.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TpFIBDatabase;

// The recent-activity flags of one index (machine, or assistant for tbit_as). The engine's
// one-second tick sets a timer to 240 when the activity is seen and drops it by one a second;
// each flag is true while its timer is above 0. Written by the engine threads, read by the
// main thread's sampling: every field is an atomic of its own.
struct TrendSErverRec {
    std::atomic<bool> trendbit{false}; // work in normal cycle time
    std::atomic<bool> tbit_as{false};  // on/off assistant on
    std::atomic<bool> trendwe{false};  // filtered input on while not working
    std::atomic<bool> trendPT{false};  // work with technological break 1
    std::atomic<int32_t> timertb{0};
    std::atomic<int32_t> timertwe{0};
    std::atomic<int32_t> timerPT{0};
    std::atomic<int32_t> timerAs{0};
};
static_assert(sizeof(TrendSErverRec) == 20);

// What happened to a machine during the current hour, shown in its next bar. Set by the
// station commands and cleared by the bar closing, all on the main thread.
struct TTrendsBarFlag {
    bool restart = false; // not used
    bool andon = false;
    bool change_task = false;
    bool change_op = false;
};

// Machines 1..512; entry 0 is not used.
extern std::array<TTrendsBarFlag, kMaxSlots + 1> TrendsBarFlag;

class TTRENDServer {
public:
    static constexpr int32_t kActivitySeconds = 240;

    TTRENDServer() = default;
    ~TTRENDServer();
    TTRENDServer(const TTRENDServer&) = delete;
    TTRENDServer& operator=(const TTRENDServer&) = delete;

    std::array<TrendSErverRec, kMaxSlots + 1> TRD{};
    QString databasePath; // connection string of the history database file
    // The next sample is the first after a load; cleared by the sample on the main thread and
    // by a store on the store's worker.
    std::atomic<bool> first_set{false};
    bool st_update = false;    // mapa.upd has been written in this run
    QString rozmiarDBasStr;    // database size in bytes, "#,###,##0"
    QString rozmiarPakietuStr; // last stored or loaded block size in bytes, "#,###,##0"
    // Counted on the store's worker, read by the station window.
    std::atomic<int32_t> upd_count{0};   // blocks stored since start
    std::atomic<int32_t> error_count{0}; // failed stores
    QString last_error;                  // why the last store or load failed; empty when it did not

    // The history database file. A name below the framework's database folder ([sql] baza)
    // is resolved the way every database file there is (relative folders, servers).
    void SetDatabase(const QString& fileName);
    // Start-up load; see LoadFromDatabase.
    void Load() { LoadFromDatabase(); }
    // Blocks stored since start (the station window's label).
    int32_t stored_count() const { return upd_count.load(std::memory_order_relaxed); }

    // Loads the stored block into SVTrend when mapa.upd of row 1 is 5. A block that is not a
    // whole record is refused and logged, and the trend starts empty. Sets first_set.
    void LoadFromDatabase();
    // The 4-minute sample: moves the time columns, samples every machine in use, then hands a
    // copy of the record to the store's worker (compression and the blob write stay off the
    // main thread).
    void SaveTrends();
    // Hands a copy of SVTrend to the store's worker (main thread); a copy not yet stored is
    // replaced by the newer one. Nothing while the database warning is raised.
    void StoreInBackground();
    // Until the worker has nothing to store (tests, the orderly stop); false on timeout.
    bool WaitStored(int ms);
    // Ends the worker after the store it is running (the orderly stop).
    void StopStoring();
    // One sample of machine nrsv (1..512) into slot 1080 after moving its older samples.
    void SvToTrend(int nrsv);
    // Closes the hourly bar of every machine in use.
    void InsertAllDataBar();
    // Closes the hourly bar of machine nrsv (1..512) and restarts its hourly counters.
    void InsertBarData(int nrsv);
    // Stores rec (SVTrend by default) as one zlib block in mapa.dat of row 1 (upd := 5 the
    // first time in a run). On success raises the station information's trend byte and
    // upd_count; on any failure error_count instead. Nothing happens while the database
    // warning is raised. Two stores never overlap.
    bool SaveToDatabase();
    bool SaveToDatabase(const TSVTernd& rec);

    // Engine side (any thread): marks an activity of index nrsv (1..512) for the next 240 s.
    void MarkCycle(int nrsv);     // works in normal cycle time
    void MarkBreak(int nrsv);     // works with technological break 1
    void MarkInput(int nrsv);     // filtered input on while not working
    void MarkAssistant(int nras); // on/off assistant on, or just gone off
    // The one-second drop of every timer of indexes 1..maxSv.
    void TickSecond(int maxSv);

    // Empties the activity flags and the counters of a run (tests, a fresh start).
    void Reset();

private:
    bool OpenDatabase(TpFIBDatabase& db, bool win1250);
    void ReadDatabaseSize(TpFIBDatabase& db);

    std::mutex store_run_mx_; // one store at a time, and the result fields it writes
    plat::TNewestWriter<TSVTernd> store_{[this](const TSVTernd& rec) { SaveToDatabase(rec); }};
};

extern TTRENDServer TRENDServer;
