// The status machine in simulated time: requests and their delay, the newest request wins,
// the order of an applied change, status inputs with their delay, failures that last, the
// group switch and the automatic starts.

#include "engine_fixture.h"

namespace {

using StatusTest = EngineTest;

// The request is made at .200, so the tick at .500 uses up the first half of its wait and the tick
// at 1.500 applies it. The checks at 1.200 and 2.200 stand on either side of that second tick.
TEST_F(StatusTest, ARequestAppliesAfterTwoSecondsInTheDocumentedOrder) {
    machine(1, 0);
    load();
    run(200); // the tick of the status machine comes at .500
    ASSERT_TRUE(setool.status.SetStatus(1, 5, 17, 44, QStringLiteral("łożysko\r\nwymiana")));
    run(1000);
    EXPECT_EQ(sv(1).NrStatus, 0) << "not after one tick";
    run(1000);
    ASSERT_EQ(sv(1).NrStatus, 5);
    // The host records its calls as text, so one comparison covers which calls were made, how
    // often and in what order. A call too many fails here as well.
    const std::vector<std::string> want = {"row 1", "event 1", "crr 1",
                                           "failure 1 łożysko\r\nwymiana"};
    EXPECT_EQ(host.calls, want);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].user, 17);
    EXPECT_EQ(host.events[0].olds, 0);
    EXPECT_EQ(host.events[0].news, 5);
    EXPECT_EQ(host.events[0].cmt, 44);
    EXPECT_GT(sv(1).svDT.tevstatus, 0);
    EXPECT_LE(sv(1).svDT.tevstatus, clock.Now());
    EXPECT_EQ(http_command_flag[1].load(), 1);
    EXPECT_TRUE(ScriptVar[1].f_status.load());
    // In the kept copy the carriage return and the line feed each become a space, hence the two
    // spaces. The host received the text with its line break unchanged.
    EXPECT_EQ(svData_last_aw_comment[1], QStringLiteral("łożysko  wymiana"));
    // One change is counted in several counters at once: these four of ct, then delta and
    // b24_delta. ct[3] is checked as one that must stay untouched.
    for (int k : {0, 1, 2, 6})
        EXPECT_EQ(sv(1).ct[k].status_counts[5], 1) << k;
    EXPECT_EQ(sv(1).delta.status_counts[5], 1);
    EXPECT_EQ(sv(1).b24_delta.status_counts[5], 1);
    EXPECT_EQ(sv(1).ct[3].status_counts[5], 0);
}

TEST_F(StatusTest, RequestsTable) {
    struct Case {
        const char* name;
        int start;
        // The times are offsets from the start of the case, not gaps between requests. For {0, 5}
        // and {400, 2} the loop runs 0 ms and then 400 - 0 = 400 ms.
        std::vector<std::pair<int, int>> requests; // ms after the start, status
        int after;                                 // ms to run after the last request
        int want;
        size_t changes;
    };
    // Asking for the current status is dropped without touching a pending change, so in the second
    // case 5 still applies. The 3000 ms after the last request exceed the two ticks of delay, so
    // zero changes means refused and not merely late.
    const Case cases[] = {
        {"the current status is ignored", 4, {{0, 4}}, 3000, 4, 0},
        {"the current status is ignored even with a change pending",
         4,
         {{0, 5}, {300, 4}},
         3000,
         5,
         1},
        {"two requests in one second: the last one", 0, {{0, 5}, {400, 2}}, 3000, 2, 1},
        {"out of range changes nothing", 0, {{0, 7}}, 3000, 0, 0},
        {"negative changes nothing", 0, {{0, -1}}, 3000, 0, 0},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        // The number of changes is read from the size of host.events, so records of the case
        // before must be gone.
        host.calls.clear();
        host.events.clear();
        machine(1, c.start);
        int at = 0;
        for (const auto& [ms, st] : c.requests) {
            run(ms - at);
            at = ms;
            setool.status.SetStatus(1, st, 5, 0, QString());
        }
        run(c.after);
        EXPECT_EQ(sv(1).NrStatus, c.want) << c.name;
        EXPECT_EQ(host.events.size(), c.changes) << c.name;
    }
}

