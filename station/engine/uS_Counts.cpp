/*
 * Turns status seconds, cycle pulses, energy, defects and component use into additions to the
 * counters of a machine's record in SVData. A count takes one of two paths: the single increments
 * lock the machine and add at once, while a whole second or a whole pulse is first gathered in
 * TS_SecondCounts or TS_CycleCounts and then added by AddSecond or AddCycle in one hold. The
 * machine's lock is a plain std::mutex, so a caller must not already hold it when calling an
 * increment. Task data is read under its own lock, before the machine's lock is taken. Component
 * alarms are kept apart in atomic flags, which limit each alarm to one event until it is cleared.
 */
#include "uS_Counts.h"

#include "thpb_engine.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uMARKET_tool.h"
#include "uS_TOOL.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

TS_Counts S_Counts;

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int kEvMarketAlarm = 60;

// Slot 0 is refused although the tables have an entry for it. The resets and the alarm flag
// accessors do their own check and accept 0.
bool machine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// An increment of a record's field by its one writer, the thread that holds the machine's lock
// (every write does): a relaxed load and store, which readers without the lock see whole. An
// atomic read-modify-write would cost more than the rest of the second's counting.
template <class T, class V> void AddLocked(T& field, V x) {
    // The sum is made and stored in the field's own type, so a double added to a float field is
    // narrowed first.
    std::atomic_ref<T> a(field);
    a.store(static_cast<T>(a.load(kRelaxed) + static_cast<T>(x)), kRelaxed);
}

// The ranges every increment reaches: month, shift, task, total, delta and, for most, the
// hourly delta.
template <class F> void eachRange(TSVData& r, bool withBar, F&& f) {
    // Ranges 3, 4 and 5 are left out on purpose: they hold the finished shifts that PushShift
    // moves along, and an addition there would change a closed shift.
    f(r.ct[0]);
    f(r.ct[1]);
    f(r.ct[2]);
    f(r.ct[6]);
    f(r.delta);
    if (withBar)
        f(r.b24_delta);
}

// The motor-hour clock of a machine whose lock the caller holds: seconds roll into minutes.
void motorSecondLocked(TSVData& r) {
    // With 59 seconds stored, the next call writes 0 and raises the minutes by one. The minutes
    // stop at INT32_MAX instead of wrapping to a negative value.
    const int32_t s = SvLoad(r.cmms1) + 1;
    if (s >= 60) {
        SvStore(r.cmms1, 0);
        const int32_t m = SvLoad(r.cmms2);
        SvStore(r.cmms2, m < INT32_MAX ? m + 1 : m);
    } else {
        SvStore(r.cmms1, s);
    }
}

// The lines of a record's ranges that a second adds to, asked for a few machines ahead: the
// records lie 3.6 KB apart, a stride the processor does not foresee, and while the database
// writer's threads fill the shared cache each line would otherwise come from memory in turn.
constexpr int kPrefetchAhead = 3;
void prefetchSecond(const TSVData& r) {
    for (const TSVCounters* c : {&r.ct[0], &r.ct[1], &r.ct[2], &r.ct[6], &r.delta, &r.b24_delta}) {
        const char* p = reinterpret_cast<const char*>(c);
        // Three addresses per range cover the start of the block, the reason times and the part of
        // dt_i from element 9, where the motor seconds are. These are only hints, so no lock is
        // needed and the counts don't depend on them.
        __builtin_prefetch(p, 1);
        __builtin_prefetch(p + offsetof(TSVCounters, status_R_times), 1);
        __builtin_prefetch(p + offsetof(TSVCounters, dt_i) + 9 * sizeof(int32_t), 1);
    }
}

// Adds one to element k of a for every bit k of bits.
template <class T, size_t N> void addBits(T (&a)[N], uint32_t bits) {
    // Each round clears the lowest set bit, so the loop runs once per set bit: for binary 1010 it
    // adds to element 1, then to element 3. Nothing checks the index against N, so callers must
    // set only bits that exist in the array.
    for (; bits != 0; bits &= bits - 1)
        AddLocked(a[size_t(std::countr_zero(bits))], 1);
}

} // namespace

