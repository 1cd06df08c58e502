/*
 * Works out each machine's cycle parameters from its configuration, its model and its current
 * task, and keeps them in SVCyklParams. The getters choose between a machine's own override and
 * the model's value, and Calc builds on them. Calc takes the full path for model tryb 0 and a
 * shorter one, without task values, for tryb 1; another tryb leaves the numbers as they were. The
 * values are stored one by one, so a reader on another thread can meet new and old ones together
 * while Calc runs.
 */
#include "tsvparamscalc.h"

#include "platform/rounding.h"
#include "tsvdatacrr.h"
#include "uMES_BASE.h"

#include <algorithm>
#include <limits>

std::array<TSVCyklParams, kMaxSlots + 1> SVCyklParams;

namespace {

// Entry 0 exists in the arrays but does not count as a machine; callers check this before they
// index.
bool validSV(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// Minutes of the configuration or the task as seconds; a value from outside may be anything,
// so the product is held inside the int32 range.
int32_t minutesToSeconds(int32_t minutes) {
    // The product is formed in 64 bits so that it cannot overflow before the clamp: 40000000
    // minutes would be 2400000000 seconds and is held at 2147483647.
    const int64_t s = int64_t(minutes) * 60;
    return int32_t(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

int32_t saturatingAdd(int32_t a, int32_t b) {
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// The changeover or setup norm by its mode: 2 the model's minutes, 3 the task's, else none.
int32_t normSeconds(uint8_t mode, int32_t modelMinutes, int32_t taskMinutes) {
    switch (mode) {
    case 2:
        return minutesToSeconds(modelMinutes);
    case 3:
        return minutesToSeconds(taskMinutes);
    default:
        return 0;
    }
}

// Relaxed order makes each single value whole but promises nothing about the order in which
// another thread sees different values.
constexpr auto kRelaxed = std::memory_order_relaxed;

} // namespace

float TSVPAramsCalc::GetTT(int nrsv) {
    if (!validSV(nrsv))
        return 0;
    // Zero means no override, so a machine cannot force a zero time over a model that has one.
    const float ov = cfg_sv[size_t(nrsv)].modelov.time_tt;
    return ov != 0 ? ov : ModelOfSV(nrsv).Time_mp.time_tt;
}

int32_t TSVPAramsCalc::GetMP(int nrsv) {
    if (!validSV(nrsv))
        return 0;
    const int32_t ov = cfg_sv[size_t(nrsv)].modelov.mp_time;
    return ov != 0 ? ov : ModelOfSV(nrsv).Time_mp.mp_time;
}

float TSVPAramsCalc::GetKx(int nrsv) {
    if (!validSV(nrsv))
        return 0;
    const float ov = cfg_sv[size_t(nrsv)].modelov.krotnosc_kx;
    return ov != 0 ? ov : ModelOfSV(nrsv).cykl.krotnosc_kx;
}

QString TSVPAramsCalc::GetKxInfo(int nrsv, const QString& ostr) {
    if (!validSV(nrsv))
        return {};
    const float ov = cfg_sv[size_t(nrsv)].modelov.krotnosc_kx;
    // The caller's ostr marks an overridden value: an override of 2.5 with ostr "*" reads "2.5 *",
    // while the model's own value stands alone.
    if (ov == 0)
        return myStr.FormatFloat(QStringLiteral("0.####"), ModelOfSV(nrsv).cykl.krotnosc_kx);
    return myStr.FormatFloat(QStringLiteral("0.####"), ov) + QLatin1Char(' ') + ostr;
}

void TSVPAramsCalc::Calc(int nrsv) {
    if (!validSV(nrsv))
        return;
    TSVCyklParams& p = SVCyklParams[size_t(nrsv)];
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    // A machine out of use gets neutral ones and returns before its model or task is looked at.
    if (!sv.use) {
        p.czas_cyklu.store(1, kRelaxed);
        p.czas_mp.store(1, kRelaxed);
        p.kx.store(1, kRelaxed);
        p.op.store(1, kRelaxed);
        p.ccyklum.store(1, kRelaxed);
        p.simple_info = QStringLiteral("not use");
        return;
    }
    const TCFGModel& m = ModelOfSV(nrsv);
    const TMesTaskRec& task = SVDataCrr[size_t(nrsv)].Task;
    const bool taskActive = task.id != 0;

    // The cycle time both model kinds share: ccyklum comes from the value before a zero
    // becomes 1, so a zero cycle grants one second per pulse.
    auto setCycle = [&](float value) {
        // A value of 30 stores 31 here and a cycle time of 30; a value of 0 stores 1 in both,
        // which keeps the later division by the cycle time defined.
        p.ccyklum.store(plat::Round32(double(value) + 1), kRelaxed);
        p.czas_cyklu.store(value == 0 ? 1.0f : value, kRelaxed);
    };

    if (m.tryb == 0) {
        const Tcfg_m_time_mp& tm = m.Time_mp;
        // Mode 1 takes the configured time with its override; any other mode follows the task's
        // occ, or 1 when no task is active.
        if (tm.time_mode == 1)
            setCycle(GetTT(nrsv));
        else
            setCycle(taskActive ? task.occ : 1.0f);

        int32_t mp = 1;
        switch (tm.mp_mode) {
        case 0:
            mp = tm.mp_time;
            break;
        case 1: {
            // With mp_krotnosc 1.5 and occ 20 the product is 30 and the result 31; a product that
            // rounds to 0 is raised to 1 first, so the result is 2.
            int32_t v = plat::Round32(double(tm.mp_krotnosc) * double(task.occ));
            if (v == 0)
                v = 1;
            // The rounded product may already sit at the int32 limit, where a plain addition would
            // overflow.
            mp = saturatingAdd(v, 1);
            break;
        }
        default:
            mp = 1;
            break;
        }
        p.czas_mp.store(mp, kRelaxed);

        const Tcfg_m_Cykl& ck = m.cykl;
        if (ck.krotnosc_op_disable) {
            p.kx.store(1, kRelaxed);
            p.op.store(1, kRelaxed);
        } else {
            float kx = 1;
            switch (ck.krotnosc_mode) {
            case 1:
                kx = GetKx(nrsv);
                break;
            case 2:
                kx = task.krotnosc;
                break;
            case 3:
                // Both factors are multiplied as doubles and narrowed once at the end: 2 from the
                // configuration and 1.5 from the task give 3.
                kx = MES_ToSingle(double(GetKx(nrsv)) * double(task.krotnosc));
                break;
            default:
                kx = 1;
                break;
            }
            // A multiplier left at zero counts as 1; otherwise the hourly figure below would come
            // out as 0.
            if (kx == 0)
                kx = 1;
            p.kx.store(kx, kRelaxed);

            int32_t op = 1;
            switch (ck.operacja_mode) {
            case 1:
                op = ck.operacja_cop;
                break;
            case 2:
                op = task.operacje;
                break;
            default:
                op = 1;
                break;
            }
            if (op == 0)
                op = 1;
            p.op.store(op, kRelaxed);

            // Pieces per hour from the cycle time; the divisor is never 0 here, a tiny or huge
            // value only saturates.
            const double cc = double(p.czas_cyklu.load(kRelaxed));
            // A 30 second cycle with kx 2 gives 3600 / 30 * 2 = 240 pieces per hour; without an
            // active task the figure is 0.
            auto fromCycle = [&]() -> int32_t {
                return taskActive ? plat::Round32(3600.0 / cc * double(kx)) : 0;
            };
            // Method 1 uses the fixed px even with no task, and method 3 adds it to the computed
            // figure: 240 and a px of 10 give 250, or just 10 without a task.
            switch (tm.podstawa_wydajnosci_metoda) {
            case 0:
                p.podstawa_wydajnosc.store(fromCycle(), kRelaxed);
                break;
            case 1:
                p.podstawa_wydajnosc.store(tm.podstawa_wydajnosci_px, kRelaxed);
                break;
            case 3:
                p.podstawa_wydajnosc.store(saturatingAdd(fromCycle(), tm.podstawa_wydajnosci_px),
                                           kRelaxed);
                break;
            default: // 2: kept as an earlier calculation left it
                break;
            }
        }

        // The norms do not depend on the multiplier settings, so they are stored whichever branch
        // ran above. With mode 3 and an opt_p of 15 the result is 900 seconds.
        p.czas_np.store(normSeconds(m.oee.modep, m.oee.tpz, task.opt_p), kRelaxed);
        p.czas_nu.store(normSeconds(m.oee.modeu, m.oee.tpu, task.opt_u), kRelaxed);
    } else if (m.tryb == 1) {
        // This kind never consults the task: unless time_mode is 1 the cycle is 1, and a
        // configured time of zero also ends as 1 through setCycle.
        setCycle(m.Time_mp.time_mode == 1 ? GetTT(nrsv) : 1.0f);
        p.czas_mp.store(m.Time_mp.mp_mode == 0 ? GetMP(nrsv) : 1, kRelaxed);
        p.kx.store(1, kRelaxed);
        p.op.store(1, kRelaxed);
        // Clears any hourly figure left from a time when the machine had a tryb 0 model.
        p.podstawa_wydajnosc.store(0, kRelaxed);
    }

    // Built last because it reads back the stored values, so it also shows those this run did not
    // change. A 30 second cycle begins the text with "cc:30[31]".
    p.simple_info = QStringLiteral("cc:") +
                    myStr.FormatFloat(QStringLiteral("0.##"), double(p.czas_cyklu.load(kRelaxed))) +
                    QLatin1Char('[') + QString::number(p.ccyklum.load(kRelaxed)) +
                    QLatin1Char(']') + QStringLiteral("   mp:") +
                    QString::number(p.czas_mp.load(kRelaxed)) + QStringLiteral("   k:") +
                    myStr.FormatFloat(QStringLiteral("0.####"), double(p.kx.load(kRelaxed))) +
                    QStringLiteral(" op:") + QString::number(p.op.load(kRelaxed)) +
                    QStringLiteral("   pw:") +
                    QString::number(p.podstawa_wydajnosc.load(kRelaxed)) +
                    QStringLiteral("  tpz:") + QString::number(p.czas_np.load(kRelaxed)) +
                    QStringLiteral("  tpu:") + QString::number(p.czas_nu.load(kRelaxed));
}
