// Assistants: each mode's effect on its machine (counters, defects, events, statuses, the
// energy window on a free input), the per-second work, and the configuration check of
// assistants beyond the filtered inputs.

#include "engine_fixture.h"

#include <functional>

namespace {

// Kept apart from rows 1 and 2 of the base fixture, so assistant 1 and the signal of machine 1 can
// both sit on switch 1 without driving each other.
constexpr int kAsRow = 3; // concentrator of the assistants' inputs

// Adds assistants to the simulated engine. A test wires machines and assistants first, then calls
// load(), and only then moves inputs and lets time run, since load() is what takes the wiring into
// the input image.
class AssistantTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base SetUp limits the machines but not the assistants. Tests here use low assistant
        // numbers, and the one that needs high ones raises this itself.
        masterCFG.max_sva = 8;
    }
    void TearDown() override {
        // Neither the base TearDown nor ResetEngineWorld touches this limit, so it has to be put
        // back here or the small value would stay for later tests.
        masterCFG.max_sva = 500;
        EngineTest::TearDown();
    }
    // Assistant nras of machine sv on switch nras of the assistant row.
    TcfgAS& assistant(int nras, int sv, int mode) {
        // The reference returned is the live configuration entry, so a test can go on setting the
        // fields of its mode. Fields not set here keep the defaults from ResetEngineWorld.
        TcfgAS& a = cfg_as[size_t(nras)];
        a.use = true;
        a.sv = sv;
        a.mode = mode;
        a.koncentrator = kAsRow;
        a.weG = nras;
        return a;
    }
    void input(int nras, bool on) { s_inputs.SetSimInput(kAsRow, nras, on); }
    // Each pulse takes 400 simulated ms and gives one rising and one falling edge, so a count of 2
    // means four edges in 800 ms. The input always ends off.
    void asPulse(int nras, int count = 1) {
        for (int i = 0; i < count; ++i) {
            input(nras, true);
            run(200);
            input(nras, false);
            run(200);
        }
    }
    std::vector<TEngineCommand> commands() {
        std::vector<TEngineCommand> got;
        EngineCommands.Drain([&](const TEngineCommand& c) { got.push_back(c); });
        return got;
    }
};

// What one case leaves behind.
struct Seen {
    // A reference into SVData, not a copy, so a check has to run before the next ResetEngineWorld.
    // The other members are values taken right after the pulses.
    const TSVData& sv1;
    int pcount;
    int timerAs;
    std::vector<TEngineCommand> commands;
    int onoff;
};