TCountsTask CountsTaskOf(int nrsv) {
    TCountsTask t;
    if (!machine(nrsv))
        return t;
    // The shared lock covers the whole copy, so the fields belong to one and the same task. A
    // refused slot gives id 0, which the callers treat as no task.
    TSVDataCrrReadLock lock;
    const TMesTaskRec& task = SVDataCrr[size_t(nrsv)].Task;
    t.id = task.id;
    t.target = task.target;
    t.opt_kr = task.opt_kr;
    t.pakiet = task.pakiet;
    t.gramatura = task.gramatura;
    return t;
}

namespace {

// The reference product of x pieces: the task's optimal multiplicity where the model counts
// by it.
double productRef(int nrsv, double x, const TCountsTask* task) {
    const TCFGModel& m = ModelOfSV(nrsv);
    // When all three settings match and the task has a multiplicity, the result no longer depends
    // on x: 3 pieces under opt_kr 4 give 4. In the other cases the reference equals the real
    // count.
    if (m.tryb == 0 && m.task.use_mode == 0 && m.task.p_optkrotnosc) {
        const TCountsTask t = task ? *task : CountsTaskOf(nrsv);
        if (t.id != 0 && t.opt_kr != 0)
            return t.opt_kr;
    }
    return x;
}

// A cycle's packs and material under the task; 0 without a task or a pack size or weight.
float packsOf(int nrsv, const TCountsTask& t) {
    if (t.id == 0 || t.pakiet == 0)
        return 0;
    // The amount comes from the machine's kx and not from the pieces counted: kx 4 with a pack
    // size of 20 gives 0.2 of a pack. The zero check above keeps the division valid.
    return SVCyklParams[size_t(nrsv)].kx.load(kRelaxed) / t.pakiet;
}

double gramsOf(int nrsv, const TCountsTask& t) {
    if (t.id == 0 || t.gramatura == 0)
        return 0;
    return double(t.gramatura) * SVCyklParams[size_t(nrsv)].kx.load(kRelaxed);
}

} // namespace

void TS_Counts::InsGroupST(int nrsv, int k, int32_t x, bool withBar) {
    // The limit is taken from the array itself, so it follows a change of the counter layout. An
    // index outside it is dropped silently, as is a bad slot.
    if (!machine(nrsv) || k < 0 || k >= int(std::size(TSVCounters{}.status_times)))
        return;
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    eachRange(SVData[size_t(nrsv)], withBar,
              [&](TSVCounters& c) { AddLocked(c.status_times[k], x); });
}

void TS_Counts::IncGroupDTI(int nrsv, int k, int32_t x, bool withBar) {
    if (!machine(nrsv) || k < 0 || k >= int(std::size(TSVCounters{}.dt_i)))
        return;
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    eachRange(SVData[size_t(nrsv)], withBar, [&](TSVCounters& c) { AddLocked(c.dt_i[k], x); });
}

void TS_Counts::IncGroupDTD(int nrsv, int k, double x, bool withBar) {
    if (!machine(nrsv) || k < 0 || k >= int(std::size(TSVCounters{}.dt_d)))
        return;
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    eachRange(SVData[size_t(nrsv)], withBar, [&](TSVCounters& c) { AddLocked(c.dt_d[k], x); });
}

void TS_Counts::IncGroupDTS(int nrsv, int k, float x, bool withBar) {
    if (!machine(nrsv) || k < 0 || k >= int(std::size(TSVCounters{}.dt_s)))
        return;
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    eachRange(SVData[size_t(nrsv)], withBar, [&](TSVCounters& c) { AddLocked(c.dt_s[k], x); });
}

