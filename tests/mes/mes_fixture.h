#pragma once
// Shared fixtures of the MES tests: the phrase table loaded once, and one eight-hour shift of
// a machine whose figures the counter and OEE tests work out by hand.

#include "test_common.h"
#include "test_print.h"
#include "uMES_BASE.h"

#include <QtCore/QString>

namespace mestest {

// One 8-hour shift (Tz = 28800 s): every status class, three failures, 5000 cycles,
// 20000 pieces with 400 defects, 1500 kg of material and 1500 kWh.
inline TSVCounters ShiftRecord() {
    TSVCounters c{};
    const int32_t times[13] = {1800, 600,  1500, 900, 1200, 2400, 16200,
                               1800, 1200, 600,  600, 300,  100};
    for (int i = 0; i < 13; ++i)
        c.status_times[i] = times[i];
    const uint16_t counts[11] = {2, 1, 3, 2, 4, 3, 10, 0, 0, 0, 0};
    for (int i = 0; i < 11; ++i)
        c.status_counts[i] = counts[i];
    c.status_R_times[0] = 1200;
    c.status_R_times[2] = 2400;
    c.status_R_times[3] = 900;
    c.status_R_counts[0] = 4;
    c.status_R_counts[2] = 3;
    c.status_R_counts[3] = 2;
    c.dt_i[0] = 5200;  // absolute cycles
    c.dt_i[1] = 10400; // operations
    c.dt_i[2] = 5000;  // counted cycles
    c.dt_i[3] = 5400;  // takt
    c.dt_i[4] = 120;   // andon kind 1 seconds
    c.dt_i[5] = 60;
    c.dt_i[9] = 20000;
    c.dt_i[11] = 1800; // repair worker logged on
    c.dt_i[12] = 900;  // setter logged on
    c.dt_w[0] = 2;
    c.dt_w[1] = 1;
    c.dt_d[0] = 20000;   // product
    c.dt_d[1] = 20800;   // absolute product
    c.dt_d[2] = 1500;    // kWh
    c.dt_d[3] = 1500000; // material, grams
    c.dt_d[4] = 25000;   // reference product
    c.dt_s[0] = 400;     // defects
    c.dt_s[1] = 100;     // scrap
    c.dt_s[2] = 40;      // packs
    c.dt_s[3] = 900;     // kWh in effective work
    c.dt_s[4] = 100;
    c.dt_s[5] = 150;
    c.dt_s[6] = 50;
    c.dt_s[7] = 200;
    return c;
}

} // namespace mestest
