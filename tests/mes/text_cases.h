/*
 * Builds the inputs for the text tests and runs one of them through a counters object and an OEE
 * object. A case holds a raw record together with the settings that shape its texts; TextCases
 * lists the cases and Apply loads one, computes the counters and then the OEE. The OEE object
 * keeps a pointer to the counters object, so the counters must outlive its use. Recorded texts are
 * matched by case name and position among equal names, so renaming or reordering cases affects the
 * recorded data.
 */
#pragma once
// A table of counter records and OEE settings that together reach every branch of the
// counters' and the OEE's texts: empty, ordinary, large, negative and odd records, both
// time styles and every loss mode.

#include "mes_fixture.h"
#include "tmesoee.h"
#include "tsvcountersclass.h"

#include <vector>

namespace mestest {

// TextCases fills this by position, so a new field belongs at the end; one put in the middle would
// shift the values after it.
struct TTextCase {
    const char* name;
    TSVCounters rec;
    bool time_str_zero = false;
    const char* procent_format = "0.00%";
    uint8_t modep = 0;
    uint8_t modeu = 0;
    bool mp_notloss = false;
    bool pt1_notloss = false;
    bool cv_in_w = false;
    int64_t base = 0; // CzasBazowy
};

// The remainders keep the added values small and repeatable: k = 2 adds 6 s to status 0 and sets
// its count to 2. The caller must keep reasons within the record's reason arrays.
inline TSVCounters Varied(int k, int reasons) {
    TSVCounters c = ShiftRecord();
    for (int i = 0; i < 13; ++i)
        c.status_times[i] += (k * (i + 3)) % 700;
    for (int i = 0; i < 11; ++i)
        c.status_counts[i] = uint16_t((k + i) % 9);
    for (int i = 0; i < reasons; ++i) {
        c.status_R_times[i] = (k * (i + 1)) % 1800;
        c.status_R_counts[i] = uint16_t(i % 4);
    }
    c.dt_i[2] += k * 37;
    c.dt_d[0] += k * 101.25;
    c.dt_d[4] += k * 13;
    c.dt_s[0] += float(k % 17);
    return c;
}

inline std::vector<TTextCase> TextCases() {
    std::vector<TTextCase> v;
    v.push_back({"empty", TSVCounters{}});
    v.push_back({"shift", ShiftRecord()});
    v.push_back({"shift plain times", ShiftRecord(), true, "0.0%", 1, 1, true, true, true, 30000});
    v.push_back({"shift mode 2", ShiftRecord(), false, "0.00%", 2, 3, false, true, false, 28800});
    v.push_back({"shift mode 3", ShiftRecord(), false, "0.00%", 3, 2, true, false, true, 100});
    {
        TSVCounters c{};
        c.status_times[6] = 3600;
        c.dt_d[0] = 0;
        c.dt_s[0] = 5;
        v.push_back({"defects without product", c});
    }
    {
        TSVCounters c{};
        c.status_times[0] = 500; // only a planned stop
        c.dt_d[2] = 12.5;
        c.dt_d[3] = 2500000;
        v.push_back({"planned stop only", c, false, "0.00%", 1, 0});
    }
    {
        TSVCounters c = ShiftRecord();
        c.status_times[6] = 2000000; // weeks of work
        c.status_times[5] = 999999;
        c.dt_d[0] = 123456789.987;
        c.dt_d[3] = 9876543210.0;
        c.dt_i[1] = 2000000000;
        v.push_back({"large month", c, true});
    }
    {
        TSVCounters c = ShiftRecord();
        c.dt_d[0] = -20; // a correction below zero
        c.dt_s[0] = -3;
        c.dt_i[3] = 100; // takt below cycles
        c.status_times[2] = 100;
        c.status_times[11] = 300; // beyond the changeover itself
        v.push_back({"negative corrections", c, false, "0.00%", 2, 2});
    }
    // For k = 3 this gives 12 reasons, format 0.0%, modes 3 and 1, and a base of 3000. The largest
    // k fills 24 reasons.
    for (int k = 1; k <= 6; ++k)
        v.push_back({"varied", Varied(k, k * 4), k % 2 == 0, k % 3 == 0 ? "0.0%" : "0.00%",
                     uint8_t(k % 4), uint8_t((k / 2) % 4), k % 2 == 1, k % 3 == 1, k % 2 == 0,
                     k * 1000});
    return v;
}

// The settings go in before Recalc and calc because the texts belong to the settings in force when
// the figures were made. Reset comes first since callers reuse the same objects.
inline void Apply(const TTextCase& c, TSVCountersClass& ct, TMesOEE& oee) {
    ct.CFG.time_str_zero = c.time_str_zero;
    ct.CFG.time_procent_format = QString::fromUtf8(c.procent_format);
    ct.Reset();
    ct.LoadFromTC(c.rec);
    ct.Recalc(false);
    oee.dwe.status_time = &ct;
    oee.dwe.przezbrajanie_tryb = c.modep;
    oee.dwe.ustawianie_tryb = c.modeu;
    oee.dwe.mp_notloss = c.mp_notloss;
    oee.dwe.pt1_notloss = c.pt1_notloss;
    oee.dwe.cv_in_w = c.cv_in_w;
    oee.dwe.CzasBazowy = c.base;
    oee.calc();
}

} // namespace mestest