// Works out the classes of one second, but also raises the lasting changeover or setup count, so
// it must be called once per machine and second. Status 6 and above gives no class bit here. The
// lasting count moves only in mode tryb 0 with a task present.
uint16_t TS_Counts::StatusSecond(int nrsv) {
    if (!machine(nrsv))
        return 0;
    TSVData& r = SVData[size_t(nrsv)];
    const int s = SvLoad(r.NrStatus);
    uint16_t classes = s <= 5 ? uint16_t(1u << s) : 0;
    const TCFGModel& m = ModelOfSV(nrsv);
    if (m.tryb != 0 || (s != 2 && s != 3))
        return classes;
    // The task lock is taken and released here, before the machine's lock, so the two are not
    // nested.
    if (CountsTaskOf(nrsv).id == 0)
        return classes;
    const TSVCyklParams& p = SVCyklParams[size_t(nrsv)];
    bool over = false;
    {
        std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
        if (s == 2) {
            const int32_t v = SvLoad(r.lp_przezbrajanie);
            SvStore(r.lp_przezbrajanie, v < INT32_MAX ? v + 1 : v);
            // The limit itself still counts as in time: with czas_np 600 the 600th second is not
            // over and the 601st is. Setup below follows the same rule with its own mode and
            // limit.
            over = m.oee.modep >= 2 && v + 1 > p.czas_np.load(kRelaxed);
        } else {
            const int32_t v = SvLoad(r.lp_ustawianie);
            SvStore(r.lp_ustawianie, v < INT32_MAX ? v + 1 : v);
            over = m.oee.modeu >= 2 && v + 1 > p.czas_nu.load(kRelaxed);
        }
    }
    // The over-time class is added to the status bit and does not replace it: an overlong
    // changeover second gives bits 2 and 11, which is 4 + 2048 = 2052.
    if (over)
        classes |= uint16_t(1u << (s == 2 ? kOverChangeover : kOverSetup));
    return classes;
}

int TS_Counts::StatusRSecond(int nrsv) const {
    if (!machine(nrsv) || !ModelOfSV(nrsv).status.useSR)
        return -1;
    const int slot = SvLoad(SVData[size_t(nrsv)].NrStatusR);
    // A slot at or past kSRSlots becomes -1, and callers take a negative answer as nothing to
    // count. This keeps the later index into status_R_times in bounds.
    return slot < kSRSlots ? slot : -1;
}

void TS_Counts::IncStatus(int nrsv) {
    // StatusSecond has released the machine's lock by the time it returns, which matters because
    // InsGroupST takes it again for each class found.
    const uint16_t classes = StatusSecond(nrsv);
    for (int k = 0; k <= kOverSetup; ++k) {
        if (classes & (1u << k))
            InsGroupST(nrsv, k, 1);
    }
}

void TS_Counts::IncStatus_R(int nrsv) {
    const int slot = StatusRSecond(nrsv);
    if (slot < 0)
        return;
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    eachRange(SVData[size_t(nrsv)], true,
              [&](TSVCounters& c) { AddLocked(c.status_R_times[slot], 1); });
}

void TS_Counts::IncPTTime(int nrsv, int k) {
    if (k == kBreak1 || k == kBreak2)
        InsGroupST(nrsv, k, 1);
}

void TS_Counts::IncMotogodziny(int nrsv) {
    if (!machine(nrsv))
        return;
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    TSVData& r = SVData[size_t(nrsv)];
    // The counter ranges and the minute clock move in the same hold. The addition is written out
    // here because IncGroupDTI would try to take the lock a second time.
    eachRange(r, true, [&](TSVCounters& c) { AddLocked(c.dt_i[9], 1); });
    motorSecondLocked(r);
}

void TS_Counts::IncAndonTime(int nrsv) {
    if (!machine(nrsv))
        return;
    const int s = SvLoad(SVData[size_t(nrsv)].Andon_status);
    // Andon status 1 to 5 maps to dt_i[4] to dt_i[8], so status 2 adds its second to dt_i[5]. The
    // hourly delta is left out.
    if (s >= 1 && s <= 5)
        IncGroupDTI(nrsv, 3 + s, 1, false);
}

void TS_Counts::IncAndon(int nrsv, int kind) {
    if (!machine(nrsv) || kind < 0 || kind > 4)
        return;
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    eachRange(SVData[size_t(nrsv)], false, [&](TSVCounters& c) { AddLocked(c.dt_w[kind], 1); });
}

