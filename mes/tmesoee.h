#pragma once
// Overall equipment effectiveness of one machine over one range, from its counters object:
// the time chain ordered -> operating -> available -> used time, availability, performance,
// quality and their product, the "total" OEE, MTTR / MTBF and the cavity ratio, with the
// texts and the formula legend screens show. The model decides which changeover and setup
// time is a loss. calc computes the figures; each part's texts are formatted when first read
// and kept until the next calc (see tlazytext.h for the threads that may read them).

#include "tlazytext.h"
#include "uHBXL.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>

class TSVCountersClass;

struct TMesOEE_dwe {
    TSVCountersClass* status_time = nullptr; // not owned
    int64_t CzasBazowy = 0;                  // base time of screens comparing with a calendar
    uint8_t przezbrajanie_tryb = 0;          // changeover loss mode 0..3
    uint8_t ustawianie_tryb = 0;             // setup loss mode 0..3
    int32_t przebrajanie_time = 0;           // normative changeover minutes of the model
    int32_t przebrajanie_time_task = 0;      // ... of the task
    int32_t ustawianie_time = 0;
    int32_t ustawianie_time_task = 0;
    bool cv_in_w = false;     // the cavity ratio enters performance
    bool mp_notloss = false;  // micro-stops are used time
    bool pt1_notloss = false; // technological break 1 is used time
    uint8_t pt1_tryb = 0;     // carried for screens
    uint8_t pt2_tryb = 0;
    QString oee_format = QStringLiteral("##0.00%");
    int32_t oee_p_min = 40;
    int32_t oee_p_opt = 60;
    TColor oee_color_min = 255;     // red
    TColor oee_color_midle = 65535; // yellow
    TColor oee_color_opt = 65280;   // lime
    TColor oee_color_min2 = 255;    // red
    TColor oee_color_midle2 = 0xDD8103;
    TColor oee_color_opt2 = 32768; // green

    bool operator==(const TMesOEE_dwe&) const = default;
};

struct TMesOEE_DA {
    int32_t nrsv = 0;
    int32_t podstawa = 0;
    QString podstawaStr;
    QString nazwa;
};

struct TMesOEE_COP {
    int64_t Sec = 0; // operating time Top
    float Procent = 0;
    int64_t RezerwaSec = 0;
    int64_t total_sec = 0;
    int64_t czas_zamowiony = 0; // ordered time Tz
    int64_t delta_z_b = 0;
};

struct TMesOEE_COPText {
    QString SecTXT;
    QString SecTXTex;
    QString ProcentTXT;
    QString RezerwaSecTxt;
    QString RezerwaSecTxtEx;
    QString RezerwaSecTxtEx2;
    QString legenda;
    QString CzasZamowionyAsTxt;
    QString CzasZamowionyAsTxtEx;
    QString CzasBazowyAsTxt;
    QString delta_z_b_str;
};

struct TMesOEE_D {
    int64_t Sec = 0; // available time Td
    float Procent = 0;
    int64_t Strata = 0;
    bool error = false;
    int64_t total_sec = 0;
    float total_procent = 0;
};

struct TMesOEE_DText {
    QString SecTXT;
    QString SecTXTex;
    QString ProcentTXT;
    QString StrataTXT;
    QString StrataTXTEx;
    QString StrataTXTEx2;
    QString total_procentTXT;
    QString legenda;
};

struct TMesOEE_W {
    int64_t Sec = 0; // used time Tw
    float Procent = 0;
    float ProcentWithoutCv = 0;
    bool use_cv = false;
    int64_t Strata = 0;
    bool error = false;
    int64_t total_sec = 0;
};

struct TMesOEE_WText {
    QString SecTXT;
    QString SecTXTex;
    QString ProcentTXT;
    QString ProcentWithoutCvTXT;
    QString StrataTXT;
    QString StrataTXTEx;
    QString StrataTXTEx2;
    QString legenda;
    QString legendaCV;
};

struct TMesOEE_J {
    float Procent = 0;
    float produkt = 0;
    float braki = 0;
    bool error = false;
};

struct TMesOEE_JText {
    QString ProcentTXT;
    QString produktAsStr;
    QString produktAsStrEx;
    QString brakiAsStr;
    QString brakiAsStrEx;
    QString pbTxt;
    QString legenda;
};

struct TMesOEE_UR {
    int64_t MTBF = 0;
    int64_t MTBF2 = 0; // over the time without planned stops
    int64_t MTBF3 = 0; // over the work time
    int64_t MTTR = 0;
    int32_t Awarii = 0;
};