TEST_F(AssistantTest, EachModeActsOnItsMachine) {
    struct Case {
        const char* name;
        int mode;
        int status;
        // Runs before load(), on an assistant that is already wired and in use.
        std::function<void(TcfgAS&)> set;
        int pulses;
        std::function<void(const Seen&)> check;
    };
    // Expected numbers are pulses times the weight of one pulse. The loop below gives the machine
    // 3 pieces per cycle, so one pulse weighs 3 where the machine's factor applies and 1 where it
    // does not.
    const Case cases[] = {
        {"defects count one each", TS_Engine_Tool_Asystent::kDefects, 6, [](TcfgAS&) {}, 2,
         [](const Seen& s) {
             EXPECT_EQ(s.sv1.ct[1].dt_s[0], 2);
             EXPECT_EQ(s.pcount, 2);
             EXPECT_GT(s.timerAs, 0) << "activity mark";
             EXPECT_TRUE(s.commands.empty());
         }},
        {"defects by the machine's pieces per cycle", TS_Engine_Tool_Asystent::kDefects, 6,
         [](TcfgAS& a) { a.bkrotnosc = true; }, 1,
         [](const Seen& s) { EXPECT_EQ(s.sv1.ct[1].dt_s[0], 3); }},
        {"defect code 7 sends one defect command", TS_Engine_Tool_Asystent::kDefects, 6,
         [](TcfgAS& a) {
             a.kb_use = true;
             a.kb_nr = 7;
         },
         1,
         [](const Seen& s) {
             // The defect is still counted on the machine itself. The command comes in addition,
             // with the configured code 7 travelling in p3.
             EXPECT_EQ(s.sv1.ct[1].dt_s[0], 1);
             ASSERT_EQ(s.commands.size(), 1u);
             const TEngineCommand& c = s.commands[0];
             EXPECT_EQ(c.nrsv, 1);
             EXPECT_EQ(c.command, 35);
             EXPECT_EQ(c.p1, 2);
             EXPECT_EQ(c.p2, 1);
             EXPECT_EQ(c.p3, 7);
             EXPECT_EQ(c.user, TEngineCommandQueue::kStationUser);
         }},
        {"defects towards the target", TS_Engine_Tool_Asystent::kDefects, 6,
         [](TcfgAS& a) { a.btarget = true; }, 1,
         [](const Seen& s) {
             ASSERT_EQ(s.commands.size(), 1u);
             EXPECT_EQ(s.commands[0].command, 37);
             EXPECT_EQ(s.commands[0].p1, 1);
         }},
        {"scrap", TS_Engine_Tool_Asystent::kScrap, 6, [](TcfgAS&) {}, 3,
         [](const Seen& s) {
             EXPECT_EQ(s.sv1.ct[1].dt_s[1], 3);
             // Scrap and defects have separate counters, so three scrap pulses must leave the
             // defect counter at 0.
             EXPECT_EQ(s.sv1.ct[1].dt_s[0], 0);
             EXPECT_EQ(s.pcount, 3);
         }},
        {"energy without the window is not a pulse", TS_Engine_Tool_Asystent::kEnergy, 4,
         [](TcfgAS& a) { a.pkwh = 0.5f; }, 2,
         [](const Seen& s) {
             // Two pulses of 0.5 make 1.0. Because the machine is in status 4 and not at work, the
             // same amount also lands in the counter for energy while stopped.
             EXPECT_DOUBLE_EQ(s.sv1.ct[1].dt_d[2], 1.0);
             EXPECT_FLOAT_EQ(s.sv1.ct[1].dt_s[5], 1.0f) << "energy while stopped";
             // Without kwin_use an energy pulse adds energy and marks activity but is left out of
             // the pulse count. The next case sets kwin_use and gets 1.
             EXPECT_EQ(s.pcount, 0);
             EXPECT_GT(s.timerAs, 0);
         }},
        {"energy with the window counts pulses", TS_Engine_Tool_Asystent::kEnergy, 6,
         [](TcfgAS& a) {
             a.pkwh = 2;
             a.kwin_use = true;
         },
         1,
         [](const Seen& s) {
             EXPECT_DOUBLE_EQ(s.sv1.ct[1].dt_d[2], 2.0);
             EXPECT_EQ(s.pcount, 1);
         }},
        {"product by the assistant's factor", TS_Engine_Tool_Asystent::kProduct, 6,
         [](TcfgAS& a) { a.pc_gx = 2.5f; }, 2,
         [](const Seen& s) {
             // Two pulses of 2.5 make 5.0. Product is read from range 2 here, while the defect and
             // energy cases read range 1.
             EXPECT_DOUBLE_EQ(s.sv1.ct[2].dt_d[0], 5.0);
             EXPECT_EQ(s.pcount, 2);
         }},
        {"product by the machine's pieces per cycle", TS_Engine_Tool_Asystent::kProduct, 6,
         [](TcfgAS& a) {
             a.pc_mode = 1;
             // A decoy: with pc_mode 1 the machine's 3 pieces must win, so a result of 9 would
             // show that the assistant's own factor was used.
             a.pc_gx = 9;
         },
         1, [](const Seen& s) { EXPECT_DOUBLE_EQ(s.sv1.ct[2].dt_d[0], 3.0); }},
        {"product factor 0 counts one", TS_Engine_Tool_Asystent::kProduct, 6, [](TcfgAS&) {}, 1,
         [](const Seen& s) { EXPECT_DOUBLE_EQ(s.sv1.ct[2].dt_d[0], 1.0); }},
        {"takt at work", TS_Engine_Tool_Asystent::kTakt, 6, [](TcfgAS&) {}, 2,
         [](const Seen& s) {
             EXPECT_EQ(s.sv1.ct[1].dt_i[3], 2);
             EXPECT_EQ(s.pcount, 2);
         }},
        {"takt outside work is only a pulse", TS_Engine_Tool_Asystent::kTakt, 4, [](TcfgAS&) {}, 2,
         [](const Seen& s) {
             EXPECT_EQ(s.sv1.ct[1].dt_i[3], 0);
             EXPECT_EQ(s.pcount, 2);
         }},
        {"motor hours do nothing on the edge", TS_Engine_Tool_Asystent::kMotorHours, 6,
         [](TcfgAS&) {}, 1, [](const Seen& s) { EXPECT_EQ(s.pcount, 0); }},
        {"on event", TS_Engine_Tool_Asystent::kOnOff, 6, [](TcfgAS& a) { a.onoff[1].use = true; },
         2,
         [](const Seen& s) {
             // Only onoff[1], the rising edge, is in use, so two pulses queue two events. With
             // both edges in use, as in the next case, the same two pulses queue four.
             EXPECT_EQ(s.onoff, 2);
             EXPECT_EQ(s.pcount, 2);
             EXPECT_GT(s.timerAs, 0);
         }},
        {"on and off events", TS_Engine_Tool_Asystent::kOnOff, 6,
         [](TcfgAS& a) {
             a.onoff[0].use = true;
             a.onoff[1].use = true;
         },
         2, [](const Seen& s) { EXPECT_EQ(s.onoff, 4); }},
        {"on/off assistant without events", TS_Engine_Tool_Asystent::kOnOff, 6, [](TcfgAS&) {}, 2,
         [](const Seen& s) {
             EXPECT_EQ(s.onoff, 0);
             EXPECT_EQ(s.pcount, 0);
             EXPECT_EQ(s.timerAs, 0);
         }},
        {"power monitor reports both edges", TS_Engine_Tool_Asystent::kPower, 6, [](TcfgAS&) {}, 1,
         [](const Seen& s) {
             // One pulse reports its rise and its fall, hence two events, yet the pulse count goes
             // up by one only. No onoff entry has to be in use for this mode.
             EXPECT_EQ(s.onoff, 2);
             EXPECT_EQ(s.pcount, 1);
             EXPECT_GT(s.sv1.svDT.tevpower, 0);
         }},
        {"an unknown mode does nothing", 12, 6, [](TcfgAS&) {}, 2,
         [](const Seen& s) {
             EXPECT_EQ(s.pcount, 0);
             EXPECT_EQ(s.onoff, 0);
         }},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        // run() places the cycle tick and the status tick by this counter, so starting it at 0
        // gives each case the same tick positions.
        ms_ = 0;
        machine(1, c.status);
        // Must follow ResetEngineWorld, which sets the factor back to 1.
        SVCyklParams[1].kx = 3;
        c.set(assistant(1, 1, c.mode));
        load();
        asPulse(1, c.pulses);
        const Seen seen{sv(1), as_pcount[1].load(), TRENDServer.TRD[1].timerAs.load(), commands(),
                        KolejkaEV.CountOnOff()};
        // The checks are lambdas far from this loop, so a failure would otherwise not tell which
        // case ran. A failed ASSERT in a check leaves only that lambda, and the remaining cases
        // still run.
        SCOPED_TRACE(c.name);
        c.check(seen);
    }
}

