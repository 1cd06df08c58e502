/*
 * Turns the edges and seconds of the assistants' inputs into counter increments, queued events,
 * commands and status requests for the machine each one belongs to. InputUp and InputDn act on
 * single edges by the assistant's mode, while clock_1s does the work that depends on how long an
 * input stays on. Between BeginEdges and EndEdges the container stamps are only collected, because
 * each sweep walks all the container machines. The energy mode spans both paths: the edge loads
 * kwin_counter, and the second tick counts it down and drives the machine's signal input from it.
 */
#include "uS_Engine_Tool_Asystent.h"

#include "platform/clock.h"
#include "tsvparamscalc.h"
#include "uMES_BASE.h"
#include "uS_Counts.h"
#include "uS_Engine.h"
#include "uS_EngineHost.h"
#include "uS_Inputs.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"
#include "uServerTrend.h"

#include <algorithm>

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// The number must keep within both limits, because it also indexes arrays of kMaxSlots + 1 entries
// such as kwin_counter and pending_stamps_. Number 0 is no assistant.
bool assistant(int nras) {
    return nras >= 1 && nras <= kMaxAS && nras <= kMaxSlots;
}

bool machine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

int maxSva() {
    return std::clamp(masterCFG.max_sva, 0, std::min(kMaxAS, kMaxSlots));
}

// The assistant's settings when it is in use and belongs to a machine, else nullptr.
const TcfgAS* inUse(int nras) {
    if (!assistant(nras))
        return nullptr;
    const TcfgAS& a = cfg_as[size_t(nras)];
    return a.use && machine(a.sv) ? &a : nullptr;
}

void mark(int nras) {
    TRENDServer.MarkAssistant(nras);
}

void count(int nras) {
    as_pcount[size_t(nras)].fetch_add(1, kRelaxed);
}

float machineKx(int nrsv) {
    return SVCyklParams[size_t(nrsv)].kx.load(kRelaxed);
}

constexpr uint8_t kStampOn = 1, kStampOff = 2; // a container's tev, tevoff

// tev and tevoff of the container machines: stampsOf(k) gives the stamps (kStampOn, kStampOff
// bits) due for a container whose on/off assistant is k.
template <class F> void stampContainers(F&& stampsOf, TDateTime now) {
    const int last = std::min(TS_Engine_Tool_Asystent::kContainerMachines,
                              std::clamp(masterCFG.max_sv, 0, kMaxSlots));
    for (int n = 1; n <= last; ++n) {
        const TCFGSV& s = cfg_sv[size_t(n)];
        if (!s.use)
            continue;
        const uint8_t bits = stampsOf(s.kontener_as);
        // The cheap test on bits comes first, so the model is looked up and the lock taken only
        // for containers that have a stamp due.
        if (bits == 0 || ModelOfSV(n).tryb != 2)
            continue;
        std::lock_guard<std::mutex> g(SVData_Lock(n));
        if (bits & kStampOn)
            SvStore(SVData[size_t(n)].svDT.tev, now);
        if (bits & kStampOff)
            SvStore(SVData[size_t(n)].svDT.tevoff, now);
    }
}

void stamp(int nrsv, double TSVDT::*field, TDateTime now) {
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    SvStore(SVData[size_t(nrsv)].svDT.*field, now);
}

// Whether a status assistant's condition on the machine's status holds.
bool statusMatches(int imode, int status) {
    // Modes 1 to 7 each ask for one status, shifted by one: mode 7 holds in status 6. Modes 8 to
    // 10 accept a pair of statuses.
    if (imode >= 1 && imode <= 7)
        return status == imode - 1;
    switch (imode) {
    case 8:
        return status == 0 || status == 1;
    case 9:
        return status == 2 || status == 3;
    case 10:
        return status == 4 || status == 5;
    default:
        return true; // 0 and above 10: any status
    }
}

// A status assistant's edge: a reason change made pending when the machine allows it.
bool statusRequest(const TcfgAS& a) {
    const int sv = a.sv;
    const TSVData& r = SVData[size_t(sv)];
    // st_nr counts from 1 and the reasons from 0, so st_nr 3 requests reason 2. A machine that
    // already has that reason gets no new request, and InputUp does not count the pulse.
    const int reason = a.st_nr - 1;
    if (SvLoad(r.NrStatusR) == reason || !statusMatches(a.st_imode, SvLoad(r.NrStatus)))
        return false;
    if (ModelOfSV(sv).status.tryb != 2)
        return false;
    return setool.status.SetStatusR(sv, reason, TS_Engine_Tool_status::kStationUser, 0, QString());
}

} // namespace

