#pragma once
// The current state of every machine: who is at it and which task it runs, the memory image
// of its sv_crr row. The station keeps it and writes the row; the clients read the row back
// whenever the machine's change counter moves.
//
// Threads. The records are written on the main thread only, under a TSVDataCrrWriteLock. The
// main thread reads them without a lock; a reader on any other thread (command and HTTP
// servers) holds a TSVDataCrrReadLock while it reads one record, so it never sees a text half
// assigned. The change counters are single bytes read and written whole.

#include "tmestaskrec.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>

// One person at a machine.
struct TSVDataCrrUR {
    int32_t id = 0; // 0 = nobody
    TDateTime change = 0;
    QString asStr; // display name; empty when id is 0
};

struct TSVDataCrr {
    std::array<TSVDataCrrUR, 4> UUser{}; // 0 operator, 1 leader, 2 repair worker, 3 setter
    TMesTaskRec Task;
};

extern std::array<TSVDataCrr, kMaxSlots + 1> SVDataCrr;
// Bumped (wrapping 255 -> 0) by every writer that changed the machine's row.
extern std::array<std::atomic<uint8_t>, kMaxSlots + 1> SVDataCrrFlag;

// The records' lock; take it through the two guards, which let a waiting writer in ahead of
// readers that come later.
std::shared_mutex& SVDataCrr_Lock();
std::mutex& SVDataCrr_Gate();

class TSVDataCrrReadLock {
public:
    TSVDataCrrReadLock();

private:
    std::shared_lock<std::shared_mutex> lock_;
};

class TSVDataCrrWriteLock {
public:
    TSVDataCrrWriteLock();

private:
    std::unique_lock<std::mutex> gate_;
    std::unique_lock<std::shared_mutex> lock_;
};
