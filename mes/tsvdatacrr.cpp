/*
 * Holds the machine records and their locks: each guard passes the gate first, and a writer keeps
 * it, so readers arriving later queue behind that writer.
 */
#include "tsvdatacrr.h"

std::array<TSVDataCrr, kMaxSlots + 1> SVDataCrr;
std::array<std::atomic<uint8_t>, kMaxSlots + 1> SVDataCrrFlag{};

std::shared_mutex& SVDataCrr_Lock() {
    static std::shared_mutex m;
    return m;
}

std::mutex& SVDataCrr_Gate() {
    static std::mutex m;
    return m;
}

TSVDataCrrReadLock::TSVDataCrrReadLock() {
    std::lock_guard gate(SVDataCrr_Gate());
    lock_ = std::shared_lock(SVDataCrr_Lock());
}

TSVDataCrrWriteLock::TSVDataCrrWriteLock() : gate_(SVDataCrr_Gate()), lock_(SVDataCrr_Lock()) {}