TEST_F(AssistantTest, AnAssistantNotInUseDoesNothing) {
    machine(1);
    // All the wiring stays in place and only the use flag is cleared. In use, the three pulses
    // would give three scrap pieces.
    assistant(1, 1, TS_Engine_Tool_Asystent::kScrap).use = false;
    load();
    asPulse(1, 3);
    EXPECT_EQ(sv(1).ct[1].dt_s[1], 0);
    EXPECT_EQ(as_pcount[1].load(), 0);
}

TEST_F(AssistantTest, AnInputOnAtStartIsARisingEdge) {
    machine(1);
    assistant(1, 1, TS_Engine_Tool_Asystent::kScrap);
    // The switch goes on before load(), so the configured assistant never sees it off. The first
    // state seen must count as exactly one rise, neither none nor one for each pass.
    input(1, true);
    load();
    run(50);
    EXPECT_EQ(sv(1).ct[1].dt_s[1], 1);
}

TEST_F(AssistantTest, MotorHoursCountWhileTheInputIsOn) {
    machine(1);
    assistant(1, 1, TS_Engine_Tool_Asystent::kMotorHours);
    load();
    input(1, true);
    seconds(5);
    input(1, false);
    seconds(3);
    // Read three seconds after the input went off, so that no second begun with the input on is
    // still to be added. The bounds accept one of the five seconds being lost at the edges.
    const int32_t counted = sv(1).ct[6].dt_i[9];
    EXPECT_GE(counted, 4);
    EXPECT_LE(counted, 5);
    seconds(3);
    EXPECT_EQ(sv(1).ct[6].dt_i[9], counted) << "nothing while off";
}

