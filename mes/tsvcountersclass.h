#pragma once
// Everything screens, reports and the OEE read about one machine's counters over one range:
// status times and their sums, percentages, MTTR / MTBF, production, defects, material,
// energy and cycle figures, each with its display text. Loaded from a TSVCounters record,
// which it only reads.

#include "uMES_BASE.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>

constexpr int kStatusClasses = 13; // status classes 0..12
constexpr int kStatusCounts = 11;  // machine statuses 0..10 have entry counts
constexpr int kWorkSlots = 7;      // classes 0..6 of the work-share percentages
constexpr int kAndonKinds = 5;

struct TSVCountersST {
    int64_t suma = 0;        // ordered time Tz: classes 0..10
    int64_t suma_work = 0;   // 6..10
    int64_t suma_pu = 0;     // 2 + 3
    int64_t suma_total = 0;  // 0..5
    int64_t suma_bpp = 0;    // suma_work + 2..5
    int64_t suma_w = 0;      // 0..6
    int64_t sume_e_work = 0; // 6
    int64_t suma_strat = 0;  // 4 + 5
    float procent_e_work = 0;
    float procent_strat = 0;
    float procent_pp = 0;
    float procent_setup = 0;

    std::array<float, kStatusClasses> procent{};
    std::array<QString, kStatusClasses> procent_str;
    std::array<QString, kStatusClasses> time_str;
    std::array<QString, kStatusClasses> time_str_nz;
    std::array<QString, kStatusClasses> time_h_str;
    std::array<QString, kStatusClasses> time_h_str_nz;
    std::array<QString, kStatusClasses> count_str;
    std::array<QString, kStatusClasses> count_str_nz;
    std::array<float, kWorkSlots> procent_w{};
    std::array<QString, kWorkSlots> procent_w_str;

    // Kept for screens; not filled here.
    QString work_time_str;
    QString work_time_str_nz;
    float work_procent = 0;

    int64_t pz_pn_time = 0; // changeover beyond the normative time
    QString pz_pn_time_str;
    QString pz_pn_time_str_nz;
    QString pz_pn_time_h_nz;
    int64_t pu_pn_time = 0; // setup beyond the normative time
    QString pu_pn_time_str;
    QString pu_pn_time_str_nz;
    QString pu_pn_time_h_nz;

    int64_t sR_suma = 0;
    std::array<QString, kSRSlots> sR_time_str;
    std::array<QString, kSRSlots> sR_time_h_str;
    std::array<float, kSRSlots> sR_procent{};
    std::array<QString, kSRSlots> sR_procent_str;
    std::array<int32_t, kSRSlots> sR_ccount{};
    std::array<QString, kSRSlots> sR_ccount_str;

    int64_t MTBF = 0;
    int64_t MTTR = 0;
    QString MTBFStr;
    QString MTTRStr;
    QString AwariiStr;
    int32_t awarii = 0;
    int64_t naprawa_time = 0; // seconds with a repair worker logged on
    QString naprawa_time_str;
    QString naprawa_time_lg_str_NZ;
    int64_t setup_time = 0; // seconds with a setter logged on
    QString setup_time_str;

    // Kept for screens; not filled here.
    int32_t naprawa = 0;
    float naprawa_time_LG = 0;
    QString naprawa_time_str_NZ;
    int32_t setup = 0;
    int32_t sR_Count = 0;
};

struct TSVCountersPB {
    double produkt = 0;
    QString produktStr;
    QString produktStrZ;
    double produktNetto = 0;
    QString produktNettoStr;
    double produktABS = 0;
    QString produktABSStr;
    float braki = 0;
    QString brakiStr;
    QString brakiStrZ;
    float brakiP = 0;
    QString brakiPStr;
    QString brakiPStrZ;
    QString brakiWithP;
    QString brakiWithPLong;
    double DPM = 0;
    QString DPMStr;
    double DPT = 0;
    QString DPTStr;
    QString DPSTSrrLong;
    float odpad = 0;
    QString odpadStr;
    float pakiety = 0;
    QString pakietyStr;
    double material_g = 0;
    QString material_gStr;
    double material_kg = 0;
    QString material_kgStr;
    double material_t = 0;
    QString material_tStr;
    QString materialStr_kgt;
    float material_kwh = 0;
    QString material_kwhStr;
    double kwh = 0;
    QString kwhStr;
    float kwh_pp = 0;
    QString kwh_ppStr;
    float kwh_pnp = 0;
    QString kwh_pnpStr;
    float kwh_piu = 0;
    QString kwh_piuStr;
    float kwh_awarie = 0;
    QString kwh_awarieStr;
    float kwh_praca = 0;
    QString kwh_pracaStr;
    float kwh_pracaE = 0;
    QString kwh_pracaEStr;
    float kwh_pert = 0; // kWh per 1000 pieces
    QString kwh_pertStr;
};

