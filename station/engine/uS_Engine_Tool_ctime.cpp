/*
 * Keeps each machine's time state, with TF for work, micro-stop or stop and TFPT for the
 * technological break, and books the passing seconds by it. Edges move TF at once through InputUp
 * and InputDown, while the second tick lets pulse work and micro-stops run out. The edges also
 * close the cycle time measurement, from which CzasCykluCalc derives the deviation flags and, on
 * basis 4, the efficiency. A status change is only flagged by AfterStatusChange and takes effect
 * when TakeStatusChanges next runs.
 */
#include "uS_Engine_Tool_ctime.h"

#include "platform/clock.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uMES_BASE.h"
#include "uS_Counts.h"
#include "uS_Inputs.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"
#include "uServerTrend.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int kEvResumed = 20;

bool machine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

int maxSv() {
    return std::clamp(masterCFG.max_sv, 0, kMaxSlots);
}

// In pulse mode a rising edge starts work for a set time and the falling edge is ignored.
// Otherwise the level carries the state: work from the rising edge, a micro-stop once the signal
// falls.
bool pulseMode(const TCFGModel& m) {
    return m.Time_mp.time_mode != 0;
}

int status(int nrsv) {
    return SvLoad(SVData[size_t(nrsv)].NrStatus);
}

void setFlag(int nrsv, bool TStacjaFlag::*f, bool v) {
    SvStore(stacja.SFlag[size_t(nrsv)].*f, v);
}

bool flag(int nrsv, bool TStacjaFlag::*f) {
    return SvLoad(stacja.SFlag[size_t(nrsv)].*f);
}

void setTime(int nrsv, double TSVDT::*f, TDateTime t) {
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    SvStore(SVData[size_t(nrsv)].svDT.*f, t);
}

// The cycle time and the efficiency go into the cache image, which the main thread copies under
// the machine's lock.
void setField(int nrsv, int32_t TSVData::*f, int32_t v) {
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    SvStore(SVData[size_t(nrsv)].*f, v);
}

// Ticks a trend activity timer: set while the activity is seen, one second less otherwise.
void trendTick(std::atomic<int32_t>& timer, std::atomic<bool>& bit, bool seen) {
    int32_t t = timer.load(kRelaxed);
    if (seen)
        t = TS_Engine_Tool_ctime::kTrendSeconds;
    else if (t > 0)
        --t;
    // The bit outlasts the activity: it goes off on the tick that brings the timer to 0,
    // kTrendSeconds ticks after the last one that saw it.
    timer.store(t, kRelaxed);
    bit.store(t != 0, kRelaxed);
}

// An edge counts only at work; elsewhere it only clears the deviation flag.
bool edgeAtWork(int nrsv) {
    if (!machine(nrsv))
        return false;
    if (status(nrsv) == 6)
        return true;
    setFlag(nrsv, &TStacjaFlag::d_cycle_time, false);
    return false;
}

} // namespace

void TS_Engine_Tool_ctime::InputUp(int nrsv) {
    if (!edgeAtWork(nrsv))
        return;
    const size_t n = size_t(nrsv);
    const TCFGModel& m = ModelOfSV(nrsv);
    const TSVCyklParams& p = SVCyklParams[n];
    const TDateTime now = plat::Clock().Now();
    TF[n].store(kWork, kRelaxed);
    // The second tick takes one off however soon after the edge it comes, so the extra second
    // keeps a cycle of ccyklum seconds from being cut short.
    if (pulseMode(m))
        tp_work[n].store(p.ccyklum.load(kRelaxed) + 1, kRelaxed);
    time_up[n].store(now, kRelaxed);
    // Bases below 4 gather pieces here until WyznaczWydajnosc collects them. Basis 4 stores an
    // efficiency worked out from the cycle time in the same variable, so nothing may be added to
    // it.
    if (m.Time_mp.podstawa_wydajnosci < 4)
        cpWydajnosc[n].fetch_add(p.kx.load(kRelaxed), kRelaxed);
    // czas_cyklu_on_off chooses what is measured: the time from one rising edge to the next,
    // closed here, or the length of the on signal, closed in InputDown.
    if (!m.Time_mp.czas_cyklu_on_off)
        CzasCykluCalc(nrsv, 1);
    TSVData& r = SVData[n];
    if (m.evp.wznowienie) {
        // tev must be read before it is overwritten below, as it still holds the previous stamp.
        // wznowienie_t is in minutes: a value of 5 raises the event for gaps of more than 300
        // seconds.
        const int64_t s = plat::SecondsBetween(SvLoad(r.svDT.tev), now);
        if (s > int64_t(m.evp.wznowienie_t) * 60)
            KolejkaEV.Add(nrsv, kEvResumed, SatCast<int32_t>(s));
    }
    // Taken only now, because CzasCykluCalc takes the same non-recursive mutex through setField;
    // holding it across that call would deadlock.
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    SvStore(r.svDT.tev, now);
    // Only the first edge sets the packet's start; later edges keep it until secondOf clears it at
    // a stop.
    if (SvLoad(r.svDT.tev_cpakiet) == 0)
        SvStore(r.svDT.tev_cpakiet, now);
}