void TS_Engine_Tool_Asystent::InputUp(int nras) {
    const TcfgAS* p = inUse(nras);
    if (!p)
        return;
    const TcfgAS& a = *p;
    const int sv = a.sv;
    switch (a.mode) {
    case kDefects:
        // With bkrotnosc set one pulse books kx defects, otherwise one: a kx of 4 gives 4.
        S_Counts.IncBraki(sv, a.bkrotnosc ? machineKx(sv) : 1.0f);
        mark(nras);
        if (a.kb_use && a.kb_nr != 0)
            EngineCommands.Push(sv, kDefectCommand, 2, 1, a.kb_nr, 0);
        if (a.btarget)
            EngineCommands.Push(sv, kTargetCommand, 1, 0, 0, 0);
        count(nras);
        break;
    case kScrap:
        S_Counts.IncOdpad(sv, 1);
        mark(nras);
        count(nras);
        break;
    case kEnergy: {
        const int32_t tf = setool.cTime.TF[size_t(sv)].load(kRelaxed);
        // The flag is true during work and during a micro-stop, false while the machine is
        // stopped.
        S_Counts.InckWh(sv, a.pkwh,
                        tf == TS_Engine_Tool_ctime::kWork ||
                            tf == TS_Engine_Tool_ctime::kMicroStop);
        mark(nras);
        if (a.kwin_use) {
            // A pulse restarts the full time instead of adding to it, so pulses that come closer
            // together than that keep the count from reaching 0. Without kwin_use the energy is
            // still booked, but the pulse is not counted.
            kwin_counter[size_t(nras)].store(kKwinSeconds, kRelaxed);
            count(nras);
        }
        break;
    }
    case kProduct: {
        double f = a.pc_mode != 0 ? double(machineKx(sv)) : double(a.pc_gx);
        // The pieces per pulse come from the machine's kx, or from the assistant's own pc_gx when
        // pc_mode is 0. A factor of 0 is taken as one piece.
        if (f == 0)
            f = 1;
        setool.count.procuctInc(sv, f);
        count(nras);
        break;
    }
    case kTakt:
        // Takt is booked only in status 6, while the assistant's own pulse count goes up in any
        // status.
        if (SvLoad(SVData[size_t(sv)].NrStatus) == 6)
            S_Counts.IncTakt(sv);
        count(nras);
        break;
    case kOnOff:
        if (a.onoff[1].use) {
            KolejkaEV.AddOnOff(sv, nras, 1);
            mark(nras);
            containerStamp(nras, kStampOn);
            count(nras);
        }
        break;
    case kPower:
        KolejkaEV.AddOnOff(sv, nras, 1);
        stamp(sv, &TSVDT::tevpower, plat::Clock().Now());
        count(nras);
        break;
    case kStatus:
        if (statusRequest(a))
            count(nras);
        break;
    default: // motor hours count by the second; unknown modes do nothing
        break;
    }
}

void TS_Engine_Tool_Asystent::containerStamp(int nras, uint8_t stamp) {
    if (gathering_) {
        // The bits are or-ed, so a rising and a falling edge of one assistant in the same pass
        // both keep their stamp. any_pending_ spares EndEdges the sweep when no such edge came.
        pending_stamps_[size_t(nras)] |= stamp;
        any_pending_ = true;
        return;
    }
    stampContainers([&](int k) { return k == nras ? stamp : uint8_t(0); }, plat::Clock().Now());
}

void TS_Engine_Tool_Asystent::BeginEdges() {
    gathering_ = true;
}

void TS_Engine_Tool_Asystent::EndEdges() {
    gathering_ = false;
    if (!any_pending_)
        return;
    any_pending_ = false;
    // The k passed in is the container's configured kontener_as, so it is checked before it
    // indexes the pending stamps. All containers of the pass get the same time.
    stampContainers([&](int k) { return assistant(k) ? pending_stamps_[size_t(k)] : uint8_t(0); },
                    plat::Clock().Now());
    // Cleared only after the sweep has read them; a bit left behind would be stamped again at the
    // end of a later pass.
    pending_stamps_.fill(0);
}

