/*
 * Turns repeated polls into one event per change of the second, then counts those seconds for each
 * enabled period.
 */
#include "uS_STimer.h"

Tstimer::Tstimer() = default;

void Tstimer::testing(TDateTime now) {
    int h = 0, m = 0, s = 0, ms = 0, h0 = 0, m0 = 0, s0 = 0, ms0 = 0;
    plat::DecodeTime(now, h, m, s, ms);
    plat::DecodeTime(oldtime_, h0, m0, s0, ms0);
    if (s == s0 && oldtime_ != 0)
        return;
    oldtime_ = now;
    if (OnSec1)
        OnSec1();
    for (size_t k = 0; k < 4; ++k) {
        if (Ti_czas[k] == 0 || !Ti_enable[k])
            continue;
        // With Ti_czas of 10 the count must reach 11, so the eleventh second fires.
        if (++licz_[k] > Ti_czas[k]) {
            licz_[k] = 0;
            if (OnProg[k])
                OnProg[k]();
        }
    }
}
