/*
 * Turns the raw counters of one machine and range into shares, means, rates and display texts.
 * LoadData copies the counters into STData and CData, Recalc derives the figures group by group,
 * and the Format methods make the texts when an accessor asks for them. Calculation and formatting
 * both compare their inputs with those of the last run, so a refresh with equal counters leaves
 * figures and texts alone. The cycle rates are calculated last because they need the status sums
 * and the produced quantity. A simple Recalc renews the status figures alone.
 */
#include "tsvcountersclass.h"

#include "platform/rounding.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"

#include <atomic>

namespace {

const QString kFmtInt = QStringLiteral("# ### ##0");
const QString kFmtQty = QStringLiteral("# ### ##0.##");
const QString kFmtQtyPercent = QStringLiteral("# ### ##0.00%");
const QString kFmtTwo = QStringLiteral("# ### ##0.00");
const QString kFmtGram = QStringLiteral("# ### ##0.00 g");
const QString kFmtKg = QStringLiteral("# ### ##0.00 kg");
const QString kFmtTon = QStringLiteral("# ### ##0.00 T");
const QString kFmtKwh = QStringLiteral("# ### ##0.00 kWh");
const QString kFmtSecPerCycle = QStringLiteral("0.00s,");
const QString kFmtPerHour = QStringLiteral("# ##0/h");

QString fmt(const QString& picture, double v) {
    return myStr.MyFormatFloat(picture, v);
}

// The texts remade at each refresh are written into the strings that hold them.
void fmtTo(QString& out, const QString& picture, double v) {
    myStr.MyFormatFloatTo(out, picture, v);
}

// The caller tests the figure and not its text, so 0.001 is not blanked even where the picture
// rounds it away.
QString nonZero(bool isZero, const QString& s) {
    return isZero ? QString() : s;
}

// Both ends are included: from 0 to 6 adds seven slots.
int64_t sumOf(const std::array<int64_t, kStatusClasses>& t, int from, int to) {
    int64_t s = 0;
    for (int i = from; i <= to; ++i)
        s += t[size_t(i)];
    return s;
}

} // namespace

TSVCountersClass::TSVCountersClass() {
    // Both settings are among the inputs that Recalc compares, so changing one makes the next full
    // run renew the texts.
    CFG.time_procent_format = QStringLiteral("0.00%");
    CFG.time_str_zero = false;
    Reset();
}

// Has to cover everything the figures and texts are made from. A counter left out here could
// change alone and be taken for no change, and the old figures would stay.
bool TSVCountersClass::TInputs::operator==(const TInputs& o) const {
    return st.times == o.st.times && st.counts == o.st.counts && st.sR_times == o.st.sR_times &&
           st.sR_counts == o.st.sR_counts && c.dt_i == o.c.dt_i && c.dt_w == o.c.dt_w &&
           c.dt_d == o.c.dt_d && c.dt_s == o.c.dt_s && time_str_zero == o.time_str_zero &&
           time_procent_format == o.time_procent_format;
}

