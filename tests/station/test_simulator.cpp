// The machine simulator's work and disturbance patterns in simulated time, and the simulated
// concentrator answering the real link's polls.

#include "concentrator.h"
#include "platform/clock.h"
#include "test_common.h"
#include "tmachinerysim.h"
#include "tsimrsline.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uRS_Matrix.h"
#include "uS_Inputs.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {

// One machine 1 on input (1, 5), an energy assistant 3 on input (1, 9) and a real
// concentrator 2.
class FakePlant : public IMachinerySimPlant {
public:
    bool MachineUsed(int nrsv) const override { return nrsv == 1 || nrsv == 2; }
    QString MachineName(int nrsv) const override {
        return QStringLiteral("Prasa ") + QString::number(nrsv);
    }
    int32_t Status(int) const override { return status; }
    int32_t Concentrator(int nrsv) const override { return nrsv == 1 ? k : 2; }
    int32_t Input(int) const override { return 5; }
    int32_t KwhAssistant(int nrsv) const override { return (kwh && nrsv == 1) ? 3 : 0; }
    int32_t AsConcentrator(int) const override { return 1; }
    int32_t AsInput(int) const override { return 9; }
    bool Simulated(int kk) const override { return kk == 1; }
    // The map's operator[] adds a missing switch as off, so an input that was not set reads false.
    // That insertion is why the map is mutable in a const method.
    bool Get(int kk, int i) const override { return sw[{kk, i}]; }
    void Set(int kk, int i, bool on) override { sw[{kk, i}] = on; }
    TSimStatusSource StatusSource(int) const override { return source; }

    TSimStatusSource source;
    int32_t status = 6;
    int32_t k = 1;
    bool kwh = false;
    mutable std::map<std::pair<int, int>, bool> sw;
};

// The ticks (1-based) at which the machine's input changed over n ticks.
std::vector<int> Changes(TMachinerySim& sim, FakePlant& plant, int n, int k = 1, int i = 5) {
    // The state before the first tick is taken first, so a switch at tick 1 counts as a change. An
    // input that goes on at tick 1 and off at tick 5 gives {1, 5}.
    std::vector<int> out;
    bool last = plant.Get(k, i);
    for (int t = 1; t <= n; ++t) {
        sim.Tick(plant);
        if (plant.Get(k, i) != last)
            out.push_back(t);
        last = plant.Get(k, i);
    }
    return out;
}

// Fills slot 1 for machine 1 and hands back a reference into sim, so a test can set more fields
// before it ticks. The level is the strength of the disturbances: 0 small, 1 medium, 2 high.
TMachinery_sim& Slot(TMachinerySim& sim, bool onoff, int t1, int t2, int level) {
    TMachinery_sim& m = sim.M[1];
    m.nrsv = 1;
    m.run = true;
    m.mode_onoff = onoff;
    m.speed = t1;
    m.speed2 = t2;
    m.level = level;
    return m;
}

} // namespace

