#pragma once
// One event per wall-clock second and four period events, driven from the station's 200 ms
// main-thread timer (it has no clock of its own). A period event fires every period + 1
// seconds; a second the main thread missed is not made up.

#include "platform/tdatetime.h"

#include <array>
#include <cstdint>
#include <functional>

class Tstimer {
public:
    Tstimer();

    std::function<void()> OnSec1;
    std::array<std::function<void()>, 4> OnProg; // OnProg1..OnProg4
    std::array<int32_t, 4> Ti_czas{10, 60, 900, 3600};
    std::array<bool, 4> Ti_enable{true, false, false, false};

    // Raises the events due at now (main thread).
    void testing(TDateTime now);
    int32_t Count(int k) const { return licz_[size_t(k)]; }

private:
    TDateTime oldtime_ = 0;
    std::array<int32_t, 4> licz_{};
};
