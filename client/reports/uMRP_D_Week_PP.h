#pragma once
// The week of one machine for the week view: seven days from a Monday, three shifts each,
// 21 cells with availability, performance, quality, OEE, cycles, status times and counters,
// and the three pictures drawn from them (the OEE grid, the status grid and the OEE
// histogram). The drawings read the cells only, so they can be repeated without a query.

#include "platform/tdatetime.h"
#include "tsvcountersclass.h"
#include "uMRP_HD.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>

class QImage;
class TMesCanvas;

struct TRPPP_WeekCell {
    bool ok = false; // more than 1000 s of recorded status time
    float d = 0, w = 0, j = 0, oee = 0;
    int32_t cykle = 0;
    std::array<int32_t, 13> st{};
    TSVCountersClass cc;
};

class TRPPP_Week {
public:
    // A cell counts as having data above this many seconds of status time.
    static constexpr int64_t kMinCellSeconds = 1000;

    TRPPP_Week();

    int32_t nrsv = 0;
    uint16_t rok = 0; // the year of the week's Monday
    uint16_t mc = 0;
    uint16_t firstday = 0;
    uint16_t firstday2 = 0; // the Monday's day of the month
    std::array<int32_t, 7> kolejnedni{};
    std::array<int32_t, 7> kolejnemc{};
    // The year of each day: a week past 31 December asks its January days in the new year.
    std::array<int32_t, 7> kolejnerok{};
    TMRP_HD hd{true};
    std::array<std::array<TRPPP_WeekCell, 4>, 8> dane{}; // day 1..7, shift 1..3
    // Lets pending messages run between the shifts; false stops the computing.
    std::function<bool()> pump;

    // Lays out the week holding dt (a Sunday belongs to the week begun the Monday before) and
    // gives its caption.
    void SetDate(QString& caption, TDateTime dt);
    // All 21 cells; false when pump stopped it.
    bool GetDataSQL();
    // The cell of day nrDZ and shift zr (nrMC: the day whose date is asked; callers pass the
    // same day).
    bool GetParams(int nrMC, int nrDZ, int zr);

    void DrawAsix(TMesCanvas& cv, const QImage& axis) const;
    void DrawOEE(QImage& picture, const QImage& axis) const;
    void DrawState(QImage& picture, const QImage& axis);
    void DrawOEEWeekHistogram(QImage& picture, const QImage& axis, bool showOEE, bool showJ,
                              bool showW, bool showD) const;

    // "dd-mm" of day i (0..6).
    QString DayText(int i) const;
};
