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
const QString kFmtCountersQty = QStringLiteral("# ### ##0.##");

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
    ct.Recalc(false);
    if (dwe.status_time && calculated_ && ct.FiguresVersion() == calc_version_ && dwe == calc_dwe_)
        return;
    calc_version_ = dwe.status_time ? ct.FiguresVersion() : 0;
    calc_dwe_ = dwe;
    const auto& t = ct.STData.times;
    in_.t = t;
    in_.product = ct.PB.produkt;
    in_.defects = ct.PB.braki;
    in_.pm = dwe.przezbrajanie_tryb;
    in_.um = dwe.ustawianie_tryb;
    in_.mp_notloss = dwe.mp_notloss;
    in_.pt1_notloss = dwe.pt1_notloss;
    in_.base = dwe.CzasBazowy;
    in_.oee_format = dwe.oee_format;
    calculated_ = true;
    InvalidateTexts();

    // Ordered time.
    const int64_t Tz = ct.ST.suma;
    COP.czas_zamowiony = Tz;
    COP.delta_z_b = dwe.CzasBazowy - Tz;

    // Operating time: the ordered time without planned stops and the planned part of
    // changeover and setup.
    const uint8_t pm = dwe.przezbrajanie_tryb;
    const uint8_t um = dwe.ustawianie_tryb;
    const int64_t P = t[0] + t[1] + plannedPart(pm, t[2], t[11]) + plannedPart(um, t[3], t[12]);
    const int64_t Top = Tz - P;
    COP.Sec = Top;
    COP.RezerwaSec = Tz - Top;
    COP.Procent = myMath.procent(Tz, Top);
    COP.total_sec = Tz;

    // Available time: the operating time without unplanned stops, failures and the loss part
    // of changeover and setup.
    D.error = false;
    const int64_t L = t[4] + t[5] + lossPart(pm, t[2], t[11]) + lossPart(um, t[3], t[12]);
    const int64_t Td = Top - L;
    D.Sec = Td;
    D.Procent = clampFlagged(100.0 - double(myMath.procent(Top, L)), D.error);
    D.Strata = Top - Td;

    // Total availability: every stop counts, whatever the loss modes say.
    D.total_sec = Tz - ct.ST.suma_total;
    D.total_procent = clampQuiet(100.0 - double(myMath.procent(Tz, ct.ST.suma_total)));

    // Cavity: product against the reference product.
    CAV.product = ct.CData.dt_d[0];
    CAV.oproduct = ct.CData.dt_d[4];
    CAV.pdiference = CAV.oproduct - CAV.product;
    CAV.cav = myMath.procent(CAV.oproduct, CAV.product);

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
    if (dwe.cv_in_w && CAV.cav != 0 && CAV.cav != 100) {
        W.use_cv = true;
        W.Procent = clampFlagged(double(CAV.cav) * double(W.Procent) / 100.0, W.error);
    } else {
        W.use_cv = false;
    }
    W.Strata = Td - Tw;
    W.total_sec = Tw;

    // Quality on whole pieces.
    J.error = false;
    const double product = ct.PB.produkt;
    const float defects = ct.PB.braki;
    J.Procent = clampFlagged(
        100.0 - double(myMath.procent(plat::Round(product), plat::Round(double(defects)))),
        J.error);
    J.produkt = float(product);
    J.braki = defects;

    // OEE and the total OEE that ignores the loss modes.
    const double w = W.Procent, d = D.Procent, j = J.Procent;
    OEE.AsSingle = float(w / 100.0 * d / 100.0 * j / 100.0 * 100.0);
    OEE.TotalAsSingle = float(w / 100.0 * double(D.total_procent) / 100.0 * j / 100.0 * 100.0);
    OEE.TotalDelta = OEE.AsSingle - OEE.TotalAsSingle;
    OEE.TotalDeltaSec = int32_t(COP.RezerwaSec + D.Strata);
    OEE.color = GetOEEColor(1, OEE.AsSingle);
    OEE.color2 = GetOEEColor(2, OEE.AsSingle);

    // Failures, rounded half to even.
    UR.Awarii = ct.STData.counts[5];
    if (UR.Awarii != 0) {
        const double f = UR.Awarii;
        UR.MTTR = plat::Round(double(t[5]) / f);
        UR.MTBF = plat::Round(double(Tz) / f);
        UR.MTBF2 = plat::Round(double(ct.ST.suma_bpp) / f);
        UR.MTBF3 = plat::Round(double(ct.ST.suma_work) / f);
    } else {
        UR.MTTR = UR.MTBF = UR.MTBF2 = UR.MTBF3 = 0;
    }
}