struct TMesOEE_URText {
    QString MTBFStr;
    QString MTTRStr;
    QString MTBFStrNZ;
    QString MTTRStrNZ;
    QString AwariiStr;
};

struct TMesOEE_OEE {
    float AsSingle = 0;
    float TotalAsSingle = 0;
    float TotalDelta = 0;
    int32_t TotalDeltaSec = 0;
    TColor color = 0;
    TColor color2 = 0;
};

struct TMesOEE_OEEText {
    QString AsString;
    QString TotalAsString;
    QString TotalDeltaStr;
    QString TotalWInfo;
};

struct TMesOEE_CAV {
    double product = 0;
    double oproduct = 0; // reference product
    double pdiference = 0;
    float cav = 0;
};

struct TMesOEE_CAVText {
    QString productStr;
    QString oproductStr;
    QString pdiferenceStr;
    QString asString;
};

class TMesOEE {
public:
    static constexpr TColor kGrey = 12632256; // $C0C0C0

    TMesOEE_dwe dwe;
    TMesOEE_DA DA;
    TMesOEE_COP COP;
    TMesOEE_D D;
    TMesOEE_W W;
    TMesOEE_J J;
    TMesOEE_UR UR;
    TMesOEE_OEE OEE;
    TMesOEE_CAV CAV;

    // Recomputes every figure from dwe and the counters object (which it recalculates first).
    // Without a counters object every figure is that of an empty record.
    void calc();

    // The texts of each part, from the figures and settings of the last calc.
    const TMesOEE_COPText& COPText() const;
    const TMesOEE_DText& DText() const;
    const TMesOEE_WText& WText() const;
    const TMesOEE_JText& JText() const;
    const TMesOEE_URText& URText() const;
    const TMesOEE_OEEText& OEEText() const;
    const TMesOEE_CAVText& CAVText() const;
    // Colour of a value against the thresholds; nr 2 selects the second palette, where 0 is
    // grey.
    TColor GetOEEColor(int nr, double aValue) const;
    QString p_klasyfikacja(int nrsv) const;
    QString u_klasyfikacja(int nrsv) const;
    QString p_time(int nrsv) const;
    QString u_time(int nrsv) const;
    // The symbol legend as HTML; with dialog it is also shown in an information box.
    QString legenda(bool dialog) const;

private:
    // What the texts need besides the figures, as it stood at the last calc.
    struct TTextInputs {
        std::array<int64_t, 13> t{}; // status times of the counters
        double product = 0;
        float defects = 0;
        uint8_t pm = 0; // loss modes
        uint8_t um = 0;
        bool mp_notloss = false;
        bool pt1_notloss = false;
        int64_t base = 0; // CzasBazowy
        QString oee_format;
    };
    TTextInputs in_{};
    bool calculated_ = false;
    // What the last calc was made from: the same settings over the same figures give the same
    // figures and texts.
    TMesOEE_dwe calc_dwe_{};
    uint64_t calc_version_ = 0;

    // What the texts on hand of the parts that often stay the same were made from (see
    // TSVCountersClass); written under text_mutex_.
    struct TJMade {
        bool on = false;
        float procent = 0;
        double product = 0;
        float defects = 0;
        QString product_phrase, defects_phrase;
        bool operator==(const TJMade&) const = default;
    };
    struct TURMade {
        bool on = false;
        int32_t awarii = 0;
        int64_t mttr = 0, mtbf = 0;
        bool operator==(const TURMade&) const = default;
    };
    struct TCAVMade {
        bool on = false;
        double product = 0, oproduct = 0, pdiference = 0;
        float cav = 0;
        bool operator==(const TCAVMade&) const = default;
    };
    mutable TJMade j_made_{};
    mutable TURMade ur_made_{};
    mutable TCAVMade cav_made_{};

    void InvalidateTexts();
    void FormatCOP(TMesOEE_COPText& T) const;
    void FormatD(TMesOEE_DText& T) const;
    void FormatW(TMesOEE_WText& T) const;
    void FormatJ(TMesOEE_JText& T) const;
    void FormatUR(TMesOEE_URText& T) const;
    void FormatOEE(TMesOEE_OEEText& T) const;
    void FormatCAV(TMesOEE_CAVText& T) const;

    TTextMutex text_mutex_;
    TLazyText<TMesOEE_COPText> cop_text_;
    TLazyText<TMesOEE_DText> d_text_;
    TLazyText<TMesOEE_WText> w_text_;
    TLazyText<TMesOEE_JText> j_text_;
    TLazyText<TMesOEE_URText> ur_text_;
    TLazyText<TMesOEE_OEEText> oee_text_;
    TLazyText<TMesOEE_CAVText> cav_text_;
};
