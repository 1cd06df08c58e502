#pragma once
// The figures of one machine's report views: the large OEE cascade with its explanation
// boxes, the OEE indicator with its mood picture, the total OEE (TEEP), the cavity figures,
// status charts and tables, the status-reason ranking and the energy chart. Drawn from the
// result objects the report passes in; the machine number only selects its configuration.
// Stateless; one global instance, MesSALDV.

#include "tmescanvas.h"

#include <utility>
#include <vector>

class TMesOEE;
class TSVCountersClass;
struct TSVCountersST;
struct TSVCountersPB;

class TMES_SAL_DV {
public:
    void draw_big_oee(TMesCanvas& cv, int x, int y, int nrsv, const TMesOEE& oe, bool ruse, int rnr,
                      const QString& rname) const;
    void draw_big_oee_ind(TMesCanvas& cv, int x, int y, int nrsv, const TMesOEE& oe) const;
    void draw_teep(TMesCanvas& cv, int x, int y, int nrsv, const TMesOEE& oe) const;
    void draw_cavity(TMesCanvas& cv, int x, int y, int nrsv, const TMesOEE& oe) const;
    void draw_status_ch_ch(TMesCanvas& cv, int x, int y, int nrsv,
                           const TSVCountersClass& ST) const;
    void draw_status_ch_tst(TMesCanvas& cv, int x, int y, int nrsv,
                            const TSVCountersClass& ST) const;
    void draw_status_ch_tepnp(TMesCanvas& cv, int x, int y, int nrsv,
                              const TSVCountersClass& ST) const;
    void draw_status_ch_tpn(TMesCanvas& cv, int x, int y, int nrsv, const TSVCountersClass& ST,
                            bool usep, bool useu, bool useb, const QString& bp,
                            const QString& bu) const;
    // The width the reason ranking's rows take: a bar of 100 % and its value box after it.
    static constexpr int kStatusRWidth = 314 + 500 + 186;
    void draw_status_r(TMesCanvas& cv, int x, int y, int nrsv, int pareto_sort, TSVCountersST ST,
                       const TSVCountersClass& CT) const;
    void draw_chart_kwh(TMesCanvas& cv, int x, int y, int nrsv, const TSVCountersClass& ct) const;

    // The mood picture (1..5) of an OEE result.
    static int MoodPicture(const TMesOEE& oe);
    // The rows of the effective-work table: (status class, name) for each row.
    static std::vector<std::pair<int, QString>> TepnpRows(int nrsv);
};

extern TMES_SAL_DV MesSALDV;
