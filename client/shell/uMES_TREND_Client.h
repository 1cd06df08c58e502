#pragma once
// The client's 72-hour trend: TTRENDClient, the loader thread that watches the station's trend
// byte and, when it changes, reads the station's compressed trend block over a connection of
// its own into the client's copy (SVTrend); and TTREND_performance, the per-machine
// performance series the information panel's chart draws from that copy.
//
// Threads. Only the loader writes SVTrend (under the write guard of SVTrend_Lock, the copy of
// a whole inflated record) and the loader's own counters (atomics); the windows read them on
// the main thread, SVTrend under the read guard.

#include "platform/tdatetime.h"
#include "tsvternd.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

class TTRENDClient {
public:
    TTRENDClient();
    ~TTRENDClient();
    TTRENDClient(const TTRENDClient&) = delete;
    TTRENDClient& operator=(const TTRENDClient&) = delete;

    // The seconds field of the moment of the last second step (loader thread only).
    TDateTime rwpOldtime = 0;
    std::atomic<bool> inOperation{false};
    // The station's trend byte at the last load; -100 until then, so the first step loads.
    std::atomic<int32_t> reload_flag{-100};
    // Second steps since the last load.
    std::atomic<int32_t> reload_timer{0};
    // Set once the first load attempt ended, successful or not.
    std::atomic<bool> first_load{false};
    // Loads that replaced the trend.
    std::atomic<int32_t> load_count{0};

    // Sizes of the station's history database and of the last block, "#,###,##0" bytes.
    QString rozmiarDBasStr() const;
    QString rozmiarPakietuStr() const;
    // Why the last load did not replace the trend (empty after a load that did, and when no
    // block was stored yet).
    QString last_error() const;

    // The history database: empty for the station's data folder followed by
    // "vintu_station.fdb". The login is the framework's unless dbParams is set.
    QString databasePath;
    QStringList dbParams;
    // Called by the loader thread just before a load connects (tests hold a load with it).
    std::function<void()> beforeLoad;

    // Starts the loader thread (once; a second call does nothing).
    void Start();
    // Stops the loader: asks it to end and waits at most one second for it. True when it has
    // ended; a load that is still running ends on its own and the thread with it.
    bool Stop();
    bool Running() const;

    // One wake of the loader after its sleep: the second step and, when the station's byte
    // changed, the load. Runs on the loader thread; tests call it directly.
    void Step();
    // One load; true when the trend was replaced.
    bool LoadFromDatabase();

    static constexpr int kSleepMs = 800;
    static constexpr int kStopWaitMs = 1000;

    // The program's one loader.
    static TTRENDClient& Instance();

private:
    void Loop();
    QString DatabaseName() const;
    void SetTexts(const QString* dbSize, const QString* blockSize, const QString& error);

    mutable std::mutex textMx_;
    QString rozmiarDBasStr_;
    QString rozmiarPakietuStr_;
    QString lastError_;

    std::mutex sleepMx_;
    std::condition_variable sleepCv_;
    bool stop_ = false;
    std::unique_ptr<QThread> thread_;
};

#define TRENDClient (TTRENDClient::Instance())

// One machine's performance block: the window, its figures and the two series.
struct TTrendPerfBlock {
    int32_t start = 1;  // first sample of the window (960, 720, 361 or 1)
    int32_t unused = 0; //
    float minA = 0;     // smallest non-zero value of A in the window (the last two left out)
    float maxA = 0;
    float zero = 0;
    float maxB = 0;
    float scale = 0;            // the larger maximum raised by 5 %
    float A[kTrendSlots + 1]{}; // performance of each sample
    float B[kTrendSlots + 1]{}; // base performance of each sample
};
static_assert(sizeof(TTrendPerfBlock) == 2169 * 4);
static_assert(offsetof(TTrendPerfBlock, A) == 7 * 4);
static_assert(offsetof(TTrendPerfBlock, B) == 1088 * 4);

class TTREND_performance {
public:
    TTREND_performance();

    // Blocks of machines 0..512.
    std::vector<TTrendPerfBlock> PData;
    // Sample times as text, 1..1080.
    std::array<QString, kTrendSlots + 1> ptime;

    // Start sample of window baza: 0 the last 8 hours, 1 24, 2 48, 3 72; -1 for another.
    static int WindowStart(int baza);
    // Fills machine nrsv's block from the trend (window baza; filtr holds small changes flat)
    // and the time texts. A machine outside 1..512 changes nothing.
    void calculate(int nrsv, int baza, bool filtr);
};

extern TTREND_performance TREND_performance;