void TMesOEE::InvalidateTexts() {
    cop_text_.Invalidate();
    d_text_.Invalidate();
    w_text_.Invalidate();
    j_text_.Invalidate();
    ur_text_.Invalidate();
    oee_text_.Invalidate();
    cav_text_.Invalidate();
}

const TMesOEE_COPText& TMesOEE::COPText() const {
    return cop_text_.Get(text_mutex_.get(), [this](TMesOEE_COPText& T) { FormatCOP(T); });
}
const TMesOEE_DText& TMesOEE::DText() const {
    return d_text_.Get(text_mutex_.get(), [this](TMesOEE_DText& T) { FormatD(T); });
}
const TMesOEE_WText& TMesOEE::WText() const {
    return w_text_.Get(text_mutex_.get(), [this](TMesOEE_WText& T) { FormatW(T); });
}
const TMesOEE_JText& TMesOEE::JText() const {
    return j_text_.Get(text_mutex_.get(), [this](TMesOEE_JText& T) { FormatJ(T); });
}
const TMesOEE_URText& TMesOEE::URText() const {
    return ur_text_.Get(text_mutex_.get(), [this](TMesOEE_URText& T) { FormatUR(T); });
}
const TMesOEE_OEEText& TMesOEE::OEEText() const {
    return oee_text_.Get(text_mutex_.get(), [this](TMesOEE_OEEText& T) { FormatOEE(T); });
}
const TMesOEE_CAVText& TMesOEE::CAVText() const {
    return cav_text_.Get(text_mutex_.get(), [this](TMesOEE_CAVText& T) { FormatCAV(T); });
}

void TMesOEE::FormatCOP(TMesOEE_COPText& T) const {
    if (!calculated_)
        return;
    const auto& t = in_.t;
    const int64_t Tz = COP.czas_zamowiony;
    T.CzasZamowionyAsTxt = timeText(Tz);
    T.CzasZamowionyAsTxtEx = slang(kTz) + QStringLiteral(" = ") + T.CzasZamowionyAsTxt;
    T.CzasBazowyAsTxt = timeText(in_.base);
    T.delta_z_b_str = Tz < in_.base ? timeText(COP.delta_z_b)
                                    : QStringLiteral("-") + timeText(std::llabs(COP.delta_z_b));
    T.ProcentTXT = fmt(kFmtFactor, COP.Procent);
    T.SecTXT = timeText(COP.Sec);
    T.SecTXTex = slang(kTop) + QStringLiteral(" = ") + T.SecTXT;
    T.RezerwaSecTxt = timeText(COP.RezerwaSec);
    T.RezerwaSecTxtEx = slang(294) + QStringLiteral(" = ") + T.RezerwaSecTxt;
    T.RezerwaSecTxtEx2 = slang(294) + QStringLiteral(": ") + T.RezerwaSecTxt;
    QString l = slang(kTop) + QStringLiteral(" = ") + slang(kTz);
    l += legendTerm(kTpp, t[0]);
    l += legendTerm(kTpm, t[1]);
    if (in_.pm == 0)
        l += legendTerm(kTpz, t[2]);
    else if (in_.pm == 2 || in_.pm == 3)
        l += legendTerm(kTpzn, t[2] - t[11]);
    if (in_.um == 0)
        l += legendTerm(kTus, t[3]);
    else if (in_.um == 2 || in_.um == 3)
        l += legendTerm(kTusn, t[3] - t[12]);
    T.legenda = l;
}

void TMesOEE::FormatD(TMesOEE_DText& T) const {
    if (!calculated_)
        return;
    const auto& t = in_.t;
    T.SecTXT = timeText(D.Sec);
    T.SecTXTex = slang(kTd) + QStringLiteral(" = ") + T.SecTXT;
    T.ProcentTXT = fmt(kFmtFactor, D.Procent);
    T.StrataTXT = timeText(D.Strata);
    T.StrataTXTEx = slang(295) + QStringLiteral(" = ") + T.StrataTXT;
    T.StrataTXTEx2 = slang(297) + QStringLiteral(": ") + T.StrataTXT;
    T.total_procentTXT = fmt(kFmtFactor, D.total_procent);
    QString l = slang(kTd) + QStringLiteral(" = ") + slang(kTop);
    l += legendTerm(kTpnp, t[4]);
    l += legendTerm(kTaw, t[5]);
    if (in_.pm == 1)
        l += legendTerm(kTpz, t[2]);
    else if (in_.pm == 2 || in_.pm == 3)
        l += legendTerm(kTpzpn, t[11]);
    if (in_.um == 1)
        l += legendTerm(kTus, t[3]);
    else if (in_.um == 2 || in_.um == 3)
        l += legendTerm(kTuspn, t[12]);
    T.legenda = l;
}

