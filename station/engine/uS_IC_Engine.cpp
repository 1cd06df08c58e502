/*
 * Measures work cycles per machine from a one-second call and queues each finished cycle for the
 * database. In mode 1 a cycle ends after a countdown that a signal can cancel; in mode 0 it ends
 * when work stops, and stretches under the limit are merged into the next. Start must run first,
 * since the timing calls do nothing until ready_ is set. One mutex guards the machine records and
 * the queue, which Takt empties into a batch of writer jobs.
 */
#include "uS_IC_Engine.h"

#include "platform/clock.h"
#include "tsvdatacrr.h"
#include "uHBXL_FIB.h"
#include "uMES_Shift.h"
#include "uS_TOOL.h"

#include <algorithm>

using namespace sdbslot;

TSIC_Controller SIC;

namespace {

bool Slot(int nrsv) {
    return nrsv >= 0 && nrsv <= kMaxSlots;
}

// The flag is a plain bool shared with other code, so it is written through an atomic_ref.
void SetIcFlag(int nrsv, bool v) {
    std::atomic_ref<bool>(stacja.SFlag[size_t(nrsv)].IC_Enable).store(v, std::memory_order_relaxed);
}

} // namespace

void TSIC_Controller::init() {
    TMES_DB_BASE::init();
}

void TSIC_Controller::Start() {
    // Holds off the second tick and the database write while the records are being rebuilt.
    ready_ = false;
    {
        std::lock_guard<std::mutex> g(m_);
        for (int n = 0; n <= 510; ++n) {
            if (!cfg_sv[size_t(n)].use)
                continue;
            const TCFGModel& m = ModelOfSV(n);
            TKC_Record& r = KCR[size_t(n)];
            r.mode = m.Time_mp.ic_as_pakiet ? 1 : 0;
            // Only mode 0 replaces a limit of 0, with 30. In mode 1 a limit of 0 ends the cycle in
            // the same second its activity stops.
            r.t_limit =
                r.mode == 1 ? m.Time_mp.ic_limit : (m.Time_mp.ic_min != 0 ? m.Time_mp.ic_min : 30);
            r.use = false;
            r.enable = stacja.LocalSV_CFG[size_t(n)].use_ic;
            SetIcFlag(n, r.enable);
            r.fcykl = false;
            ResetTimers(n);
        }
        kolejka_idx = 0;
    }
    ready_ = true;
}

bool TSIC_Controller::InUse(int nrsv) const {
    return ready_.load() && nrsv >= 1 && nrsv <= 510 && KCR[size_t(nrsv)].enable;
}

void TSIC_Controller::enable_update(int nrsv) {
    if (!Slot(nrsv) || nrsv > 510)
        return;
    const bool on = stacja.LocalSV_CFG[size_t(nrsv)].use_ic;
    {
        std::lock_guard<std::mutex> g(m_);
        KCR[size_t(nrsv)].enable = on;
    }
    SetIcFlag(nrsv, on);
}

void TSIC_Controller::SetResetEn(int nrsv, bool state) {
    if (!Slot(nrsv) || nrsv > 510)
        return;
    {
        std::lock_guard<std::mutex> g(m_);
        KCR[size_t(nrsv)].enable = state;
    }
    // Unlike enable_update, which takes the setting from the configuration, this stores the new
    // state in the database too, provided the connection is ready.
    if (Ready())
        myFib.UpdateInt(IBQ, nrsv, QStringLiteral("sv_cfg"), QStringLiteral("e_ic"), state ? 1 : 0);
    SetIcFlag(nrsv, state);
}

// The caller holds m_. Clearing timer_before_cykl and timer_s also starts the count of the gap
// before the next cycle.
void TSIC_Controller::ResetTimers(int nrsv) {
    TKC_Record& r = KCR[size_t(nrsv)];
    r.timer_cykl = 0;
    r.timer_before_cykl = 0;
    r.timer_notrun = 0;
    r.timer_s.fill(0);
    r.count_short = 0;
}

void TSIC_Controller::EV_1sec(int nrsv, bool beginFlag, bool beginFlag2) {
    std::lock_guard<std::mutex> g(m_);
    if (InUse(nrsv))
        second(nrsv, beginFlag, beginFlag2, plat::Clock().Now());
}

void TSIC_Controller::EV_1secAll(int last, int32_t (*cycleState)(int nrsv)) {
    if (!ready_.load())
        return;
    last = std::min(last, 510);
    const TDateTime now = plat::Clock().Now();
    std::lock_guard<std::mutex> g(m_);
    for (int n = 1; n <= last; ++n) {
        if (!InUse(n))
            continue;
        // The callback runs with m_ held, so it must not call back into a method here that locks
        // m_. State 2, the micro-stop, counts as activity for mode 1 but not for mode 0.
        const int32_t state = cycleState(n);
        second(n, state == 1, state == 1 || state == 2, now);
    }
}

