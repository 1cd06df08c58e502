#pragma once
// Freeze watch: the main thread bumps a heartbeat; a watch thread reports once when the
// heartbeat has not moved for the time-out, and again only after it moved and stopped anew.

#include "platform/clock.h"
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class THBX_FreezeWatch {
public:
    using TReport = std::function<void(int64_t stalled_ms)>;

    // clock: where time is read (null: the process clock); it must outlive the watch.
    explicit THBX_FreezeWatch(const plat::IClock* clock = nullptr);
    ~THBX_FreezeWatch();
    THBX_FreezeWatch(const THBX_FreezeWatch&) = delete;
    THBX_FreezeWatch& operator=(const THBX_FreezeWatch&) = delete;

    // Called by the watched thread whenever it is alive.
    void Beat() { beat_.fetch_add(1, std::memory_order_relaxed); }
    // Arms the watch; a time-out below 1 s is refused (false).
    bool Arm(int timeout_s, TReport report);
    void Disarm();
    bool Armed() const { return armed_.load(); }
    // One look at the heartbeat; true when it wrote a report now.
    bool Check();
    // Runs Check on a thread of its own every poll_ms until Stop.
    void StartThread(int poll_ms = 500);
    void Stop();
    bool Running() const { return thread_.joinable(); }
    int Reports() const { return reports_.load(); }

private:
    int64_t NowMs() const;

    const plat::IClock* clock_;
    std::atomic<uint64_t> beat_{0};
    std::atomic<bool> armed_{false};
    std::atomic<int> reports_{0};
    std::mutex mutex_; // guards the fields below and the report callback
    TReport report_;
    int64_t timeout_ms_ = 0;
    uint64_t seen_beat_ = 0;
    int64_t seen_at_ms_ = 0;
    bool reported_ = false;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};