struct TSVCountersCykl {
    int32_t cykle = 0;
    QString cykleStr;
    QString cykleStrNoZero;
    int32_t cykleABS = 0;
    QString cykleABSStr;
    QString cykleABSStrNoZero;
    int64_t operacje = 0;
    QString operacjeStr;
    int32_t takt = 0;
    QString tastStr;
    int32_t takt_cykl = 0;
    QString takt_cyklStr;
    float ttc = 0;
    QString ttcStr;
    float acc_ep = 0; // seconds per cycle
    QString acc_epStr;
    float acc_work = 0;
    QString acc_workStr;
    float acc_npp = 0;
    QString acc_nppStr;
    float acc_all = 0;
    QString acc_allStr;
    float ap_ep = 0; // pieces per hour
    QString ap_ecStr;
    float ap_work = 0;
    QString ap_workStr;
    float ap_npp = 0;
    QString ap_nppStr;
    float ap_all = 0;
    QString ap_allStr;
};

struct TSVCountersAndon {
    int32_t counts = 0;
    QString countsStr;
    int32_t time = 0;
    QString timeStr;
};

// The status part of the record, widened.
struct TSVCountersSTData {
    std::array<int64_t, kStatusClasses> times{};
    std::array<int32_t, kStatusCounts> counts{};
    std::array<int32_t, kSRSlots> sR_times{};
    std::array<int32_t, kSRSlots> sR_counts{};
};

// The quantity part of the record as it is stored.
struct TSVCountersCData {
    std::array<int32_t, 15> dt_i{};
    std::array<uint16_t, 5> dt_w{};
    std::array<double, 5> dt_d{};
    std::array<float, 10> dt_s{};
};

struct TSVCountersCFG {
    bool time_str_zero = false; // a zero time reads "0" instead of "00:00:00"
    QString time_procent_format = QStringLiteral("0.00%");
};

class TSVCountersClass {
public:
    TSVCountersClass();

    TSVCountersST ST;
    TSVCountersPB PB;
    TSVCountersCykl Cykl;
    std::array<TSVCountersAndon, kAndonKinds> Andon;
    TSVCountersSTData STData;
    TSVCountersCData CData;
    TSVCountersCFG CFG;

    // Empties every value and text (the settings in CFG stay).
    void Reset();
    // Range nr (0..6) of machine nrsv (1..512) from the live records, then Recalc(false). A
    // machine outside 1..512 is ignored; a range outside 0..6 reads as empty.
    void LoadData(int nrsv, int nr);
    // Copies a record; neither resets nor recalculates.
    void LoadFromTC(const TSVCounters& tc);
    // Derives every figure; simple limits it to the status part. A full recalculation over
    // the same record and settings as the previous one keeps its results (the model refresh
    // recalculates each object twice: once when it loads, once for its OEE).
    void Recalc(bool simple);

private:
    struct TInputs {
        TSVCountersSTData st;
        TSVCountersCData c;
        bool time_str_zero = false;
        QString time_procent_format;
        bool operator==(const TInputs& o) const;
    };
    TInputs last_{}; // the inputs of the last full recalculation
    bool last_valid_ = false;

    void RecalcStatus();
    void RecalcReasons();
    void RecalcAndon();
    void RecalcProduction();
    void RecalcCycles();
    QString TimeText(int64_t s) const;
    static QString HoursText(int64_t s);
};