TEST(MachineSimulator, WorkPatternsOfBothModes) {
    struct Case {
        const char* name;
        bool onoff;
        int t1, t2;
        std::vector<int> changes; // over 14 ticks
        bool on_after;
    };
    const Case cases[] = {
        // a pulse toggles the input every T1 + 1 ticks
        {"impulse T1 3", false, 3, 1, {1, 5, 9, 13}, false},
        {"impulse T1 1", false, 1, 1, {1, 3, 5, 7, 9, 11, 13}, true},
        // on for T1 + 1 ticks, off for T2 + 1
        {"on/off T1 2 T2 5", true, 2, 5, {1, 4, 10, 13}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlant plant;
        TMachinerySim sim(7);
        TMachinery_sim& m = Slot(sim, c.onoff, c.t1, c.t2, 0);
        // With T1 2 and T2 5 the input goes on at tick 1, off 3 ticks later at 4, on 6 ticks later
        // at 10 and off at 13. The number of changes gives the final state: four leave the input
        // off, seven leave it on.
        EXPECT_EQ(Changes(sim, plant, 14), c.changes);
        EXPECT_EQ(plant.Get(1, 5), c.on_after);
        EXPECT_TRUE(sim.work);
        EXPECT_EQ(m.label, QStringLiteral("Prasa 1  k:1  in:5"));
        EXPECT_TRUE(m.tstatus.startsWith(c.onoff ? QStringLiteral("OnOff step:")
                                                 : QStringLiteral("imp. step:")))
            << m.tstatus.toStdString();
    }
}

TEST(MachineSimulator, LeavesAStoppedMachineAndARealConcentratorAlone) {
    struct Case {
        const char* name;
        int32_t status;
        int32_t k;
        bool run;
        const char* text;
    };
    const Case cases[] = {
        {"machine not working", 0, 1, true, "STOP [0]"},
        {"machine in failure", 5, 1, true, "STOP [5]"},
        {"slot switched off", 6, 1, false, "STOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlant plant;
        plant.status = c.status;
        plant.k = c.k;
        TMachinerySim sim(1);
        TMachinery_sim& m = Slot(sim, false, 1, 1, 0);
        m.run = c.run;
        EXPECT_TRUE(Changes(sim, plant, 20).empty());
        EXPECT_EQ(m.tstatus, QString::fromUtf8(c.text));
        EXPECT_FALSE(m.wy);
        EXPECT_EQ(m.count, 0);
        EXPECT_GE(m.spk1, 100);
        EXPECT_LT(m.spk1, 500);
    }
    // A machine on a real concentrator: the slot runs, the link's input is not touched.
    FakePlant plant;
    // The plant does not report concentrator 2 as simulated, so input (2, 5) must stay as it is.
    // The slot's own pattern still goes on, which the impulse text in tstatus shows.
    plant.k = 2;
    TMachinerySim sim(1);
    Slot(sim, false, 1, 1, 0);
    EXPECT_TRUE(Changes(sim, plant, 20, 2, 5).empty());
    EXPECT_TRUE(sim.M[1].tstatus.startsWith(QStringLiteral("imp. step:")));
}

TEST(MachineSimulator, DisturbancePeriodsByLevelAndStep) {
    struct Case {
        const char* name;
        bool onoff;
        bool switchingOn;
        int level;
        int step;
        int lo, hi; // the period lies in lo..hi, T1 4 and T2 6
    };
    const Case cases[] = {
        {"impulse small, plain step", false, false, 0, 5, 4, 4},
        {"impulse small, step 10", false, false, 0, 10, 4, 5},
        {"impulse small, step 705", false, false, 0, 705, 4, 4 + 2 + 19},
        {"impulse small, long stop", false, false, 0, 150, 10, 249},
        {"impulse medium, step 50", false, false, 1, 50, 4, 23},
        {"impulse medium, long stop", false, false, 1, 250, 300, 599},
        {"impulse high, step 265", false, false, 2, 265, 12, 12},
        {"impulse high, step 765", false, false, 2, 765, 8, 8},
        {"impulse high, long stop 3", false, false, 2, 1800, 240, 339},
        {"impulse high, step 1750", false, false, 2, 1750, 4, 4 + 49 + 49},
        {"on/off small", true, false, 0, 11, 6, 6},
        {"on/off medium, switching off at 11", true, false, 1, 11, 12, 12},
        {"on/off medium, switching on at 11", true, true, 1, 11, 4, 4},
        {"on/off medium, step 27", true, true, 1, 27, 4, 4 + 7},
        {"on/off high, switching off at 61", true, false, 2, 61, 6, 6 + 6 * 17},
        {"on/off high, switching off at 85", true, false, 2, 85, 12, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMachinery_sim m;
        // T1 and T2 differ so that a result tells which one it was built on: switching on uses 4
        // and switching off 6. The step under test goes into lk, and spk1 to spk3 are the steps of
        // the long stops: at level 0, step 150 falls on spk1 and gives 10 to 249 instead of about
        // 4.
        m.speed = 4;
        m.speed2 = 6;
        m.level = c.level;
        m.lk = c.step;
        m.spk1 = 150;
        m.spk2 = 250;
        m.spk3 = 1800;
        std::set<int32_t> seen;
        // Two hundred seeds, with a fresh generator for each, sample the random part. Bounds alone
        // would also accept a constant, so a row whose hi exceeds lo must give at least two
        // different periods; a row with equal bounds asks for one exact value.
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            TSimRandom r(seed);
            const int32_t p = c.onoff ? m.OnOffPeriod(c.switchingOn, r) : m.ImpulsePeriod(r);
            EXPECT_GE(p, c.lo);
            EXPECT_LE(p, c.hi);
            seen.insert(p);
        }
        if (c.hi > c.lo) {
            EXPECT_GT(seen.size(), 1U) << "the period never varies";
        }
    }
}

TEST(MachineSimulator, TheSameSeedTellsTheSameStory) {
    // Plant and simulator are built anew for each run, so the seed is the one thing that differs
    // between two stories. Level 2 and 6000 ticks leave room for the long stops checked at the
    // end.
    const auto story = [](uint32_t seed) {
        FakePlant plant;
        TMachinerySim sim(seed);
        Slot(sim, false, 2, 2, 2);
        return Changes(sim, plant, 6000);
    };
    const std::vector<int> a = story(11);
    EXPECT_EQ(a, story(11));
    EXPECT_NE(a, story(12));
    // High disturbances: long stops between the pulses now and then.
    int longest = 0;
    for (size_t i = 1; i < a.size(); ++i)
        longest = std::max(longest, a[i] - a[i - 1]);
    EXPECT_GT(longest, 200);
}

// Status inputs A and B on (1, 11) and (1, 12): A alone is work; B, both or none are stops.
TSimStatusSource TwoInputStatus() {
    // A combination is a number with one bit per input: A gives 1 and B gives 2. So work is 1, and
    // the stops are 0 for none, 2 for B and 3 for both. Just the first two entries of in are used.
    TSimStatusSource s;
    s.mode = 4;
    s.k = 1;
    s.in = {11, 12, 0, 0};
    s.used = 2;
    s.work = 1;
    s.stops = {0, 2, 3};
    s.nstops = 3;
    return s;
}

// The combinations the slot played on the status inputs, one per phase, with its length.
std::vector<std::pair<int, int>> Phases(uint32_t seed, int ticks) {
    FakePlant plant;
    plant.source = TwoInputStatus();
    TMachinerySim sim(seed);
    TMachinery_sim& m = Slot(sim, false, 1, 1, 0);
    m.story = true;
    std::vector<std::pair<int, int>> out;
    for (int t = 0; t < ticks; ++t) {
        sim.Tick(plant);
        // Reads the inputs back in the same coding as TwoInputStatus. A changed value opens a
        // phase of length 0, which the increment below raises to 1 for this very tick: values 1,
        // 1, 3 give {1, 2} and {3, 1}.
        const int v = (plant.Get(1, 11) ? 1 : 0) + (plant.Get(1, 12) ? 2 : 0);
        if (out.empty() || out.back().first != v)
            out.push_back({v, 0});
        ++out.back().second;
    }
    return out;
}

TEST(MachineSimulator, AStorySlotPlaysWorkAndStopsWithReasonsOnTheStatusInputs) {
    const auto phases = Phases(3, 4000);
    ASSERT_GE(phases.size(), 6u);
    EXPECT_EQ(phases[0].first, 1) << "the story starts at work";
    // The last phase is left out, because the 4000 ticks may cut it short and its length could
    // fall below the lower bound.
    for (size_t i = 0; i + 1 < phases.size(); ++i) {
        const bool work = phases[i].first == 1;
        // Work and stops take turns; each phase within its bounds.
        EXPECT_NE(work, phases[i + 1].first == 1) << i;
        const int lo = work ? TMachinery_sim::kWorkTicks : TMachinery_sim::kStopTicks;
        const int span = work ? TMachinery_sim::kWorkTicksSpan : TMachinery_sim::kStopTicksSpan;
        EXPECT_GE(phases[i].second, lo) << i;
        EXPECT_LE(phases[i].second, lo + span) << i;
    }
    std::set<int> stops;
    for (const auto& p : phases)
        if (p.first != 1)
            stops.insert(p.first);
    EXPECT_GE(stops.size(), 2u) << "more than one reason";
    EXPECT_EQ(Phases(3, 4000), phases) << "same seed, same story";
    EXPECT_NE(Phases(4, 4000), phases);
}

TEST(MachineSimulator, AStorySlotCyclesAMachineTheStationStartsByItself) {
    struct Case {
        const char* name;
        bool story;
        bool autostart;
        bool cycles;
    };
    const Case cases[] = {
        {"started by the station", true, true, true},
        {"started by the operator", true, false, false},
        {"a window's slot", false, true, false},
    };
    for (const Case& c : cases) {
        FakePlant plant;
        // Status 0 stops an ordinary slot. The input moves when the slot plays a story and the
        // source also reports autostart; either one alone leaves it still, which the second and
        // third rows check.
        plant.status = 0;
        plant.source.autostart = c.autostart;
        TMachinerySim sim(1);
        Slot(sim, false, 1, 1, 0).story = c.story;
        EXPECT_EQ(!Changes(sim, plant, 20).empty(), c.cycles) << c.name;
    }
}

TEST(MachineSimulator, EnergyPulsesOfTheKwhAssistant) {
    FakePlant plant;
    plant.kwh = true;
    TMachinerySim sim(3);
    TMachinery_sim& m = Slot(sim, false, 5, 5, 0);
    m.kwh_use = true;
    const std::vector<int> working = Changes(sim, plant, 100, 1, 9);
    EXPECT_GE(working.size(), 20U); // a pulse within at most 4 ticks while the machine works
    EXPECT_EQ(m.kwhLabel, QStringLiteral("kWh [3] k:1in9"));
    plant.status = 0; // planned stop: 31 to 70 ticks between pulses
    // The slot goes on from its working state, so a pulse already due may come early. After that
    // the gaps are at least 31 ticks, so 100 ticks hold at most four changes, such as 1, 32, 63
    // and 94.
    const std::vector<int> stopped = Changes(sim, plant, 100, 1, 9);
    EXPECT_LE(stopped.size(), 4U);

    FakePlant none;
    TMachinerySim sim2(3);
    Slot(sim2, false, 5, 5, 0).kwh_use = true;
    sim2.Tick(none);
    EXPECT_EQ(sim2.M[1].kwhLabel, QStringLiteral("not support"));
}

// The station's plant names the highest-numbered energy assistant of the machine among
// 1..100 as the slot's kWh source.
TEST(MachineSimulator, TheKwhSourceIsTheHighestNumberedEnergyAssistantOfTheMachine) {
    struct As {
        int nr, sv, mode;
    };
    struct Case {
        const char* name;
        std::vector<As> assistants;
        int32_t source; // of machine 1
    };
    const Case cases[] = {
        {"two energy assistants", {{4, 1, 2}, {9, 1, 2}}, 9},
        {"a higher one counts something else", {{4, 1, 2}, {9, 1, 1}}, 4},
        {"a higher one is another machine's", {{4, 1, 2}, {9, 2, 2}}, 4},
        {"beyond 100 is no source", {{4, 1, 2}, {101, 1, 2}}, 4},
        {"none", {{9, 2, 2}}, 0},
    };
    // This plant reads the global cfg_as table instead of a fake. Mode 2 marks an energy
    // assistant. With 4 and 9 both fitting, the answer is 9; if 9 has another mode or machine it
    // falls back to 4, and with no match to 0.
    TStationSimPlant plant(s_inputs, PortsMenager);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const As& a : c.assistants) {
            TcfgAS& as = cfg_as[size_t(a.nr)];
            as.use = true;
            as.sv = a.sv;
            as.mode = a.mode;
        }
        EXPECT_EQ(plant.KwhAssistant(1), c.source);
        // The table outlives the row, so the entries used are emptied again. A leftover assistant
        // 4 would answer in the last row, where 0 is expected.
        for (const As& a : c.assistants)
            cfg_as[size_t(a.nr)] = TcfgAS{};
    }
}