// Both requests come before the tick at .500, so the second one still meets the same two ticks.
// The checks stand at 1.450 and 1.550, 50 ms on each side of the tick that applies it.
TEST_F(StatusTest, TheNewestRequestAppliesTwoSecondsAfterItWasMade) {
    machine(1, 0);
    run(100); // .100
    setool.status.SetStatus(1, 5, 5, 0, QString());
    run(300); // .400
    setool.status.SetStatus(1, 2, 5, 0, QString());
    // Ticks at .500 (2 -> 1) and 1.500 (1 -> 0: applied).
    run(1050);
    EXPECT_EQ(sv(1).NrStatus, 0);
    run(100);
    EXPECT_EQ(sv(1).NrStatus, 2);
}

TEST_F(StatusTest, ReasonRequestsTakeTheBaseClassOfTheirSlot) {
    TCFGModel& m = machine(1, 0);
    m.status.tryb = 2;
    m.status.useSR = true;
    m.status.sr_count = 4;
    // A reason slot is an index into sr_base, and the class found there becomes the status. With
    // slots 0 to 3, slot 4 fails on the count, slot 3 because 9 is no status class, and slot 2
    // leads to status 4.
    m.status.sr_base = {0, 6, 4, 9};
    EXPECT_FALSE(setool.status.SetStatusR(1, 4, 5, 0, QString())) << "outside the model's list";
    EXPECT_FALSE(setool.status.SetStatusR(1, 3, 5, 0, QString())) << "a base beyond the classes";
    EXPECT_FALSE(setool.status.SetStatusR(1, 25, 5, 0, QString()));
    EXPECT_TRUE(setool.status.SetStatusR(1, 2, 5, 0, QString()));
    seconds(3);
    EXPECT_EQ(sv(1).NrStatusR, 2);
    EXPECT_EQ(sv(1).NrStatus, 4);
    // The reason and its base class are counted separately, each under its own number: slot 2
    // here, class 4 on the next line.
    EXPECT_EQ(sv(1).ct[1].status_R_counts[2], 1);
    EXPECT_EQ(sv(1).ct[1].status_counts[4], 1);
}