TEST_F(AssistantTest, OnOffStampsEveryContainerOfTheAssistant) {
    for (int n : {1, 2, 3}) {
        machine(n).tryb = 2;
        // The link to the assistant is kontener_as and not the assistant's own sv. Machine 2
        // therefore gets the stamp of assistant 1 although that assistant belongs to machine 1.
        cfg_sv[size_t(n)].kontener_as = n == 3 ? 4 : 1;
    }
    TcfgAS& a = assistant(1, 1, TS_Engine_Tool_Asystent::kOnOff);
    a.onoff[0].use = true;
    a.onoff[1].use = true;
    load();
    input(1, true);
    run(200);
    // Taken after the rise, so a fall stamp later than this cannot be the time of the rise.
    const TDateTime on = clock.Now();
    EXPECT_GT(sv(1).svDT.tev, 0);
    EXPECT_EQ(sv(2).svDT.tev, sv(1).svDT.tev) << "two containers of one assistant";
    EXPECT_EQ(sv(3).svDT.tev, 0) << "another assistant's container";
    seconds(2);
    input(1, false);
    run(200);
    EXPECT_GT(sv(1).svDT.tevoff, on);
    EXPECT_EQ(sv(2).svDT.tevoff, sv(1).svDT.tevoff);
    EXPECT_EQ(sv(3).svDT.tevoff, 0);
}

// One pass carries a rise of one on/off assistant and a fall of another: the containers of
// each get their own stamp, gathered over the pass's edges, and a lone edge outside a pass
// stamps at once.
TEST_F(AssistantTest, OnOffEdgesOfOnePassStampTheirOwnContainers) {
    for (int n : {1, 2, 3, 4}) {
        machine(n).tryb = 2;
        // Machines 1 and 2 belong to assistant 1 and machine 3 to assistant 2. Machine 4 has no
        // assistant and must stay without stamps.
        cfg_sv[size_t(n)].kontener_as = n <= 2 ? 1 : (n == 3 ? 2 : 0);
    }
    for (int nras : {1, 2}) {
        TcfgAS& a = assistant(nras, nras, TS_Engine_Tool_Asystent::kOnOff);
        a.onoff[0].use = true;
        a.onoff[1].use = true;
    }
    load();
    // Assistant 2 has to be on beforehand, otherwise it would have no fall to give when assistant
    // 1 rises.
    input(2, true);
    run(200);
    const TDateTime before = clock.Now();
    ASSERT_GT(sv(3).svDT.tev, 0);
    seconds(2);
    // No time runs between these two calls, which is what brings the rise and the fall into the
    // same pass.
    input(1, true);
    input(2, false);
    run(200);
    EXPECT_GT(sv(1).svDT.tev, before);
    EXPECT_EQ(sv(2).svDT.tev, sv(1).svDT.tev);
    EXPECT_EQ(sv(1).svDT.tevoff, 0) << "a rise stamps no fall";
    EXPECT_GT(sv(3).svDT.tevoff, before);
    EXPECT_LE(sv(3).svDT.tev, before) << "a fall stamps no rise";
    EXPECT_EQ(sv(4).svDT.tev, 0) << "no container";
    EXPECT_EQ(sv(4).svDT.tevoff, 0);

    seconds(2);
    const TDateTime lone = clock.Now();
    // Called directly, not through SEngine.Pass(). The simulated clock stands still meanwhile, so
    // the stamps can be compared with lone for equality.
    setool.asystent.InputDn(1);
    EXPECT_EQ(sv(1).svDT.tevoff, lone);
    EXPECT_EQ(sv(2).svDT.tevoff, lone);
    EXPECT_LT(sv(3).svDT.tevoff, lone);
}

