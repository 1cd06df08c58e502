// Cycle timing in simulated time: the measured cycle time and its deviation flags, classic
// and pulse modes, micro-stops turning into stops, breaks, efficiency windows and the
// time classes of the working seconds; the andon inputs of the acquisition pass.

#include "engine_fixture.h"
#include "thpb_engine.h"
#include "uS_IC_Engine.h"
#include "uS_STimer.h"

#include <cmath>

namespace {

using CycleTest = EngineTest;

// Sorted, the six values are 9, 10, 11, 12, 13, 50 and the third is 11, so a single long cycle
// such as 50 doesn't move the result.
TEST_F(CycleTest, TheCycleTimeIsTheThirdSmallestOfTheLastSix) {
    machine(1, 6);
    for (int v : {10, 50, 11, 12, 13, 9}) {
        // With a last argument of 1 the measurement is taken from cpCC, so it must be written
        // before each call.
        setool.cTime.cpCC[1] = v;
        setool.cTime.CzasCykluCalc(1, 1);
    }
    EXPECT_EQ(sv(1).CzasCyklu, 11);
}

// Places without a measurement count as zeros. After three values the six are 0, 0, 0, 30, 40, 50
// and the third smallest is still 0; the fourth value leaves two zeros, and 30 becomes the third.
TEST_F(CycleTest, TheFirstThreeMeasurementsGiveZero) {
    machine(1, 6);
    const int values[] = {40, 30, 50, 60};
    const int want[] = {0, 0, 0, 30};
    for (int i = 0; i < 4; ++i) {
        setool.cTime.cpCC[1] = values[i];
        setool.cTime.CzasCykluCalc(1, 1);
        EXPECT_EQ(sv(1).CzasCyklu, want[i]) << i;
    }
}

TEST_F(CycleTest, DeviationFromTheNorm) {
    struct Case {
        const char* name;
        float norm;
        int tenths;
        bool d1, d2;
    };
    // The percentage r divides the difference by the smaller of the two times: 12 against 10 is
    // 2/10 = 20, but 8 against 10 is -2/8 = -25. The first flag stays off at 10 and comes on at
    // 11.1 in either direction; the second is still off at 20 and on at -25.
    const Case cases[] = {
        {"12 s against 10: r = 20", 10, 120, true, false},
        {"8 s against 10: r = -25", 10, 80, true, true},
        {"11 s against 10: r = 10", 10, 110, false, false},
        {"9 s against 10: r = -11.1", 10, 90, true, false},
        {"10 s against 10", 10, 100, false, false},
        {"0 against a norm: r = 100", 10, 0, true, true},
        {"no norm: the first flag off, the second kept", 0, 80, false, true},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        machine(1, 6);
        SVCyklParams[1].czas_cyklu = c.norm;
        // Both flags start on, so a false result proves that the calculation cleared them, and the
        // row without a norm can show that the second is left as it was.
        stacja.SFlag[1].d_cycle_time = true;
        stacja.SFlag[1].d_cycle_time2 = true;
        // The counter holds tenths of a second while the norm is in seconds: 120 stands for 12 s.
        setool.cTime.cpLicznikCzasCyklu[1] = c.tenths;
        setool.cTime.CzasCykluCalc(1, 0);
        EXPECT_EQ(stacja.SFlag[1].d_cycle_time, c.d1) << c.name;
        EXPECT_EQ(stacja.SFlag[1].d_cycle_time2, c.d2) << c.name;
    }
}

TEST_F(CycleTest, EdgeToEdgeCyclesMeasuredByTheCycleThread) {
    machine(1, 6);
    load();
    // One period is 1000 ms on and 1500 ms off, so 25 tenths from edge to edge. A few periods are
    // needed before the third smallest of six stops being zero.
    for (int i = 0; i < 8; ++i)
        pulse(1, 1000, 1500);
    EXPECT_EQ(sv(1).CzasCyklu, 25);
    EXPECT_EQ(sv(1).ct[2].dt_d[0], 8);
}

TEST_F(CycleTest, SignalOnCyclesMeasureTheOnTime) {
    TCFGModel& m = machine(1, 6);
    m.Time_mp.czas_cyklu_on_off = true;
    load();
    // Only the 1200 ms with the signal on are measured, giving 12 tenths. One pulse is enough
    // here, so this mode doesn't wait for several measurements as the edge-to-edge one does.
    pulse(1, 1200, 1000);
    EXPECT_EQ(sv(1).CzasCyklu, 12);
}

TEST_F(CycleTest, AnEdgeAwayFromWorkOnlyClearsTheDeviationFlag) {
    machine(1, 4);
    stacja.SFlag[1].d_cycle_time = true;
    stacja.SFlag[1].d_cycle_time2 = true;
    // At status 4 the falling edge clears the first flag and keeps the second, and the rising edge
    // below must not start a cycle, so TF stays 0.
    setool.cTime.InputDown(1);
    EXPECT_FALSE(stacja.SFlag[1].d_cycle_time);
    EXPECT_TRUE(stacja.SFlag[1].d_cycle_time2);
    setool.cTime.InputUp(1);
    EXPECT_EQ(setool.cTime.TF[1].load(), 0);
}

TEST_F(CycleTest, ClassicMicroStopBecomesAStop) {
    machine(1, 6);
    SVCyklParams[1].czas_mp = 3;
    load();
    seconds(1);
    // The 13 simulated seconds and the first pass give 14 ticks: 2 of work and 3 of micro-stop, up
    // to czas_mp, which leaves 9 for the stop class 8.
    pulse(1, 2000, 10000);
    const TSVCounters& c = sv(1).ct[1];
    EXPECT_EQ(c.status_times[6], 2) << "work while the signal is on";
    EXPECT_EQ(c.status_times[7], 3) << "micro-stop up to the threshold";
    // Every second tick at work counts once: the first pass and one a second after it.
    EXPECT_EQ(c.status_times[6] + c.status_times[7] + c.status_times[8], 14);
    EXPECT_TRUE(stacja.SFlag[1].lred);
    EXPECT_EQ(sv(1).svDT.tev_cpakiet, 0);
}

TEST_F(CycleTest, PulseModeGivesCcyklumPlusOneSecondsOfWork) {
    TCFGModel& m = machine(1, 6);
    m.Time_mp.time_mode = 1;
    SVCyklParams[1].ccyklum = 5;
    SVCyklParams[1].czas_mp = 4;
    load();
    seconds(1);
    // Work lasts ccyklum + 1 = 6 seconds from the pulse at 1.0, so until about 7.0. This call ends
    // at 6.9, just before the change, and the next 200 ms carry it across.
    pulse(1, 100, 5800); // the pulse at 1.000, seen after the debounce
    EXPECT_EQ(setool.cTime.TF[1].load(), 1) << "work for 6 seconds";
    run(200);
    EXPECT_EQ(setool.cTime.TF[1].load(), 2) << "then micro-stop";
    // The micro-stop of czas_mp = 4 seconds runs until about 11.0. The clock now stands at 10.9
    // and after the next step at 11.1, so the two checks enclose the change.
    run(3800);
    EXPECT_EQ(setool.cTime.TF[1].load(), 2);
    run(200);
    EXPECT_EQ(setool.cTime.TF[1].load(), 0) << "stopped after czas_mp seconds";
    const TSVCounters& c = sv(1).ct[1];
    EXPECT_EQ(c.status_times[6], 5) << "the ticks inside the work";
    EXPECT_EQ(c.status_times[7], 4);
}

TEST_F(CycleTest, BreaksAndTheirPrecedence) {
    struct Case {
        const char* name;
        bool in1, in2;
        int tfpt;
        int cls;
    };
    const Case cases[] = {
        {"break 1", true, false, 1, 9},
        {"break 2", false, true, 2, 10},
        {"both: break 2 wins", true, true, 2, 10},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        TCFGModel& m = machine(1, 6);
        m.status.pt1_mode = 1;
        m.status.pt2_mode = 1;
        // The input numbers are free to choose, but they must match the ones switched by
        // statusInput below.
        cfg_sv[1].we.pt1 = 10;
        cfg_sv[1].we.pt2 = 11;
        load();
        statusInput(10, c.in1);
        statusInput(11, c.in2);
        seconds(5);
        EXPECT_EQ(setool.cTime.TFPT[1].load(), c.tfpt) << c.name;
        // Not all five seconds need to fall in the break class, as the input has to be picked up
        // first; hence a lower bound of 3.
        EXPECT_GE(sv(1).ct[1].status_times[c.cls], 3) << c.name;
        EXPECT_EQ(stacja.SFlag[1].pt2, c.tfpt == 2) << c.name;
    }
}

TEST_F(CycleTest, EfficiencyWindows) {
    struct Case {
        int basis;
        int units;
        int want;
    };
    // Each basis scales its counted units by its own factor: 7 times 30 is 210, 7 times 15 is 105,
    // 3 times 5 is 15 and 5 times 2 is 10.
    for (const Case& c : {Case{0, 7, 210}, Case{1, 7, 105}, Case{2, 3, 15}, Case{3, 5, 10}}) {
        ResetEngineWorld();
        TCFGModel& m = machine(1, 6);
        m.Time_mp.podstawa_wydajnosci = uint8_t(c.basis);
        for (int i = 0; i < c.units; ++i)
            setool.cTime.InputUp(1);
        // A call for a window other than the configured one must leave the result at 0 and also
        // keep the units gathered so far, which the next call still needs.
        setool.cTime.WyznaczWydajnosc(c.basis == 0 ? 1 : 0); // another window: nothing
        EXPECT_EQ(sv(1).wydajnosc, 0) << c.basis;
        setool.cTime.WyznaczWydajnosc(c.basis);
        EXPECT_EQ(sv(1).wydajnosc, c.want) << c.basis;
    }
}

TEST_F(CycleTest, CycleBasedEfficiencySamples) {
    TCFGModel& m = machine(1, 6);
    m.Time_mp.podstawa_wydajnosci = 4;
    SVCyklParams[1].kx = 2;
    // A threshold of 10 seconds keeps the 1.5 s gaps between pulses from turning into stops.
    SVCyklParams[1].czas_mp = 10;
    load();
    for (int i = 0; i < 6; ++i)
        pulse(1, 500, 1500);
    EXPECT_EQ(sv(1).CzasCyklu, 20);
    // A cycle of 20 tenths is 2 seconds, so 1800 cycles an hour, and at 2 pieces each that makes
    // 3600.
    EXPECT_EQ(sv(1).wydajnosc, 3600);
    std::array<int32_t, kWydajnoscSamples> out{};
    EXPECT_GT(WydajnoscSrTake(1, out), 0);
}

TEST_F(CycleTest, AStatusChangeAwayFromWorkStopsTheCycle) {
    machine(1, 6);
    load();
    signal(1, true);
    seconds(2);
    EXPECT_EQ(setool.cTime.TF[1].load(), 1);
    // The signal stays on through both status changes, so it is the status alone that ends the
    // cycle and later starts a new one, with no fresh edge on the input.
    setool.status.SetStatus(1, 4, 5, 0, QString());
    seconds(3);
    EXPECT_EQ(sv(1).NrStatus, 4);
    EXPECT_EQ(setool.cTime.TF[1].load(), 0);
    setool.status.SetStatus(1, 6, 5, 0, QString());
    seconds(3);
    EXPECT_EQ(setool.cTime.TF[1].load(), 1) << "back at work with the signal on: a new cycle";
}

TEST_F(CycleTest, AndonInputs) {
    struct Case {
        const char* name;
        std::vector<int> kinds; // andon kinds whose inputs are on; 6 = the reset input
        int want;
        int commands;
    };
    const Case cases[] = {
        {"kinds 2 and 4: the first wins", {2, 4}, 2, 1},
        {"the reset input: state 0", {6}, 0, 1},
        {"nothing active: no change", {}, 3, 0},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        TCFGModel& m = machine(1, 6);
        m.andon.mode = 2;
        TCFGSV& s = cfg_sv[1];
        // Kind k is wired to input 20 + k, with the reset input at 26 as the sixth; the loop below
        // relies on this numbering.
        s.we.an1 = 21, s.we.an2 = 22, s.we.an3 = 23, s.we.an4 = 24, s.we.an5 = 25;
        s.we.anR = 26;
        // The old state 3 differs from both 2 and 0, so a change can be told from no change and
        // the command's p3 can be checked.
        sv(1).Andon_status = 3;
        load();
        for (int k : c.kinds)
            statusInput(20 + k, true);
        seconds(2);
        EXPECT_EQ(sv(1).Andon_status, c.want) << c.name;
        int commands = 0;
        // The expectations inside run once per command and not at all on an empty queue, so the
        // count checked afterwards is what catches a missing command. It also shows that an input
        // held for two seconds sends its command once.
        EngineCommands.Drain([&](const TEngineCommand& cmd) {
            ++commands;
            EXPECT_EQ(cmd.command, 30);
            EXPECT_EQ(cmd.p1, c.want);
            EXPECT_EQ(cmd.p2, 555);
            EXPECT_EQ(cmd.p3, 3) << "the old state";
            EXPECT_EQ(cmd.user, 30001);
        });
        EXPECT_EQ(commands, c.commands) << c.name;
    }
}

// Every second counts the repair worker's and the setter's presence at each machine.
TEST_F(CycleTest, EachSecondCountsThePeopleAtEveryMachine) {
    for (int n = 1; n <= 3; ++n)
        machine(n, 6);
    load();
    SVDataCrr[1].UUser[2].id = 7; // a repair worker at machine 1
    SVDataCrr[2].UUser[3].id = 8; // a setter at machine 2
    SVDataCrr[3].UUser[0].id = 9; // only an operator at machine 3
    // The first second is let through before the starting values are read, and the later checks
    // use differences, so whatever it counted doesn't disturb the expected 3.
    run(1);                       // the engine's first second
    const struct {
        int n;
        int32_t repair, setup;
    } want[] = {{1, 3, 0}, {2, 0, 3}, {3, 0, 0}};
    int32_t before[4][2] = {};
    for (const auto& w : want) {
        before[w.n][0] = sv(w.n).ct[6].dt_i[11];
        before[w.n][1] = sv(w.n).ct[6].dt_i[12];
    }
    seconds(3);
    for (const auto& w : want) {
        EXPECT_EQ(sv(w.n).ct[6].dt_i[11] - before[w.n][0], w.repair) << w.n;
        EXPECT_EQ(sv(w.n).ct[6].dt_i[12] - before[w.n][1], w.setup) << w.n;
    }
}

TEST_F(CycleTest, NoMachinesNoWork) {
    machine(1, 6);
    // Machine 1 is set up in full and gets a signal; the machine limit of 0 is what must keep the
    // engine from counting its cycle.
    masterCFG.max_sv = 0;
    load();
    signal(1, true);
    seconds(2);
    EXPECT_EQ(sv(1).ct[6].dt_i[0], 0);
    // Without proof that passes ran, the zero above would also hold for an engine that did
    // nothing.
    EXPECT_GT(SEngine.test_count.load(), 0);
}

TEST_F(CycleTest, PushButtonAndonHoldsOffABouncingButton) {
    TCFGModel& m = machine(1, 6);
    m.andon.mode = 4;
    m.andon.pz1 = 1;
    cfg_sv[1].we.an1 = 30;
    load();
    int commands = 0;
    int last = -1;
    // Draining empties the queue while the counter keeps its sum, so a later check for 1 means
    // that no further command has arrived.
    auto drain = [&] {
        EngineCommands.Drain([&](const TEngineCommand& c) {
            ++commands;
            last = c.p1;
        });
    };
    seconds(2);
    statusInput(30, true);
    // Three seconds are still inside the hold-off and the two that follow go past it, so the
    // command has to appear between the two checks.
    seconds(3);
    drain();
    EXPECT_EQ(commands, 0) << "a new state waits out the hold-off";
    seconds(2);
    drain();
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(last, 2) << "kind pz1 + 1";
    statusInput(30, false); // flips back and returns within 4 seconds
    seconds(2);
    statusInput(30, true);
    seconds(6);
    drain();
    EXPECT_EQ(commands, 1) << "no second command";
    EXPECT_EQ(sv(1).Andon_status, 2);
}

TEST_F(CycleTest, MachinesBeyond500NeverGetAndonFromInputs) {
    // The limit is raised so that slot 501 lies within it; otherwise the missing andon could be
    // put down to a machine that is never visited.
    masterCFG.max_sv = kMaxSlots;
    TCFGSV& s = cfg_sv[501];
    s.use = true;
    s.model = 1;
    s.we.koncentrator = kSignalRow;
    s.we.koncentrator2 = kStatusRow;
    // Together with mode 2 below, this is the wiring that gives kind 1 a state at a lower machine
    // number, so only the number 501 can explain the silence.
    s.we.an1 = 21;
    cfg_model[1].use = true;
    cfg_model[1].andon.mode = 2;
    sv(501).NrStatus = 6;
    load();
    statusInput(21, true);
    seconds(2);
    EXPECT_EQ(sv(501).Andon_status, 0);
    EXPECT_EQ(EngineCommands.Count(), 0);
}

TEST(StationTimer, SecondsAndPeriods) {
    Tstimer t;
    t.Ti_czas = {3, 0, 1, 2};
    t.Ti_enable = {true, true, true, false};
    int secs = 0;
    std::array<int, 4> fired{};
    t.OnSec1 = [&] { ++secs; };
    // The index is captured by value because the callbacks run after this loop has ended, while
    // the counts are shared by reference.
    for (int k = 0; k < 4; ++k)
        t.OnProg[size_t(k)] = [&fired, k] { ++fired[size_t(k)]; };
    TDateTime now = plat::EncodeDateTime(2026, 3, 7, 8, 0, 0);
    // The ticks run from 0 to 11.8 s and cross 11 second boundaries; the first call counts a
    // second too, which makes 12. Periods of 3 + 1 and 1 + 1 seconds then fire 3 and 6 times.
    for (int tick = 0; tick < 60; ++tick) { // 12 seconds of 200 ms ticks
        t.testing(now);
        now += 0.2 / 86400.0;
    }
    EXPECT_EQ(secs, 12);
    EXPECT_EQ(fired[0], 3) << "every Ti + 1 seconds";
    EXPECT_EQ(fired[1], 0) << "a period of 0 never fires";
    EXPECT_EQ(fired[2], 6);
    EXPECT_EQ(fired[3], 0) << "not enabled";
    // A main thread blocked for 3 seconds: one second event, the periods advance by one.
    now += 3.0 / 86400.0;
    t.testing(now);
    EXPECT_EQ(secs, 13);
}

} // namespace

