// Counters: every increment reaches its ranges at once; product from cycle pulses with
// operations and pieces per cycle; defects, energy, markets, task stages; the locked copy
// and clear of a delta.

#include "engine_fixture.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

// kSix stands for a value that also reaches the hourly delta, kFive for one that stops at the five
// ranges before it.
enum Ranges { kSix, kFive };

// Which ranges a value reached: month, shift, task, total, delta, hourly delta; the earlier
// shifts never.
void ExpectRanges(const TSVData& r, const std::function<double(const TSVCounters&)>& get,
                  double want, Ranges ranges, const std::string& name) {
    // Indices 0, 1, 2 and 6 are month, shift, task and total. Indices 3 to 5 hold the earlier
    // shifts, so a live increment must leave them at zero.
    for (int k : {0, 1, 2, 6})
        EXPECT_EQ(get(r.ct[k]), want) << name << " range " << k;
    for (int k : {3, 4, 5})
        EXPECT_EQ(get(r.ct[k]), 0) << name << " range " << k;
    EXPECT_EQ(get(r.delta), want) << name << " delta";
    // A kFive row demands exactly 0 here, so a counter that starts to leak into the hourly delta
    // fails as well as one that stops reaching it.
    EXPECT_EQ(get(r.b24_delta), ranges == kSix ? want : 0) << name << " hourly delta";
}

TEST_F(EngineTest, EveryIncrementReachesItsRangesAtOnce) {
    struct Case {
        const char* name;
        int status;
        std::function<void()> op;
        std::function<double(const TSVCounters&)> get;
        double want;
        Ranges ranges;
    };
    // IncStatus gets no class: it takes it from the machine's current status, so status 4 is read
    // back from status_times[4]. IncPTTime is given its class, here 10, while the status stays 6.
    // The amounts 1, 1.5 and 2.5 are exact in binary, which lets the ranges be compared without a
    // tolerance.
    const Case cases[] = {
        {"status second", 4, [] { S_Counts.IncStatus(1); },
         [](const TSVCounters& c) { return c.status_times[4]; }, 1, kSix},
        {"work second", 6, [] { S_Counts.IncWorkTime(1); },
         [](const TSVCounters& c) { return c.status_times[6]; }, 1, kSix},
        {"break 2 second", 6, [] { S_Counts.IncPTTime(1, 10); },
         [](const TSVCounters& c) { return c.status_times[10]; }, 1, kSix},
        {"cycle", 6, [] { S_Counts.IncCykle(1); }, [](const TSVCounters& c) { return c.dt_i[2]; },
         1, kSix},
        {"andon second", 6,
         [] {
             // The andon state has to be set inside the operation, after the loop has reset the
             // world for this row.
             SVData[1].Andon_status = 3;
             S_Counts.IncAndonTime(1);
         },
         [](const TSVCounters& c) { return c.dt_i[6]; }, 1, kFive},
        {"andon call kind 5", 6, [] { S_Counts.IncAndon(1, 4); },
         [](const TSVCounters& c) { return c.dt_w[4]; }, 1, kFive},
        {"defects", 6, [] { S_Counts.IncBraki(1, 2.5f); },
         [](const TSVCounters& c) { return c.dt_s[0]; }, 2.5, kSix},
        {"energy in failure", 5, [] { S_Counts.InckWh(1, 1.5, false); },
         [](const TSVCounters& c) { return c.dt_s[7]; }, 1.5, kFive},
        {"no power", 6, [] { S_Counts.IncNoPowerTime(1); },
         [](const TSVCounters& c) { return c.dt_i[10]; }, 1, kFive},
    };
    for (const Case& c : cases) {
        // ExpectRanges compares absolute values, not differences, so each row needs counters that
        // start from zero.
        ResetEngineWorld();
        machine(1, c.status);
        c.op();
        ExpectRanges(sv(1), c.get, c.want, c.ranges, c.name);
    }
}

