#include "clock.h"

#include <QtCore/QDateTime>
#include <chrono>
#include <limits>

namespace plat {

namespace {

// Asking the system for local time checks the zone file on every call, a file-system lookup
// that costs more than everything a model refresh computes per machine. Zone offsets change
// only at transitions, which fall on quarter hours of UTC, so the offset is asked for once per
// quarter hour and applied to the UTC time; a changed zone setting is seen within 15 minutes.
constexpr int64_t kOffsetWindowMs = 15 * 60 * 1000;
std::atomic<int64_t> g_offsetWindow{std::numeric_limits<int64_t>::min()};
std::atomic<int32_t> g_offsetSeconds{0};

int32_t localOffsetSeconds(int64_t utcMs) {
    const int64_t window = utcMs >= 0 ? utcMs / kOffsetWindowMs : (utcMs + 1) / kOffsetWindowMs - 1;
    if (g_offsetWindow.load(std::memory_order_acquire) == window)
        return g_offsetSeconds.load(std::memory_order_relaxed);
    const int32_t offset = QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc();
    // Racing threads compute the same pair; the offset is published before its window.
    g_offsetSeconds.store(offset, std::memory_order_relaxed);
    g_offsetWindow.store(window, std::memory_order_release);
    return offset;
}

} // namespace

TDateTime TRealClock::Now() const {
    const int64_t utcMs = QDateTime::currentMSecsSinceEpoch();
    const int32_t offset = localOffsetSeconds(utcMs);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs + int64_t(offset) * 1000, Qt::UTC);
    const QDate d = local.date();
    const QTime t = local.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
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
