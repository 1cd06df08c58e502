#pragma once
// Overall equipment effectiveness of one machine over one range, from its counters object:
// the time chain ordered -> operating -> available -> used time, availability, performance,
// quality and their product, the "total" OEE, MTTR / MTBF and the cavity ratio, with the
// texts and the formula legend screens show. The model decides which changeover and setup
// time is a loss.

#include "uHBXL.h"

#include <QtCore/QString>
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
};

struct TMesOEE_DA {
    int32_t nrsv = 0;
    int32_t podstawa = 0;
    QString podstawaStr;
    QString nazwa;
};

struct TMesOEE_COP {
    int64_t Sec = 0; // operating time Top
    QString SecTXT;
    QString SecTXTex;
    float Procent = 0;
    QString ProcentTXT;
    int64_t RezerwaSec = 0;
    QString RezerwaSecTxt;
    QString RezerwaSecTxtEx;
    QString RezerwaSecTxtEx2;
    QString legenda;
    int64_t total_sec = 0;
    QString CzasZamowionyAsTxt;
    QString CzasZamowionyAsTxtEx;
    QString CzasBazowyAsTxt;
    int64_t czas_zamowiony = 0; // ordered time Tz
    int64_t delta_z_b = 0;
    QString delta_z_b_str;
};

struct TMesOEE_D {
    int64_t Sec = 0; // available time Td
    QString SecTXT;
    QString SecTXTex;
    float Procent = 0;
    QString ProcentTXT;
    int64_t Strata = 0;
    QString StrataTXT;
    QString StrataTXTEx;
    QString StrataTXTEx2;
    bool error = false;
    int64_t total_sec = 0;
    float total_procent = 0;
    QString total_procentTXT;
    QString legenda;
};

struct TMesOEE_W {
    int64_t Sec = 0; // used time Tw
    QString SecTXT;
    QString SecTXTex;
    float Procent = 0;
    QString ProcentTXT;
    float ProcentWithoutCv = 0;
    QString ProcentWithoutCvTXT;
    bool use_cv = false;
    int64_t Strata = 0;
    QString StrataTXT;
    QString StrataTXTEx;
    QString StrataTXTEx2;
    bool error = false;
    int64_t total_sec = 0;
    QString legenda;
    QString legendaCV;
};

struct TMesOEE_J {
    float Procent = 0;
    QString ProcentTXT;
    float produkt = 0;
    QString produktAsStr;
    QString produktAsStrEx;
    float braki = 0;
    QString brakiAsStr;
    QString brakiAsStrEx;
    QString pbTxt;
    QString legenda;
    bool error = false;
};

struct TMesOEE_UR {
    int64_t MTBF = 0;
    int64_t MTBF2 = 0; // over the time without planned stops
    int64_t MTBF3 = 0; // over the work time
    int64_t MTTR = 0;
    QString MTBFStr;
    QString MTTRStr;
    QString MTBFStrNZ;
    QString MTTRStrNZ;
    int32_t Awarii = 0;
    QString AwariiStr;
};

struct TMesOEE_OEE {
    float AsSingle = 0;
    QString AsString;
    float TotalAsSingle = 0;
    QString TotalAsString;
    float TotalDelta = 0;
    QString TotalDeltaStr;
    int32_t TotalDeltaSec = 0;
    QString TotalWInfo;
    TColor color = 0;
    TColor color2 = 0;
};

struct TMesOEE_CAV {
    double product = 0;
    QString productStr;
    double oproduct = 0; // reference product
    QString oproductStr;
    double pdiference = 0;
    QString pdiferenceStr;
    float cav = 0;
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

    // Recomputes everything from dwe and the counters object (which it recalculates first).
    // Without a counters object every figure is that of an empty record.
    void calc();
    // Colour of a value against the thresholds; nr 2 selects the second palette, where 0 is
    // grey.
    TColor GetOEEColor(int nr, double aValue) const;
    QString p_klasyfikacja(int nrsv) const;
    QString u_klasyfikacja(int nrsv) const;
    QString p_time(int nrsv) const;
    QString u_time(int nrsv) const;
    // The symbol legend as HTML; with dialog it is also shown in an information box.
    QString legenda(bool dialog) const;
};
