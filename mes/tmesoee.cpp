#include "tmesoee.h"

#include "platform/rounding.h"
#include "tsvcountersclass.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Symbol phrases of the time chain; each is followed by its explanation phrase.
enum : int {
    kTz = 260,
    kTpp = 262,
    kTpm = 264,
    kTpnp = 266,
    kTaw = 268,
    kTpz = 270,
    kTpzn = 272,
    kTpzpn = 274,
    kTus = 276,
    kTusn = 278,
    kTuspn = 280,
    kTop = 282,
    kTd = 284,
    kTw = 286,
    kTep = 288,
};

const QString kFmtFactor = QStringLiteral("#00.00%");
const QString kFmtQuality = QStringLiteral("0.00%");
const QString kFmtDelta = QStringLiteral("00.00%");
const QString kFmtCav = QStringLiteral("0.00%");
const QString kFmtQty = QStringLiteral("## ### ##0.##");

QString fmt(const QString& picture, double v) {
    return myStr.MyFormatFloat(picture, v);
}

QString timeText(int64_t s) {
    return myTime.SecTcDGM(s);
}

// A factor outside 0..100 (or not a number) is limited and marks its figure as doubtful.
float clampFlagged(double v, bool& error) {
    if (std::isnan(v) || v < 0) {
        error = true;
        return 0;
    }
    if (v > 100) {
        error = true;
        return 100;
    }
    return float(v);
}

float clampQuiet(double v) {
    if (std::isnan(v) || v < 0)
        return 0;
    return v > 100 ? 100.0f : float(v);
}

// The part of changeover (setup) time taken out of the ordered time as planned.
int64_t plannedPart(uint8_t mode, int64_t full, int64_t beyond) {
    switch (mode) {
    case 0:
        return full;
    case 2:
    case 3:
        return full - beyond;
    default:
        return 0;
    }
}

// The part counted as an availability loss.
int64_t lossPart(uint8_t mode, int64_t full, int64_t beyond) {
    switch (mode) {
    case 1:
        return full;
    case 2:
    case 3:
        return beyond;
    default:
        return 0;
    }
}

QString legendTerm(int symbol, int64_t seconds) {
    if (seconds == 0)
        return {};
    return QStringLiteral(" - ") + slang(symbol) + QStringLiteral(" [") + timeText(seconds) +
           QStringLiteral("] ");
}

QString classification(uint8_t mode, int notLoss, int loss, int beyondModel, int beyondTask,
                       int32_t modelMinutes, int32_t taskMinutes) {
    auto withMinutes = [](const QString& s, int32_t minutes) {
        return minutes == 0 ? s
                            : s + QStringLiteral(" [ ") + QString::number(minutes) +
                                  QStringLiteral(" min. ]");
    };
    switch (mode) {
    case 0:
        return slang(notLoss);
    case 1:
        return slang(loss);
    case 2:
        return withMinutes(slang(beyondModel), modelMinutes);
    case 3:
        return withMinutes(slang(beyondTask), taskMinutes);
    default:
        return {};
    }
}

QString normativeTime(uint8_t mode, int32_t modelMinutes, int32_t taskMinutes) {
    switch (mode) {
    case 2:
        return QString::number(modelMinutes) + QStringLiteral(" min. [cfg]");
    case 3:
        return QString::number(taskMinutes) + QStringLiteral(" min.");
    default:
        return {};
    }
}

} // namespace

