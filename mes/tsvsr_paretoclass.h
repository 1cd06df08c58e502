#pragma once
// The Pareto table of a machine's extended stop reasons over one range: which reason slots
// cost the most time, for the reason pages and screens.

#include "uMES_BASE.h"

#include <array>
#include <cstdint>

class TSVCountersClass;

struct TSVSR_ParetoClassRec {
    uint8_t nr = 0; // reason slot
    int64_t time = 0;
    bool use = false;
};

class TSVSR_ParetoClass {
public:
    std::array<TSVSR_ParetoClassRec, kSRSlots> pt{};

    // Fills pt from the reason times of CT for the model of machine nrsv. Modes: 0 by base
    // class from 6 down to 0, unsorted; 1 every reason; 2 unplanned stops and failures; 3
    // changeover, setup, unplanned stops and failures; 4 planned stops and maintenance (1..4
    // sorted by time, longest first). Any other mode leaves the table empty.
    void Sort(const TSVCountersClass& CT, int nrsv, int pareto_mode);
    // Descending by time; equal times keep their order.
    void _Sort();
};