TEST_F(StatusTest, StatusInputsWithTheirDelay) {
    struct Case {
        const char* name;
        int delay;
        bool flicker;
        int want; // whole seconds until status 6 is applied; -1 never
    };
    // The input is seen at the next second tick, stable one tick later, and then waits the
    // delay in ticks of the applying timer (half a second after the engine's).
    const Case cases[] = {
        {"stable input, delay 4: 1 + 4 seconds", 4, false, 6},
        {"stable input, delay 2", 2, false, 4},
        {"an input that flickers every second never applies", 4, true, -1},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        TCFGModel& m = machine(1, 0);
        m.status.tryb = 4; // inputs A and B: A alone is work
        cfg_sv[1].we.weA = 1;
        cfg_sv[1].we.weB = 2;
        stacja.CFG.ststus_delay = uint8_t(c.delay);
        load();
        seconds(2);
        statusInput(1, true);
        int got = -1;
        // With delay 4 the input is seen at second 1 and stable at 2; the applying ticks at 2.5,
        // 3.5, 4.5 and 5.5 use up the delay, so the check after the sixth second finds status 6.
        // With delay 2 the last tick is 3.5, found after the fourth.
        for (int s = 1; s <= 12 && got < 0; ++s) {
            // The input changes ahead of each second tick, so no two ticks in a row see the same
            // value and no change is requested.
            if (c.flicker)
                statusInput(1, s % 2 == 0);
            seconds(1);
            if (sv(1).NrStatus == 6)
                got = s;
        }
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST_F(StatusTest, InputAAloneSwitchesBetweenPlannedStopAndWork) {
    TCFGModel& m = machine(1, 0);
    m.status.tryb = 3;
    cfg_sv[1].we.weA = 1;
    cfg_sv[1].we.weB = 2; // not read in this mode
    load();
    seconds(2);
    statusInput(1, true);
    seconds(7);
    EXPECT_EQ(sv(1).NrStatus, 6);
    // Input B goes on and stays on to the end, so the two events counted below also show that it
    // neither starts a change nor holds up the fall of A.
    statusInput(2, true);
    seconds(7);
    EXPECT_EQ(sv(1).NrStatus, 6) << "input B is not part of the status";
    statusInput(1, false);
    seconds(7);
    EXPECT_EQ(sv(1).NrStatus, 0);
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events[0].news, 6);
    EXPECT_EQ(host.events[1].news, 0);
    // A change made by an input has no operator behind it and is booked to the station's own user.
    EXPECT_EQ(host.events[1].user, TS_Engine_Tool_status::kStationUser);
}

TEST_F(StatusTest, AnInputBackAtTheCurrentValueCancelsThePendingChange) {
    TCFGModel& m = machine(1, 0);
    m.status.tryb = 4;
    cfg_sv[1].we.weA = 1;
    cfg_sv[1].we.weB = 2;
    load();
    seconds(1);
    statusInput(1, true);
    // Three seconds are enough for the input to be seen and found stable but shorter than the
    // whole wait, so the change must be pending and not applied.
    seconds(3);
    EXPECT_TRUE(setool.status.Pending(1).Use);
    statusInput(1, false);
    // By now nine seconds have passed since the input rose, more than the seven in which the test
    // above sees such a change applied.
    seconds(6);
    EXPECT_EQ(sv(1).NrStatus, 0);
    EXPECT_TRUE(host.events.empty());
    // An operator's request is cancelled the same way; its comment stays, with its user, as
    // the machine's plain comment event, written by the main thread's tick.
    EXPECT_TRUE(host.comments.empty());
    ASSERT_TRUE(setool.status.SetStatus(1, 5, 17, 44, QStringLiteral("łożysko")));
    // Both inputs are off, which in mode 4 stands for status 0, the current one. The steady inputs
    // therefore cancel the operator's 5 before it applies.
    seconds(3);
    EXPECT_EQ(sv(1).NrStatus, 0);
    EXPECT_TRUE(host.events.empty());
    ASSERT_EQ(host.comments.size(), 1u);
    EXPECT_EQ(host.comments[0].nrsv, 1);
    EXPECT_EQ(host.comments[0].user, 17);
    EXPECT_EQ(host.comments[0].cmt, 44);
    EXPECT_EQ(setool.status.KeptComments(), 0);
}

TEST_F(StatusTest, FailureThatLastsQueuesItsEventOnce) {
    struct Case {
        const char* name;
        int leaveAfter; // seconds in failure
        int events21;
    };
    const Case cases[] = {
        {"lasting the whole time", 125, 1},
        {"left earlier", 100, 0},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        events.got.clear();
        TCFGModel& m = machine(1, 6);
        m.evp.so_awaria = true;
        // The limit is in minutes, so 2 means 120 seconds. The first case runs 2 + 123 + 10 = 135
        // seconds without leaving the failure, and a count of 1 shows that the event is not queued
        // again past the limit.
        m.evp.so_awaria_t = 2;
        setool.status.SetStatus(1, 5, 5, 0, QString());
        seconds(2);
        ASSERT_EQ(sv(1).NrStatus, 5) << c.name;
        seconds(c.leaveAfter - 2);
        if (c.leaveAfter < 120)
            setool.status.SetStatus(1, 6, 5, 0, QString());
        seconds(10);
        EXPECT_EQ(events.count(21), c.events21) << c.name;
    }
}

TEST_F(StatusTest, TheFailureEventFiresOneSecondBeforeTheFullTime) {
    TCFGModel& m = machine(1, 6);
    m.evp.so_awaria = true;
    m.evp.so_awaria_t = 1;
    // A request at .600 has missed the tick at .500, so its two ticks are 1.500 and 2.500. The
    // next run ends at 2.550, before the engine's tick at 3.000 takes the first second off the
    // counter.
    run(600);
    setool.status.SetStatus(1, 5, 5, 0, QString()); // applied at 2.500
    run(1950);
    ASSERT_EQ(sv(1).NrStatus, 5);
    EXPECT_EQ(setool.status.PsTimer(1), 60);
    // Count-downs at each second tick of the engine: 60 -> 1 takes 59 seconds.
    seconds(58);
    drainEvents();
    EXPECT_EQ(events.count(21), 0);
    seconds(1);
    drainEvents();
    EXPECT_EQ(events.count(21), 1);
    EXPECT_EQ(events.got[0].p1, 60);
}

TEST_F(StatusTest, TheLastFailureIsKeptOnlyWhenItLastedOverAMinute) {
    struct Case {
        int failureSeconds;
        bool kept;
    };
    for (const Case& c : {Case{60, false}, Case{61, true}}) {
        ResetEngineWorld();
        machine(1, 5);
        sv(1).b24_delta.status_times[5] = c.failureSeconds;
        // The 7 is a marker that neither case could write, so a value left alone can be told from
        // one stored anew. Sixty seconds of failure leave it, sixty-one replace it.
        sv(1).last_aw_time = 7;
        // The applying ticks alone, so no failure second is counted meanwhile.
        setool.status.SetStatus(1, 6, 5, 0, QString());
        setool.status.Timer1Timer();
        setool.status.Timer1Timer();
        EXPECT_EQ(sv(1).last_aw_time, c.kept ? c.failureSeconds : 7) << c.failureSeconds;
        EXPECT_EQ(sv(1).svDT.tev_ostatnia_awaria != 0, c.kept) << c.failureSeconds;
    }
}

TEST_F(StatusTest, GroupSwitch) {
    struct Case {
        const char* name;
        int tryb;
        bool useSR;
        int start;
        bool work;
        int want;
    };
    const Case cases[] = {
        {"work on from a planned stop", 1, false, 0, true, 6},
        {"work on from setup does nothing", 1, false, 3, true, 3},
        {"work off from work", 1, false, 6, false, 0},
        {"status mode 4 does nothing", 4, false, 0, true, 0},
        {"extended reasons take the work reason", 2, true, 0, true, 6},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        TCFGModel& m = machine(1, c.start);
        m.status.tryb = uint8_t(c.tryb);
        m.status.useSR = c.useSR;
        m.status.sr_count = 2;
        m.status.sr_base = {0, 6};
        // The list has slots 0 and 1, with class 6 in slot 1. The value 2 must lead to that class,
        // although slot 2 itself would lie outside the list. The cases with useSR off switch the
        // status directly.
        m.status.sr_praca = 2;
        setool.status.SetStatusGroup(c.work, 1, 9);
        seconds(3);
        EXPECT_EQ(sv(1).NrStatus, c.want) << c.name;
    }
}

TEST_F(StatusTest, AutostartBySteadySignal) {
    struct Case {
        const char* name;
        int time;
        int signalSeconds;
        bool starts;
    };
    const Case cases[] = {
        {"time 0 means 5 seconds", 0, 6, true},
        {"4 seconds are not enough for 0", 0, 4, false},
        {"own time 3", 3, 4, true},
    };
    for (const Case& c : cases) {
        ResetEngineWorld();
        host.events.clear();
        TCFGModel& m = machine(1, 0);
        m.status.tryb = 1;
        m.status.autostart_mode = 3;
        m.status.autostart_time = c.time;
        load();
        signal(1, true);
        seconds(c.signalSeconds);
        signal(1, false);
        // The signal is gone before the check, so a start it caused must hold without it. The
        // extra seconds leave room for the change to be applied.
        seconds(4);
        EXPECT_EQ(sv(1).NrStatus == 6, c.starts) << c.name;
        if (c.starts) {
            ASSERT_EQ(host.events.size(), 1u) << c.name;
            EXPECT_TRUE(host.events[0].autom);
            EXPECT_EQ(host.events[0].user, 30001);
            EXPECT_TRUE(stacja.SFlag[1].status_auto);
        }
    }
}

TEST_F(StatusTest, AutostartByCyclesWithinTheWindow) {
    TCFGModel& m = machine(1, 0);
    m.status.tryb = 1;
    m.status.autostart_mode = 2;
    m.status.autostart_cycle = 3;
    load();
    pulse(1, 200, 800);
    pulse(1, 200, 800);
    // Four pulses arrive in all, but two on each side of the reset, so neither window reaches the
    // three cycles asked for. The fifth pulse is the third of the second window and starts the
    // machine.
    setool.count.ResetAutostart(2); // the 2-minute window closes
    pulse(1, 200, 800);
    pulse(1, 200, 800);
    seconds(3);
    EXPECT_EQ(sv(1).NrStatus, 0);
    pulse(1, 200, 800);
    seconds(3);
    EXPECT_EQ(sv(1).NrStatus, 6);
    EXPECT_EQ(sv(1).ct[2].dt_d[1], 5) << "every pulse is absolute product";
    // The pulse that causes the start is itself outside work, because status 6 is applied only
    // after it.
    EXPECT_EQ(sv(1).ct[2].dt_d[0], 0) << "none counted outside work";
}

} // namespace