void TMesOEE::calc() {
    std::optional<TSVCountersClass> empty;
    if (!dwe.status_time)
        empty.emplace();
    TSVCountersClass& ct = dwe.status_time ? *dwe.status_time : *empty;
    // The counters' own figures first: every factor below is read from them.
    ct.Recalc(false);
    const auto& t = ct.STData.times;

    // Ordered time.
    const int64_t Tz = ct.ST.suma;
    COP.czas_zamowiony = Tz;
    COP.CzasZamowionyAsTxt = timeText(Tz);
    COP.CzasZamowionyAsTxtEx = slang(kTz) + QStringLiteral(" = ") + COP.CzasZamowionyAsTxt;
    COP.CzasBazowyAsTxt = timeText(dwe.CzasBazowy);
    COP.delta_z_b = dwe.CzasBazowy - Tz;
    COP.delta_z_b_str = Tz < dwe.CzasBazowy
                            ? timeText(COP.delta_z_b)
                            : QStringLiteral("-") + timeText(std::llabs(COP.delta_z_b));

    // Operating time: the ordered time without planned stops and the planned part of
    // changeover and setup.
    const uint8_t pm = dwe.przezbrajanie_tryb;
    const uint8_t um = dwe.ustawianie_tryb;
    const int64_t P = t[0] + t[1] + plannedPart(pm, t[2], t[11]) + plannedPart(um, t[3], t[12]);
    const int64_t Top = Tz - P;
    COP.Sec = Top;
    COP.RezerwaSec = Tz - Top;
    COP.Procent = myMath.procent(Tz, Top);
    COP.ProcentTXT = fmt(kFmtFactor, COP.Procent);
    COP.total_sec = Tz;
    COP.SecTXT = timeText(Top);
    COP.SecTXTex = slang(kTop) + QStringLiteral(" = ") + COP.SecTXT;
    COP.RezerwaSecTxt = timeText(COP.RezerwaSec);
    COP.RezerwaSecTxtEx = slang(294) + QStringLiteral(" = ") + COP.RezerwaSecTxt;
    COP.RezerwaSecTxtEx2 = slang(294) + QStringLiteral(": ") + COP.RezerwaSecTxt;
    {
        QString l = slang(kTop) + QStringLiteral(" = ") + slang(kTz);
        l += legendTerm(kTpp, t[0]);
        l += legendTerm(kTpm, t[1]);
        if (pm == 0)
            l += legendTerm(kTpz, t[2]);
        else if (pm == 2 || pm == 3)
            l += legendTerm(kTpzn, t[2] - t[11]);
        if (um == 0)
            l += legendTerm(kTus, t[3]);
        else if (um == 2 || um == 3)
            l += legendTerm(kTusn, t[3] - t[12]);
        COP.legenda = l;
    }

    // Available time: the operating time without unplanned stops, failures and the loss
    // part of changeover and setup.
    D.error = false;
    const int64_t L = t[4] + t[5] + lossPart(pm, t[2], t[11]) + lossPart(um, t[3], t[12]);
    const int64_t Td = Top - L;
    D.Sec = Td;
    D.SecTXT = timeText(Td);
    D.SecTXTex = slang(kTd) + QStringLiteral(" = ") + D.SecTXT;
    D.Procent = clampFlagged(100.0 - double(myMath.procent(Top, L)), D.error);
    D.ProcentTXT = fmt(kFmtFactor, D.Procent);
    D.Strata = Top - Td;
    D.StrataTXT = timeText(D.Strata);
    D.StrataTXTEx = slang(295) + QStringLiteral(" = ") + D.StrataTXT;
    D.StrataTXTEx2 = slang(297) + QStringLiteral(": ") + D.StrataTXT;
    {
        QString l = slang(kTd) + QStringLiteral(" = ") + slang(kTop);
        l += legendTerm(kTpnp, t[4]);
        l += legendTerm(kTaw, t[5]);
        if (pm == 1)
            l += legendTerm(kTpz, t[2]);
        else if (pm == 2 || pm == 3)
            l += legendTerm(kTpzpn, t[11]);
        if (um == 1)
            l += legendTerm(kTus, t[3]);
        else if (um == 2 || um == 3)
            l += legendTerm(kTuspn, t[12]);
        D.legenda = l;
    }

    // Total availability: every stop counts, whatever the loss modes say.
    D.total_sec = Tz - ct.ST.suma_total;
    D.total_procent = clampQuiet(100.0 - double(myMath.procent(Tz, ct.ST.suma_total)));
    D.total_procentTXT = fmt(kFmtFactor, D.total_procent);

    // Cavity: product against the reference product.
    CAV.product = ct.CData.dt_d[0];
    CAV.oproduct = ct.CData.dt_d[4];
    CAV.pdiference = CAV.oproduct - CAV.product;
    CAV.productStr = fmt(kFmtQty, CAV.product);
    CAV.oproductStr = fmt(kFmtQty, CAV.oproduct);
    CAV.pdiferenceStr = fmt(kFmtQty, CAV.pdiference);
    CAV.cav = myMath.procent(CAV.oproduct, CAV.product);
    CAV.asString = fmt(kFmtCav, CAV.cav);

    // Used time and performance.
    W.error = false;
    int64_t Tw = t[6];
    if (dwe.mp_notloss)
        Tw += t[7];
    if (dwe.pt1_notloss)
        Tw += t[9];
    W.Sec = Tw;
    W.Procent = clampFlagged(myMath.procent(Td, Tw), W.error);
    W.ProcentWithoutCv = W.Procent;
    W.ProcentWithoutCvTXT = fmt(kFmtFactor, W.ProcentWithoutCv);
    if (dwe.cv_in_w && CAV.cav != 0 && CAV.cav != 100) {
        W.use_cv = true;
        W.Procent = clampFlagged(double(CAV.cav) * double(W.Procent) / 100.0, W.error);
    } else {
        W.use_cv = false;
    }
    W.ProcentTXT = fmt(kFmtFactor, W.Procent);
    W.Strata = Td - Tw;
    W.StrataTXT = timeText(W.Strata);
    W.StrataTXTEx = slang(296) + QStringLiteral(" = ") + W.StrataTXT;
    W.StrataTXTEx2 = slang(297) + QStringLiteral(": ") + W.StrataTXT;
    W.total_sec = Tw;
    W.SecTXT = timeText(Tw);
    QString suffix;
    if (dwe.mp_notloss || dwe.pt1_notloss) {
        suffix = QStringLiteral("   Ep");
        if (dwe.mp_notloss)
            suffix += QStringLiteral("+Mp");
        if (dwe.pt1_notloss)
            suffix += QStringLiteral("+Pt1");
    }
    W.SecTXTex = slang(kTw) + QStringLiteral(" = ") + W.SecTXT + suffix;
    W.legenda = slang(kTw) + QStringLiteral(" = ") + slang(kTep) + QStringLiteral(" [") + W.SecTXT +
                QLatin1Char(']');
    W.legendaCV = W.use_cv ? QStringLiteral("W%= CV[") + CAV.asString + QStringLiteral("]  *  W[") +
                                 W.ProcentWithoutCvTXT + QStringLiteral("] ")
                           : QString();

    // Quality on whole pieces.
    J.error = false;
    const double product = ct.PB.produkt;
    const float defects = ct.PB.braki;
    J.Procent = clampFlagged(
        100.0 - double(myMath.procent(plat::Round(product), plat::Round(double(defects)))),
        J.error);
    J.ProcentTXT = fmt(kFmtQuality, J.Procent);
    J.produkt = float(product);
    J.produktAsStr = fmt(kFmtQty, product);
    J.produktAsStrEx = slang(292) + QStringLiteral(" = ") + J.produktAsStr;
    J.braki = defects;
    J.brakiAsStr = ct.PB.brakiStr;
    J.brakiAsStrEx = slang(315) + QStringLiteral(" = ") + J.brakiAsStr;
    J.legenda = slang(315) + QStringLiteral(" = ") + slang(292) + QStringLiteral(" [") +
                fmt(QStringLiteral("0"), product) + QStringLiteral("] - ") + slang(315) +
                QStringLiteral(" [") + fmt(QStringLiteral("0"), defects) + QLatin1Char(']');
    J.pbTxt = J.produktAsStr + QStringLiteral(" - ") + J.brakiAsStr;

    // OEE and the total OEE that ignores the loss modes.
    const double w = W.Procent, d = D.Procent, j = J.Procent;
    OEE.AsSingle = float(w / 100.0 * d / 100.0 * j / 100.0 * 100.0);
    OEE.TotalAsSingle = float(w / 100.0 * double(D.total_procent) / 100.0 * j / 100.0 * 100.0);
    OEE.AsString = fmt(dwe.oee_format, OEE.AsSingle);
    OEE.TotalAsString = fmt(dwe.oee_format, OEE.TotalAsSingle);
    OEE.TotalDelta = OEE.AsSingle - OEE.TotalAsSingle;
    OEE.TotalDeltaStr = fmt(kFmtDelta, OEE.TotalDelta);
    OEE.TotalDeltaSec = int32_t(COP.RezerwaSec + D.Strata);
    OEE.TotalWInfo = QStringLiteral("Strata = (oee.Tz-oee.Top) + (oee.Top-oee.Td) = ") +
                     timeText(OEE.TotalDeltaSec);

    // The colours of the OEE level.
    OEE.color = GetOEEColor(1, OEE.AsSingle);
    OEE.color2 = GetOEEColor(2, OEE.AsSingle);

    // Failures, rounded half to even.
    UR.Awarii = ct.STData.counts[5];
    UR.AwariiStr = QString::number(UR.Awarii);
    if (UR.Awarii != 0) {
        const double f = UR.Awarii;
        UR.MTTR = plat::Round(double(t[5]) / f);
        UR.MTBF = plat::Round(double(Tz) / f);
        UR.MTBF2 = plat::Round(double(ct.ST.suma_bpp) / f);
        UR.MTBF3 = plat::Round(double(ct.ST.suma_work) / f);
    } else {
        UR.MTTR = UR.MTBF = UR.MTBF2 = UR.MTBF3 = 0;
    }
    UR.MTTRStr = timeText(UR.MTTR);
    UR.MTBFStr = timeText(UR.MTBF);
    UR.MTTRStrNZ = UR.MTTR == 0 ? QString() : UR.MTTRStr;
    UR.MTBFStrNZ = UR.MTBF == 0 ? QString() : UR.MTBFStr;
}