void TSIC_Controller::second(int nrsv, bool beginFlag, bool beginFlag2, TDateTime now) {
    TKC_Record& r = KCR[size_t(nrsv)];
    const uint8_t status =
        std::atomic_ref<uint8_t>(SVData[size_t(nrsv)].NrStatus).load(std::memory_order_relaxed);
    if (r.mode == 1) {
        if (beginFlag2) {
            if (!r.bf) {
                r.bf = true;
                // If a cycle is still open, renewed activity continues it and keeps its start time
                // and counters.
                if (!r.fcykl) {
                    r.cykl_start = now;
                    r.count_short = 1;
                    r.timer_cykl = 0;
                    r.fcykl = true;
                }
            }
        } else if (r.bf) {
            // The countdown loses its first second in this same pass: with a limit of 20 it stands
            // at 19 at once, and the cycle ends 19 passes later.
            r.delay_flag = true;
            r.delay_timer = r.t_limit;
            r.bf = false;
        }
        if (r.delay_flag) {
            if (r.delay_timer > 0)
                --r.delay_timer;
            if (r.delay_timer == 0) {
                EndCykl(nrsv);
                r.delay_flag = false;
            }
        }
    } else {
        // Mode 0 counts work only in status 6, so leaving that status ends the stretch even if the
        // machine keeps cycling.
        if (beginFlag && status == 6) {
            if (!r.bf) {
                r.bf = true;
                if (!r.fcykl) {
                    r.cykl_start = now;
                    r.timer_cykl = 0;
                    r.fcykl = true;
                }
            }
        } else if (r.bf) {
            EndCykl(nrsv);
            r.bf = false;
        }
    }
    // An open cycle gets every second, including the mode 1 countdown and the pause after a merged
    // short stretch. Otherwise the second belongs to the gap, which is also split by status; the
    // test keeps the index within 0..10.
    if (r.fcykl) {
        ++r.timer_cykl;
    } else {
        ++r.timer_before_cykl;
        if (status <= 10)
            ++r.timer_s[status];
    }
}

void TSIC_Controller::EV_SignalUp(int nrsv) {
    std::lock_guard<std::mutex> g(m_);
    if (!InUse(nrsv))
        return;
    TKC_Record& r = KCR[size_t(nrsv)];
    if (r.mode != 1)
        return;
    r.go_cykl = true;
    ++r.count_short;
    // A signal during the countdown keeps the cycle open; a new countdown begins when activity
    // next stops.
    r.delay_flag = false;
    r.delay_timer = 0;
}

void TSIC_Controller::EndCykl(int nrsv) {
    TKC_Record& r = KCR[size_t(nrsv)];
    // With a limit of 30, a count of 29 is merged and 30 closes the cycle. fcykl stays set on this
    // path. The caller holds m_.
    if (r.mode == 0 && r.timer_cykl < r.t_limit) {
        // Too short: merged into the next stretch of work, which keeps this one's start.
        r.flimit = true;
        r.timer_cykl = 0;
        ++r.count_short;
        return;
    }
    r.cykl_stop = plat::Clock().Now();
    // With a full queue the record is not stored, but the machine still starts afresh below.
    if (kolejka_idx < kQueue) {
        ++kolejka_idx;
        {
            // This read lock is taken while m_ is held; taking the two in the opposite order
            // elsewhere could deadlock.
            TSVDataCrrReadLock lock;
            r.id_o = SVDataCrr[size_t(nrsv)].UUser[0].id;
        }
        KOLEJKA[size_t(kolejka_idx)] = r;
        KOLEJKA[size_t(kolejka_idx)].nrsv = nrsv;
    }
    r.fcykl = false;
    ResetTimers(nrsv);
}

void TSIC_Controller::Takt() {
    if (ready_.load())
        ToSQL();
}

int TSIC_Controller::ToSQL() {
    std::vector<TKC_Record> taken;
    {
        std::lock_guard<std::mutex> g(m_);
        // Entries occupy 1..kolejka_idx, so the loop ends at 0 and takes the newest first. Each
        // record carries its own start and stop times.
        for (; kolejka_idx > 0; --kolejka_idx)
            taken.push_back(KOLEJKA[size_t(kolejka_idx)]);
    }
    if (taken.empty())
        return 0;
    // One shift, the one in force at this write, goes to the whole batch.
    const int32_t shift = mes_shift.is_shift();
    std::vector<TSDBJob> jobs;
    jobs.reserve(taken.size());
    for (const TKC_Record& r : taken) {
        TSDBJob j;
        j.data.kind = int32_t(TSDBJobKind::SvIc);
        int32_t* i = j.data.i;
        i[kIcSv] = r.nrsv;
        i[kIcMode] = r.mode;
        i[kIcShift] = shift;
        i[kIcTc] = int32_t(r.timer_cykl);
        i[kIcTbc] = int32_t(r.timer_before_cykl);
        // The gap seconds of statuses 0..10 fill eleven consecutive fields from kIcS0.
        for (int k = 0; k < 11; ++k)
            i[kIcS0 + k] = int32_t(r.timer_s[size_t(k)]);
        i[kIcCs] = r.count_short;
        i[kIcOcc] = 0;
        i[kIcIdO] = r.id_o;
        j.data.t[kIcCstart] = r.cykl_start;
        j.data.t[kIcCstop] = r.cykl_stop;
        jobs.push_back(std::move(j));
    }
    // The count is taken before the vector is moved away. The batch is submitted without m_, so
    // the writer does not hold up the second tick.
    const int n = int(jobs.size());
    sdb_->Writer().SubmitBatch(std::move(jobs));
    return n;
}

int TSIC_Controller::Queued() const {
    std::lock_guard<std::mutex> g(m_);
    return kolejka_idx;
}

TKC_Record TSIC_Controller::Record(int nrsv) const {
    std::lock_guard<std::mutex> g(m_);
    return Slot(nrsv) ? KCR[size_t(nrsv)] : TKC_Record();
}