namespace {

// The engine's second drives the hourly board and the cycle recorder of the running station;
// counted product reaches the board.
class EngineBoardTest : public EngineTest {
protected:
    // The board and the recorder are global and outlive the test. Machine 1 is taken out of
    // recording and the recorder started again, then the records still queued are written out
    // before the base class cleans up. The loop ends only because ToSQL shortens the queue.
    void TearDown() override {
        HPBengine.Clear();
        stacja.LocalSV_CFG[1].use_ic = false;
        SIC.Start();
        while (SIC.Queued() > 0)
            SIC.ToSQL();
        EngineTest::TearDown();
    }
};

TEST_F(EngineBoardTest, TheSecondDrivesTheHourlyBoardAndTheCycleRecorder) {
    machine(1, 6);
    SVCyklParams[1].czas_mp = 3;
    load();
    HPBengine.Clear();
    HPBengine.start();
    // The recorder must be started after this setting, as Start is where machine 1 comes into use.
    stacja.LocalSV_CFG[1].use_ic = true;
    SIC.Start();
    ASSERT_TRUE(SIC.InUse(1));
    // Five short cycles, then 40 s of steady work: one stretch of work for the recorder.
    for (int i = 0; i < 5; ++i)
        pulse(1, 1000, 1000);
    signal(1, true);
    seconds(40);
    const int h = HPBengine.State().idh;
    // This is a copy, so it keeps the board's values from before the signal goes off and can be
    // compared with the later ones.
    const THPB_engine_svrec worked = HPBengine.Machine(1);
    // Counted product may still wait in product_temp or already be booked in the hour's steps, so
    // both are added. The five pulses and the edge of the long signal make 6.
    float product = worked.product_temp;
    for (float step : worked.c_product[h])
        product += step;
    EXPECT_EQ(product, 6) << "every counted cycle reaches the board";
    EXPECT_GE(worked.M[size_t(h)].tall, 48);
    EXPECT_GE(worked.M[size_t(h)].cecp, 40) << "seconds in the normal cycle time";
    EXPECT_EQ(worked.M[size_t(h)].info, QStringLiteral("k:1  occ:0.00"));
    EXPECT_EQ(SIC.Queued(), 0) << "the stretch of work is still open";
    EXPECT_TRUE(SIC.Record(1).fcykl);
    signal(1, false);
    // Five seconds outlast the czas_mp of 3, so the micro-stop is over too and the open stretch
    // can be closed and queued.
    seconds(5);
    EXPECT_EQ(SIC.Queued(), 1) << "the stretch ended with the work";
    EXPECT_FALSE(SIC.Record(1).fcykl);
    EXPECT_EQ(HPBengine.Machine(1).M[size_t(h)].cecp, worked.M[size_t(h)].cecp)
        << "no normal cycle time after the signal went off";
}

// The pass that crosses a second runs the cycle timing's; the third adds the second's counts to
// the records, the fourth runs the hourly board's second.
TEST_F(EngineBoardTest, ASecondsWorkIsSpreadOverFourPasses) {
    machine(1, 6);
    load();
    HPBengine.Clear();
    HPBengine.start();
    signal(1, true);
    seconds(2);
    const int h = HPBengine.State().idh;
    const int32_t work = sv(1).ct[1].status_times[6];
    const int32_t board = HPBengine.Machine(1).M[size_t(h)].tall;
    const TDateTime last = SEngine.gwpOldtime();
    // Steps of 1 ms stop right after the pass that moves gwpOldtime, which is the one crossing the
    // second, so the passes below can be numbered from it.
    do {
        clock.AdvanceMs(1);
        SEngine.Pass();
    } while (SEngine.gwpOldtime() == last);
    EXPECT_EQ(sv(1).ct[1].status_times[6], work) << "the pass crossing the second";
    EXPECT_EQ(HPBengine.Machine(1).M[size_t(h)].tall, board) << "the pass crossing the second";
    const struct {
        const char* pass;
        int32_t work, board;
    } after[] = {{"second", 0, 0}, {"third", 1, 0}, {"fourth", 1, 1}, {"fifth", 1, 1}};
    // The numbers are differences from before the crossing, not from pass to pass: once work or
    // board shows 1 it stays 1. The fifth pass confirms that the second isn't counted again.
    for (const auto& step : after) {
        clock.AdvanceMs(1);
        SEngine.Pass();
        EXPECT_EQ(sv(1).ct[1].status_times[6] - work, step.work) << step.pass;
        EXPECT_EQ(HPBengine.Machine(1).M[size_t(h)].tall - board, step.board) << step.pass;
    }
}

} // namespace
