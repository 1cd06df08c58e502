#include "clock.h"

#include <QtCore/QDateTime>
#include <chrono>

namespace plat {

TDateTime TRealClock::Now() const {
    return FromQDateTime(QDateTime::currentDateTime());
}

int64_t TRealClock::MonotonicMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TSimClock::TSimClock(TDateTime start) : now_(start) {}

TDateTime TSimClock::Now() const {
    return now_.load(std::memory_order_acquire);
}

int64_t TSimClock::MonotonicMs() const {
    return mono_.load(std::memory_order_acquire);
}

void TSimClock::Set(TDateTime now) {
    now_.store(now, std::memory_order_release);
}

void TSimClock::AdvanceMs(int64_t ms) {
    // The monotonic counter must never go back, so a negative step moves nothing.
    if (ms <= 0)
        return;
    mono_.fetch_add(ms, std::memory_order_acq_rel);
    TDateTime cur = now_.load(std::memory_order_acquire);
    while (!now_.compare_exchange_weak(cur, IncMilliSecond(cur, ms), std::memory_order_acq_rel))
        ;
}

namespace {

TRealClock& RealClock() {
    static TRealClock real;
    return real;
}

std::atomic<IClock*> g_clock{nullptr};

} // namespace

IClock& Clock() {
    IClock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : RealClock();
}

void SetClock(IClock* clock) {
    g_clock.store(clock, std::memory_order_release);
}

} // namespace plat