void TS_Counts::IncProduct(int nrsv, double x, const TCountsTask* task) {
    if (!machine(nrsv))
        return;
    TS_CycleCounts c;
    // Setting counted makes AddCycle add both product fields and notify the hourly board, even for
    // x equal to 0.
    c.counted = true;
    c.product = x;
    c.product_ref = productRef(nrsv, x, task);
    AddCycle(nrsv, c);
}

void TS_Counts::CycleProduct(int nrsv, double x, const TCountsTask& task, TS_CycleCounts& c) {
    if (!machine(nrsv))
        return;
    // Only adds into c, so it can be called several times for one pulse; nothing reaches the
    // machine until AddCycle. The pieces follow x, but packs and material follow the machine's kx,
    // so every call adds a full kx share of them.
    c.counted = true;
    c.product += x;
    c.product_ref += productRef(nrsv, x, &task);
    c.pakiet += packsOf(nrsv, task);
    c.gramatura += gramsOf(nrsv, task);
}

void TS_Counts::AddCycle(int nrsv, const TS_CycleCounts& c) {
    if (!machine(nrsv))
        return;
    {
        std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
        TSVData& r = SVData[size_t(nrsv)];
        eachRange(r, true, [&](TSVCounters& k) {
            // Zero amounts are skipped to spare needless writes. The product pair depends on
            // counted instead, so values put in product or product_ref without that flag are
            // ignored.
            if (c.cykle_abs != 0)
                AddLocked(k.dt_i[0], c.cykle_abs);
            if (c.operacje != 0)
                AddLocked(k.dt_i[1], c.operacje);
            if (c.cykle != 0)
                AddLocked(k.dt_i[2], c.cykle);
            if (c.product_abs != 0)
                AddLocked(k.dt_d[1], c.product_abs);
            if (c.counted) {
                AddLocked(k.dt_d[0], c.product);
                AddLocked(k.dt_d[4], c.product_ref);
            }
        });
        // Material and packs need a second pass over the ranges because they stay out of the
        // hourly delta. It runs in the same hold, so a reader using the lock never sees half a
        // pulse.
        if (c.gramatura != 0 || c.pakiet != 0)
            eachRange(r, false, [&](TSVCounters& k) {
                if (c.gramatura != 0)
                    AddLocked(k.dt_d[3], c.gramatura);
                if (c.pakiet != 0)
                    AddLocked(k.dt_s[2], c.pakiet);
            });
    }
    // Called after the block has released the machine's lock, so the board's own work does not
    // lengthen the hold.
    if (c.counted)
        HPBengine.AddProduct(nrsv, float(c.product));
}

void TS_Counts::PrefetchCycle(int nrsv) {
    if (!machine(nrsv))
        return;
    const TSVData& r = SVData[size_t(nrsv)];
    for (const TSVCounters* c : {&r.ct[0], &r.ct[1], &r.ct[2], &r.ct[6], &r.delta, &r.b24_delta}) {
        const char* p = reinterpret_cast<const char*>(c);
        __builtin_prefetch(p + offsetof(TSVCounters, dt_i), 1);
        __builtin_prefetch(p + offsetof(TSVCounters, dt_d), 1);
        // The address of dt_d[4], the reference product, is asked for separately because it lies
        // 32 bytes on and may fall in the next cache line.
        __builtin_prefetch(p + offsetof(TSVCounters, dt_d) + 4 * sizeof(double), 1);
    }
    __builtin_prefetch(&r.svDT, 1);
    __builtin_prefetch(&SVData_Lock(nrsv), 1);
    __builtin_prefetch(&SVDataCrr[size_t(nrsv)].Task, 0);
    __builtin_prefetch(&market_crr[size_t(nrsv)].use, 0);
    HPBengine.PrefetchProduct(nrsv);
}

void TS_Counts::IncBraki(int nrsv, float x) {
    IncGroupDTS(nrsv, 0, x, true);
    // IncGroupDTS checks the slot for itself, but the board call needs its own check.
    if (machine(nrsv))
        HPBengine.AddBraki(nrsv, x);
}

