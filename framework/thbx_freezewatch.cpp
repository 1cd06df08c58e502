/*
 * Detects a stalled thread by comparing a beat counter with the value last seen. Arm records the
 * starting count and time, the thread made by StartThread polls Check, and Stop ends and joins
 * that thread. mutex_ guards the state they share, while Beat touches only an atomic and so does
 * not block the watched thread.
 */
#include "thbx_freezewatch.h"

#include "thbx_crashreport.h"

#include <chrono>

THBX_FreezeWatch::THBX_FreezeWatch(const plat::IClock* clock) : clock_(clock) {}

THBX_FreezeWatch::~THBX_FreezeWatch() {
    Stop();
}

int64_t THBX_FreezeWatch::NowMs() const {
    return (clock_ ? *clock_ : plat::Clock()).MonotonicMs();
}

bool THBX_FreezeWatch::Arm(int timeout_s, TReport report) {
    if (timeout_s < 1 || !report)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    report_ = std::move(report);
    timeout_ms_ = static_cast<int64_t>(timeout_s) * 1000;
    seen_beat_ = beat_.load(std::memory_order_relaxed);
    seen_at_ms_ = NowMs();
    reported_ = false;
    armed_.store(true);
    return true;
}

void THBX_FreezeWatch::Disarm() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_.store(false);
}

bool THBX_FreezeWatch::Check() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!armed_.load())
        return false;
    const uint64_t beat = beat_.load(std::memory_order_relaxed);
    const int64_t now = NowMs();
    if (beat != seen_beat_) {
        seen_beat_ = beat;
        seen_at_ms_ = now;
        reported_ = false;
        return false;
    }
    // Time runs from the check that noticed the last beat, not from the beat itself. With a 20 s
    // time-out and a change noticed at 5000 ms, the first check at 25000 ms or later reports.
    const int64_t stalled = now - seen_at_ms_;
    if (reported_ || stalled < timeout_ms_)
        return false;
    reported_ = true;
    reports_.fetch_add(1);
    // Runs with mutex_ held, so the callback must not call Arm, Disarm, Check or Stop, which lock
    // it too.
    report_(stalled);
    return true;
}

void THBX_FreezeWatch::StartThread(int poll_ms) {
    if (thread_.joinable())
        return;
    if (poll_ms < 1)
        poll_ms = 1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
    }
    thread_ = std::thread([this, poll_ms] {
        THBX_CrashReport::PrepareThread();
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            wake_.wait_for(lock, std::chrono::milliseconds(poll_ms), [this] { return stop_; });
            if (stop_)
                break;
            // Check takes mutex_ itself, so keeping it locked here would deadlock.
            lock.unlock();
            Check();
            lock.lock();
        }
    });
}

void THBX_FreezeWatch::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}