void TS_Engine_Tool_ctime::InputDown(int nrsv) {
    if (!edgeAtWork(nrsv))
        return;
    const size_t n = size_t(nrsv);
    const TCFGModel& m = ModelOfSV(nrsv);
    if (pulseMode(m))
        return;
    TF[n].store(kMicroStop, kRelaxed);
    tp_mp[n].store(0, kRelaxed);
    setTime(nrsv, &TSVDT::tevoff, plat::Clock().Now());
    if (m.Time_mp.czas_cyklu_on_off)
        CzasCykluCalc(nrsv, 0);
}

void TS_Engine_Tool_ctime::AfterStatusChange(int nrsv) {
    if (!machine(nrsv))
        return;
    // The machine's flag must be set before the common one. The release there pairs with the
    // acquire in TakeStatusChanges, so a pass that sees the common flag also sees this one.
    status_changed_[size_t(nrsv)].store(true, kRelaxed);
    any_status_changed_.store(true, std::memory_order_release);
}

void TS_Engine_Tool_ctime::TakeStatusChanges() {
    // The common flag is cleared before the scan, so a change that arrives during the scan sets it
    // again and is found by the next pass at the latest.
    if (!any_status_changed_.exchange(false, std::memory_order_acquire))
        return;
    // A plain read first: exchanging all 512 flags would cost the pass a few microseconds.
    for (int n = 1; n <= kMaxSlots; ++n) {
        std::atomic<bool>& changed = status_changed_[size_t(n)];
        if (changed.load(kRelaxed) && changed.exchange(false, kRelaxed))
            afterStatus(n);
    }
}

void TS_Engine_Tool_ctime::afterStatus(int nrsv) {
    const size_t n = size_t(nrsv);
    if (status(nrsv) != 6) {
        TF[n].store(kStopped, kRelaxed);
        return;
    }
    // A signal that is already on when work begins gives no rising edge, so the cycle is started
    // here as if one had come. In pulse mode a standing level means nothing, and the next pulse is
    // awaited.
    if (!pulseMode(ModelOfSV(nrsv)) && s_inputs.SvF(nrsv))
        InputUp(nrsv);
}

void TS_Engine_Tool_ctime::Inc_cpCzasCyklu(int nrsv) {
    if (!machine(nrsv))
        return;
    const size_t n = size_t(nrsv);
    // Each call stands for a tenth of a second, the unit CzasCykluCalc divides by 10. cpCC runs
    // all the time, cpLicznikCzasCyklu only while the signal is on.
    cpCC[n].fetch_add(1, kRelaxed);
    if (s_inputs.SvF(nrsv) && ModelOfSV(nrsv).Time_mp.czas_cyklu_on_off)
        cpLicznikCzasCyklu[n].fetch_add(1, kRelaxed);
}