void TS_Counts::InckWh(int nrsv, double x, bool work) {
    if (!machine(nrsv))
        return;
    // The energy goes into the total dt_d[2] and, where the status has a class, also into one
    // element of dt_s. For example 0.5 in status 3 adds 0.5 to dt_d[2] and to dt_s[6]. With cls at
    // -1, as in status 6 without work, only the total grows.
    int cls = -1;
    switch (SvLoad(SVData[size_t(nrsv)].NrStatus)) {
    case 0:
    case 1:
        cls = 4;
        break;
    case 2:
    case 3:
        cls = 6;
        break;
    case 4:
        cls = 5;
        break;
    case 5:
        cls = 7;
        break;
    case 6:
        cls = work ? 3 : -1;
        break;
    default:
        break;
    }
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    eachRange(SVData[size_t(nrsv)], false, [&](TSVCounters& c) {
        AddLocked(c.dt_d[2], x);
        if (cls >= 0)
            AddLocked(c.dt_s[cls], float(x));
    });
}

void TS_Counts::IncGramatura(int nrsv, const TCountsTask* task) {
    if (!machine(nrsv))
        return;
    const double g = gramsOf(nrsv, task ? *task : CountsTaskOf(nrsv));
    // Without a task, a weight or a kx the amount is 0, and the machine's lock is not taken at
    // all.
    if (g != 0)
        IncGroupDTD(nrsv, 3, g, false);
}

void TS_Counts::IncPakiet(int nrsv, const TCountsTask* task) {
    if (!machine(nrsv))
        return;
    const float p = packsOf(nrsv, task ? *task : CountsTaskOf(nrsv));
    if (p != 0)
        IncGroupDTS(nrsv, 2, p, false);
}

void TS_Counts::DecMarket(int nrsv, int32_t x) {
    if (!machine(nrsv))
        return;
    const size_t n = size_t(nrsv);
    const TMarketCrr& mk = market_crr[n];
    if (!mk.use.load(kRelaxed))
        return;
    TSVData& r = SVData[n];
    // Component numbers run from 1 in the configuration and in the event, while the stock and flag
    // arrays start at 0, hence the i - 1 below.
    for (int i = 1; i <= kMarketComponents; ++i) {
        const Tmarket_rec& k = mk.k[size_t(i)];
        if (!k.use.load(kRelaxed))
            continue;
        const int32_t onCycle = k.onCycle.load(kRelaxed);
        // A component's own use per cycle takes precedence; x serves only where none is set.
        const int32_t d = onCycle != 0 ? onCycle : x;
        int32_t left = 0;
        {
            std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
            int32_t& m = r.markets[size_t(i - 1)];
            left = SvLoad(m);
            // With 10 in stock and 3 per call the stock goes 10, 7, 4 and then 0, since the
            // remaining 1 does not exceed one deduction. A stock of 3 or less drops straight to 0
            // and does not turn negative.
            if (d < left)
                left -= d;
            // A remainder not larger than one deduction counts as used up.
            if (d >= left)
                left = 0;
            SvStore(m, left);
        }
        // The alarm is raised strictly below the limit: with a limit of 5, a stock of 5 is quiet
        // and 4 reports. The exchange returns the old flag, so further deductions add no second
        // event until the flag is cleared.
        const int32_t alarm = k.alarm.load(kRelaxed);
        std::atomic<bool>& fp = market_fp[n][size_t(i - 1)];
        // The event's text is made where the queue writes it: this runs on the acquisition
        // thread, which allocates nothing.
        if (left < alarm && !fp.exchange(true, kRelaxed))
            KolejkaEV.AddEx(nrsv, kEvMarketAlarm, i, 0, QString());
        // The machine's summary flag is rebuilt from all its component flags, so it also picks up
        // flags cleared since the last deduction.
        bool any = false;
        for (const std::atomic<bool>& f : market_fp[n])
            any = any || f.load(kRelaxed);
        SvStore(stacja.SFlag[n].market, any);
    }
}