// Versions are unique across all objects: equal versions mean the same figures of the same
// object.
void TSVCountersClass::NewFiguresVersion() {
    // Relaxed order is enough because only the uniqueness of the number matters. The first number
    // given out is 1.
    static std::atomic<uint64_t> next{0};
    figures_version_ = next.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Empties counters and figures but leaves CFG alone, so the format settings survive. With
// has_status_ and has_full_ false, the next formatting gives empty texts instead of zeros.
void TSVCountersClass::Reset() {
    NewFiguresVersion();
    last_valid_ = false;
    has_status_ = false;
    has_full_ = false;
    STData = {};
    CData = {};
    ST = {};
    PB = {};
    Cykl = {};
    Andon = {};
    InvalidateTexts();
}

void TSVCountersClass::InvalidateTexts() {
    st_text_.Invalidate();
    pb_text_.Invalidate();
    cykl_text_.Invalidate();
    andon_text_.Invalidate();
}

// The accessors are const although they may write: the texts, and the records of what they were
// made from, are caches over the figures.
const TSVCountersSTText& TSVCountersClass::STText() const {
    return st_text_.Update(text_mutex_.get(), [this](TSVCountersSTText& t) { FormatST(t); });
}

const TSVCountersPBText& TSVCountersClass::PBText() const {
    return pb_text_.Update(text_mutex_.get(), [this](TSVCountersPBText& t) { FormatPB(t); });
}

const TSVCountersCyklText& TSVCountersClass::CyklText() const {
    return cykl_text_.Update(text_mutex_.get(), [this](TSVCountersCyklText& t) { FormatCykl(t); });
}

const TSVCountersAndonTexts& TSVCountersClass::AndonText() const {
    return andon_text_.Update(text_mutex_.get(), [this](TSVCountersAndonTexts& t) { FormatAndon(t); });
}

// Overwrites STData and CData and derives nothing. Until Recalc has run, the figures still belong
// to the earlier counters.
void TSVCountersClass::LoadFromTC(const TSVCounters& tc) {
    for (int i = 0; i < kStatusClasses; ++i)
        STData.times[size_t(i)] = tc.status_times[i];
    for (int i = 0; i < kStatusCounts; ++i)
        STData.counts[size_t(i)] = tc.status_counts[i];
    for (int i = 0; i < kSRSlots; ++i) {
        STData.sR_times[size_t(i)] = tc.status_R_times[i];
        STData.sR_counts[size_t(i)] = tc.status_R_counts[i];
    }
    for (size_t i = 0; i < CData.dt_i.size(); ++i)
        CData.dt_i[i] = tc.dt_i[i];
    for (size_t i = 0; i < CData.dt_w.size(); ++i)
        CData.dt_w[i] = tc.dt_w[i];
    for (size_t i = 0; i < CData.dt_d.size(); ++i)
        CData.dt_d[i] = tc.dt_d[i];
    for (size_t i = 0; i < CData.dt_s.size(); ++i)
        CData.dt_s[i] = tc.dt_s[i];
}

void TSVCountersClass::LoadData(int nrsv, int nr) {
    // A bad machine number leaves the object as it was, whereas a bad range number below empties
    // it.
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    if (nr < 0 || nr >= int(std::size(SVData[0].ct))) {
        Reset();
        return;
    }
    // All the arrays are filled from this one copy, not from the live record.
    const TSVCounters tc = SVData_CopyRange(nrsv, nr);
    // After a full calculation the new counters are loaded over the old ones and compared with
    // last_. If they are equal, the call ends here and the version number stays too.
    if (last_valid_) {
        LoadFromTC(tc);
        if (last_ == TInputs{STData, CData, CFG.time_str_zero, CFG.time_procent_format})
            return;
    }
    // Reset also wipes the counters loaded for the comparison, so they are loaded a second time.
    // It clears last_valid_ as well, which keeps Recalc from returning early.
    Reset();
    LoadFromTC(tc);
    Recalc(false);
}

// Most slots of a record are empty; their texts are the same every time.
void TSVCountersClass::TimeTextTo(QString& out, bool time_str_zero, int64_t s) {
    if (s <= 0) { // a time below zero reads as none
        // The two styles differ only at zero. Each zero text is made once and then assigned, which
        // for a QString shares the data instead of copying it.
        static const QString zeroClock = myTime.SecTcDGM(0);
        static const QString zeroPlain = myTime.SecTcDGM2(0);
        out = time_str_zero ? zeroPlain : zeroClock;
        return;
    }
    // Above zero both styles read the same.
    myTime.SecTcDGMTo(out, s);
}

void TSVCountersClass::HoursTextTo(QString& out, int64_t s) {
    // Only an exact zero takes the ready text. Unlike in TimeTextTo, a negative time goes on to
    // the formatter.
    if (s == 0) {
        static const QString zero = myTime.LhToLhStr(0);
        out = zero;
        return;
    }
    myTime.LhToLhStrTo(out, double(s));
}

void TSVCountersClass::Recalc(bool simple) {
    // Only a full run can be skipped; a simple one recalculates the status part each time.
    if (!simple && last_valid_ &&
        last_ == TInputs{STData, CData, CFG.time_str_zero, CFG.time_procent_format})
        return;
    // Stays false after a simple run. The next full run then does its work even if the counters
    // equal last_, since the status figures may have moved away from it.
    last_valid_ = false;
    NewFiguresVersion();
    RecalcStatus();
    // FormatST reads this snapshot and not STData, so texts made later still fit these figures
    // when STData has been loaded anew.
    status_in_ = {STData.times, STData.counts, CFG.time_str_zero, CFG.time_procent_format};
    has_status_ = true;
    // The reason texts belong to the status part's texts but keep the last full figures.
    st_text_.Invalidate();
    if (simple)
        return;
    RecalcReasons();
    RecalcAndon();
    RecalcProduction();
    RecalcCycles();
    last_ = {STData, CData, CFG.time_str_zero, CFG.time_procent_format};
    last_valid_ = true;
    // Stays set through later simple runs, so the texts of the other groups go on showing the last
    // full figures.
    has_full_ = true;
    InvalidateTexts();
}

void TSVCountersClass::RecalcStatus() {
    const auto& t = STData.times;
    // Slots 11 and 12 are parts of 2 and 3 and never enter a sum.
    ST.suma = sumOf(t, 0, 10);
    // suma_w is the base of procent_w only. With 3600 s in slot 0, 5400 in slot 6 and 9000 in slot
    // 8, suma is 18000 and suma_w 9000, so slot 6 is 30% of the one and 60% of the other.
    ST.suma_w = sumOf(t, 0, 6);

    // Without ordered time nothing more is derived: every share and mean is that of an empty
    // record.
    if (ST.suma == 0) {
        // Set aside because ST is emptied next. The reason figures belong to RecalcReasons, which
        // a simple run does not call, so they would otherwise be lost.
        const int64_t sumaW = ST.suma_w;
        const int64_t sR = ST.sR_suma;
        const auto sRp = ST.sR_procent;
        const auto sRc = ST.sR_ccount;
        ST = {};
        ST.suma_w = sumaW;
        ST.sR_suma = sR;
        ST.sR_procent = sRp;
        ST.sR_ccount = sRc;
        return;
    }
    for (int k = 0; k <= 10; ++k)
        ST.procent[size_t(k)] = myMath.procent(ST.suma, t[size_t(k)]);
    // The time of these two is already inside the shares of slots 2 and 3; it is passed on only as
    // pz_pn_time and pu_pn_time.
    ST.procent[11] = 0;
    ST.procent[12] = 0;
    for (int l = 0; l < kWorkSlots; ++l)
        ST.procent_w[size_t(l)] = myMath.procent(ST.suma_w, t[size_t(l)]);
    ST.pz_pn_time = t[11];
    ST.pu_pn_time = t[12];

    // suma_work (slots 6 to 10) and suma_total (0 to 5) together make up suma. suma_bpp is suma
    // without slots 0 and 1, and suma_strat is a part of suma_total.
    ST.suma_work = sumOf(t, 6, 10);
    ST.suma_pu = t[2] + t[3];
    ST.suma_total = sumOf(t, 0, 5);
    ST.suma_bpp = ST.suma_work + sumOf(t, 2, 5);
    ST.sume_e_work = t[6];
    ST.suma_strat = t[4] + t[5];
    ST.procent_e_work = myMath.procent(ST.suma, t[6]);
    ST.procent_strat = myMath.procent(ST.suma, ST.suma_strat);
    ST.procent_pp = myMath.procent(ST.suma, t[0] + t[1]);
    ST.procent_setup = myMath.procent(ST.suma, t[2] + t[3]);

    // Failures: mean time to repair and between failures, rounded half to even.
    const int32_t f = STData.counts[5];
    if (f != 0) {
        // With 3 failures, 1000 s in slot 5 and a suma of 28800 s, MTTR is 333 and MTBF 9600. MTBF
        // divides the whole suma, repair time included. A quotient of 2.5 becomes 2.
        ST.MTTR = plat::Round(double(t[5]) / double(f));
        ST.MTBF = plat::Round(double(ST.suma) / double(f));
    } else {
        ST.MTTR = 0;
        ST.MTBF = 0;
    }
    ST.awarii = f;
    // Both come from counters of their own and not from the slots. They are set only past the zero
    // check, so they read 0 when suma is 0.
    ST.naprawa_time = CData.dt_i[11];
    ST.setup_time = CData.dt_i[12];
}

void TSVCountersClass::RecalcReasons() {
    // Summed in 64 bits, since 32-bit times can add up to more than 32 bits hold.
    int64_t sum = 0;
    for (int32_t v : STData.sR_times)
        sum += v;
    ST.sR_suma = sum;
    for (size_t k = 0; k < size_t(kSRSlots); ++k) {
        ST.sR_ccount[k] = STData.sR_counts[k];
        // The base is the sum of the reasons, not suma: 300 s out of 1200 s of reasons is 25%,
        // however long the range is.
        ST.sR_procent[k] = sum != 0 ? myMath.procent(sum, STData.sR_times[k]) : 0;
    }
}

void TSVCountersClass::RecalcAndon() {
    for (size_t k = 0; k < size_t(kAndonKinds); ++k) {
        Andon[k].counts = CData.dt_w[k];
        // Counts start at dt_w[0] but times at dt_i[4], so kind 2 pairs dt_w[2] with dt_i[6].
        Andon[k].time = CData.dt_i[4 + k];
    }
}

void TSVCountersClass::RecalcProduction() {
    PB.produkt = CData.dt_d[0];
    PB.produktABS = CData.dt_d[1];
    PB.braki = CData.dt_s[0];
    PB.brakiP = myMath.procent(PB.produkt, double(PB.braki));
    // DPM is per million and DPT per thousand: braki of 3 with produkt 2000 gives 1500 and 1.5. A
    // quantity of zero or less gives 0 for both.
    if (PB.produkt > 0) {
        PB.DPM = double(PB.braki) * 1000000.0 / PB.produkt;
        PB.DPT = double(PB.braki) * 1000.0 / PB.produkt;
    } else {
        PB.DPM = 0;
        PB.DPT = 0;
    }
    PB.odpad = CData.dt_s[1];
    PB.produktNetto = PB.produkt - double(PB.braki);
    PB.pakiety = CData.dt_s[2];
    PB.material_g = CData.dt_d[3];
    PB.material_kg = PB.material_g / 1000.0;
    PB.material_t = PB.material_kg / 1000.0;
    PB.kwh = CData.dt_d[2];
    PB.kwh_pp = CData.dt_s[4];
    PB.kwh_pnp = CData.dt_s[5];
    PB.kwh_piu = CData.dt_s[6];
    PB.kwh_awarie = CData.dt_s[7];
    // The remainder after the four parts: 100 less 10, 5, 15 and 20 leaves 50. It goes negative
    // when the parts exceed kwh. The subtraction runs in double and is narrowed once, so float
    // rounding does not add up. kwh_pracaE below is a counter of its own.
    PB.kwh_praca = float(PB.kwh - double(PB.kwh_pp) - double(PB.kwh_pnp) - double(PB.kwh_piu) -
                         double(PB.kwh_awarie));
    PB.kwh_pracaE = CData.dt_s[3];
    // Energy per thousand pieces: 50 kWh for 2500 pieces gives 20. If either figure is zero the
    // result is 0.
    PB.kwh_pert = (PB.kwh != 0 && PB.produkt != 0) ? float(PB.kwh / (PB.produkt / 1000.0)) : 0;
    PB.material_kwh = (PB.kwh != 0 && PB.material_kg != 0) ? float(PB.kwh / PB.material_kg) : 0;
}

void TSVCountersClass::RecalcCycles() {
    Cykl.cykle = CData.dt_i[2];
    Cykl.cykleABS = CData.dt_i[0];
    Cykl.operacje = CData.dt_i[1];
    Cykl.takt = CData.dt_i[3];
    // Subtracted in 64 bits so that the difference cannot overflow before it is narrowed. It is
    // negative when cykle is ahead of takt.
    Cykl.takt_cykl = int32_t(int64_t(Cykl.takt) - int64_t(Cykl.cykle));
    // The shortfall against takt in percent: takt 200 and cykle 150 give 100 - 75 = 25. More
    // cycles than takt make it negative.
    Cykl.ttc = Cykl.takt != 0 ? 100.0f - myMath.procent(Cykl.takt, Cykl.cykle) : 0.0f;

    // Seconds per cycle.
    const int64_t t6 = STData.times[6];
    const int32_t c = Cykl.cykle;
    // 7200 s over 480 cycles is 15 s per cycle; without cycles it is 0.
    auto perCycle = [c](int64_t s) { return c != 0 ? float(double(s) / double(c)) : 0.0f; };
    Cykl.acc_ep = perCycle(t6);
    Cykl.acc_work = perCycle(ST.suma_work);
    Cykl.acc_npp = perCycle(ST.suma_bpp);
    Cykl.acc_all = perCycle(ST.suma);

    // Pieces per hour.
    const double p = PB.produkt;
    // 600 pieces in 5400 s is 600 * 3600 / 5400 = 400 per hour; without time it is 0. PB.produkt
    // must already be set by RecalcProduction.
    auto perHour = [p](int64_t s) { return s != 0 ? float(p * 3600.0 / double(s)) : 0.0f; };
    Cykl.ap_ep = perHour(t6);
    Cykl.ap_work = perHour(ST.suma_work);
    Cykl.ap_npp = perHour(ST.suma_bpp);
    Cykl.ap_all = perHour(ST.suma);
}

// ---------------------------------------------------------------------------------------------
// Texts

// Each text is the same as when all are made afresh (empty where its figures are not there);
// a text whose inputs equal those it was made from is kept as it is.
void TSVCountersClass::FormatST(TSVCountersSTText& T) const {
    TSTMade& made = st_made_;
    const TStatusInputs& in = status_in_;
    const bool on = has_status_;
    for (size_t k = 0; k < size_t(kStatusClasses); ++k) {
        // Slots from kStatusCounts on have no counter. They compare with a fixed 0, and their
        // count texts are not filled.
        const bool counted = k < size_t(kStatusCounts);
        // Holds everything the texts of one slot depend on. Without status figures it is the same
        // blank value each time, so the texts are cleared once and then skipped.
        const TSlotMade now{on, on ? in.times[k] : 0, on && counted ? in.counts[k] : 0,
                            on && in.time_str_zero};
        if (!TextInputsChanged(made.classes[k], now))
            continue;
        if (!on) {
            T.time_str[k].clear();
            T.time_str_nz[k].clear();
            T.time_h_str[k].clear();
            T.time_h_str_nz[k].clear();
            T.count_str[k].clear();
            T.count_str_nz[k].clear();
            continue;
        }
        const int64_t v = now.time;
        TimeTextTo(T.time_str[k], in.time_str_zero, v);
        HoursTextTo(T.time_h_str[k], v);
        // The texts without a zero are copied rather than shared, so that each is written in
        // its own buffer at the next change. Above zero they read as the texts with a zero.
        if (v == 0) {
            T.time_str_nz[k].clear();
            T.time_h_str_nz[k].clear();
        } else {
            // Below zero the two texts differ: time_str already shows the zero text, while
            // time_str_nz is made from the negative time itself.
            if (v > 0)
                TmyStr::SetText(T.time_str_nz[k], T.time_str[k]);
            else
                myTime.SecTcDGMTo(T.time_str_nz[k], v);
            TmyStr::SetText(T.time_h_str_nz[k], T.time_h_str[k]);
        }
        if (counted) {
            const int32_t c = now.count;
            T.count_str[k] = QString::number(c);
            T.count_str_nz[k] = nonZero(c == 0, T.count_str[k]);
        }
    }

    // Without ordered time the shares and means are left empty, while the slot texts above still
    // show their zeros.
    const bool withSum = on && ST.suma != 0;
    TPercentMade percentNow;
    if (withSum)
        percentNow = {true, ST.procent, ST.procent_w, in.time_procent_format};
    // The shares are compared as one group because a second added to one slot moves the sum, and
    // with it the shares of the others.
    if (TextInputsChanged(made.percent, percentNow)) {
        for (size_t k = 0; k <= 10; ++k)
            if (withSum)
                fmtTo(T.procent_str[k], in.time_procent_format, ST.procent[k]);
            else
                T.procent_str[k].clear();
        for (size_t l = 0; l < size_t(kWorkSlots); ++l)
            if (withSum)
                fmtTo(T.procent_w_str[l], in.time_procent_format, ST.procent_w[l]);
            else
                T.procent_w_str[l].clear();
    }
    TTimesMade timesNow;
    // The phrase is one of the inputs, so a changed phrase table renews AwariiStr even when the
    // number of failures stays the same.
    if (withSum)
        timesNow = {true,          ST.pz_pn_time, ST.pu_pn_time, ST.MTTR,    ST.MTBF,
                    ST.naprawa_time, ST.setup_time, ST.awarii,   slang(237)};
    // TextInputsChanged puts the new inputs into made.times, so the earlier ones are set aside
    // first for the comparisons below.
    const TTimesMade timesBefore = made.times;
    if (TextInputsChanged(made.times, timesNow)) {
        if (withSum) {
            // One figure of the group changes at a time, mostly: the others keep their texts.
            const bool all = !timesBefore.on;
            if (all || timesBefore.pz_pn != ST.pz_pn_time) {
                myTime.SecTcDGMTo(T.pz_pn_time_str, ST.pz_pn_time);
                T.pz_pn_time_str_nz = ST.pz_pn_time > 0 ? T.pz_pn_time_str : QString();
                T.pz_pn_time_h_nz =
                    ST.pz_pn_time > 0 ? myTime.LhToLhStr(double(ST.pz_pn_time)) : QString();
            }
            if (all || timesBefore.pu_pn != ST.pu_pn_time) {
                myTime.SecTcDGMTo(T.pu_pn_time_str, ST.pu_pn_time);
                T.pu_pn_time_str_nz = ST.pu_pn_time > 0 ? T.pu_pn_time_str : QString();
                T.pu_pn_time_h_nz =
                    ST.pu_pn_time > 0 ? myTime.LhToLhStr(double(ST.pu_pn_time)) : QString();
            }
            if (all || timesBefore.mttr != ST.MTTR)
                myTime.SecTcDGMTo(T.MTTRStr, ST.MTTR);
            if (all || timesBefore.mtbf != ST.MTBF)
                myTime.SecTcDGMTo(T.MTBFStr, ST.MTBF);
            if (all || timesBefore.awarii != ST.awarii ||
                timesBefore.awarii_phrase != timesNow.awarii_phrase)
                T.AwariiStr =
                    timesNow.awarii_phrase + QStringLiteral(": ") + QString::number(ST.awarii);
            if (all || timesBefore.naprawa != ST.naprawa_time) {
                myTime.SecTcDGMTo(T.naprawa_time_str, ST.naprawa_time);
                T.naprawa_time_lg_str_NZ = ST.naprawa_time == 0
                                               ? QString()
                                               : myTime.LhToLhStr(double(ST.naprawa_time));
            }
            if (all || timesBefore.setup != ST.setup_time)
                myTime.SecTcDGMTo(T.setup_time_str, ST.setup_time);
        } else {
            for (QString* s : {&T.pz_pn_time_str, &T.pz_pn_time_str_nz, &T.pz_pn_time_h_nz,
                               &T.pu_pn_time_str, &T.pu_pn_time_str_nz, &T.pu_pn_time_h_nz,
                               &T.MTTRStr, &T.MTBFStr, &T.AwariiStr, &T.naprawa_time_str,
                               &T.naprawa_time_lg_str_NZ, &T.setup_time_str})
                s->clear();
        }
    }

    TReasonsMade reasonsNow;
    // Taken from last_ and not from status_in_, because a simple run may have renewed the status
    // part since the last full one.
    if (has_full_)
        reasonsNow = {true,
                      last_.st.sR_times,
                      ST.sR_ccount,
                      ST.sR_procent,
                      ST.sR_suma != 0,
                      last_.time_str_zero,
                      last_.time_procent_format};
    // Leaving here skips only the reason texts. Another group added below would be skipped with
    // them.
    if (!TextInputsChanged(made.reasons, reasonsNow))
        return;
    for (size_t k = 0; k < size_t(kSRSlots); ++k) {
        if (!has_full_) {
            T.sR_time_str[k].clear();
            T.sR_time_h_str[k].clear();
            T.sR_ccount_str[k].clear();
            T.sR_procent_str[k].clear();
            continue;
        }
        const int64_t v = reasonsNow.times[k];
        TimeTextTo(T.sR_time_str[k], reasonsNow.time_str_zero, v);
        HoursTextTo(T.sR_time_h_str[k], v);
        T.sR_ccount_str[k] = QString::number(reasonsNow.counts[k]);
        // When the reasons add up to 0 the share is empty, though time and count still show their
        // zeros.
        if (reasonsNow.with_procent)
            fmtTo(T.sR_procent_str[k], reasonsNow.format, reasonsNow.procent[k]);
        else
            T.sR_procent_str[k].clear();
    }
}

void TSVCountersClass::FormatAndon(TSVCountersAndonTexts& T) const {
    TAndonMade now;
    if (has_full_)
        now = {true, Andon};
    // The kinds are compared together, so a change in one rewrites the texts of all.
    if (!TextInputsChanged(andon_made_, now))
        return;
    if (!has_full_) {
        T = {};
        return;
    }
    for (size_t k = 0; k < size_t(kAndonKinds); ++k) {
        fmtTo(T[k].countsStr, kFmtInt, Andon[k].counts);
        myTime.SecTcDGMTo(T[k].timeStr, Andon[k].time);
    }
}

void TSVCountersClass::FormatPB(TSVCountersPBText& T) const {
    TPBMade now;
    // The phrase counts as an input because brakiWithPLong begins with it.
    if (has_full_)
        now = {true, PB, slang(315)};
    if (!TextInputsChanged(pb_made_, now))
        return;
    if (!has_full_) {
        T = {};
        return;
    }
    // The order matters from here on: joined texts use strings made just before them.
    // brakiWithPLong needs brakiWithP, which needs brakiStr and brakiPStr.
    fmtTo(T.produktStr, kFmtQty, PB.produkt);
    T.produktStrZ = nonZero(PB.produkt == 0, T.produktStr);
    fmtTo(T.produktABSStr, kFmtQty, PB.produktABS);
    fmtTo(T.brakiStr, kFmtQty, PB.braki);
    T.brakiStrZ = nonZero(PB.braki == 0, T.brakiStr);
    fmtTo(T.brakiPStr, kFmtQtyPercent, PB.brakiP);
    T.brakiPStrZ = nonZero(PB.brakiP == 0, T.brakiPStr);
    T.brakiWithP = PB.braki != 0
                       ? T.brakiStr + QStringLiteral(" [ ") + T.brakiPStr + QStringLiteral(" ]")
                       : T.brakiStr;
    T.brakiWithPLong = now.braki_phrase + QLatin1Char(' ') + T.brakiWithP;
    fmtTo(T.DPMStr, kFmtQty, PB.DPM);
    fmtTo(T.DPTStr, kFmtQty, PB.DPT);
    T.DPSTSrrLong = QStringLiteral("DPM: ") + T.DPMStr + QStringLiteral("   DPT: ") + T.DPTStr;
    fmtTo(T.odpadStr, kFmtQty, PB.odpad);
    fmtTo(T.produktNettoStr, kFmtQty, PB.produktNetto);
    fmtTo(T.pakietyStr, kFmtTwo, PB.pakiety);
    fmtTo(T.material_gStr, kFmtGram, PB.material_g);
    fmtTo(T.material_kgStr, kFmtKg, PB.material_kg);
    fmtTo(T.material_tStr, kFmtTon, PB.material_t);
    // Tonnes are added only above 1000 kg: 1500 kg shows both units, exactly 1000 kg shows
    // kilograms alone.
    T.materialStr_kgt = PB.material_kg > 1000 ? T.material_kgStr + QStringLiteral(" [ ") +
                                                    T.material_tStr + QStringLiteral(" ]")
                                              : T.material_kgStr;
    fmtTo(T.kwhStr, kFmtKwh, PB.kwh);
    fmtTo(T.kwh_ppStr, kFmtKwh, PB.kwh_pp);
    fmtTo(T.kwh_pnpStr, kFmtKwh, PB.kwh_pnp);
    fmtTo(T.kwh_piuStr, kFmtKwh, PB.kwh_piu);
    fmtTo(T.kwh_awarieStr, kFmtKwh, PB.kwh_awarie);
    fmtTo(T.kwh_pracaStr, kFmtKwh, PB.kwh_praca);
    fmtTo(T.kwh_pracaEStr, kFmtKwh, PB.kwh_pracaE);
    // The condition is the one RecalcProduction uses, so the dashes appear where kwh_pert was set
    // to 0 for want of energy or pieces.
    T.kwh_pertStr =
        (PB.kwh != 0 && PB.produkt != 0) ? fmt(kFmtTwo, PB.kwh_pert) : QStringLiteral("---");
    fmtTo(T.material_kwhStr, kFmtTwo, PB.material_kwh);
}

void TSVCountersClass::FormatCykl(TSVCountersCyklText& T) const {
    // Counts and rates are tracked apart because the rates also move with the status times, while
    // the counts may stand still.
    TCyklCountsMade counts;
    TCyklRatesMade rates;
    if (has_full_) {
        const TSVCountersCykl& c = Cykl;
        counts = {true, c.cykle, c.cykleABS, c.takt, c.takt_cykl, c.operacje};
        rates = {true,     c.ttc,      c.acc_ep,  c.acc_work, c.acc_npp,
                 c.acc_all, c.ap_ep,   c.ap_work, c.ap_npp,   c.ap_all};
    }
    if (TextInputsChanged(cykl_counts_made_, counts)) {
        if (has_full_) {
            fmtTo(T.cykleStr, kFmtInt, Cykl.cykle);
            T.cykleStrNoZero = nonZero(Cykl.cykle == 0, T.cykleStr);
            fmtTo(T.cykleABSStr, kFmtInt, Cykl.cykleABS);
            T.cykleABSStrNoZero = nonZero(Cykl.cykleABS == 0, T.cykleABSStr);
            fmtTo(T.operacjeStr, kFmtInt, double(Cykl.operacje));
            fmtTo(T.tastStr, kFmtInt, Cykl.takt);
            fmtTo(T.takt_cyklStr, kFmtInt, Cykl.takt_cykl);
        } else {
            for (QString* s : {&T.cykleStr, &T.cykleStrNoZero, &T.cykleABSStr,
                               &T.cykleABSStrNoZero, &T.operacjeStr, &T.tastStr,
                               &T.takt_cyklStr})
                s->clear();
        }
    }
    // Copied before TextInputsChanged replaces it, since the loop below compares each rate with
    // its earlier value.
    const TCyklRatesMade before = cykl_rates_made_;
    if (!TextInputsChanged(cykl_rates_made_, rates))
        return;
    if (!has_full_) {
        for (QString* s : {&T.ttcStr, &T.acc_epStr, &T.acc_workStr, &T.acc_nppStr, &T.acc_allStr,
                           &T.ap_ecStr, &T.ap_workStr, &T.ap_nppStr, &T.ap_allStr})
            s->clear();
        return;
    }
    // Each rate keeps its text while it stays the same.
    const struct {
        QString* text;
        const QString& picture;
        float was, now;
    } each[] = {
        {&T.ttcStr, kFmtQtyPercent, before.ttc, rates.ttc},
        {&T.acc_epStr, kFmtSecPerCycle, before.acc_ep, rates.acc_ep},
        {&T.acc_workStr, kFmtSecPerCycle, before.acc_work, rates.acc_work},
        {&T.acc_nppStr, kFmtSecPerCycle, before.acc_npp, rates.acc_npp},
        {&T.acc_allStr, kFmtSecPerCycle, before.acc_all, rates.acc_all},
        {&T.ap_ecStr, kFmtPerHour, before.ap_ep, rates.ap_ep},
        {&T.ap_workStr, kFmtPerHour, before.ap_work, rates.ap_work},
        {&T.ap_nppStr, kFmtPerHour, before.ap_npp, rates.ap_npp},
        {&T.ap_allStr, kFmtPerHour, before.ap_all, rates.ap_all},
    };
    // After an empty state the earlier rates are only defaults. Without the test of before.on, a
    // rate equal to its default would keep the cleared text.
    for (const auto& e : each)
        if (!before.on || !(e.was == e.now))
            fmtTo(*e.text, e.picture, e.now);
}