void TS_Engine_Tool_ctime::CzasCykluCalc(int nrsv, int mode) {
    if (!machine(nrsv))
        return;
    const size_t n = size_t(nrsv);
    int32_t value = 0;
    if (mode == 1) {
        const int32_t ticks = cpCC[n].exchange(0, kRelaxed);
        cpLicznikCzasCyklu[n].store(0, kRelaxed);
        auto& kept = PomiaryCyklu[n];
        // Drops the oldest measurement and makes room for the new one at the end. The sorting
        // below works on a copy, because this array must stay in order of time.
        std::copy(kept.begin() + 1, kept.begin() + kSlots, kept.begin());
        kept[kSlots - 1] = ticks;
        std::array<int32_t, kSlots> sorted{};
        std::copy_n(kept.begin(), kSlots, sorted.begin());
        std::sort(sorted.begin(), sorted.end());
        // The third smallest time is used, so one or two very short cycles do not pull the result
        // down. After Clear the slots hold 0, and the result stays 0 while three or more of them
        // are still 0.
        value = sorted[2];
    } else {
        value = cpLicznikCzasCyklu[n].exchange(0, kRelaxed);
    }
    setField(nrsv, &TSVData::CzasCyklu, value);
    const float norm = SVCyklParams[n].czas_cyklu.load(kRelaxed);
    if (norm != 0) {
        const double c = value / 10.0;
        double r = 100;
        // The deviation in percent, positive for a slow cycle. With a norm of 20, 250 ticks give c
        // 25 and r 25, and 160 ticks give c 16 and r 100 - 125 = -25; both set both flags. A cycle
        // of 0 keeps r at 100.
        if (c > norm)
            r = c * 100 / norm - 100;
        else if (c != 0)
            r = 100 - norm * 100 / c;
        setFlag(nrsv, &TStacjaFlag::d_cycle_time, r > 10 || r < -10);
        setFlag(nrsv, &TStacjaFlag::d_cycle_time2, r > 20 || r < -20);
    } else {
        setFlag(nrsv, &TStacjaFlag::d_cycle_time, false);
    }
    // Must follow the setField above, because it reads the stored CzasCyklu back.
    PoliczWydajnoscZCyklu(nrsv);
}

void TS_Engine_Tool_ctime::PoliczWydajnoscZCyklu(int nrsv) {
    if (ModelOfSV(nrsv).Time_mp.podstawa_wydajnosci != 4)
        return;
    const size_t n = size_t(nrsv);
    const int32_t cc = SvLoad(SVData[n].CzasCyklu);
    // An hour has 36000 tenths of a second: a cycle of 250 with a kx of 4 gives 144 * 4 = 576
    // pieces an hour. A cycle time of 0 gives 0 instead of a division by zero.
    const double v =
        cc != 0 ? std::nearbyint(36000.0 / cc * SVCyklParams[n].kx.load(kRelaxed)) : 0.0;
    cpWydajnosc[n].store(float(v), kRelaxed);
    setField(nrsv, &TSVData::wydajnosc, SatCast<int32_t>(v));
}

void TS_Engine_Tool_ctime::PoliczWydajnoscZCyklu_2s(int nrsv) {
    if (ModelOfSV(nrsv).Time_mp.podstawa_wydajnosci != 4)
        return;
    const size_t n = size_t(nrsv);
    // A stopped machine has no edges to work the efficiency out anew, so the last value would
    // stand; it is set to 0 before the sample is added.
    if (status(nrsv) != 6 || TF[n].load(kRelaxed) == kStopped) {
        setField(nrsv, &TSVData::wydajnosc, 0);
        cpWydajnosc[n].store(0, kRelaxed);
    }
    WydajnoscSrAdd(nrsv, SvLoad(SVData[n].wydajnosc));
}

void TS_Engine_Tool_ctime::WyznaczWydajnosc(int basis) {
    static constexpr int kFactor[] = {30, 15, 5, 2};
    // The factor scales the gathered pieces up to an hour, so basis 0 needs a call every 2
    // minutes, basis 1 every 4, basis 2 every 12 and basis 3 every 30. On basis 1, 10 pieces give
    // 150. Any other basis gives 0.
    const int mult = basis >= 0 && basis <= 3 ? kFactor[basis] : 0;
    for (int n = 1; n <= maxSv(); ++n) {
        if (ModelOfSV(n).Time_mp.podstawa_wydajnosci != basis)
            continue;
        // Reading and zeroing in one step loses no pieces that an edge adds at the same moment.
        const float acc = cpWydajnosc[size_t(n)].exchange(0, kRelaxed);
        setField(n, &TSVData::wydajnosc, SatCast<int32_t>(std::nearbyint(double(acc) * mult)));
    }
}