void TS_Engine_Tool_Asystent::InputDn(int nras) {
    const TcfgAS* p = inUse(nras);
    if (!p)
        return;
    const TcfgAS& a = *p;
    // The two edges have separate switches, onoff[1] for the rising and onoff[0] for the falling
    // one. A falling edge leaves the pulse count alone, so one on/off round counts at most once.
    if (a.mode == kOnOff && a.onoff[0].use) {
        KolejkaEV.AddOnOff(a.sv, nras, 0);
        mark(nras);
        containerStamp(nras, kStampOff);
    } else if (a.mode == kPower) {
        KolejkaEV.AddOnOff(a.sv, nras, 0);
        // Both edges write the same field, so tevpower holds the time of the last change of power
        // in either direction.
        stamp(a.sv, &TSVDT::tevpower, plat::Clock().Now());
    }
}

void TS_Engine_Tool_Asystent::clock_1s(TS_SecondCounts& sec) {
    const int last = maxSva();
    for (int nras = 1; nras <= last; ++nras) {
        const TcfgAS& a = cfg_as[size_t(nras)];
        if (const TcfgAS* p = inUse(nras)) {
            const int sv = p->sv;
            const bool on = s_inputs.AsF(nras);
            if (p->mode == kMotorHours && on)
                sec.IncMotogodziny(sv);
            if (p->mode == kOnOff && p->onoff_rw && on)
                mark(nras);
            if (p->mode == kPower) {
                // isPower follows the input in any case, but a loss of power is flagged and its
                // seconds counted only when the machine's use_power_asystent is set.
                const bool noPower = !on && cfg_sv[size_t(sv)].FC.use_power_asystent;
                {
                    std::lock_guard<std::mutex> g(SVData_Lock(sv));
                    SvStore(SVData[size_t(sv)].isPower, on ? 1 : 0);
                }
                SvStore(stacja.SFlag[size_t(sv)].noPower, noPower);
                if (noPower)
                    sec.IncNoPowerTime(sv);
            }
        }
        std::atomic<int32_t>& kwin = kwin_counter[size_t(nras)];
        const int32_t left = kwin.load(kRelaxed);
        // Counted down before the signal is written below: a pulse loads 10, the next nine ticks
        // leave 9 to 1 and write on, and the tenth reaches 0 and writes off.
        if (left > 0)
            kwin.store(left - 1, kRelaxed);
        // Energy pulses keep a machine whose signal lies on a free input cycling for a while,
        // whether or not the assistant itself is in use.
        if (a.mode == kEnergy && a.kwin_use && machine(a.sv)) {
            const TCFGSV& s = cfg_sv[size_t(a.sv)];
            // Concentrator and input number come from the configuration, so both are range-checked
            // before they index f_in. A machine whose signal lies outside the script inputs is
            // left to its real input.
            const int k = s.we.koncentrator;
            const int w = s.we.weG;
            if (k >= 1 && k <= kInConcentrators && w >= kInScriptFirst && w <= kInScriptLast)
                s_inputs.f_in[size_t(k)][size_t(w)].store(kwin.load(kRelaxed) > 0, kRelaxed);
        }
    }
}

void TS_Engine_Tool_Asystent::Clear() {
    for (auto& k : kwin_counter)
        k.store(0, kRelaxed);
    pending_stamps_.fill(0);
    // Leaving the gathering state matters when a pass was cut off before EndEdges: later single
    // edges would otherwise only be collected and not stamped at once.
    gathering_ = false;
    any_pending_ = false;
}

int TS_Engine_Tool_Asystent::CheckConfig() {
    int found = 0;
    const int last = std::clamp(masterCFG.max_sva, 0, kMaxAS);
    for (int n = kInFilteredAS + 1; n <= last; ++n) {
        const TcfgAS& a = cfg_as[size_t(n)];
        if (!a.use)
            continue;
        ++found;
        slog.DoLogu(QStringLiteral("Konfiguracja: asystent nr ") + QString::number(n) +
                        QStringLiteral(" nie ma filtrowanego wejścia (obsługiwane 1..") +
                        QString::number(kInFilteredAS) +
                        QStringLiteral("), jego wejście nie jest czytane"),
                    5);
    }
    return found;
}