// The last argument decides whether energy at status 6 gets a class of its own. The first 2 units,
// passed with false, show up in dt_d[2] and in none of the ten dt_s fields. The next 2, passed
// with true, give dt_s[3] = 2 and not 4, so the first call left nothing behind there.
TEST_F(EngineTest, EnergyAtWorkWhileStoppedCountsOnlyTheTotal) {
    machine(1, 6);
    S_Counts.InckWh(1, 2, false);
    EXPECT_EQ(sv(1).ct[1].dt_d[2], 2);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(sv(1).ct[1].dt_s[k], 0) << k;
    S_Counts.InckWh(1, 2, true);
    EXPECT_EQ(sv(1).ct[1].dt_s[3], 2);
}

// 125 seconds are 2 full minutes and 5 seconds: cmms2 carries the minutes, cmms1 the remainder
// below 60, and dt_i[9] keeps the plain sum of seconds.
TEST_F(EngineTest, MotorSecondsRollIntoMinutes) {
    machine(1);
    for (int i = 0; i < 125; ++i)
        S_Counts.IncMotogodziny(1);
    EXPECT_EQ(sv(1).ct[6].dt_i[9], 125);
    EXPECT_EQ(sv(1).cmms2, 2);
    EXPECT_EQ(sv(1).cmms1, 5);
}

TEST_F(EngineTest, ChangeoverBeyondItsNormCountsTheExtraClass) {
    TCFGModel& m = machine(1, 2);
    m.oee.modep = 2;
    SVCyklParams[1].czas_np = 300;
    SVDataCrr[1].Task.id = 7;
    // Starting exactly at the norm of 300 makes the next second, 301, the first one beyond it.
    // That second counts twice, in the changeover class 2 and in the extra class 11.
    sv(1).lp_przezbrajanie = 300;
    S_Counts.IncStatus(1);
    EXPECT_EQ(sv(1).lp_przezbrajanie, 301);
    EXPECT_EQ(sv(1).ct[1].status_times[2], 1);
    EXPECT_EQ(sv(1).ct[1].status_times[11], 1);
    // Without a task only the status second counts.
    SVDataCrr[1].Task.id = 0;
    S_Counts.IncStatus(1);
    EXPECT_EQ(sv(1).ct[1].status_times[2], 2);
    EXPECT_EQ(sv(1).ct[1].status_times[11], 1);
}

TEST_F(EngineTest, CyclePulsesBecomeProduct) {
    struct Case {
        const char* name;
        int status;
        bool operations;
        int op;
        float kx;
        int pulses;
        bool outsideWork;
        int breakInput; // 0 none, 1 or 2
        double product, productAbs;
        int cycles, ops;
    };
    // The product is complete cycles times kx: 2 pulses at 2.5 pieces give 5. With operations on
    // and op = 3, three pulses make one cycle and one piece but three operations. Away from work
    // or in break 1 the pulses raise only the absolute product, unless licz_jak_nie_praca lets
    // pulses outside work count in full.
    const Case cases[] = {
        {"one piece a cycle", 6, false, 0, 1, 3, false, 0, 3, 3, 3, 0},
        {"pieces per cycle", 6, false, 0, 2.5f, 2, false, 0, 5, 5, 2, 0},
        {"three operations a cycle", 6, true, 3, 1, 3, false, 0, 1, 1, 1, 3},
        {"not at work", 4, false, 0, 1, 2, false, 0, 0, 2, 0, 0},
        {"counted outside work", 4, false, 0, 1, 2, true, 0, 2, 2, 2, 0},
        {"break 1 counts absolute only", 6, false, 0, 1, 2, false, 1, 0, 2, 0, 0},
        {"break 2 counts fully", 6, false, 0, 1, 2, false, 2, 2, 2, 2, 0},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        TCFGModel& m = machine(1, c.status);
        m.cykl.operacja_mode = c.operations ? 1 : 0;
        m.cykl.licz_jak_nie_praca = c.outsideWork;
        SVCyklParams[1].op = c.op;
        SVCyklParams[1].kx = c.kx;
        for (int i = 0; i < c.pulses; ++i) {
            // The break state is written straight into the cycle timing before each pulse, so
            // InputUp meets the break without an acquisition pass having to read an input.
            setool.cTime.TFPT[1] = c.breakInput;
            setool.count.InputUp(1);
        }
        const TSVCounters& t = sv(1).ct[2];
        EXPECT_EQ(t.dt_d[0], c.product) << c.name;
        EXPECT_EQ(t.dt_d[1], c.productAbs) << c.name;
        EXPECT_EQ(t.dt_i[0], c.pulses) << c.name << " every pulse is an absolute cycle";
        EXPECT_EQ(t.dt_i[2], c.cycles) << c.name;
        EXPECT_EQ(t.dt_i[1], c.ops) << c.name;
    }
}

