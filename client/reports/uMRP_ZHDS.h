#pragma once
// The shift summary record of the month and day views and the per-shift request that fills
// it: one machine, one shift of one date, through a simple report engine.

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>

class TMRP_HD;

struct TZHDS {
    int64_t cykle = 0;
    double produkt = 0;
    int32_t braki = 0; // rounded
    float brakip = 0;  // defects in percent of the product
    float kwh = 0;
    float kg = 0;
    std::array<int32_t, 13> st{}; // seconds in status classes 0..12
    float oee = 0;
    QString oee_str;

    // Cycles, or effective-work (class 6), failure (5) or unplanned-stop (4) time.
    bool Active() const { return cykle > 0 || st[6] > 0 || st[5] > 0 || st[4] > 0; }
    // A sum record takes a shift's counts and times; a share and an OEE do not add up.
    void AddShift(const TZHDS& s);
};

// The bounds of shift s of date y-m-d as the per-shift request takes them: the start
// widened by the 2 minutes of the shift calendar, the stop not. False (both 0) for a shift
// the calendar's scheme lacks or a bad date.
bool MRP_ShiftBounds(int y, int m, int d, int s, TDateTime& start, TDateTime& stop);

// The per-shift request: writes the busy text "D:d S:s", lets pump run pending messages
// (false from it stops here: nothing is asked, false returned), then asks the engine for
// machine nrsv in the shift's bounds with shift_correct s and fills rec from its figures.
// A shift the scheme lacks leaves rec zero without a query.
bool MRP_ShiftRequest(TMRP_HD& hd, int nrsv, int y, int m, int d, int s, TZHDS& rec,
                      const std::function<bool()>& pump);
