#include "tsvcountersclass.h"

#include "platform/rounding.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"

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

QString nonZero(bool isZero, const QString& s) {
    return isZero ? QString() : s;
}

int64_t sumOf(const std::array<int64_t, kStatusClasses>& t, int from, int to) {
    int64_t s = 0;
    for (int i = from; i <= to; ++i)
        s += t[size_t(i)];
    return s;
}

} // namespace

TSVCountersClass::TSVCountersClass() {
    CFG.time_procent_format = QStringLiteral("0.00%");
    CFG.time_str_zero = false;
    Reset();
}

bool TSVCountersClass::TInputs::operator==(const TInputs& o) const {
    return st.times == o.st.times && st.counts == o.st.counts && st.sR_times == o.st.sR_times &&
           st.sR_counts == o.st.sR_counts && c.dt_i == o.c.dt_i && c.dt_w == o.c.dt_w &&
           c.dt_d == o.c.dt_d && c.dt_s == o.c.dt_s && time_str_zero == o.time_str_zero &&
           time_procent_format == o.time_procent_format;
}

void TSVCountersClass::Reset() {
    last_valid_ = false;
    STData = {};
    CData = {};
    ST = {};
    PB = {};
    Cykl = {};
    Andon = {};
}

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
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    try {
        Reset();
        if (nr < 0 || nr >= int(std::size(SVData[0].ct)))
            return;
        LoadFromTC(SVData_CopyRange(nrsv, nr));
        Recalc(false);
    } catch (...) {
        // A screen shows what was computed so far; the next reload repairs the rest.
    }
}

// Most slots of a record are empty; their texts are the same every time.
QString TSVCountersClass::TimeText(int64_t s) const {
    if (s == 0) {
        static const QString zeroClock = myTime.SecTcDGM(0);
        static const QString zeroPlain = myTime.SecTcDGM2(0);
        return CFG.time_str_zero ? zeroPlain : zeroClock;
    }
    return CFG.time_str_zero ? myTime.SecTcDGM2(s) : myTime.SecTcDGM(s);
}

QString TSVCountersClass::HoursText(int64_t s) {
    if (s == 0) {
        static const QString zero = myTime.LhToLhStr(0);
        return zero;
    }
    return myTime.LhToLhStr(double(s));
}

void TSVCountersClass::Recalc(bool simple) {
    if (!simple && last_valid_ &&
        last_ == TInputs{STData, CData, CFG.time_str_zero, CFG.time_procent_format})
        return;
    last_valid_ = false;
    RecalcStatus();
    if (simple)
        return;
    RecalcReasons();
    RecalcAndon();
    RecalcProduction();
    RecalcCycles();
    last_ = {STData, CData, CFG.time_str_zero, CFG.time_procent_format};
    last_valid_ = true;
}