QString TS_Counts::MarketAlarmText(int nrsv, int i) {
    if (!machine(nrsv) || i < 1 || i > kMarketComponents)
        return QString();
    // Here i is the 1-based component number that DecMarket put in the event. Name and limit are
    // read when the text is made, so they show the configuration of that moment.
    const Tmarket_rec& k = market_crr[size_t(nrsv)].k[size_t(i)];
    return k.name.Get() + QStringLiteral("  < ") + QString::number(k.alarm.load(kRelaxed));
}

void TS_Counts::ResetCounts(int nrsv, int range) {
    if (nrsv < 0 || nrsv > kMaxSlots || range < 0 || range > 6)
        return;
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    TSVData& r = SVData[size_t(nrsv)];
    SvClearCounters(r.ct[size_t(range)]);
    // The lasting changeover and setup counts belong to the task, so they restart with its range,
    // in the same hold. Otherwise a new task would inherit the old one's time and reach its limit
    // early.
    if (range == 2) {
        SvStore(r.lp_przezbrajanie, 0);
        SvStore(r.lp_ustawianie, 0);
    }
}

void TS_Counts::ResetDelta(int nrsv) {
    SVData_TakeRange(nrsv, kRangeDelta);
}

void TS_Counts::ResetDeltaBar(int nrsv) {
    SVData_TakeRange(nrsv, kRangeB24);
}

void TS_Counts::PushShift(int nrsv) {
    if (nrsv < 0 || nrsv > kMaxSlots)
        return;
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    TSVData& r = SVData[size_t(nrsv)];
    // The oldest range must be written first. With A, B and C in ranges 1, 3 and 4, the result is
    // A, B and C in 3, 4 and 5; the reverse order would spread A over all three. Range 1 keeps its
    // values, and clearing it is a separate ResetCounts call.
    SvStoreCounters(r.ct[5], r.ct[4]);
    SvStoreCounters(r.ct[4], r.ct[3]);
    SvStoreCounters(r.ct[3], r.ct[1]);
}

void TS_Counts::AddSecond(TS_SecondCounts& sec) {
    const int last = std::min(sec.last_, kMaxSlots);
    for (int n = 1; n <= last; ++n) {
        if (n + kPrefetchAhead <= last)
            prefetchSecond(SVData[size_t(n + kPrefetchAhead)]);
        TS_SecondCounts::TAdds& a = sec.adds_[size_t(n)];
        // A machine with nothing gathered is passed over without taking its lock. The reason slot
        // is tested by sign because 0 is a valid slot.
        if (a.st == 0 && a.dti == 0 && a.dti_nb == 0 && a.sr < 0 && a.motor == 0 && a.no_power == 0)
            continue;
        const TS_SecondCounts::TAdds add = a;
        // The entry is emptied as soon as it is copied, so the same second cannot be added twice.
        a = TS_SecondCounts::TAdds();
        std::lock_guard<std::mutex> g(SVData_Lock(n));
        TSVData& r = SVData[size_t(n)];
        const auto both = [&](TSVCounters& c) {
            addBits(c.status_times, add.st);
            addBits(c.dt_i, add.dti);
            if (add.sr >= 0)
                AddLocked(c.status_R_times[size_t(add.sr)], 1);
            if (add.motor != 0)
                AddLocked(c.dt_i[9], add.motor);
        };
        // Five ranges get everything, including andon and no-power time. The hourly delta then
        // gets only the common part, which is why it is handled apart.
        eachRange(r, false, [&](TSVCounters& c) {
            both(c);
            addBits(c.dt_i, add.dti_nb);
            if (add.no_power != 0)
                AddLocked(c.dt_i[10], add.no_power);
        });
        both(r.b24_delta);
        // The clock advances one second at a time, so that a roll into the next minute is caught
        // even when several motor seconds were gathered.
        for (int i = 0; i < add.motor; ++i)
            motorSecondLocked(r);
    }
    // Every entry up to the highest used one is now empty, so Empty() is true again and the next
    // pass scans only as far as new calls reach.
    sec.last_ = 0;
}