// A pulse under a task with a pack size, a weight and an optimal multiplicity: every range
// gets the cycle, the product and the reference product, all but the hourly delta also the
// packs and the material.
TEST_F(EngineTest, APulseUnderATaskReachesEveryRange) {
    TCFGModel& m = machine(1, 6);
    m.task.p_optkrotnosc = true;
    // Two pulses of 2 pieces make 4 pieces. With 8 to a pack that is 0.5 packs, at 1.5 each it is
    // 6 of material, and opt_kr = 4 taken once per pulse gives a reference product of 8.
    SVDataCrr[1].Task.id = 5;
    SVDataCrr[1].Task.opt_kr = 4;
    SVDataCrr[1].Task.pakiet = 8;
    SVDataCrr[1].Task.gramatura = 1.5f;
    SVCyklParams[1].kx = 2;
    setool.count.InputUp(1);
    setool.count.InputUp(1);
    const TSVData& r = sv(1);
    const std::pair<const char*, const TSVCounters*> ranges[] = {
        {"month", &r.ct[0]}, {"shift", &r.ct[1]}, {"task", &r.ct[2]},
        {"total", &r.ct[6]}, {"delta", &r.delta}, {"hourly delta", &r.b24_delta},
    };
    for (const auto& [name, c] : ranges) {
        // The ranges are told apart by address, because the hourly delta has the same type as the
        // others but must stay without packs and material.
        const bool hourly = c == &r.b24_delta;
        EXPECT_EQ(c->dt_i[0], 2) << name;
        EXPECT_EQ(c->dt_i[2], 2) << name;
        EXPECT_EQ(c->dt_d[0], 4) << name;
        EXPECT_EQ(c->dt_d[1], 4) << name;
        EXPECT_EQ(c->dt_d[4], 8) << name << " the optimal multiplicity per pulse";
        EXPECT_FLOAT_EQ(c->dt_s[2], hourly ? 0.f : 0.5f) << name << " packs";
        EXPECT_DOUBLE_EQ(c->dt_d[3], hourly ? 0. : 6.) << name << " material";
    }
}

// At 10 pieces a pulse, 94 pulses make 940 of 1000 and raise nothing; the 95th makes 950, sets
// flag_end_task to 1 and raises event 48. At 990 the second stage is still quiet, and at 1000 the
// flag becomes 2 with event 47 and the end time. A further pulse must not repeat it.
TEST_F(EngineTest, TaskStagesAtThePercentageAndTheTarget) {
    TCFGModel& m = machine(1, 6);
    m.task.zamowienie = true;
    SVDataCrr[1].Task.id = 3;
    SVDataCrr[1].Task.target = 1000;
    SVCyklParams[1].kx = 10;
    for (int i = 0; i < 94; ++i)
        setool.count.InputUp(1);
    drainEvents();
    EXPECT_EQ(events.count(48), 0);
    setool.count.InputUp(1); // 950
    drainEvents();
    EXPECT_EQ(sv(1).flag_end_task, 1);
    EXPECT_EQ(events.count(48), 1);
    for (int i = 0; i < 4; ++i)
        setool.count.InputUp(1);
    drainEvents();
    EXPECT_EQ(events.count(47), 0);
    setool.count.InputUp(1); // 1000
    drainEvents();
    EXPECT_EQ(sv(1).flag_end_task, 2);
    EXPECT_EQ(events.count(47), 1);
    EXPECT_EQ(sv(1).svDT.tevzlecenie_end, clock.Now());
    setool.count.InputUp(1);
    drainEvents();
    EXPECT_EQ(events.count(47), 1) << "each stage once";
}

