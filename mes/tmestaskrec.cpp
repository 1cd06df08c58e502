/*
 * Puts a task record into its empty state, sets its multiplicity by the model's mode, and narrows
 * doubles to finite floats.
 */
#include "tmestaskrec.h"

#include <cmath>
#include <limits>

void MES_SetEmptyTask(TMesTaskRec& t, TDateTime now) {
    t.id = 0;
    t.change = now;
    t.resume_dt = now;
    t.nazwa.clear();
    t.product_name.clear();
    t.product_name_r.clear();
    t.tool_name.clear();
    t.tool_name_r.clear();
    t.tool_id = 0;
    t.product_id = 0;
    t.target = 0;
    t.target_start = 0;
    t.krotnosc = 0;
    t.krotnosc_start = 0;
    t.pakiet = 0;
    t.gramatura = 0;
    t.opt_p = 0;
    t.opt_u = 0;
    t.opt_kr = 0;
    t.market_lista = 0;
    t.toolex_lista = 0;
    t.resume_no = 0;
    t.operacje = 1;
    t.occ = 1;
    t.occ_start = 1;
    t.ki_use = false;
    t.detal_nr.clear();
    t.program_nr.clear();
}

void MES_NormaliseKrotnosc(TMesTaskRec& t, int krotnosc_mode, float model_kx) {
    switch (krotnosc_mode) {
    case 0:
        t.krotnosc = 1;
        t.krotnosc_start = 1;
        break;
    case 1:
        t.krotnosc = model_kx;
        t.krotnosc_start = model_kx;
        break;
    // Modes 2 and 3, like unknown ones, leave both values as the task brought them, even a zero.
    default:
        break;
    }
}

float MES_ToSingle(double v) {
    // NaN compares false with both limits, so it has to be caught before them.
    if (std::isnan(v))
        return 0;
    // 1e39 lies above the limit of about 3.4e38 and comes back as the largest float; infinities
    // are clamped alike.
    constexpr double kMax = double(std::numeric_limits<float>::max());
    if (v > kMax)
        return float(kMax);
    if (v < -kMax)
        return float(-kMax);
    return float(v);
}