TEST(MachineSimulator, RunsOnTheStationClockAndKeepsItsSettings) {
    plat::TSimClock clock;
    plat::SetClock(&clock);
    FakePlant plant;
    TMachinerySim sim(1);
    Slot(sim, false, 1, 1, 0);
    sim.Advance(plant); // starts
    clock.AdvanceMs(2400);
    sim.Advance(plant); // four ticks due
    // The first Advance just takes the starting time. The 2400 ms then give four ticks with pulses
    // on 1 and 3, so lk is 2. The remainder is kept: 100 ms more complete the fifth tick and its
    // pulse, which fits a tick of 500 ms.
    EXPECT_EQ(sim.M[1].lk, 2);
    clock.AdvanceMs(100);
    sim.Advance(plant);
    EXPECT_EQ(sim.M[1].lk, 3);
    plat::SetClock(nullptr);

    TMemIniFile ini(QString{});
    // The keys carry the slot number: m3 goes to M[3], with t1 and t2 for speed and speed2 and cb1
    // for level. Slot 1 has no keys here and must come out with its defaults.
    ini.WriteInteger(QStringLiteral("simm"), QStringLiteral("m3sv"), 12);
    ini.WriteInteger(QStringLiteral("simm"), QStringLiteral("m3t1"), 4);
    ini.WriteInteger(QStringLiteral("simm"), QStringLiteral("m3t2"), 9);
    ini.WriteBool(QStringLiteral("simm"), QStringLiteral("m3onof"), true);
    ini.WriteInteger(QStringLiteral("simm"), QStringLiteral("m3cb1"), 2);
    TMachinerySim loaded;
    loaded.LoadSettings(ini);
    EXPECT_TRUE(loaded.first);
    EXPECT_EQ(loaded.M[3].nrsv, 12);
    EXPECT_EQ(loaded.M[3].speed, 4);
    EXPECT_EQ(loaded.M[3].speed2, 9);
    EXPECT_TRUE(loaded.M[3].mode_onoff);
    EXPECT_EQ(loaded.M[3].level, 2);
    EXPECT_EQ(loaded.M[1].nrsv, 1); // defaults
    EXPECT_EQ(loaded.M[1].speed, 1);
    TMemIniFile back(QString{});
    loaded.SaveSettings(back);
    EXPECT_EQ(back.ReadInteger(QStringLiteral("simm"), QStringLiteral("m3t2"), 0), 9);
}