void TSVCountersClass::RecalcStatus() {
    const auto& t = STData.times;
    // 1. Slots 11 and 12 are parts of 2 and 3 and never enter a sum.
    ST.suma = sumOf(t, 0, 10);
    ST.suma_w = sumOf(t, 0, 6);

    // 2.
    for (int j = 0; j < kStatusClasses; ++j) {
        const int64_t v = t[size_t(j)];
        const size_t k = size_t(j);
        ST.time_str[k] = TimeText(v);
        ST.time_str_nz[k] = v == 0              ? QString()
                            : CFG.time_str_zero ? myTime.SecTcDGM(v)
                                                : ST.time_str[k];
        ST.time_h_str[k] = HoursText(v);
        ST.time_h_str_nz[k] = nonZero(v == 0, ST.time_h_str[k]);
        if (j < kStatusCounts) {
            const int32_t c = STData.counts[k];
            ST.count_str[k] = QString::number(c);
            ST.count_str_nz[k] = nonZero(c == 0, ST.count_str[k]);
        } else {
            ST.count_str[k].clear();
            ST.count_str_nz[k].clear();
        }
    }

    // 3. Without ordered time nothing more is derived.
    if (ST.suma == 0)
        return;
    for (int k = 0; k <= 10; ++k) {
        ST.procent[size_t(k)] = myMath.procent(ST.suma, t[size_t(k)]);
        ST.procent_str[size_t(k)] = fmt(CFG.time_procent_format, ST.procent[size_t(k)]);
    }
    ST.procent[11] = 0;
    ST.procent[12] = 0;
    for (int l = 0; l < kWorkSlots; ++l) {
        ST.procent_w[size_t(l)] = myMath.procent(ST.suma_w, t[size_t(l)]);
        ST.procent_w_str[size_t(l)] = fmt(CFG.time_procent_format, ST.procent_w[size_t(l)]);
    }
    ST.pz_pn_time = t[11];
    ST.pz_pn_time_str = myTime.SecTcDGM(ST.pz_pn_time);
    ST.pz_pn_time_str_nz = ST.pz_pn_time > 0 ? ST.pz_pn_time_str : QString();
    ST.pz_pn_time_h_nz = ST.pz_pn_time > 0 ? myTime.LhToLhStr(double(ST.pz_pn_time)) : QString();
    ST.pu_pn_time = t[12];
    ST.pu_pn_time_str = myTime.SecTcDGM(ST.pu_pn_time);
    ST.pu_pn_time_str_nz = ST.pu_pn_time > 0 ? ST.pu_pn_time_str : QString();
    ST.pu_pn_time_h_nz = ST.pu_pn_time > 0 ? myTime.LhToLhStr(double(ST.pu_pn_time)) : QString();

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

    // 4. Failures: mean time to repair and between failures, rounded half to even.
    const int32_t f = STData.counts[5];
    if (f != 0) {
        ST.MTTR = plat::Round(double(t[5]) / double(f));
        ST.MTBF = plat::Round(double(ST.suma) / double(f));
    } else {
        ST.MTTR = 0;
        ST.MTBF = 0;
    }
    ST.MTTRStr = myTime.SecTcDGM(ST.MTTR);
    ST.MTBFStr = myTime.SecTcDGM(ST.MTBF);
    ST.awarii = f;
    ST.AwariiStr = slang(237) + QStringLiteral(": ") + QString::number(f);

    // 5.
    ST.naprawa_time = CData.dt_i[11];
    ST.naprawa_time_str = myTime.SecTcDGM(ST.naprawa_time);
    ST.naprawa_time_lg_str_NZ =
        ST.naprawa_time == 0 ? QString() : myTime.LhToLhStr(double(ST.naprawa_time));
    ST.setup_time = CData.dt_i[12];
    ST.setup_time_str = myTime.SecTcDGM(ST.setup_time);
}

void TSVCountersClass::RecalcReasons() {
    int64_t sum = 0;
    for (int32_t v : STData.sR_times)
        sum += v;
    ST.sR_suma = sum;
    for (size_t k = 0; k < size_t(kSRSlots); ++k) {
        const int64_t v = STData.sR_times[k];
        ST.sR_time_str[k] = TimeText(v);
        ST.sR_time_h_str[k] = HoursText(v);
        ST.sR_ccount[k] = STData.sR_counts[k];
        ST.sR_ccount_str[k] = QString::number(ST.sR_ccount[k]);
        if (sum != 0) {
            ST.sR_procent[k] = myMath.procent(sum, v);
            ST.sR_procent_str[k] = fmt(CFG.time_procent_format, ST.sR_procent[k]);
        } else {
            ST.sR_procent[k] = 0;
            ST.sR_procent_str[k].clear();
        }
    }
}

void TSVCountersClass::RecalcAndon() {
    for (size_t k = 0; k < size_t(kAndonKinds); ++k) {
        Andon[k].counts = CData.dt_w[k];
        Andon[k].countsStr = fmt(kFmtInt, Andon[k].counts);
        Andon[k].time = CData.dt_i[4 + k];
        Andon[k].timeStr = myTime.SecTcDGM(Andon[k].time);
    }
}