TColor TMesOEE::GetOEEColor(int nr, double aValue) const {
    if (nr == 2) {
        if (aValue == 0)
            return kGrey;
        if (aValue < dwe.oee_p_min)
            return dwe.oee_color_min2;
        return aValue <= dwe.oee_p_opt ? dwe.oee_color_midle2 : dwe.oee_color_opt2;
    }
    if (aValue < dwe.oee_p_min)
        return dwe.oee_color_min;
    return aValue <= dwe.oee_p_opt ? dwe.oee_color_midle : dwe.oee_color_opt;
}

QString TMesOEE::p_klasyfikacja(int) const {
    return classification(dwe.przezbrajanie_tryb, 300, 301, 477, 478, dwe.przebrajanie_time,
                          dwe.przebrajanie_time_task);
}

QString TMesOEE::u_klasyfikacja(int) const {
    return classification(dwe.ustawianie_tryb, 303, 304, 479, 480, dwe.ustawianie_time,
                          dwe.ustawianie_time_task);
}

QString TMesOEE::p_time(int) const {
    return normativeTime(dwe.przezbrajanie_tryb, dwe.przebrajanie_time, dwe.przebrajanie_time_task);
}

QString TMesOEE::u_time(int) const {
    return normativeTime(dwe.ustawianie_tryb, dwe.ustawianie_time, dwe.ustawianie_time_task);
}

QString TMesOEE::legenda(bool dialog) const {
    const QString notLoss = QStringLiteral(" - ") + slang(257);
    const QString loss = QStringLiteral(" - ") + slang(256);
    auto line = [](int symbol, const QString& remark) {
        return QStringLiteral("<b>") + slang(symbol) + QStringLiteral("</b>") +
               QStringLiteral("<ind = \"50\">") + slang(symbol + 1) + remark +
               QStringLiteral("<br>");
    };
    QString s;
    s += line(kTz, QStringLiteral(" - ") + slang(258));
    s += line(kTop, {});
    s += line(kTd, {});
    s += line(kTw, {});
    s += QStringLiteral("<br>");
    s += line(kTpp, notLoss);
    s += line(kTpm, notLoss);
    s += line(kTpnp, loss);
    s += line(kTaw, loss);
    s += line(kTpz, {});
    s += line(kTpzn, notLoss);
    s += line(kTpzpn, loss);
    s += line(kTus, {});
    s += line(kTusn, notLoss);
    s += line(kTuspn, loss);
    if (dialog && HBX.D)
        HBX.D->InfoBox(QStringLiteral("<br><br>") + s + QStringLiteral("<br><br>"));
    return s;
}