TEST_F(AssistantTest, OnOffWithRunningMarkKeepsTheActivityWhileOn) {
    machine(1);
    TcfgAS& a = assistant(1, 1, TS_Engine_Tool_Asystent::kOnOff);
    a.onoff_rw = true;
    load();
    input(1, true);
    seconds(3);
    // The mark is still at its full value after three seconds with a single edge, so it is renewed
    // while the input is on and does not run down.
    EXPECT_EQ(TRENDServer.TRD[1].timerAs.load(), TS_Engine_Tool_ctime::kTrendSeconds);
    EXPECT_EQ(KolejkaEV.CountOnOff(), 0) << "no events configured";
}

TEST_F(AssistantTest, PowerMonitorCountsNoPowerTimeOnlyWhereTheMachineUsesIt) {
    struct Case {
        const char* name;
        bool usePower;
        bool noPower;
        bool countsTime;
    };
    const Case cases[] = {
        {"machine watching its power", true, true, true},
        {"machine not watching its power", false, false, false},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        machine(1);
        cfg_sv[1].FC.use_power_asystent = c.usePower;
        assistant(1, 1, TS_Engine_Tool_Asystent::kPower);
        load();
        // The input goes on first so that switching it off is a real fall. isPower follows the
        // input in both cases; only the noPower flag and the counted time depend on the machine's
        // setting.
        input(1, true);
        seconds(2);
        EXPECT_EQ(sv(1).isPower, 1) << c.name;
        EXPECT_FALSE(stacja.SFlag[1].noPower) << c.name;
        input(1, false);
        seconds(4);
        EXPECT_EQ(sv(1).isPower, 0) << c.name;
        EXPECT_EQ(stacja.SFlag[1].noPower, c.noPower) << c.name;
        // Four seconds without power must count at least three, which leaves room for one lost at
        // the edge.
        EXPECT_EQ(sv(1).ct[1].dt_i[10] >= 3, c.countsTime) << c.name;
    }
}

TEST_F(AssistantTest, EnergyPulsesKeepASignalOnAFreeInputOnForTenSeconds) {
    machine(1);
    // Replaces the switch that machine() assigned, and must come before load(). Nothing in the
    // test turns input 70 on, so any signal there comes from the energy window.
    cfg_sv[1].we.weG = 70; // a free input of the signal row
    TcfgAS& a = assistant(1, 1, TS_Engine_Tool_Asystent::kEnergy);
    a.kwin_use = true;
    a.pkwh = 1;
    load();
    asPulse(1);
    seconds(2);
    EXPECT_TRUE(s_inputs.GetKIn(kSignalRow, 70));
    EXPECT_TRUE(s_inputs.SvF(1));
    EXPECT_GT(sv(1).ct[1].dt_i[0], 0) << "the signal's edge is a cycle";
    // Together with the two seconds above this makes twelve, enough for the ten-second window to
    // run out.
    seconds(10);
    EXPECT_EQ(setool.asystent.kwin_counter[1].load(), 0);
    EXPECT_FALSE(s_inputs.GetKIn(kSignalRow, 70));
}

TEST_F(AssistantTest, EnergyWindowDoesNotTouchAnOrdinaryInput) {
    machine(1); // signal on switch 1
    TcfgAS& a = assistant(1, 1, TS_Engine_Tool_Asystent::kEnergy);
    a.kwin_use = true;
    load();
    asPulse(1);
    seconds(2);
    EXPECT_FALSE(s_inputs.GetKIn(kSignalRow, 1));
    // The window still counts down although the input is left alone: the pulse and the wait take
    // 2.4 s, two full seconds pass, and 10 becomes 8.
    EXPECT_EQ(setool.asystent.kwin_counter[1].load(), 8);
}

