/*
 * Turns the status times, piece counts and settings of one machine into its effectiveness figures,
 * and those figures into display texts. calc runs first: it recalculates the counters, snapshots
 * what the texts will need into in_, then works down the chain ordered, operating, available, used
 * time, each step subtracting from or dividing by the one before. The text accessors format a part
 * lazily from the figures and in_, so a change of dwe reaches them only through the next calc. The
 * colour, classification and normative-time methods read dwe directly, and the symbol legend
 * depends on phrases alone.
 */
#include "tmesoee.h"

#include "platform/rounding.h"
#include "tsvcountersclass.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Symbol phrases of the time chain; each is followed by its explanation phrase.
enum : int {
    kTz = 260,
    kTpp = 262,
    kTpm = 264,
    kTpnp = 266,
    kTaw = 268,
    // kTpz stands for the whole changeover time, kTpzn for its planned part (t[2] - t[11]) and
    // kTpzpn for the part beyond the norm (t[11]). kTus, kTusn and kTuspn split the setup time
    // t[3] by t[12] in the same way. The explanation of a symbol is reached as symbol + 1, so the
    // numbers must stay in pairs.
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

// Percentages handed to these pictures are already on a 0..100 scale: an OEE of 68.4 % arrives as
// 68.4, not 0.684.
const QString kFmtFactor = QStringLiteral("#00.00%");
const QString kFmtQuality = QStringLiteral("0.00%");
const QString kFmtDelta = QStringLiteral("00.00%");
const QString kFmtCav = QStringLiteral("0.00%");
const QString kFmtQty = QStringLiteral("## ### ##0.##");
const QString kFmtCountersQty = QStringLiteral("# ### ##0.##");

QString fmt(const QString& picture, double v) {
    return myStr.MyFormatFloat(picture, v);
}

void fmtTo(QString& out, const QString& picture, double v) {
    myStr.MyFormatFloatTo(out, picture, v);
}

// A text of several parts, joined in this thread's buffer and written into its string with
// TmyStr::SetText: the texts remade at each refresh cost no allocation. One at a time per
// thread (a new one starts the buffer over).
class TJoin {
public:
    // resize(0) drops the text but keeps the reserved capacity, which is what lets the next join
    // run without allocating.
    TJoin() { buf().resize(0); }
    template <typename S> TJoin& operator<<(const S& part) {
        buf().append(part);
        return *this;
    }
    // The time is formatted into a second per-thread string, because SecTcDGMTo writes a whole
    // string and would otherwise replace what has been joined so far.
    TJoin& Time(int64_t s) {
        thread_local QString t;
        myTime.SecTcDGMTo(t, s);
        buf().append(t);
        return *this;
    }
    // " - <symbol> [<time>] " when the time is not 0.
    TJoin& LegendTerm(int symbol, int64_t seconds) {
        if (seconds != 0)
            (*this << kDash << slang(symbol) << kOpen).Time(seconds) << kClose;
        return *this;
    }
    void To(QString& out) { TmyStr::SetText(out, buf()); }

private:
    static inline const QLatin1String kDash{" - "};
    static inline const QLatin1String kOpen{" ["};
    static inline const QLatin1String kClose{"] "};
    // One buffer per thread, reserved on first use. Every TJoin of the thread writes here, so a
    // join has to reach To before another one is constructed.
    static QString& buf() {
        thread_local QString b = [] {
            QString s;
            s.reserve(256);
            return s;
        }();
        return b;
    }
};

const QLatin1String kIs{" = "};
const QLatin1String kColon{": "};

QString timeText(int64_t s) {
    return myTime.SecTcDGM(s);
}

// A factor outside 0..100 (or not a number) is limited and marks its figure as doubtful.
float clampFlagged(double v, bool& error) {
    // NaN needs its own test: it compares false with everything and would pass both limits. The
    // flag is only ever set here, never cleared, so the caller resets it once and may run several
    // clamps into it. Example: 104.2 gives 100 and -3 gives 0, both with error set.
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
    // Same limits as clampFlagged, for total availability, whose figure carries no doubt mark of
    // its own; D.error speaks only of D.Procent.
    if (std::isnan(v) || v < 0)
        return 0;
    return v > 100 ? 100.0f : float(v);
}

// The part of changeover (setup) time taken out of the ordered time as planned.
int64_t plannedPart(uint8_t mode, int64_t full, int64_t beyond) {
    // Together with lossPart this divides the full time without overlap for modes 0 to 3. With
    // full = 1800 s and beyond = 600 s: mode 0 plans 1800 and loses 0, mode 1 plans 0 and loses
    // 1800, modes 2 and 3 plan 1200 and lose 600. Modes 2 and 3 differ only in which norm is
    // shown; the excess arrives already measured.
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
    // Must stay the complement of plannedPart. A second counted in both would be subtracted twice
    // on the way from ordered to available time. A mode above 3 yields 0 in both, which leaves the
    // time inside the available time.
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

QString classification(uint8_t mode, int notLoss, int loss, int beyondModel, int beyondTask,
                       int32_t modelMinutes, int32_t taskMinutes) {
    // A norm of 0 minutes is left out; 15 gives the phrase followed by " [ 15 min. ]".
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
    // Only modes 2 and 3 work with a norm, so the others give an empty text. The "[cfg]" mark
    // tells the model's norm from the task's.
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
    // Made only for an object with no counters: an empty optional of it would still be
    // cleared whole at every refresh.
    std::unique_ptr<TSVCountersClass> empty;
    // ct, and later t, refer into this object when there are no counters, so it has to live until
    // the end of calc.
    if (!dwe.status_time)
        empty = std::make_unique<TSVCountersClass>();
    TSVCountersClass& ct = dwe.status_time ? *dwe.status_time : *empty;
    // Has to come before FiguresVersion is read, so that the version compared below belongs to the
    // recalculated figures.
    ct.Recalc(false);
    // Nothing is redone while both the figures and the settings are the same. dwe includes the
    // status_time pointer, so switching to another counters object forces a new calculation even
    // if its version number happens to match; a changed threshold or colour does so too, which
    // keeps OEE.color current.
    if (dwe.status_time && calculated_ && ct.FiguresVersion() == calc_version_ && dwe == calc_dwe_)
        return;
    calc_version_ = dwe.status_time ? ct.FiguresVersion() : 0;
    calc_dwe_ = dwe;
    const auto& t = ct.STData.times;
    // Copied rather than referenced: the formatters run later, when the counters may have moved
    // on, and the legend times must still add up to the figures of this calc.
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
    // This only marks the texts stale. The figures below are not written yet, so no text may be
    // read until calc returns.
    InvalidateTexts();

    // Ordered time.
    const int64_t Tz = ct.ST.suma;
    COP.czas_zamowiony = Tz;
    COP.delta_z_b = dwe.CzasBazowy - Tz;

    // Operating time: the ordered time without planned stops and the planned part of
    // changeover and setup.
    const uint8_t pm = dwe.przezbrajanie_tryb;
    const uint8_t um = dwe.ustawianie_tryb;
    // Example: Tz = 28800 s with 1800 s planned gives Top = 27000 s, and RezerwaSec is the 1800 s
    // taken out.
    const int64_t P = t[0] + t[1] + plannedPart(pm, t[2], t[11]) + plannedPart(um, t[3], t[12]);
    const int64_t Top = Tz - P;
    COP.Sec = Top;
    COP.RezerwaSec = Tz - Top;
    COP.Procent = myMath.procent(Tz, Top);
    COP.total_sec = Tz;

    // Available time: the operating time without unplanned stops, failures and the loss part
    // of changeover and setup.
    D.error = false;
    // Continuing the example, L = 2700 s of Top = 27000 s is 10 %, so Td = 24300 s and
    // availability is 90 %. Only the percentage is limited; the seconds keep their computed value.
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
    // t[7] and t[9] count as used time only when the model says so; otherwise they remain in
    // W.Strata. With Tw = 19440 s of Td = 24300 s performance is 80 %. If Tw exceeds Td, the
    // percentage is held at 100 and flagged while W.Strata goes negative.
    int64_t Tw = t[6];
    if (dwe.mp_notloss)
        Tw += t[7];
    if (dwe.pt1_notloss)
        Tw += t[9];
    W.Sec = Tw;
    W.Procent = clampFlagged(myMath.procent(Td, Tw), W.error);
    W.ProcentWithoutCv = W.Procent;
    // A ratio of 0 would wipe out the whole performance and 100 would change nothing, so both
    // leave it as it is. Otherwise a ratio of 50 turns 80 % into 40 %. The second clamp shares
    // W.error with the first, so a doubt raised there survives.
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
    // Both counts are rounded before the ratio is taken: 99.6 pieces with 2.4 defects are treated
    // as 100 and 2, giving 98 %.
    J.Procent = clampFlagged(
        100.0 - double(myMath.procent(plat::Round(product), plat::Round(double(defects)))),
        J.error);
    J.produkt = float(product);
    J.braki = defects;

    // OEE and the total OEE that ignores the loss modes.
    const double w = W.Procent, d = D.Procent, j = J.Procent;
    // Uses the limited factors, so it must follow all three clamps. Performance 80, availability
    // 90 and quality 95 give 68.4; with a total availability of 85 the total OEE is 64.6 and the
    // delta 3.8.
    OEE.AsSingle = float(w / 100.0 * d / 100.0 * j / 100.0 * 100.0);
    OEE.TotalAsSingle = float(w / 100.0 * double(D.total_procent) / 100.0 * j / 100.0 * 100.0);
    OEE.TotalDelta = OEE.AsSingle - OEE.TotalAsSingle;
    // Equals Tz - Td, since the operating time cancels out: 1800 s + 2700 s = 4500 s in the
    // example above.
    OEE.TotalDeltaSec = int32_t(COP.RezerwaSec + D.Strata);
    OEE.color = GetOEEColor(1, OEE.AsSingle);
    OEE.color2 = GetOEEColor(2, OEE.AsSingle);

    // Failures, rounded half to even.
    UR.Awarii = ct.STData.counts[5];
    // Without failures the means are set to 0 instead of dividing by zero. With 4 failures, 900 s
    // of failure time and Tz = 28800 s, MTTR is 225 s and MTBF 7200 s.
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
    return cop_text_.Update(text_mutex_.get(), [this](TMesOEE_COPText& T) { FormatCOP(T); });
}
const TMesOEE_DText& TMesOEE::DText() const {
    return d_text_.Update(text_mutex_.get(), [this](TMesOEE_DText& T) { FormatD(T); });
}
const TMesOEE_WText& TMesOEE::WText() const {
    return w_text_.Update(text_mutex_.get(), [this](TMesOEE_WText& T) { FormatW(T); });
}
const TMesOEE_JText& TMesOEE::JText() const {
    return j_text_.Update(text_mutex_.get(), [this](TMesOEE_JText& T) { FormatJ(T); });
}
const TMesOEE_URText& TMesOEE::URText() const {
    return ur_text_.Update(text_mutex_.get(), [this](TMesOEE_URText& T) { FormatUR(T); });
}
const TMesOEE_OEEText& TMesOEE::OEEText() const {
    return oee_text_.Update(text_mutex_.get(), [this](TMesOEE_OEEText& T) { FormatOEE(T); });
}
const TMesOEE_CAVText& TMesOEE::CAVText() const {
    return cav_text_.Update(text_mutex_.get(), [this](TMesOEE_CAVText& T) { FormatCAV(T); });
}

void TMesOEE::FormatCOP(TMesOEE_COPText& T) const {
    // Every text of the part is written: those already reading so keep their strings.
    if (!calculated_) {
        T = {};
        return;
    }
    const auto& t = in_.t;
    const int64_t Tz = COP.czas_zamowiony;
    myTime.SecTcDGMTo(T.CzasZamowionyAsTxt, Tz);
    (TJoin() << slang(kTz) << kIs << T.CzasZamowionyAsTxt).To(T.CzasZamowionyAsTxtEx);
    myTime.SecTcDGMTo(T.CzasBazowyAsTxt, in_.base);
    // delta_z_b is the base minus the ordered time. When the ordered time is the longer one, the
    // minus sign is written by hand and the formatter receives the absolute value.
    if (Tz < in_.base)
        myTime.SecTcDGMTo(T.delta_z_b_str, COP.delta_z_b);
    else
        (TJoin() << QChar(u'-')).Time(std::llabs(COP.delta_z_b)).To(T.delta_z_b_str);
    fmtTo(T.ProcentTXT, kFmtFactor, COP.Procent);
    myTime.SecTcDGMTo(T.SecTXT, COP.Sec);
    (TJoin() << slang(kTop) << kIs << T.SecTXT).To(T.SecTXTex);
    myTime.SecTcDGMTo(T.RezerwaSecTxt, COP.RezerwaSec);
    const QString reserve = slang(294);
    (TJoin() << reserve << kIs << T.RezerwaSecTxt).To(T.RezerwaSecTxtEx);
    (TJoin() << reserve << kColon << T.RezerwaSecTxt).To(T.RezerwaSecTxtEx2);
    // Started only after the joins above have been written out, because it stays open over several
    // statements and any new TJoin would empty the shared buffer.
    TJoin l;
    l << slang(kTop) << kIs << slang(kTz);
    l.LegendTerm(kTpp, t[0]);
    l.LegendTerm(kTpm, t[1]);
    // The terms follow plannedPart, so the bracketed times account for the whole step from Tz to
    // Top. Mode 1 adds none here; its time shows up in the legend of FormatD.
    if (in_.pm == 0)
        l.LegendTerm(kTpz, t[2]);
    else if (in_.pm == 2 || in_.pm == 3)
        l.LegendTerm(kTpzn, t[2] - t[11]);
    if (in_.um == 0)
        l.LegendTerm(kTus, t[3]);
    else if (in_.um == 2 || in_.um == 3)
        l.LegendTerm(kTusn, t[3] - t[12]);
    l.To(T.legenda);
}

void TMesOEE::FormatD(TMesOEE_DText& T) const {
    // Every text of the part is written: those already reading so keep their strings.
    if (!calculated_) {
        T = {};
        return;
    }
    const auto& t = in_.t;
    myTime.SecTcDGMTo(T.SecTXT, D.Sec);
    (TJoin() << slang(kTd) << kIs << T.SecTXT).To(T.SecTXTex);
    fmtTo(T.ProcentTXT, kFmtFactor, D.Procent);
    myTime.SecTcDGMTo(T.StrataTXT, D.Strata);
    (TJoin() << slang(295) << kIs << T.StrataTXT).To(T.StrataTXTEx);
    (TJoin() << slang(297) << kColon << T.StrataTXT).To(T.StrataTXTEx2);
    fmtTo(T.total_procentTXT, kFmtFactor, D.total_procent);
    TJoin l;
    l << slang(kTd) << kIs << slang(kTop);
    l.LegendTerm(kTpnp, t[4]);
    l.LegendTerm(kTaw, t[5]);
    // Counterpart of the legend in FormatCOP, following lossPart: the whole time in mode 1, only
    // the part beyond the norm in modes 2 and 3, nothing in mode 0.
    if (in_.pm == 1)
        l.LegendTerm(kTpz, t[2]);
    else if (in_.pm == 2 || in_.pm == 3)
        l.LegendTerm(kTpzpn, t[11]);
    if (in_.um == 1)
        l.LegendTerm(kTus, t[3]);
    else if (in_.um == 2 || in_.um == 3)
        l.LegendTerm(kTuspn, t[12]);
    l.To(T.legenda);
}

void TMesOEE::FormatW(TMesOEE_WText& T) const {
    // Every text of the part is written: those already reading so keep their strings.
    if (!calculated_) {
        T = {};
        return;
    }
    fmtTo(T.ProcentWithoutCvTXT, kFmtFactor, W.ProcentWithoutCv);
    fmtTo(T.ProcentTXT, kFmtFactor, W.Procent);
    myTime.SecTcDGMTo(T.StrataTXT, W.Strata);
    (TJoin() << slang(296) << kIs << T.StrataTXT).To(T.StrataTXTEx);
    (TJoin() << slang(297) << kColon << T.StrataTXT).To(T.StrataTXTEx2);
    myTime.SecTcDGMTo(T.SecTXT, W.Sec);
    const QString used = slang(kTw);
    TJoin ex;
    ex << used << kIs << T.SecTXT;
    // Names the times calc added to t[6], so a reader can tell what the used time consists of. ex
    // must be written out before the next TJoin below starts.
    if (in_.mp_notloss || in_.pt1_notloss) {
        ex << QLatin1String("   Ep");
        if (in_.mp_notloss)
            ex << QLatin1String("+Mp");
        if (in_.pt1_notloss)
            ex << QLatin1String("+Pt1");
    }
    ex.To(T.SecTXTex);
    (TJoin() << used << kIs << slang(kTep) << QLatin1String(" [") << T.SecTXT << QChar(u']'))
        .To(T.legenda);
    // Assigned in both cases, so the formula of an earlier calc does not linger once the cavity
    // ratio no longer enters performance.
    T.legendaCV = W.use_cv ? QStringLiteral("W%= CV[") + fmt(kFmtCav, CAV.cav) +
                                 QStringLiteral("]  *  W[") + T.ProcentWithoutCvTXT +
                                 QStringLiteral("] ")
                           : QString();
}

// The texts of a part are remade only when what they show changed.
void TMesOEE::FormatJ(TMesOEE_JText& T) const {
    // The phrases are part of the comparison, because the texts embed them and must be remade when
    // a phrase changes even though the figures do not.
    TJMade now;
    if (calculated_)
        now = {true, J.Procent, in_.product, in_.defects, slang(292), slang(315)};
    // The on flag makes the first calculated record differ from the default one, so texts are made
    // even when every figure is 0. Before any calc both records are equal and T is still empty.
    if (!TextInputsChanged(j_made_, now))
        return;
    if (!calculated_) {
        T = {};
        return;
    }
    const QString& product = now.product_phrase;
    const QString& defects = now.defects_phrase;
    fmtTo(T.ProcentTXT, kFmtQuality, J.Procent);
    // Formatted from the double in in_, not from J.produkt, which is a float and cannot hold every
    // whole number above 16777216: 16777217 would read as 16777216.
    fmtTo(T.produktAsStr, kFmtQty, in_.product);
    T.produktAsStrEx = product + QStringLiteral(" = ") + T.produktAsStr;
    // The defects read as the counters show them.
    fmtTo(T.brakiAsStr, kFmtCountersQty, in_.defects);
    T.brakiAsStrEx = defects + QStringLiteral(" = ") + T.brakiAsStr;
    T.legenda = defects + QStringLiteral(" = ") + product + QStringLiteral(" [") +
                fmt(QStringLiteral("0"), in_.product) + QStringLiteral("] - ") + defects +
                QStringLiteral(" [") + fmt(QStringLiteral("0"), in_.defects) + QLatin1Char(']');
    T.pbTxt = T.produktAsStr + QStringLiteral(" - ") + T.brakiAsStr;
}

void TMesOEE::FormatUR(TMesOEE_URText& T) const {
    TURMade now;
    // MTBF2 and MTBF3 are left out because no text shows them. A text added for either needs its
    // figure in TURMade as well, or it would go stale.
    if (calculated_)
        now = {true, UR.Awarii, UR.MTTR, UR.MTBF};
    if (!TextInputsChanged(ur_made_, now))
        return;
    if (!calculated_) {
        T = {};
        return;
    }
    T.AwariiStr = QString::number(UR.Awarii);
    myTime.SecTcDGMTo(T.MTTRStr, UR.MTTR);
    myTime.SecTcDGMTo(T.MTBFStr, UR.MTBF);
    // The NZ texts are blank for 0, for places that should show nothing, while MTTRStr and MTBFStr
    // format the 0 as a time.
    if (UR.MTTR == 0)
        T.MTTRStrNZ.clear();
    else
        myTime.SecTcDGMTo(T.MTTRStrNZ, UR.MTTR);
    if (UR.MTBF == 0)
        T.MTBFStrNZ.clear();
    else
        myTime.SecTcDGMTo(T.MTBFStrNZ, UR.MTBF);
}

void TMesOEE::FormatOEE(TMesOEE_OEEText& T) const {
    // Every text of the part is written: those already reading so keep their strings.
    if (!calculated_) {
        T = {};
        return;
    }
    // The format comes from the last calc, like the figures, and not from the current dwe.
    fmtTo(T.AsString, in_.oee_format, OEE.AsSingle);
    fmtTo(T.TotalAsString, in_.oee_format, OEE.TotalAsSingle);
    fmtTo(T.TotalDeltaStr, kFmtDelta, OEE.TotalDelta);
    T.TotalWInfo = QStringLiteral("Strata = (oee.Tz-oee.Top) + (oee.Top-oee.Td) = ") +
                   timeText(OEE.TotalDeltaSec);
}

void TMesOEE::FormatCAV(TMesOEE_CAVText& T) const {
    TCAVMade now;
    // Every figure shown below has to be in this record; one left out would keep its old text when
    // it alone changed.
    if (calculated_)
        now = {true, CAV.product, CAV.oproduct, CAV.pdiference, CAV.cav};
    if (!TextInputsChanged(cav_made_, now))
        return;
    if (!calculated_) {
        T = {};
        return;
    }
    fmtTo(T.productStr, kFmtQty, CAV.product);
    fmtTo(T.oproductStr, kFmtQty, CAV.oproduct);
    fmtTo(T.pdiferenceStr, kFmtQty, CAV.pdiference);
    fmtTo(T.asString, kFmtCav, CAV.cav);
}

TColor TMesOEE::GetOEEColor(int nr, double aValue) const {
    // Both thresholds belong to the middle band: with 40 and 60, 39.9 takes the low colour, 40 and
    // 60 the middle one and 60.1 the high one. Any nr other than 2 uses the first palette, which
    // has no special case for 0.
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
    // The numbers are phrases for modes 0 to 3 in that order. The settings are read from dwe as
    // they stand, so the answer needs no calc and may be newer than the formatted texts.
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
    // Relies on the pairing of the phrase numbers: symbol 260 is explained by phrase 261.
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
    // The whole changeover time, like the whole setup time below, gets no remark, since its loss
    // mode decides how it counts. Only the split parts have a fixed meaning.
    s += line(kTpz, {});
    s += line(kTpzn, notLoss);
    s += line(kTpzpn, loss);
    s += line(kTus, {});
    s += line(kTusn, notLoss);
    s += line(kTuspn, loss);
    // The extra line breaks are for the box only; the returned text is without them. When HBX.D is
    // null the box is skipped and the legend is still returned.
    if (dialog && HBX.D)
        HBX.D->InfoBox(QStringLiteral("<br><br>") + s + QStringLiteral("<br><br>"));
    return s;
}