bool TS_Counts::MarketFP(int nrsv, int i) const {
    // The index is 0-based here and in ClearMarketFP, one less than the component number in the
    // event.
    if (nrsv < 0 || nrsv > kMaxSlots || i < 0 || i > 9)
        return false;
    return market_fp[size_t(nrsv)][size_t(i)].load(kRelaxed);
}

void TS_Counts::ClearMarketFP(int nrsv, int i) {
    if (nrsv < 0 || nrsv > kMaxSlots || i < 0 || i > 9)
        return;
    // Once cleared, the flag lets the next deduction that leaves the stock below its limit report
    // again.
    market_fp[size_t(nrsv)][size_t(i)].store(false, kRelaxed);
}

void TS_Counts::Clear() {
    for (auto& m : market_fp)
        for (auto& f : m)
            f.store(false, kRelaxed);
}

// ---------------------------------------------------------------------------------------------
// TS_SecondCounts

TS_SecondCounts::TAdds* TS_SecondCounts::at(int nrsv) {
    if (!machine(nrsv))
        return nullptr;
    // AddSecond scans only up to last_, so each write to an entry must get its pointer here, or
    // the addition could be missed.
    last_ = std::max(last_, nrsv);
    return &adds_[size_t(nrsv)];
}

void TS_SecondCounts::status(int nrsv, int k) {
    // Setting a bit twice changes nothing, so a class counts at most one second per gathering,
    // however often it is called.
    if (TAdds* a = at(nrsv))
        a->st = uint16_t(a->st | (1u << k));
}

void TS_SecondCounts::IncStatus(int nrsv) {
    // Only the class bits wait for AddSecond. The lasting changeover or setup count is raised at
    // once, inside this call.
    const uint16_t classes = S_Counts.StatusSecond(nrsv);
    if (classes == 0)
        return;
    if (TAdds* a = at(nrsv))
        a->st = uint16_t(a->st | classes);
}

void TS_SecondCounts::IncStatus_R(int nrsv) {
    const int slot = S_Counts.StatusRSecond(nrsv);
    if (slot < 0)
        return;
    if (TAdds* a = at(nrsv))
        a->sr = int8_t(slot);
}

void TS_SecondCounts::IncWorkTime(int nrsv) {
    status(nrsv, TS_Counts::kWork);
}

void TS_SecondCounts::IncMpTime(int nrsv) {
    status(nrsv, TS_Counts::kMicroStop);
}

void TS_SecondCounts::IncNoneTime(int nrsv) {
    status(nrsv, TS_Counts::kNone);
}

void TS_SecondCounts::IncPTTime(int nrsv, int k) {
    if (k == TS_Counts::kBreak1 || k == TS_Counts::kBreak2)
        status(nrsv, k);
}

void TS_SecondCounts::IncT_activ_user_ur(int nrsv) {
    if (TAdds* a = at(nrsv))
        a->dti = uint16_t(a->dti | (1u << 11));
}

void TS_SecondCounts::IncT_activ_user_setup(int nrsv) {
    if (TAdds* a = at(nrsv))
        a->dti = uint16_t(a->dti | (1u << 12));
}

void TS_SecondCounts::IncMotogodziny(int nrsv) {
    // Unlike the class bits this is a count, so repeated calls add up. It stops at 255 because a
    // wrap to 0 would lose the gathered seconds.
    if (TAdds* a = at(nrsv); a && a->motor < UINT8_MAX)
        ++a->motor;
}

void TS_SecondCounts::IncAndonTime(int nrsv) {
    if (!machine(nrsv))
        return;
    const int s = SvLoad(SVData[size_t(nrsv)].Andon_status);
    if (s < 1 || s > 5)
        return;
    // The bit goes into dti_nb and not dti, which keeps andon time out of the hourly delta, as in
    // the direct increment.
    if (TAdds* a = at(nrsv))
        a->dti_nb = uint16_t(a->dti_nb | (1u << (3 + s)));
}

void TS_SecondCounts::IncNoPowerTime(int nrsv) {
    if (TAdds* a = at(nrsv); a && a->no_power < UINT8_MAX)
        ++a->no_power;
}
