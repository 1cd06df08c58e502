#pragma once
// Everything screens, reports and the OEE read about one machine's counters over one range:
// status times and their sums, percentages, MTTR / MTBF, production, defects, material,
// energy and cycle figures, each with its display text. Loaded from a TSVCounters record,
// which it only reads. The figures are computed when the record is loaded; the texts of each
// part are formatted when they are first read after the figures changed, each remade only when
// the figures it shows changed (see tlazytext.h for the threads that may read them).

#include "tlazytext.h"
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
    std::array<float, kWorkSlots> procent_w{};

    // Kept for screens; not filled here.
    float work_procent = 0;

    int64_t pz_pn_time = 0; // changeover beyond the normative time
    int64_t pu_pn_time = 0; // setup beyond the normative time

    int64_t sR_suma = 0;
    std::array<float, kSRSlots> sR_procent{};
    std::array<int32_t, kSRSlots> sR_ccount{};

    int64_t MTBF = 0;
    int64_t MTTR = 0;
    int32_t awarii = 0;
    int64_t naprawa_time = 0; // seconds with a repair worker logged on
    int64_t setup_time = 0;   // seconds with a setter logged on

    // Kept for screens; not filled here.
    int32_t naprawa = 0;
    float naprawa_time_LG = 0;
    int32_t setup = 0;
    int32_t sR_Count = 0;
};

// The texts of the status part.
struct TSVCountersSTText {
    std::array<QString, kStatusClasses> procent_str;
    std::array<QString, kStatusClasses> time_str;
    std::array<QString, kStatusClasses> time_str_nz;
    std::array<QString, kStatusClasses> time_h_str;
    std::array<QString, kStatusClasses> time_h_str_nz;
    std::array<QString, kStatusClasses> count_str;
    std::array<QString, kStatusClasses> count_str_nz;
    std::array<QString, kWorkSlots> procent_w_str;
    // Kept for screens; not filled here.
    QString work_time_str;
    QString work_time_str_nz;
    QString pz_pn_time_str;
    QString pz_pn_time_str_nz;
    QString pz_pn_time_h_nz;
    QString pu_pn_time_str;
    QString pu_pn_time_str_nz;
    QString pu_pn_time_h_nz;
    std::array<QString, kSRSlots> sR_time_str;
    std::array<QString, kSRSlots> sR_time_h_str;
    std::array<QString, kSRSlots> sR_procent_str;
    std::array<QString, kSRSlots> sR_ccount_str;
    QString MTBFStr;
    QString MTTRStr;
    QString AwariiStr;
    QString naprawa_time_str;
    QString naprawa_time_lg_str_NZ;
    QString setup_time_str;
    // Kept for screens; not filled here.
    QString naprawa_time_str_NZ;
};

struct TSVCountersPB {
    double produkt = 0;
    double produktNetto = 0;
    double produktABS = 0;
    float braki = 0;
    float brakiP = 0;
    double DPM = 0;
    double DPT = 0;
    float odpad = 0;
    float pakiety = 0;
    double material_g = 0;
    double material_kg = 0;
    double material_t = 0;
    float material_kwh = 0;
    double kwh = 0;
    float kwh_pp = 0;
    float kwh_pnp = 0;
    float kwh_piu = 0;
    float kwh_awarie = 0;
    float kwh_praca = 0;
    float kwh_pracaE = 0;
    float kwh_pert = 0; // kWh per 1000 pieces
    bool operator==(const TSVCountersPB&) const = default;
};

struct TSVCountersPBText {
    QString produktStr;
    QString produktStrZ;
    QString produktNettoStr;
    QString produktABSStr;
    QString brakiStr;
    QString brakiStrZ;
    QString brakiPStr;
    QString brakiPStrZ;
    QString brakiWithP;
    QString brakiWithPLong;
    QString DPMStr;
    QString DPTStr;
    QString DPSTSrrLong;
    QString odpadStr;
    QString pakietyStr;
    QString material_gStr;
    QString material_kgStr;
    QString material_tStr;
    QString materialStr_kgt;
    QString material_kwhStr;
    QString kwhStr;
    QString kwh_ppStr;
    QString kwh_pnpStr;
    QString kwh_piuStr;
    QString kwh_awarieStr;
    QString kwh_pracaStr;
    QString kwh_pracaEStr;
    QString kwh_pertStr;
};

struct TSVCountersCykl {
    int32_t cykle = 0;
    int32_t cykleABS = 0;
    int64_t operacje = 0;
    int32_t takt = 0;
    int32_t takt_cykl = 0;
    float ttc = 0;
    float acc_ep = 0; // seconds per cycle
    float acc_work = 0;
    float acc_npp = 0;
    float acc_all = 0;
    float ap_ep = 0; // pieces per hour
    float ap_work = 0;
    float ap_npp = 0;
    float ap_all = 0;
};

struct TSVCountersCyklText {
    QString cykleStr;
    QString cykleStrNoZero;
    QString cykleABSStr;
    QString cykleABSStrNoZero;
    QString operacjeStr;
    QString tastStr;
    QString takt_cyklStr;
    QString ttcStr;
    QString acc_epStr;
    QString acc_workStr;
    QString acc_nppStr;
    QString acc_allStr;
    QString ap_ecStr;
    QString ap_workStr;
    QString ap_nppStr;
    QString ap_allStr;
};