TEST(SimulatedConcentrator, AnswersTheLinkWithFramesOfItsSwitches) {
    TS_Inputs in;
    TRSFrameKeys keys;
    keys.start = {0x11, 0x22, 0x44};
    keys.addend = {1, 2, 3, 4};
    auto owned = std::make_unique<TSimRSLine>(3, in, keys, false);
    // The reference is taken before owned is moved into link, which then owns the line, so it
    // stays valid as long as link lives. Both ends get the same keys so that they agree on the
    // frames.
    TSimRSLine& line = *owned;
    TMES_RS_Rec link(std::move(owned), keys);
    ASSERT_TRUE(link.OpenPort(0, 5, 3, 4, 0));

    struct Case {
        const char* name;
        std::vector<int> on; // switches of concentrator 3
        uint64_t bits;
    };
    // Input n is reported in bit n - 1, so input 64 fills the top bit of the 64-bit value.
    const Case cases[] = {
        {"nothing on", {}, 0},
        {"inputs 1 and 16", {1, 16}, (1ULL << 0) | (1ULL << 15)},
        {"inputs 9, 33 and 64", {9, 33, 64}, (1ULL << 8) | (1ULL << 32) | (1ULL << 63)},
    };
    int frames = 0;
    link.sendrs(); // each answer is followed by the next poll
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switches outlast a row, so they are cleared first. The poll is already waiting when
        // they change, yet the answer must show the new state: they are read when DeliverPending
        // answers, not when the poll was sent.
        for (int i = 1; i <= kInSimInputs; ++i)
            in.SetSimInput(3, i, false);
        for (int i : c.on)
            in.SetSimInput(3, i, true);
        in.SetSimInput(4, 2, true); // another concentrator's switch is not reported
        frames += line.DeliverPending();
        EXPECT_EQ(link.Inputs(), c.bits);
        EXPECT_EQ(link.VirtualInputs(), 0);
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(link.count_pakiet.load(), 3);
    EXPECT_EQ(link.count_error.load(), 0);
    EXPECT_FALSE(link.port_error.load());
    EXPECT_EQ(line.polls(), 4); // every frame is followed by the next poll

    // Closed: no answers, and the 4-s tick finds the link silent.
    link.ClosePort();
    EXPECT_EQ(line.DeliverPending(), 0);
    EXPECT_EQ(link.count_pakiet.load(), 3);
}

