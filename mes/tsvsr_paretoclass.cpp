/*
 * Builds the list of a machine's stop reasons from the time counted per reason slot and the base
 * class its model gives each slot. Sort empties pt and picks slots by mode. Mode 0 packs them from
 * the front in class order; modes 1 to 4 finish in _Sort.
 */
#include "tsvsr_paretoclass.h"

#include "tsvcountersclass.h"

#include <utility>

void TSVSR_ParetoClass::Sort(const TSVCountersClass& CT, int nrsv, int pareto_mode) {
    pt = {};
    const TCFGModelStatus& st = ModelOfSV(nrsv).status;
    auto take = [&](size_t entry, int slot) {
        pt[entry].nr = uint8_t(slot);
        pt[entry].time = CT.STData.sR_times[size_t(slot)];
        pt[entry].use = true;
    };
    auto defined = [&](int n) { return st.sr_id[size_t(n)] != 0; };
    auto baseIn = [&](int n, int lo, int hi) {
        const int b = st.sr_base[size_t(n)];
        return b >= lo && b <= hi;
    };

    int lo = 0, hi = 0;
    switch (pareto_mode) {
    case 0: {
        size_t next = 0;
        for (int b = 6; b >= 0; --b)
            for (int n = 0; n < kSRSlots; ++n)
                if (defined(n) && st.sr_base[size_t(n)] == b && next < pt.size())
                    take(next++, n);
        return;
    }
    case 1:
        lo = INT32_MIN;
        hi = INT32_MAX;
        break;
    case 2:
        lo = 4;
        hi = 5;
        break;
    case 3:
        lo = 2;
        hi = 5;
        break;
    case 4:
        lo = 0;
        hi = 1;
        break;
    default:
        return;
    }
    // Each reason sits at its own slot index, so gaps stay unused with time 0. After sorting, a
    // gap can still precede a used entry of time 0, so readers must test use.
    for (int n = 0; n < kSRSlots; ++n)
        if (defined(n) && baseIn(n, lo, hi))
            take(size_t(n), n);
    _Sort();
}

void TSVSR_ParetoClass::_Sort() {
    for (size_t pass = 0; pass < pt.size(); ++pass)
        for (size_t i = 0; i + 1 < pt.size(); ++i)
            if (pt[i].time < pt[i + 1].time)
                std::swap(pt[i], pt[i + 1]);
}