struct TSVCountersAndon {
    int32_t counts = 0;
    int32_t time = 0;
    bool operator==(const TSVCountersAndon&) const = default;
};

struct TSVCountersAndonText {
    QString countsStr;
    QString timeStr;
};
using TSVCountersAndonTexts = std::array<TSVCountersAndonText, kAndonKinds>;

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

    // The texts of each part, formatted from the current figures on first read.
    const TSVCountersSTText& STText() const;
    const TSVCountersPBText& PBText() const;
    const TSVCountersCyklText& CyklText() const;
    const TSVCountersAndonTexts& AndonText() const;

    // Empties every value and text (the settings in CFG stay).
    void Reset();
    // Range nr (0..6) of machine nrsv (1..512) from the live records, then Recalc(false). A
    // machine outside 1..512 is ignored; a range outside 0..6 reads as empty. A record equal
    // to the one the figures were derived from keeps the figures and the texts already made.
    void LoadData(int nrsv, int nr);
    // Changes whenever the figures may have changed (a reset or a recalculation that did work),
    // so that objects derived from these figures can tell they are still current.
    uint64_t FiguresVersion() const { return figures_version_; }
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
    uint64_t figures_version_ = 0;
    void NewFiguresVersion();
    // What the texts are formatted from: the status inputs of the last recalculation of any
    // kind, and the inputs of the last full one (the figures alone are not enough: a time
    // text needs the time, not only its share).
    struct TStatusInputs {
        std::array<int64_t, kStatusClasses> times{};
        std::array<int32_t, kStatusCounts> counts{};
        bool time_str_zero = false;
        QString time_procent_format;
    };
    TStatusInputs status_in_{};
    bool has_status_ = false; // a recalculation ran since the last reset
    bool has_full_ = false;   // a full one did

    void RecalcStatus();
    void RecalcReasons();
    void RecalcAndon();
    void RecalcProduction();
    void RecalcCycles();
    void InvalidateTexts();
    void FormatST(TSVCountersSTText& t) const;
    void FormatPB(TSVCountersPBText& t) const;
    void FormatCykl(TSVCountersCyklText& t) const;
    void FormatAndon(TSVCountersAndonTexts& t) const;
    static void TimeTextTo(QString& out, bool time_str_zero, int64_t s);
    static void HoursTextTo(QString& out, int64_t s);

    // What the texts on hand were made from, per text or group of texts: a refresh that
    // changed one figure remakes only the texts of that figure. Written under text_mutex_.
    struct TSlotMade { // the texts of one status class
        bool on = false;
        int64_t time = 0;
        int32_t count = 0;
        bool time_str_zero = false;
        bool operator==(const TSlotMade&) const = default;
    };
    struct TPercentMade {
        bool on = false;
        std::array<float, kStatusClasses> procent{};
        std::array<float, kWorkSlots> procent_w{};
        QString format;
        bool operator==(const TPercentMade&) const = default;
    };
    struct TTimesMade {
        bool on = false;
        int64_t pz_pn = 0, pu_pn = 0, mttr = 0, mtbf = 0, naprawa = 0, setup = 0;
        int32_t awarii = 0;
        QString awarii_phrase;
        bool operator==(const TTimesMade&) const = default;
    };
    struct TReasonsMade {
        bool on = false;
        std::array<int32_t, kSRSlots> times{};
        std::array<int32_t, kSRSlots> counts{};
        std::array<float, kSRSlots> procent{};
        bool with_procent = false;
        bool time_str_zero = false;
        QString format;
        bool operator==(const TReasonsMade&) const = default;
    };
    struct TSTMade {
        std::array<TSlotMade, kStatusClasses> classes{};
        TPercentMade percent{};
        TTimesMade times{};
        TReasonsMade reasons{};
    };
    struct TPBMade {
        bool on = false;
        TSVCountersPB pb{};
        QString braki_phrase;
        bool operator==(const TPBMade&) const = default;
    };
    struct TCyklCountsMade {
        bool on = false;
        int32_t cykle = 0, cykleABS = 0, takt = 0, takt_cykl = 0;
        int64_t operacje = 0;
        bool operator==(const TCyklCountsMade&) const = default;
    };
    struct TCyklRatesMade {
        bool on = false;
        float ttc = 0, acc_ep = 0, acc_work = 0, acc_npp = 0, acc_all = 0;
        float ap_ep = 0, ap_work = 0, ap_npp = 0, ap_all = 0;
        bool operator==(const TCyklRatesMade&) const = default;
    };
    struct TAndonMade {
        bool on = false;
        std::array<TSVCountersAndon, kAndonKinds> andon{};
        bool operator==(const TAndonMade&) const = default;
    };
    mutable TSTMade st_made_{};
    mutable TPBMade pb_made_{};
    mutable TCyklCountsMade cykl_counts_made_{};
    mutable TCyklRatesMade cykl_rates_made_{};
    mutable TAndonMade andon_made_{};

    TTextMutex text_mutex_;
    TLazyText<TSVCountersSTText> st_text_;
    TLazyText<TSVCountersPBText> pb_text_;
    TLazyText<TSVCountersCyklText> cykl_text_;
    TLazyText<TSVCountersAndonTexts> andon_text_;
};