void TSVCountersClass::RecalcProduction() {
    PB.produkt = CData.dt_d[0];
    PB.produktStr = fmt(kFmtQty, PB.produkt);
    PB.produktStrZ = nonZero(PB.produkt == 0, PB.produktStr);
    PB.produktABS = CData.dt_d[1];
    PB.produktABSStr = fmt(kFmtQty, PB.produktABS);

    PB.braki = CData.dt_s[0];
    PB.brakiStr = fmt(kFmtQty, PB.braki);
    PB.brakiStrZ = nonZero(PB.braki == 0, PB.brakiStr);
    PB.brakiP = myMath.procent(PB.produkt, double(PB.braki));
    PB.brakiPStr = fmt(kFmtQtyPercent, PB.brakiP);
    PB.brakiPStrZ = nonZero(PB.brakiP == 0, PB.brakiPStr);
    PB.brakiWithP = PB.braki != 0
                        ? PB.brakiStr + QStringLiteral(" [ ") + PB.brakiPStr + QStringLiteral(" ]")
                        : PB.brakiStr;
    PB.brakiWithPLong = slang(315) + QLatin1Char(' ') + PB.brakiWithP;
    if (PB.produkt > 0) {
        PB.DPM = double(PB.braki) * 1000000.0 / PB.produkt;
        PB.DPT = double(PB.braki) * 1000.0 / PB.produkt;
    } else {
        PB.DPM = 0;
        PB.DPT = 0;
    }
    PB.DPMStr = fmt(kFmtQty, PB.DPM);
    PB.DPTStr = fmt(kFmtQty, PB.DPT);
    PB.DPSTSrrLong = QStringLiteral("DPM: ") + PB.DPMStr + QStringLiteral("   DPT: ") + PB.DPTStr;

    PB.odpad = CData.dt_s[1];
    PB.odpadStr = fmt(kFmtQty, PB.odpad);
    PB.produktNetto = PB.produkt - double(PB.braki);
    PB.produktNettoStr = fmt(kFmtQty, PB.produktNetto);
    PB.pakiety = CData.dt_s[2];
    PB.pakietyStr = fmt(kFmtTwo, PB.pakiety);

    PB.material_g = CData.dt_d[3];
    PB.material_gStr = fmt(kFmtGram, PB.material_g);
    PB.material_kg = PB.material_g / 1000.0;
    PB.material_kgStr = fmt(kFmtKg, PB.material_kg);
    PB.material_t = PB.material_kg / 1000.0;
    PB.material_tStr = fmt(kFmtTon, PB.material_t);
    PB.materialStr_kgt = PB.material_kg > 1000 ? PB.material_kgStr + QStringLiteral(" [ ") +
                                                     PB.material_tStr + QStringLiteral(" ]")
                                               : PB.material_kgStr;

    PB.kwh = CData.dt_d[2];
    PB.kwhStr = fmt(kFmtKwh, PB.kwh);
    PB.kwh_pp = CData.dt_s[4];
    PB.kwh_ppStr = fmt(kFmtKwh, PB.kwh_pp);
    PB.kwh_pnp = CData.dt_s[5];
    PB.kwh_pnpStr = fmt(kFmtKwh, PB.kwh_pnp);
    PB.kwh_piu = CData.dt_s[6];
    PB.kwh_piuStr = fmt(kFmtKwh, PB.kwh_piu);
    PB.kwh_awarie = CData.dt_s[7];
    PB.kwh_awarieStr = fmt(kFmtKwh, PB.kwh_awarie);
    PB.kwh_praca = float(PB.kwh - double(PB.kwh_pp) - double(PB.kwh_pnp) - double(PB.kwh_piu) -
                         double(PB.kwh_awarie));
    PB.kwh_pracaStr = fmt(kFmtKwh, PB.kwh_praca);
    PB.kwh_pracaE = CData.dt_s[3];
    PB.kwh_pracaEStr = fmt(kFmtKwh, PB.kwh_pracaE);
    if (PB.kwh != 0 && PB.produkt != 0) {
        PB.kwh_pert = float(PB.kwh / (PB.produkt / 1000.0));
        PB.kwh_pertStr = fmt(kFmtTwo, PB.kwh_pert);
    } else {
        PB.kwh_pert = 0;
        PB.kwh_pertStr = QStringLiteral("---");
    }
    PB.material_kwh = (PB.kwh != 0 && PB.material_kg != 0) ? float(PB.kwh / PB.material_kg) : 0;
    PB.material_kwhStr = fmt(kFmtTwo, PB.material_kwh);
}

