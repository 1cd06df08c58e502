#pragma once
// The clock every engine and start-up routine reads: wall date-time and a monotonic counter.
// Programs use the real clock; tests install a simulated one and move it by hand.

#include "tdatetime.h"
#include <atomic>
#include <cstdint>

namespace plat {

class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTime Now() const = 0;       // local wall time
    virtual int64_t MonotonicMs() const = 0; // never goes back
};

class TRealClock final : public IClock {
public:
    TDateTime Now() const override;
    int64_t MonotonicMs() const override;
};

// Simulated time: starts where it is set and moves only by Advance / Set. Thread-safe.
class TSimClock final : public IClock {
public:
    explicit TSimClock(TDateTime start = 0);
    TDateTime Now() const override;
    int64_t MonotonicMs() const override;
    void Set(TDateTime now);    // wall time only
    void AdvanceMs(int64_t ms); // both clocks; a negative step is ignored

private:
    std::atomic<double> now_;
    std::atomic<int64_t> mono_{0};
};

// The process clock: the real clock unless a test installed another. SetClock(nullptr)
// restores the real clock. The installed clock must outlive its use.
IClock& Clock();
void SetClock(IClock* clock);

} // namespace plat