TEST_F(EngineTest, MarketsCountDownAndRaiseTheirAlarmOnce) {
    machine(1, 6);
    TMarketCrr& mk = market_crr[1];
    mk.use = true;
    mk.k[1].use = true;
    mk.k[1].name = QStringLiteral("Granulat");
    mk.k[1].alarm = 4;
    // At kx = 2 a pulse asks for 3 times 2, or 6, while 5 are left, so the market drops to 0 and
    // not to -1.
    mk.k[1].onCycle = 3;
    mk.k[2].use = true;
    mk.k[2].alarm = 0;
    // The remainders count from 0 and the market settings from 1: markets[0] belongs to k[1].
    sv(1).markets[0] = 5;
    sv(1).markets[1] = 100;
    SVCyklParams[1].kx = 2;
    setool.count.InputUp(1);
    EXPECT_EQ(sv(1).markets[0], 0) << "a remainder not above one deduction is used up";
    EXPECT_EQ(sv(1).markets[1], 98) << "the cycle's pieces when the market has no own use";
    EXPECT_TRUE(stacja.SFlag[1].market);
    setool.count.InputUp(1);
    drainEvents();
    // Two pulses ran with the market below its alarm, yet one event is expected. The assertion
    // must stop the test on an empty list, since got[0] is read next.
    ASSERT_EQ(events.count(60), 1);
    EXPECT_EQ(events.got[0].p1, 1);
    EXPECT_EQ(events.got[0].cmt, QStringLiteral("Granulat  < 4"));
    S_Counts.ClearMarketFP(1, 0);
    setool.count.InputUp(1);
    drainEvents();
    EXPECT_EQ(events.count(60), 2) << "a cleared alarm is reported again";
}

TEST_F(EngineTest, RangeResetsAndTheShiftRoll) {
    machine(1, 6);
    S_Counts.IncWorkTime(1);
    sv(1).lp_ustawianie = 5;
    // The roll has to come before the reset: ct[3] takes over the shift's work second, which
    // ResetCounts would otherwise wipe first.
    S_Counts.PushShift(1);
    EXPECT_EQ(sv(1).ct[3].status_times[6], 1);
    S_Counts.ResetCounts(1, 1);
    EXPECT_EQ(sv(1).ct[1].status_times[6], 0);
    EXPECT_EQ(sv(1).ct[2].status_times[6], 1);
    // Resetting the task range also clears lp_ustawianie, which lies outside the counters.
    S_Counts.ResetCounts(1, 2);
    EXPECT_EQ(sv(1).ct[2].status_times[6], 0);
    EXPECT_EQ(sv(1).lp_ustawianie, 0);
    S_Counts.ResetCounts(1, 7); // outside: nothing
    EXPECT_EQ(sv(1).ct[6].status_times[6], 1);
}

TEST_F(EngineTest, TakingADeltaLosesNoIncrementCountedMeanwhile) {
    machine(1, 6);
    constexpr int kIncrements = 200000;
    std::atomic<bool> done{false};
    std::thread engine([&] {
        for (int i = 0; i < kIncrements; ++i)
            S_Counts.IncCykle(1);
        done = true;
    });
    int64_t taken = 0;
    // Each take copies and clears the hourly delta while the other thread keeps counting. If the
    // copy and the clear were separate steps, an increment between them would be wiped without
    // being seen and the sum would fall short.
    while (!done)
        taken += SVData_TakeRange(1, kRangeB24).dt_i[2];
    engine.join();
    // The loop can end with increments made after its last take, so one more take after the join
    // collects them.
    taken += SVData_TakeRange(1, kRangeB24).dt_i[2];
    EXPECT_EQ(taken, kIncrements);
    // The total is never taken, so it shows that the increments themselves all arrived, apart from
    // what the takes did.
    EXPECT_EQ(sv(1).ct[6].dt_i[2], kIncrements);
}

// A plain cast would wrap 70000 to 4464 in 16 bits, and converting 1e12 or a NaN to int32_t is
// undefined in C++. SatCast pins the value to the nearest limit and turns a NaN into 0.
TEST_F(EngineTest, NarrowingConversionsSaturate) {
    EXPECT_EQ(SatCast<int32_t>(1e12), INT32_MAX);
    EXPECT_EQ(SatCast<int32_t>(-1e12), INT32_MIN);
    EXPECT_EQ(SatCast<uint16_t>(70000), 65535);
    EXPECT_EQ(SatCast<uint8_t>(-3), 0);
    EXPECT_EQ(SatCast<int32_t>(std::nan("")), 0);
}

} // namespace