TEST_F(AssistantTest, StatusAssistantRequestsItsReason) {
    struct Case {
        const char* name;
        int statusMode;
        // Which current status the assistant accepts. In the table 0 and 11 accept any, 5 accepts
        // status 4 while 6 does not, 10 accepts status 4 while 9 does not, and 8 accepts status 0.
        int imode;
        int status;
        int reason;
        // Counted from 1, while reason slots count from 0: 4 asks for slot 3, which stands for
        // status 6. If the machine already has reason 3, nothing is requested, and 9 lies beyond
        // the four slots of the model.
        int st_nr;
        bool requested;
    };
    // Reason slots 0..3 stand for statuses 0, 4, 5, 6.
    const Case cases[] = {
        {"any status", 2, 0, 4, 1, 4, true},
        {"the status it asks for", 2, 5, 4, 1, 4, true},
        {"another status than it asks for", 2, 6, 4, 1, 4, false},
        {"stops asked, machine stopped", 2, 10, 4, 1, 4, true},
        {"changeovers asked, machine stopped", 2, 9, 4, 1, 4, false},
        {"idle asked, machine idle", 2, 8, 0, 0, 4, true},
        {"above 10 means any", 2, 11, 4, 1, 4, true},
        {"reason already set", 2, 0, 6, 3, 4, false},
        {"model without reasons from the station", 1, 0, 4, 1, 4, false},
        {"reason outside the model's list", 2, 0, 4, 1, 9, false},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        // ResetEngineWorld does not clear what the host recorded, and the check for exactly one
        // event below would count events of earlier cases.
        host.events.clear();
        // Each case moves the counter 100 ms further within its second. Without this the fifth
        // case would reach the status tick at 500 ms before the pending request is read.
        ms_ = 0;
        TCFGModel& m = machine(1, c.status);
        m.status.tryb = uint8_t(c.statusMode);
        m.status.useSR = true;
        m.status.sr_count = 4;
        m.status.sr_base[0] = 0;
        m.status.sr_base[1] = 4;
        m.status.sr_base[2] = 5;
        m.status.sr_base[3] = 6;
        sv(1).NrStatusR = c.reason;
        TcfgAS& a = assistant(1, 1, TS_Engine_Tool_Asystent::kStatus);
        a.st_nr = c.st_nr;
        a.st_imode = uint8_t(c.imode);
        load();
        input(1, true);
        // Long enough for the edge to be handled, yet short of the first status tick at 500 ms, so
        // the request is still waiting to be looked at.
        run(100);
        const TStatusPending p = setool.status.Pending(1);
        EXPECT_EQ(p.Use, c.requested) << c.name;
        EXPECT_EQ(as_pcount[1].load(), c.requested ? 1 : 0) << c.name;
        if (!c.requested)
            continue;
        EXPECT_TRUE(p.StatusR) << c.name;
        EXPECT_EQ(p.StatusNR, c.st_nr - 1) << c.name;
        EXPECT_EQ(p.user, TS_Engine_Tool_status::kStationUser) << c.name;
        EXPECT_EQ(p.comment_id, 0) << c.name;
        EXPECT_FALSE(p.autoStart) << c.name;
        // Takes in the status ticks at 500, 1500 and 2500 ms, by which the request must have been
        // carried out. The new status 6 comes from the base of slot 3.
        seconds(3);
        EXPECT_EQ(sv(1).NrStatusR, c.st_nr - 1) << c.name;
        EXPECT_EQ(sv(1).NrStatus, 6) << c.name;
        ASSERT_EQ(host.events.size(), 1u) << c.name;
        EXPECT_EQ(host.events[0].user, TS_Engine_Tool_status::kStationUser) << c.name;
    }
}

