/*
 * Decides how much of each cycle pulse counts: the bare pulse, an operation or finished pieces.
 * InputUp fills one TS_CycleCounts record, and each path for a valid machine hands it to
 * S_Counts.AddCycle exactly once, so what a pulse gathered is booked together. Product assistants
 * enter at procuctInc, past the operation counting. productInc books the pieces, moves the task's
 * end stage and feeds the autostart rule.
 */
#include "uS_Engine_Tool_counters.h"

#include "platform/clock.h"
#include "tsvparamscalc.h"
#include "uMES_BASE.h"
#include "uS_Counts.h"
#include "uS_Engine.h"
#include "uS_TOOL.h"

#include <cmath>

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
bool machine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}
} // namespace

void TS_Engine_Tool_counters::InputUp(int nrsv) {
    if (!machine(nrsv))
        return;
    const size_t n = size_t(nrsv);
    const TCFGModel& m = ModelOfSV(nrsv);
    const TSVCyklParams& p = SVCyklParams[n];
    TS_CycleCounts c;
    c.cykle_abs = 1;
    if (m.cykl.krotnosc_op_disable) {
        c.cykle = 1;
        S_Counts.AddCycle(nrsv, c);
        return;
    }
    if (m.cykl.operacja_mode != 0) {
        const int32_t ops = op_count[n].load(kRelaxed) + 1;
        c.operacje = 1;
        // With an op of 3, the first two pulses store 1 and 2 and end here; the third resets the
        // count and goes on as product. An op of 0 or 1 lets each pulse through.
        if (ops < p.op.load(kRelaxed)) {
            op_count[n].store(ops, kRelaxed);
            S_Counts.AddCycle(nrsv, c);
            return;
        }
        op_count[n].store(0, kRelaxed);
    }
    // The pulse books its cycle and operation but no pieces; these can still come in through
    // procuctInc.
    if (m.cykl.asystent_only) {
        S_Counts.AddCycle(nrsv, c);
        return;
    }
    productInc(nrsv, p.kx.load(kRelaxed), c);
}

void TS_Engine_Tool_counters::procuctInc(int nrsv, double x) {
    if (!machine(nrsv))
        return;
    TS_CycleCounts c;
    productInc(nrsv, x, c);
}

void TS_Engine_Tool_counters::productInc(int nrsv, double x, TS_CycleCounts& c) {
    const size_t n = size_t(nrsv);
    const TCFGModel& m = ModelOfSV(nrsv);
    TSVData& r = SVData[n];
    c.product_abs += x;
    // Outside status 6 the pieces go into product_abs alone and the pulse counts towards
    // autostart, unless licz_jak_nie_praca lets them count as at work.
    if (!m.cykl.licz_jak_nie_praca && SvLoad(r.NrStatus) != 6) {
        S_Counts.AddCycle(nrsv, c);
        if (testAutostart(nrsv))
            setool.status.SetAutoPraca(nrsv);
        return;
    }
    // Break 1 also keeps the pieces out of the task's product. Break 2 (TFPT 2) does not stop the
    // counting.
    if (setool.cTime.TFPT[n].load(kRelaxed) == 1) {
        S_Counts.AddCycle(nrsv, c);
        return;
    }
    const TCountsTask t = CountsTaskOf(nrsv);
    c.cykle += 1;
    TS_Counts::CycleProduct(nrsv, x, t, c);
    S_Counts.AddCycle(nrsv, c);
    S_Counts.DecMarket(nrsv, SatCast<int32_t>(std::nearbyint(x)));
    const TSVCyklParams& p = SVCyklParams[n];
    // Gives the working flag ccyklum + czas_mp seconds from the last counted product; the ctime
    // tool's second tick runs them down.
    setool.cTime.pwork_count[n].store(p.ccyklum.load(kRelaxed) + p.czas_mp.load(kRelaxed),
                                      kRelaxed);
    if (m.tryb != 0 || !m.task.zamowienie)
        return;
    if (t.id == 0)
        return;
    const int pct = m.evp.task_procent_p != 0 ? m.evp.task_procent_p : kDefaultTargetPercent;
    // With a target of 2000 and the default of 95 percent, the near stage begins at 1900 pieces.
    const double threshold = double(t.target) / 100.0 * pct;
    const double product = SvLoad(r.ct[2].dt_d[0]);
    int stage = SvLoad(r.flag_end_task);
    if (stage == 0 && product >= threshold) {
        stage = 1;
        SvStore(r.flag_end_task, 1);
        KolejkaEV.Add(nrsv, kEvTargetNear, 0);
    }
    // Not an else branch: a pulse that crosses both limits at once raises both events, in order.
    // Stage 2 passes neither test, so the events do not repeat.
    if (stage == 1 && product >= t.target) {
        SvStore(r.flag_end_task, 2);
        KolejkaEV.Add(nrsv, kEvTargetReached, 0);
        std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
        SvStore(r.svDT.tevzlecenie_end, plat::Clock().Now());
    }
}

bool TS_Engine_Tool_counters::testAutostart(int nrsv) {
    if (!machine(nrsv))
        return false;
    const TCFGModel& m = ModelOfSV(nrsv);
    if ((m.status.tryb != 1 && m.status.tryb != 2) ||
        (m.status.autostart_mode != 1 && m.status.autostart_mode != 2))
        return false;
    // The machine's own limit goes before the model's, and 0 means it has none. With a limit of 3,
    // the third call returns true and the count starts again at 0.
    const int32_t own = cfg_sv[size_t(nrsv)].modelov.azc;
    const int32_t limit = own != 0 ? own : m.status.autostart_cycle;
    if (limit <= 0)
        return false;
    std::atomic<int32_t>& c = autostart_count[size_t(nrsv)];
    const int32_t v = c.load(kRelaxed) + 1;
    if (v >= limit) {
        c.store(0, kRelaxed);
        return true;
    }
    c.store(v, kRelaxed);
    return false;
}

void TS_Engine_Tool_counters::ResetAutostart(int mode) {
    for (int n = 0; n <= kMaxSlots; ++n) {
        if (ModelOfSV(n).status.autostart_mode == mode)
            autostart_count[size_t(n)].store(0, kRelaxed);
    }
}

void TS_Engine_Tool_counters::Clear() {
    for (size_t n = 0; n <= kMaxSlots; ++n) {
        op_count[n].store(0, kRelaxed);
        autostart_count[size_t(n)].store(0, kRelaxed);
    }
}
