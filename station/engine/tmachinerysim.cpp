/*
 * Imitates running machines by switching simulated concentrator inputs. Advance turns elapsed time
 * into ticks, and each tick goes through the configured slots in M and then the autoSlots that
 * StartStation builds. Within a slot's tick the status inputs are driven first, then the counting
 * input is toggled while the machine is cycling, then the energy input. Slots reach the station
 * only through IMachinerySimPlant, implemented here over the station's configuration and input
 * tables. They share one random generator, so the order of slots and draws shapes the whole run.
 */
#include "tmachinerysim.h"

#include "platform/clock.h"
#include "tsvparamscalc.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uRS_Matrix.h"
#include "uS_Inputs.h"

#include <algorithm>

namespace {

bool inRange(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

bool validMachine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

constexpr int kKwhAssistants = 100;
constexpr int kModeEnergy = 2;

} // namespace

TMachinerySim MachineSim;
TStationSimPlant MachineSimPlant(s_inputs, PortsMenager);

// --- TStationSimPlant ---

bool TStationSimPlant::MachineUsed(int nrsv) const {
    return validMachine(nrsv) && cfg_sv[size_t(nrsv)].use;
}

QString TStationSimPlant::MachineName(int nrsv) const {
    return validMachine(nrsv) ? cfg_sv[size_t(nrsv)].nazwa : QString();
}

int32_t TStationSimPlant::Status(int nrsv) const {
    if (!validMachine(nrsv))
        return 0;
    return std::atomic_ref<uint8_t>(SVData[size_t(nrsv)].NrStatus).load(std::memory_order_relaxed);
}

// 0 stands for no concentrator. Simulated() refuses it, so a slot with a wrong machine number
// writes nothing.
int32_t TStationSimPlant::Concentrator(int nrsv) const {
    return validMachine(nrsv) ? cfg_sv[size_t(nrsv)].we.koncentrator : 0;
}

int32_t TStationSimPlant::Input(int nrsv) const {
    return validMachine(nrsv) ? cfg_sv[size_t(nrsv)].we.weG : 0;
}

int32_t TStationSimPlant::KwhAssistant(int nrsv) const {
    // Searched from the top, so the highest number wins when several energy assistants name the
    // same machine. With 0 for none, energy() only sets its label.
    for (int a = kKwhAssistants; a >= 1; --a) {
        const TcfgAS& as = cfg_as[size_t(a)];
        if (as.use && as.sv == nrsv && as.mode == kModeEnergy)
            return a;
    }
    return 0;
}

int32_t TStationSimPlant::AsConcentrator(int nras) const {
    return (nras >= 1 && nras <= kMaxAS) ? cfg_as[size_t(nras)].koncentrator : 0;
}

int32_t TStationSimPlant::AsInput(int nras) const {
    return (nras >= 1 && nras <= kMaxAS) ? cfg_as[size_t(nras)].weG : 0;
}

bool TStationSimPlant::Simulated(int k) const {
    if (k < 1 || k > kInConcentrators)
        return false;
    const TRSConfig& c = ports_.cfg[size_t(k)];
    // Either flag opens the inputs to the simulator. StartStation looks at simline alone, so a
    // concentrator with only sim set accepts writes but gets no automatic slots.
    return c.sim || c.simline;
}

bool TStationSimPlant::Get(int k, int i) const {
    if (k < 1 || k > kInConcentrators || i < 1 || i > kInSimInputs)
        return false;
    return in_.simulator_input[size_t(k)][size_t(i)].load(std::memory_order_relaxed);
}

void TStationSimPlant::Set(int k, int i, bool on) {
    in_.SetSimInput(k, i, on);
}

// Works out which inputs carry the machine's status and which combinations mean work or a stop,
// with A as bit 0, B as bit 1, C as bit 2 and D as bit 3. mode is filled in last, so an early
// return gives a source without one.
TSimStatusSource TStationSimPlant::StatusSource(int nrsv) const {
    TSimStatusSource s;
    if (!validMachine(nrsv))
        return s;
    const TCFGSV& v = cfg_sv[size_t(nrsv)];
    const TCFGModel& m = ModelOfSV(nrsv);
    const int mode = m.status.tryb;
    if (m.tryb != 0)
        return s;
    // Set before the mode check below, because modes 1 and 2 return there with nothing but this
    // flag.
    s.autostart =
        (mode == 1 || mode == 2) && m.status.autostart_mode >= 1 && m.status.autostart_mode <= 3;
    if (mode < 3 || mode > 7)
        return s;
    // koncentrator2 wins when it is set, then koncentrator, then number 1.
    s.k = v.we.koncentrator2 != 0 ? v.we.koncentrator2
                                  : (v.we.koncentrator != 0 ? v.we.koncentrator : 1);
    s.in = {v.we.weA, v.we.weB, v.we.weC, v.we.weD};
    s.inverted = v.we.not_weABCD;
    // If one of the needed inputs has no number, part of the combinations could not be shown, so
    // the loop below gives up the source as a whole.
    s.used = mode == 3 ? 1 : mode == 4 ? 2 : mode == 7 ? 4 : 3;
    for (int i = 0; i < s.used; ++i)
        if (s.in[size_t(i)] == 0)
            return s;
    // Combinations beyond kMaxStops are dropped, which keeps the write inside the array.
    auto stop = [&s](int32_t c) {
        if (s.nstops < TSimStatusSource::kMaxStops)
            s.stops[size_t(s.nstops++)] = c;
    };
    switch (mode) {
    case 3: // A: work; nothing: planned stop
        s.work = 1;
        stop(0);
        break;
    case 4: // A work, B failure, A and B changeover, nothing planned stop
        s.work = 1;
        for (int32_t c : {0, 2, 3})
            stop(c);
        break;
    case 5: // the combination is the status
        // 6 is binary 110: A off, B and C on. The loop adds 0 to 5 as stops; 7 is not produced.
        s.work = 6;
        for (int32_t c = 0; c <= 5; ++c)
            stop(c);
        break;
    default: // a reason slot answers each combination it lists
        for (int j = 0; j < kSRSlots; ++j) {
            // sr_input holds the combination plus one, so 0 means not set and 4 stands for 3, A
            // and B on. Mode 6 accepts combinations below 8, mode 7 below 16. The first slot based
            // on work supplies the work combination; later ones are passed over and do not become
            // stops.
            const int32_t c = m.status.sr_input[size_t(j)] - 1;
            if (m.status.sr_id[size_t(j)] == 0 || c < 0 || c >= (1 << s.used))
                continue;
            if (m.status.sr_base[size_t(j)] == TMachinery_sim::kStatusWork) {
                if (s.work < 0)
                    s.work = c;
            } else {
                stop(c);
            }
        }
        break;
    }
    // A source that cannot show work is turned off, since tell() begins with work and returns to
    // it after each stop.
    s.mode = s.work >= 0 ? mode : 0;
    return s;
}

// --- TMachinery_sim ---

int32_t TMachinery_sim::ImpulsePeriod(TSimRandom& r) const {
    // The result is the period in ticks for the coming stretch, chosen by level and step lk: the
    // set speed, or in some bands of steps a longer or random one. The spk checks come first so
    // that a long stop wins over a band around it: at level 0 with spk1 = 120, step 120 takes the
    // long stop, not the 100 to 140 band.
    const int32_t s = speed;
    const int32_t k = lk;
    switch (level) {
    case 0:
        if (k == spk1)
            return 10 + r.below(240);
        if (k == 10 || k == 34 || k == 60 || k == 80 || inRange(k, 1000, 1090))
            return s + r.below(2);
        if (inRange(k, 100, 140) || inRange(k, 200, 210) || k == 420 || k == 490 || k == 2200 ||
            k == 2300)
            return s + r.below(3);
        if (inRange(k, 550, 630))
            return s + r.below(5);
        if (inRange(k, 700, 710)) {
            // Drawn in its own statement to fix the order of the two draws. C++ leaves the order
            // of two calls within one sum open, and swapping them would give another run from the
            // same seed.
            const int32_t x = r.below(3);
            return s + x + r.below(20);
        }
        return s;
    case 1:
        if (k == spk2)
            return 300 + r.below(300);
        if (inRange(k, 40, 80))
            return s + r.below(20);
        if (inRange(k, 200, 210))
            return s + r.below(6);
        if (k == 420 || k == 430)
            return s + r.below(30);
        if (inRange(k, 550, 630))
            return s + r.below(5);
        if (inRange(k, 700, 706)) {
            const int32_t x = r.below(5);
            return s + x + r.below(40);
        }
        if (inRange(k, 1000, 1090))
            return s + r.below(2);
        if (inRange(k, 2200, 2240))
            return s + r.below(40);
        return s;
    case 2:
        if (k == spk1)
            return 340 + r.below(340);
        if (k == spk3)
            return 240 + r.below(100);
        if (inRange(k, 30, 40))
            return s + r.below(20);
        if (inRange(k, 120, 210))
            return s + r.below(6);
        // A slow stretch instead of a random delay: speed 4 gives a period of 12 for each of these
        // 13 steps.
        if (inRange(k, 260, 272))
            return 3 * s;
        if (k == 320 || k == 380) {
            const int32_t x = r.below(30);
            return s + x + r.below(50);
        }
        if (inRange(k, 450, 630))
            return s + r.below(5);
        if (inRange(k, 700, 706)) {
            const int32_t x = r.below(20);
            return s + x + r.below(50);
        }
        if (inRange(k, 760, 772))
            return 2 * s;
        if (inRange(k, 1000, 1300))
            return s + r.below(2);
        if (inRange(k, 1700, 1790)) {
            const int32_t x = r.below(50);
            return s + x + r.below(50);
        }
        if (k == 2200 || k == 2300)
            return s + r.below(11);
        return s;
    default:
        return s;
    }
}

// The on phase is based on speed and the off phase on speed2. Bands tied to off lengthen only the
// pause and leave the on phase as set.
int32_t TMachinery_sim::OnOffPeriod(bool switchingOn, TSimRandom& r) const {
    const int32_t a = switchingOn ? speed : speed2;
    const bool off = !switchingOn;
    const int32_t k = lk;
    switch (level) {
    case 1:
        if (off && inRange(k, 10, 12))
            return 2 * a;
        if (inRange(k, 25, 30))
            return a + r.below(a + 4);
        // Adds whole multiples of the base, so a speed2 of 5 gives 5, 10, 15 and so on.
        if (off && inRange(k, 47, 55))
            return a + a * r.below(6);
        if (inRange(k, 65, 70))
            return a + r.below(a + 10);
        return a;
    case 2:
        if (off && inRange(k, 10, 16))
            return 2 * a;
        if (inRange(k, 25, 30))
            return a + r.below(30);
        if (off && inRange(k, 47, 55))
            return a + a * r.below(6);
        if (off && inRange(k, 60, 62))
            return a + a * r.below(3 * a);
        if (inRange(k, 65, 70))
            return a + r.below(30);
        if (off && inRange(k, 81, 92))
            return 2 * a + r.below(30);
        return a;
    default:
        return a;
    }
}

// Runs on every tick in which the slot is not cycling, so each such tick takes three draws from
// the shared generator and moves the long stops. With count and lt at 0, the first cycling tick
// toggles at once. Only the slot's own state is cleared; the input keeps the level last written.
void TMachinery_sim::stop(TSimRandom& r) {
    wy = false;
    count = 0;
    lt = 0;
    lk = 0;
    b = false;
    spk1 = 100 + r.below(400);
    spk2 = 200 + r.below(400);
    spk3 = 1700 + r.below(400);
}

bool TMachinery_sim::writable(const IMachinerySimPlant& plant, int32_t k, int32_t i) const {
    // A machine on a real concentrator takes its inputs from the link, never from here.
    return plant.Simulated(k) && i >= 1 && i <= kInSimInputs;
}

void TMachinery_sim::energy(IMachinerySimPlant& plant, TSimRandom& r, int32_t status) {
    // Looked up on every tick, so a changed assistant is picked up at once. The label is made
    // before kwh_use is tested and so shows even when the energy input is not driven.
    kwh_as = plant.KwhAssistant(nrsv);
    if (kwh_as == 0) {
        kwhLabel = QStringLiteral("not support");
        return;
    }
    kwh_k = plant.AsConcentrator(kwh_as);
    kwh_we = plant.AsInput(kwh_as);
    kwhLabel = QStringLiteral("kWh [") + QString::number(kwh_as) + QStringLiteral("] k:") +
               QString::number(kwh_k) + QStringLiteral("in") + QString::number(kwh_we);
    if (!kwh_use)
        return;
    // The wait is drawn only at the start of a round, so a status change is felt after the next
    // toggle. Work gives the shortest waits and status 0 the longest, 30 ticks or more.
    if (counte == 0) {
        if (status == kStatusWork)
            kwh_limit = r.below(4);
        else if (status != 0)
            kwh_limit = 3 + r.below(12);
        else
            kwh_limit = 30 + r.below(40);
    }
    // A limit of 3 lets three ticks pass and toggles on the fourth.
    if (++counte <= kwh_limit)
        return;
    counte = 0;
    if (!writable(plant, kwh_k, kwh_we))
        return;
    // Inverts the level the plant holds, not the slot's own kwh_wy, so the input really changes
    // even if something else has set it since.
    kwh_wy = !plant.Get(kwh_k, kwh_we);
    plant.Set(kwh_k, kwh_we, kwh_wy);
}

void TMachinery_sim::tell(IMachinerySimPlant& plant, const TSimStatusSource& src, TSimRandom& r) {
    if (src.mode == 0)
        return;
    // A negative st_value marks a slot that has told nothing yet; it begins with work.
    if (st_value < 0) {
        st_stopped = false;
        st_value = src.work;
        st_left = kWorkTicks + r.below(kWorkTicksSpan);
    } else if (--st_left <= 0) {
        // A stop is followed by work and work by a randomly chosen stop. With no stops listed,
        // work is simply prolonged.
        if (st_stopped || src.nstops == 0) {
            st_stopped = false;
            st_value = src.work;
            st_left = kWorkTicks + r.below(kWorkTicksSpan);
        } else {
            st_stopped = true;
            st_value = src.stops[size_t(r.below(src.nstops))];
            st_left = kStopTicks + r.below(kStopTicksSpan);
        }
    }
    // The inputs are written on every tick, not only on a change. With two inputs, st_value 2
    // gives A off and B on; inverted turns that into A on and B off.
    for (int i = 0; i < src.used; ++i) {
        const int32_t in = src.in[size_t(i)];
        if (writable(plant, src.k, in))
            plant.Set(src.k, in, (((st_value >> i) & 1) != 0) != src.inverted);
    }
}

void TMachinery_sim::Tick(IMachinerySimPlant& plant, TSimRandom& r) {
    const bool known = plant.MachineUsed(nrsv);
    koncentrator = known ? plant.Concentrator(nrsv) : 0;
    weg = known ? plant.Input(nrsv) : 0;
    label = known
                ? plant.MachineName(nrsv) + QStringLiteral("  k:") + QString::number(koncentrator) +
                      QStringLiteral("  in:") + QString::number(weg)
                : QStringLiteral("---");
    const int32_t status = known ? plant.Status(nrsv) : 0;
    // Stays at its defaults for a slot without story, so autostart counts only for story slots.
    TSimStatusSource src;
    // Must come before the test for cycling: a machine that is stopped because of its status
    // inputs can return to work only if they go on being driven.
    if (story && run && known) {
        src = plant.StatusSource(nrsv);
        tell(plant, src, r);
    }
    // A machine the station starts by itself keeps cycling while it is not at work yet.
    const bool cycling = status == kStatusWork || (src.autostart && src.mode == 0);
    if (!run || !known || !cycling) {
        tstatus = QStringLiteral("STOP");
        if (status != kStatusWork)
            tstatus += QStringLiteral(" [") + QString::number(status) + QStringLiteral("]");
        stop(r);
        // A stopped machine goes on using energy, at the pace its status gives. A slot that is not
        // running leaves the energy input alone.
        if (run && known)
            energy(plant, r, status);
        return;
    }
    if (spk1 < 0)
        stop(r); // a slot that starts running draws its long stops first
    if (++count > lt) {
        count = 0;
        if (mode_onoff) {
            // Asked before b flips: !b is the phase about to begin, and lt becomes the length of
            // that phase.
            lt = OnOffPeriod(!b, r);
            b = !b;
            wy = b;
            if (writable(plant, koncentrator, weg))
                plant.Set(koncentrator, weg, b);
            if (++lk > kOnOffSteps)
                lk = 0;
        } else {
            lt = ImpulsePeriod(r);
            wy = !wy;
            // Inverts what the input holds, whereas on/off mode above writes its own level. When
            // the input cannot be written, the slot still counts its steps.
            if (writable(plant, koncentrator, weg))
                plant.Set(koncentrator, weg, !plant.Get(koncentrator, weg));
            // The pattern starts over at step 0 with the same long-stop steps, since only stop()
            // draws new ones.
            if (++lk > kImpulseSteps)
                lk = 0;
        }
    }
    tstatus = (mode_onoff ? QStringLiteral("OnOff step:") : QStringLiteral("imp. step:")) +
              QString::number(lk) + QStringLiteral("  t:") + QString::number(count) +
              QStringLiteral("/") + QString::number(lt);
    energy(plant, r, status);
}

// --- TMachinerySim ---

void TMachinerySim::LoadSettings(const TCustomIniFile& ini) {
    // run is neither read here nor saved below, so loading leaves each slot's running state as it
    // is. The keys must match those in SaveSettings.
    const QString s = QStringLiteral("simm");
    for (int n = 1; n <= kSlots; ++n) {
        TMachinery_sim& m = M[size_t(n)];
        const QString p = QStringLiteral("m") + QString::number(n);
        m.nr = n;
        m.nrsv = ini.ReadInteger(s, p + QStringLiteral("sv"), 1);
        m.speed = ini.ReadInteger(s, p + QStringLiteral("t1"), 1);
        m.speed2 = ini.ReadInteger(s, p + QStringLiteral("t2"), 1);
        m.mode_onoff = ini.ReadBool(s, p + QStringLiteral("onof"), false);
        // Keeps a hand-edited value within the known levels.
        m.level = std::clamp(ini.ReadInteger(s, p + QStringLiteral("cb1"), 0), 0, kSimLevels - 1);
    }
    first = true;
}

void TMachinerySim::SaveSettings(TCustomIniFile& ini) const {
    const QString s = QStringLiteral("simm");
    for (int n = 1; n <= kSlots; ++n) {
        const TMachinery_sim& m = M[size_t(n)];
        const QString p = QStringLiteral("m") + QString::number(n);
        ini.WriteInteger(s, p + QStringLiteral("sv"), m.nrsv);
        ini.WriteInteger(s, p + QStringLiteral("t1"), m.speed);
        ini.WriteInteger(s, p + QStringLiteral("t2"), m.speed2);
        ini.WriteBool(s, p + QStringLiteral("onof"), m.mode_onoff);
        ini.WriteInteger(s, p + QStringLiteral("cb1"), m.level);
    }
}

// Appends without clearing. StartStation empties autoSlots first; otherwise a second start would
// give a machine two slots toggling the same input.
void TMachinerySim::AddAutoSlots(const IMachinerySimPlant& plant,
                                 const std::array<bool, 9>& concentrators,
                                 const std::vector<float>& cycle) {
    for (int n = 1; n <= kMaxSlots; ++n) {
        if (!plant.MachineUsed(n))
            continue;
        const int32_t k = plant.Concentrator(n);
        // Concentrators are limited to 1..8 to stay within the nine flags, whose entry 0 is
        // unused.
        if (k < 1 || k > 8 || !concentrators[size_t(k)])
            continue;
        TMachinery_sim m;
        m.nr = 0;
        m.nrsv = n;
        // A pulse is two toggles, so a cycle of c seconds is c ticks of 500 ms per toggle.
        constexpr float kNoCycle = 10.0F; // seconds, when the machine has no cycle time yet
        float c = size_t(n) < cycle.size() ? cycle[size_t(n)] : 0.0F;
        // Written as a negation so that NaN gets the default along with zero and negative times.
        if (!(c > 0.0F))
            c = kNoCycle;
        // Rounds to the nearest whole number: 7.6 becomes 8, while 0.3 becomes 0 and is raised to
        // 1.
        m.speed = std::max<int32_t>(1, static_cast<int32_t>(c + 0.5F));
        m.speed2 = m.speed;
        // Neighbouring machine numbers get different levels, so their patterns differ.
        m.level = n % kSimLevels;
        m.run = true;
        m.kwh_use = true;
        m.story = true;
        autoSlots.push_back(m);
    }
}

// Slots that are not running are ticked as well, since that keeps their label and status text up
// to date.
void TMachinerySim::Tick(IMachinerySimPlant& plant) {
    bool any = false;
    for (int n = 1; n <= kSlots; ++n) {
        M[size_t(n)].Tick(plant, rnd_);
        any = any || M[size_t(n)].run;
    }
    for (TMachinery_sim& m : autoSlots) {
        m.Tick(plant, rnd_);
        any = any || m.run;
    }
    work = any;
}

void TMachinerySim::Advance(IMachinerySimPlant& plant) {
    const int64_t now = plat::Clock().MonotonicMs();
    // The first call only sets the starting point, so time that passed before it produces no
    // ticks.
    if (last_ms_ < 0) {
        last_ms_ = now;
        return;
    }
    // Missed ticks are made up one by one and the remainder is kept: with 500 ms ticks, 1300 ms
    // gives two ticks and leaves 300 ms for the next call. After a long pause many ticks run in a
    // row.
    while (now - last_ms_ >= kTickMs) {
        last_ms_ += kTickMs;
        Tick(plant);
    }
}

bool TMachinerySim::StartStation(const TCustomIniFile& ini, const TPortsMenager& ports) {
    std::array<bool, 9> on{};
    bool any = false;
    for (size_t k = 1; k <= 8; ++k) {
        on[k] = ports.cfg[k].simline;
        any = any || on[k];
    }
    // Cleared before the test, so a start without any simline concentrator also removes the slots
    // of an earlier one.
    autoSlots.clear();
    if (!any)
        return false;
    // The seed comes from the settings, 1 by default, so a run can be repeated as long as the
    // slots and statuses behave the same. It must be set before the first tick draws.
    Seed(static_cast<uint32_t>(
        ini.ReadInteger(QStringLiteral("kk"), QStringLiteral("sim_seed"), 1)));
    std::vector<float> cycle(size_t(kMaxSlots) + 1, 0.0F);
    // Cycle times are read once, here. A later change reaches the automatic slots only with the
    // next StartStation.
    for (int n = 1; n <= kMaxSlots; ++n)
        cycle[size_t(n)] = SVCyklParams[size_t(n)].czas_cyklu.load();
    AddAutoSlots(MachineSimPlant, on, cycle);
    // Makes the next Advance take a new starting point instead of making up the time since the
    // last tick.
    last_ms_ = -1;
    return true;
}
