#pragma once
// The group summary engine of the group report views: the members of the current group, each
// with its counters and OEE for one range (live from SVA, or one report data engine per member
// for the custom range), folded into sums, averages, minima (zeros skipped), maxima, the group
// MTTR and MTBF figures, the OEE averages over all and over the active members, and a
// recalculated counters object for the whole group. Main thread only; no widgets.

#include "tmesoee.h"
#include "tsvcountersclass.h"
#include "uMRP_HD.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPicture;
class QRect;
class QTableWidget;
class TMesCanvas;
class TMesMultiTimeSelector;
namespace vrep {
class TReport;
}

constexpr int kGdppEntries = 500; // GA[1..500]
constexpr int kGdppMembers = 200; // entries 1..200 are the only ones ever filled
constexpr int kGdppClasses = 11;  // status classes 0..10 of the st families
constexpr int kGdppCustomRange = 99;

// One member of the group.
struct Tgdpp_svarray_rec {
    bool use = false;
    int32_t nrsv = 0;
    QString name;
    bool nactiv = false; // at most 300 s outside status class 0 in the range
    TSVCountersClass* cc = nullptr;
    TMesOEE* oee = nullptr;
};

// The group's figures over one run.
struct Tgdpp_sum {
    float oee = 0, oee_min = 0, oee_max = 0;
    float oee_cp = 0;
    float teep = 0, teep_min = 0, teep_max = 0;
    float oeed = 0, oeed_min = 0, oeed_max = 0;
    float oeew = 0, oeew_min = 0, oeew_max = 0;
    float oeej = 0, oeej_min = 0, oeej_max = 0;
    double product = 0, procuct_min = 0, procuct_max = 0, procuct_avg = 0;
    int32_t mttr = 0, mtbf1 = 0, mtbf2 = 0, mtbf3 = 0;
    int32_t mttr_min = 0, mtbf1_min = 0, mtbf2_min = 0, mtbf3_min = 0;
    int32_t mttr_max = 0, mtbf1_max = 0, mtbf2_max = 0, mtbf3_max = 0;
    int32_t mttr_avg = 0, mtbf1_avg = 0, mtbf2_avg = 0, mtbf3_avg = 0;
    int64_t tall = 0, top = 0, twork = 0;
    double cykle = 0, cykle_min = 0, cykle_max = 0, cykle_avg = 0;
    float la = 0;
    int32_t la_min = 0, la_max = 0;
    float la_avg = 0;
    float lk = 0;
    int32_t lk_min = 0, lk_max = 0;
    float lk_avg = 0;
    float andon = 0, andon_min = 0, andon_max = 0, andon_avg = 0;
    float andonx = 0, andonx_min = 0, andonx_max = 0, andonx_avg = 0;
    float mh = 0, mh_min = 0, mh_max = 0, mh_avg = 0;
    float braki = 0, braki_min = 0, braki_max = 0, braki_avg = 0;
    double kg = 0, kg_max = 0, kg_min = 0, kg_avg = 0;
    double kwh = 0, kwh_max = 0, kwh_min = 0, kwh_avg = 0;
    std::array<int32_t, kGdppClasses> st{}, st_max{}, st_min{}, st_avg{};
};

class TGD_pp_class {
public:
    TGD_pp_class();
    TGD_pp_class(const TGD_pp_class&) = delete;
    TGD_pp_class& operator=(const TGD_pp_class&) = delete;

    int32_t gr_nr = 0; // not used by the engine
    std::array<Tgdpp_svarray_rec, kGdppEntries + 1> GA{};
    Tgdpp_sum sum;
    Tgdpp_sum sumpp; // oee, oee_cp, oeed, oeew, oeej over the active members
    int32_t count = 0;
    int32_t count2 = 0;
    TMRP_HD hd1{true}; // holds the group's recalculated counters and OEE
    THDCounters cx1;   // the members' raw counters summed, wide
    QString time_str;
    QString r_name;
    uint8_t sec_str_mode = 0; // 0 days and clock, 1 hours, 2 minutes, 3 seconds
    bool as_ur = false;
    QTableWidget* sg = nullptr;
    int32_t gWidth = 700;
    int32_t oee_height = 162;
    // Called before each member of a run so that the window stays responsive; by default it
    // processes pending events.
    std::function<void()> onPump;

    // Members from the group's member positions (in order, id 0 for an empty one): the
    // machines in use in mode 0, packed; positions past 200 are ignored.
    void LoadGroup(const std::vector<int>& positions, const QString& groupName);
    // The same from the client's current group.
    void LoadGroup();
    void clear();
    // Member nr (1..count) for range rangem (0, 1, 3, 4, 5 live; 99 the custom range of the
    // selector). A custom-range query error is thrown (EMRP_DBError).
    void GetGA(int nr, int rangem, const TMesMultiTimeSelector* multiDT);
    // The same with the custom range put into the member's engine by setRange.
    void GetGAWith(int nr, int rangem, const std::function<void(TMRP_HD&)>& setRange);
    void recalc();
    // A whole run: clear, every member, recalc.
    void Run(int rangem, const std::function<void(TMRP_HD&)>& setRange);

    QString SecS(int32_t sec) const;
    void GTt(int c, int r, int32_t sec);
    void GSumStr(int c, const QString& fsum, const QString& favg, const QString& fmax,
                 const QString& fmin);
    void GSumNum(int c, float fsum, float favg, float fmax, float fmin);
    void GSumOEE(int c, float vmin, float vmax, float va);
    void GSumTime(int c, float fsum, float favg, float fmax, float fmin);

    // The OEE picture of the group (nr 0 all members, else the active ones) into the report's
    // picture object obname; nothing when the report has none.
    void Panel_OEE(vrep::TReport& fx, uint8_t nr, const QString& obname) const;
    QPicture OEEPicture(uint8_t nr) const;
    // The OEE panel itself, as the chart canvas draws it.
    void DrawOEEPanel(TMesCanvas& c, uint8_t nr) const;
    // The group summary picture (about 1560 by 270), production or maintenance layout.
    void DrawGroup(TMesCanvas& cv) const;
    // Member nrx's OEE (segment 1) or status bar (segment 2) in a grid cell.
    void DrawListSEGMENT(TMesCanvas& c, const QRect& ARect, int segment, int nrx) const;

private:
    // The members' custom-range counters and OEE, valid until the next run.
    std::array<TSVCountersClass, kGdppMembers + 1> own_cc_;
    std::array<TMesOEE, kGdppMembers + 1> own_oee_;
    // The report data engine of the custom range, made on its first use.
    std::unique_ptr<TMRP_HD> runner_;
    void FoldMember(Tgdpp_svarray_rec& m);
};