void TSVCountersClass::RecalcCycles() {
    Cykl.cykle = CData.dt_i[2];
    Cykl.cykleStr = fmt(kFmtInt, Cykl.cykle);
    Cykl.cykleStrNoZero = nonZero(Cykl.cykle == 0, Cykl.cykleStr);
    Cykl.cykleABS = CData.dt_i[0];
    Cykl.cykleABSStr = fmt(kFmtInt, Cykl.cykleABS);
    Cykl.cykleABSStrNoZero = nonZero(Cykl.cykleABS == 0, Cykl.cykleABSStr);
    Cykl.operacje = CData.dt_i[1];
    Cykl.operacjeStr = fmt(kFmtInt, double(Cykl.operacje));
    Cykl.takt = CData.dt_i[3];
    Cykl.tastStr = fmt(kFmtInt, Cykl.takt);
    Cykl.takt_cykl = int32_t(int64_t(Cykl.takt) - int64_t(Cykl.cykle));
    Cykl.takt_cyklStr = fmt(kFmtInt, Cykl.takt_cykl);
    Cykl.ttc = Cykl.takt != 0 ? 100.0f - myMath.procent(Cykl.takt, Cykl.cykle) : 0.0f;
    Cykl.ttcStr = fmt(kFmtQtyPercent, Cykl.ttc);

    // 10. Seconds per cycle.
    const int64_t t6 = STData.times[6];
    const int32_t c = Cykl.cykle;
    auto perCycle = [c](int64_t s) { return c != 0 ? float(double(s) / double(c)) : 0.0f; };
    Cykl.acc_ep = perCycle(t6);
    Cykl.acc_work = perCycle(ST.suma_work);
    Cykl.acc_npp = perCycle(ST.suma_bpp);
    Cykl.acc_all = perCycle(ST.suma);
    Cykl.acc_epStr = fmt(kFmtSecPerCycle, Cykl.acc_ep);
    Cykl.acc_workStr = fmt(kFmtSecPerCycle, Cykl.acc_work);
    Cykl.acc_nppStr = fmt(kFmtSecPerCycle, Cykl.acc_npp);
    Cykl.acc_allStr = fmt(kFmtSecPerCycle, Cykl.acc_all);

    // 11. Pieces per hour.
    const double p = PB.produkt;
    auto perHour = [p](int64_t s) { return s != 0 ? float(p * 3600.0 / double(s)) : 0.0f; };
    Cykl.ap_ep = perHour(t6);
    Cykl.ap_work = perHour(ST.suma_work);
    Cykl.ap_npp = perHour(ST.suma_bpp);
    Cykl.ap_all = perHour(ST.suma);
    Cykl.ap_ecStr = fmt(kFmtPerHour, Cykl.ap_ep);
    Cykl.ap_workStr = fmt(kFmtPerHour, Cykl.ap_work);
    Cykl.ap_nppStr = fmt(kFmtPerHour, Cykl.ap_npp);
    Cykl.ap_allStr = fmt(kFmtPerHour, Cykl.ap_all);
}