TEST(SimulatedConcentrator, ALinkSetToTheSimulatorRunsOnIt) {
    TestCoreApp();
    TMemIniFile ini(QString{});
    ini.WriteInteger(QStringLiteral("k2"), QStringLiteral("port_mode"), 2);
    ini.WriteInteger(QStringLiteral("k2"), QStringLiteral("simulator"), 1);
    ini.WriteInteger(QStringLiteral("k3"), QStringLiteral("simulator"), 1); // no modules
    TPortsMenager ports;
    ports.Init(ini);
    // The same simulator setting has two outcomes. With port_mode given, concentrator 2 gets a
    // link object that runs on a simulated line; without it, concentrator 3 gets no link object
    // and is marked sim.
    EXPECT_TRUE(ports.cfg[2].simline);
    EXPECT_FALSE(ports.cfg[2].sim);
    ASSERT_TRUE(ports.rs[2]);
    EXPECT_FALSE(ports.cfg[3].simline);
    EXPECT_TRUE(ports.cfg[3].sim);
    EXPECT_FALSE(ports.rs[3]);
    ports.Start();
    ASSERT_TRUE(ports.rs[2]->opened.load());
    // Set before the first poll, so that the frames counted below carry them. The inputs object is
    // global, which is why both switches are turned off again at the end.
    s_inputs.SetSimInput(2, 3, true);
    s_inputs.SetSimInput(2, 30, true);
    ports.rs[2]->sendrs(); // the first poll, ahead of the 4-s tick
    const QDeadlineTimer deadline(10000);
    // Frames arrive here without DeliverPending being called, so the loop waits for three of them
    // and gives up after 10 s; the check after it then fails instead of the test hanging.
    while (ports.rs[2]->count_pakiet.load() < 3 && !deadline.hasExpired())
        QThread::msleep(5);
    EXPECT_GE(ports.rs[2]->count_pakiet.load(), 3);
    EXPECT_EQ(ports.rs[2]->count_error.load(), 0);
    EXPECT_EQ(ports.rs[2]->Inputs(), (1ULL << 2) | (1ULL << 29));
    ports.Release();
    s_inputs.SetSimInput(2, 3, false);
    s_inputs.SetSimInput(2, 30, false);
}