void TS_Engine_Tool_ctime::closk_1s(TS_SecondCounts& sec) {
    const int last = std::min(maxSv(), kMaxSlots);
    // Who is at each machine, read in one hold of the records' lock: one hold per machine
    // cost the acquisition thread a fifth of its second.
    std::array<uint8_t, kMaxSlots + 1> people{};
    {
        TSVDataCrrReadLock lock;
        for (int n = 1; n <= last; ++n) {
            const TSVDataCrr& crr = SVDataCrr[size_t(n)];
            // Two bits per machine are all that is kept, so the lock is free again before the
            // longer work per machine starts: 1 for UUser[2], 2 for UUser[3].
            people[size_t(n)] =
                uint8_t((crr.UUser[2].id != 0 ? 1 : 0) | (crr.UUser[3].id != 0 ? 2 : 0));
        }
    }
    const TDateTime now = plat::Clock().Now();
    constexpr int kAhead = 3;
    for (int n = 1; n <= last; ++n) {
        // A few machines ahead, the record's lines this second reads: its status and its
        // time stamps, 3.6 KB apart from machine to machine.
        if (n + kAhead <= last) {
            const TSVData& next = SVData[size_t(n + kAhead)];
            __builtin_prefetch(&next.NrStatus, 0);
            __builtin_prefetch(&next.svDT.tev_cpakiet, 0);
            __builtin_prefetch(&cfg_sv[size_t(n + kAhead)], 0);
        }
        secondOf(n, now, people[size_t(n)], sec);
    }
}