void TMesOEE::FormatW(TMesOEE_WText& T) const {
    if (!calculated_)
        return;
    T.ProcentWithoutCvTXT = fmt(kFmtFactor, W.ProcentWithoutCv);
    T.ProcentTXT = fmt(kFmtFactor, W.Procent);
    T.StrataTXT = timeText(W.Strata);
    T.StrataTXTEx = slang(296) + QStringLiteral(" = ") + T.StrataTXT;
    T.StrataTXTEx2 = slang(297) + QStringLiteral(": ") + T.StrataTXT;
    T.SecTXT = timeText(W.Sec);
    QString suffix;
    if (in_.mp_notloss || in_.pt1_notloss) {
        suffix = QStringLiteral("   Ep");
        if (in_.mp_notloss)
            suffix += QStringLiteral("+Mp");
        if (in_.pt1_notloss)
            suffix += QStringLiteral("+Pt1");
    }
    T.SecTXTex = slang(kTw) + QStringLiteral(" = ") + T.SecTXT + suffix;
    T.legenda = slang(kTw) + QStringLiteral(" = ") + slang(kTep) + QStringLiteral(" [") + T.SecTXT +
                QLatin1Char(']');
    T.legendaCV = W.use_cv ? QStringLiteral("W%= CV[") + fmt(kFmtCav, CAV.cav) +
                                 QStringLiteral("]  *  W[") + T.ProcentWithoutCvTXT +
                                 QStringLiteral("] ")
                           : QString();
}

void TMesOEE::FormatJ(TMesOEE_JText& T) const {
    if (!calculated_)
        return;
    T.ProcentTXT = fmt(kFmtQuality, J.Procent);
    T.produktAsStr = fmt(kFmtQty, in_.product);
    T.produktAsStrEx = slang(292) + QStringLiteral(" = ") + T.produktAsStr;
    // The defects read as the counters show them.
    T.brakiAsStr = fmt(kFmtCountersQty, in_.defects);
    T.brakiAsStrEx = slang(315) + QStringLiteral(" = ") + T.brakiAsStr;
    T.legenda = slang(315) + QStringLiteral(" = ") + slang(292) + QStringLiteral(" [") +
                fmt(QStringLiteral("0"), in_.product) + QStringLiteral("] - ") + slang(315) +
                QStringLiteral(" [") + fmt(QStringLiteral("0"), in_.defects) + QLatin1Char(']');
    T.pbTxt = T.produktAsStr + QStringLiteral(" - ") + T.brakiAsStr;
}

void TMesOEE::FormatUR(TMesOEE_URText& T) const {
    if (!calculated_)
        return;
    T.AwariiStr = QString::number(UR.Awarii);
    T.MTTRStr = timeText(UR.MTTR);
    T.MTBFStr = timeText(UR.MTBF);
    T.MTTRStrNZ = UR.MTTR == 0 ? QString() : T.MTTRStr;
    T.MTBFStrNZ = UR.MTBF == 0 ? QString() : T.MTBFStr;
}

void TMesOEE::FormatOEE(TMesOEE_OEEText& T) const {
    if (!calculated_)
        return;
    T.AsString = fmt(in_.oee_format, OEE.AsSingle);
    T.TotalAsString = fmt(in_.oee_format, OEE.TotalAsSingle);
    T.TotalDeltaStr = fmt(kFmtDelta, OEE.TotalDelta);
    T.TotalWInfo = QStringLiteral("Strata = (oee.Tz-oee.Top) + (oee.Top-oee.Td) = ") +
                   timeText(OEE.TotalDeltaSec);
}

void TMesOEE::FormatCAV(TMesOEE_CAVText& T) const {
    if (!calculated_)
        return;
    T.productStr = fmt(kFmtQty, CAV.product);
    T.oproductStr = fmt(kFmtQty, CAV.oproduct);
    T.pdiferenceStr = fmt(kFmtQty, CAV.pdiference);
    T.asString = fmt(kFmtCav, CAV.cav);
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