TEST_F(AssistantTest, AssistantsBeyondTheFilteredInputsAreReportedAtLoad) {
    masterCFG.max_sva = 500;
    for (int n : {150, 201, 350})
        assistant(n, 1, TS_Engine_Tool_Asystent::kScrap);
    // Beyond the filtered inputs as well, but not in use, so it must be neither counted nor
    // logged. That leaves 201 and 350, while 150 is still within the range.
    assistant(420, 1, TS_Engine_Tool_Asystent::kScrap).use = false;
    EXPECT_EQ(TS_Engine_Tool_Asystent::CheckConfig(), 2);
    const QString log = slog.Lines().join(QLatin1Char('\n'));
    // The space after the number keeps a longer number with the same first digits from matching.
    EXPECT_TRUE(log.contains(QStringLiteral("asystent nr 201 ")));
    EXPECT_TRUE(log.contains(QStringLiteral("asystent nr 350 ")));
    EXPECT_FALSE(log.contains(QStringLiteral("asystent nr 150 ")));
    EXPECT_FALSE(log.contains(QStringLiteral("asystent nr 420 ")));
}

} // namespace

// Every counter second of one engine second, gathered over the machine's parts and added in
// one step, reaches the same ranges as the single increments: six ranges, or five without the
// hourly delta for the andon and no-power seconds.
TEST_F(AssistantTest, EverySecondsCountReachesItsRanges) {
    TCFGModel& m = machine(1, 6);
    m.status.useSR = true;
    sv(1).NrStatusR = 3;
    sv(1).Andon_status = 2;
    cfg_sv[1].FC.use_power_asystent = true;
    // Runs beside the machine's own motor time. With the signal and this input both held on, the
    // same counter gains 2 each second.
    assistant(1, 1, TS_Engine_Tool_Asystent::kMotorHours);
    assistant(2, 1, TS_Engine_Tool_Asystent::kPower); // its input stays off: no power
    load();
    signal(1, true);
    input(1, true);
    // Lets the inputs take effect first, so that the differences below cover only seconds of
    // steady counting.
    seconds(2);
    // Must be a copy, as the engine goes on changing the original; after can be a reference
    // because no more time runs.
    const TSVData before = sv(1);
    constexpr int kSeconds = 30;
    seconds(kSeconds);
    const TSVData& after = sv(1);
    struct Counter {
        const char* name;
        // The counters lie in different arrays of TSVCounters, so each row brings its own reader,
        // and one loop can check the ranges, delta and b24_delta alike.
        double (*get)(const TSVCounters&);
        double per_second;
        bool hourly;
    };
    const Counter counters[] = {
        {"work", [](const TSVCounters& c) { return double(c.status_times[6]); }, 1, true},
        {"reason 3", [](const TSVCounters& c) { return double(c.status_R_times[3]); }, 1, true},
        {"motor: machine and assistant", [](const TSVCounters& c) { return double(c.dt_i[9]); }, 2,
         true},
        {"andon 2", [](const TSVCounters& c) { return double(c.dt_i[5]); }, 1, false},
        {"no power", [](const TSVCounters& c) { return double(c.dt_i[10]); }, 1, false},
        {"micro-stop", [](const TSVCounters& c) { return double(c.status_times[7]); }, 0, true},
    };
    for (const Counter& c : counters) {
        // These four ranges with delta and b24_delta make the six. Each must grow by the rate
        // times 30, so work gains 30 and motor time 60.
        for (int k : {0, 1, 2, 6})
            EXPECT_EQ(c.get(after.ct[k]) - c.get(before.ct[k]), c.per_second * kSeconds)
                << c.name << " range " << k;
        // Compared with 0 and not with before, so these ranges must not have been touched during
        // the first two seconds either.
        for (int k : {3, 4, 5})
            EXPECT_EQ(c.get(after.ct[k]), 0) << c.name << " range " << k;
        EXPECT_EQ(c.get(after.delta) - c.get(before.delta), c.per_second * kSeconds) << c.name;
        EXPECT_EQ(c.get(after.b24_delta) - c.get(before.b24_delta),
                  c.hourly ? c.per_second * kSeconds : 0)
            << c.name << " hourly delta";
    }
    // Sixty motor seconds make one motor minute.
    EXPECT_EQ((after.cmms2 * 60 + after.cmms1) - (before.cmms2 * 60 + before.cmms1), 2 * kSeconds);
}