// The steps depend on their order. The timers move TF first, then breaks and the status may
// override it, and only after that is the second booked and are lamps, motor hours and trend
// derived from the result.
void TS_Engine_Tool_ctime::secondOf(int nrsv, TDateTime now, uint8_t people, TS_SecondCounts& sec) {
    const size_t n = size_t(nrsv);
    const TCFGModel& m = ModelOfSV(nrsv);
    const TSVCyklParams& p = SVCyklParams[n];
    const int st = status(nrsv);

    // 1. People at the machine.
    if (people & 1)
        sec.IncT_activ_user_ur(nrsv);
    if (people & 2)
        sec.IncT_activ_user_setup(nrsv);
    // 2., 3. Pulse work running out; a micro-stop turning into a stop.
    if (pulseMode(m) && TF[n].load(kRelaxed) == kWork) {
        // With a ccyklum of 5 the edge loads 6: five ticks leave the machine at work and the sixth
        // turns it to a micro-stop. The next block then already counts this second as the
        // micro-stop's first.
        const int32_t left = tp_work[n].load(kRelaxed) - 1;
        tp_work[n].store(left, kRelaxed);
        if (left <= 0) {
            TF[n].store(kMicroStop, kRelaxed);
            tp_mp[n].store(0, kRelaxed);
            setTime(nrsv, &TSVDT::tevoff, now);
        }
    }
    if (TF[n].load(kRelaxed) == kMicroStop) {
        const int32_t mp = tp_mp[n].load(kRelaxed) + 1;
        tp_mp[n].store(mp, kRelaxed);
        // The test is strictly greater: with a czas_mp of 10 the tenth tick is still a micro-stop
        // and the eleventh makes it a stop.
        if (mp > p.czas_mp.load(kRelaxed))
            TF[n].store(kStopped, kRelaxed);
    }
    // 4. The working flag of a counted product.
    int32_t pw = pwork_count[n].load(kRelaxed);
    if (pw > 0)
        pwork_count[n].store(--pw, kRelaxed);
    setFlag(nrsv, &TStacjaFlag::working_ss, pw > 0);
    // 5. Technological breaks.
    const bool signal = s_inputs.SvF(nrsv);
    if (st == 6) {
        // Mode 1 follows the break input alone. Mode 2 also waits until the machine is no longer
        // in the work state, so a running cycle is not broken off.
        auto active = [&](int mode, bool in) {
            const int tf = TF[n].load(kRelaxed);
            return (mode == 1 && in) || (mode == 2 && in && tf != kWork);
        };
        const bool b1 = active(m.status.pt1_mode, s_inputs.Pass().getPT1(nrsv));
        const bool b2 = active(m.status.pt2_mode, s_inputs.Pass().getPT2(nrsv));
        // Break 2 goes before break 1 when both are active.
        if (b2) {
            TFPT[n].store(2, kRelaxed);
        } else if (b1) {
            TFPT[n].store(1, kRelaxed);
        } else {
            // The cycle restarts at the end of a break.
            if (TFPT[n].load(kRelaxed) != 0 && !pulseMode(m) && signal)
                InputUp(nrsv);
            // Cleared only after the test above, which needs the old value to see that a break has
            // just ended.
            TFPT[n].store(0, kRelaxed);
        }
    } else {
        // Any other status ends the break and forces a stop, so the steps below book neither work
        // nor micro-stop time for it.
        TFPT[n].store(0, kRelaxed);
        TF[n].store(kStopped, kRelaxed);
    }
    // 6. The time class of this second.
    const int tfpt = TFPT[n].load(kRelaxed);
    if (tfpt != 0) {
        sec.IncPTTime(nrsv,
                      flag(nrsv, &TStacjaFlag::pt2) ? TS_Counts::kBreak2 : TS_Counts::kBreak1);
        // Held at stopped for the whole break, so the red lamp shows and motor hour modes 0 and 1
        // do not count. This is also why the end of a break has to restart the cycle.
        TF[n].store(kStopped, kRelaxed);
    } else {
        switch (TF[n].load(kRelaxed)) {
        case kWork:
            sec.IncWorkTime(nrsv);
            break;
        case kMicroStop:
            sec.IncMpTime(nrsv);
            break;
        default:
            if (st == 6)
                sec.IncNoneTime(nrsv);
            break;
        }
    }
    // 7. Lamps and break flags.
    const int tf = TF[n].load(kRelaxed);
    setFlag(nrsv, &TStacjaFlag::lred, tf == kStopped);
    setFlag(nrsv, &TStacjaFlag::lyellow, tf == kMicroStop);
    setFlag(nrsv, &TStacjaFlag::lgreen, tf == kWork);
    // Only this thread sets the packet's start once the station runs, so a start already
    // cleared needs no lock.
    if (tf == kStopped && SvLoad(SVData[n].svDT.tev_cpakiet) != 0)
        setTime(nrsv, &TSVDT::tev_cpakiet, 0);
    setFlag(nrsv, &TStacjaFlag::pt1, tfpt == 1);
    setFlag(nrsv, &TStacjaFlag::pt2, tfpt == 2);
    // TFPT_f keeps the break state last seen, so tevptn is stamped only in the second in which a
    // break begins, ends or changes to the other.
    if (tfpt != TFPT_f[n].load(kRelaxed)) {
        TFPT_f[n].store(tfpt, kRelaxed);
        setTime(nrsv, &TSVDT::tevptn, now);
    }
    // 8. Motor hours.
    bool motor = false;
    switch (m.Time_mp.motogodziny_mode) {
    case 0:
        motor = tf == kWork;
        break;
    case 1:
        motor = tf == kWork || tf == kMicroStop;
        break;
    case 2:
        motor = st == 6;
        break;
    case 3:
        motor = st != 0;
        break;
    default:
        break;
    }
    if (motor)
        sec.IncMotogodziny(nrsv);
    // 9. Trend activity.
    TrendSErverRec& t = TRENDServer.TRD[n];
    trendTick(t.timertb, t.trendbit, tf == kWork && st == 6);
    trendTick(t.timerPT, t.trendPT, tfpt == 1 && st == 6);
    trendTick(t.timertwe, t.trendwe, signal && st != 6);
    trendTick(t.timerAs, t.tbit_as, false);
    // 10. Andon time and the efficiency sample.
    sec.IncAndonTime(nrsv);
    PoliczWydajnoscZCyklu_2s(nrsv);
}

// Resets this class's own state only; the stamps, cycle time and efficiency already stored in
// SVData stay as they are.
void TS_Engine_Tool_ctime::Clear() {
    for (size_t n = 0; n <= kMaxSlots; ++n) {
        for (TI* a :
             {&TF, &TFPT, &tp_work, &tp_mp, &cpCC, &cpLicznikCzasCyklu, &pwork_count, &TFPT_f})
            (*a)[n].store(0, kRelaxed);
        time_up[n].store(0, kRelaxed);
        cpWydajnosc[n].store(0, kRelaxed);
        PomiaryCyklu[n].fill(0);
        status_changed_[n].store(false, kRelaxed);
    }
    any_status_changed_.store(false, kRelaxed);
}
