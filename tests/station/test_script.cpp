// The control script in the station, in simulated time: the 100 ms calls of "task", the second
// tick with the script's timers and the hold-offs, the event flags, the commands it sends, the
// compile and run-time messages.

#include "station_fixture.h"

#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uRS_Matrix.h"
#include "uS_Inputs.h"
#include "uS_SVDATA.h"
#include "uS_Script.h"
#include "uS_TOOL.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Drives the global S_Script through ScriptHost, which works with a settable clock, a recording
// command sink, recording engine operations and its own port manager. A typical test compiles a
// small script with start, moves time with ticks and then checks the console lines, the recorded
// commands or the log. Time moves just when ticks advances the clock, so results can be pinned to
// a tick: tick 1 is 08:05:30.1 and tick 10 is 08:05:31.0. The script, the inputs and the machine
// arrays are shared by the whole program, so the fixture clears them around a test.
struct TSentCommand {
    int tick;
    TScriptCommand c;
};

class FakeSink : public IScriptCommandSink {
public:
    // Stamps the command with the current tick, so sent tells when a hold-off let a call through
    // as well as what was sent. The tick pointer must be set before the first command arrives;
    // SetUp does that before it installs the sink.
    void ScriptCommand(const TScriptCommand& c) override { sent.push_back({*tick, c}); }
    std::vector<TSentCommand> sent;
    const int* tick = nullptr;
};

class FakeOps : public IScriptEngineOps {
public:
    void AddDefects(int sv, int x) override { defects << QStringLiteral("%1:%2").arg(sv).arg(x); }
    void ResetPseudoTask(int sv) override { resets << sv; }
    bool CycleState(int sv, int nr) override { return sv == 3 && nr == 1; }
    QStringList defects;
    QList<int> resets;
};

class ScriptHost : public StationFolder {
protected:
    void SetUp() override {
        StationFolder::SetUp();
        // whole second: the first tick at +100 ms is the start of a new second
        clock.Set(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30));
        S_Script.Reset();
        sink.tick = &tick;
        S_Script.SetCommandSink(&sink);
        S_Script.SetEngineOps(&ops);
        SVDataArraysClear();
        ScriptVarKinClear();
        s_inputs.SetPorts(&ports);
    }
    void TearDown() override {
        // The script is reset before its sink and operations are detached. The inputs go back to
        // the global PortsMenager because the fixture's own ports object is about to disappear.
        S_Script.Reset();
        S_Script.SetCommandSink(nullptr);
        S_Script.SetEngineOps(nullptr);
        SVDataArraysClear();
        ScriptVarKinClear();
        s_inputs.SetPorts(&PortsMenager);
        // Script inputs that a test switched on would stay on in the global s_inputs. The change
        // also has to pass the debounce, hence the settle after the loops.
        for (int k = 1; k <= kInConcentrators; ++k)
            for (int n = kInScriptFirst; n <= kInScriptLast; ++n)
                s_inputs.SetKIn(k, n, false);
        settle();
        StationFolder::TearDown();
    }
    // Compiles and starts the script with the console on.
    void start(const QString& text) {
        ASSERT_TRUE(S_Script.Compile(text, nullptr)) << S_Script.compile_message.toStdString();
        S_Script.SetConsoleOn(true);
        S_Script.TimerEnable(true);
        ASSERT_TRUE(S_Script.Running());
    }
    // n ticks of 100 ms; the 400 ms timer after every fourth.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            // Clock and counter move before the script is called, so a command carries the number
            // of its own tick. Timer2Tick runs after Timer1Tick: a hold-off it ends at tick 8
            // frees the call at tick 9, not at 8.
            clock.AdvanceMs(100);
            ++tick;
            S_Script.Timer1Tick();
            if (tick % 4 == 0)
                S_Script.Timer2Tick();
        }
    }
    void settle() {
        // A change reaches the debounced inputs after enough CopyToF passes; the number comes from
        // ftime, so it follows a changed debounce length.
        for (int i = 0; i < 2 * s_inputs.ftime + 1; ++i)
            s_inputs.CopyToF();
    }
    int tick = 0;
    FakeSink sink;
    FakeOps ops;
    TPortsMenager ports;
};

TEST_F(ScriptHost, SetKInActsOnInputs65To111Only) {
    // The variable done lets the SetKIn calls run in the first call alone, as script variables
    // keep their values between calls. Inputs 64 and 112 lie just outside the accepted range and
    // 65 is its lower end.
    start(QStringLiteral(
        "var done: boolean;\n"
        "procedure task;\n"
        "begin\n"
        "  if not done then begin SetKIn(1, 64, true); SetKIn(1, 112, true); SetKIn(1, 65, true);\n"
        "    SetKIn(9, 70, true); SetKIn(0, 70, true); done := true; end;\n"
        "  if GetKin_flag(1, 65) then Console_log('flag 65');\n"
        "  if GetKin(1, 65) then Console_log('on 65');\n"
        "end;"));
    ticks(1);
    EXPECT_FALSE(s_inputs.GetKIn(1, 65)); // not before the debounce
    settle();
    EXPECT_TRUE(s_inputs.GetKIn(1, 65));
    EXPECT_FALSE(s_inputs.GetKIn(1, 64));
    EXPECT_FALSE(s_inputs.GetKIn(1, 112));
    ticks(3);
    EXPECT_EQ(S_Script.Console(), (QStringList{"> flag 65", "> on 65", "> on 65", "> on 65"}));
}

TEST_F(ScriptHost, MachineSignalsAndBreakInputsWithTheirNegation) {
    cfg_sv[3].we.koncentrator = 2;
    cfg_sv[3].we.weG = 70;
    cfg_sv[3].we.pt1 = 71;
    cfg_sv[3].we.pt2 = 72;
    cfg_sv[3].we.pt2n = true;
    s_inputs.LoadCfg();
    start(QStringLiteral(
        "var done: boolean;\n"
        "procedure task;\n"
        "begin\n"
        "  if not done then begin SetKIn(2, 70, true); SetKIn(2, 71, true); done := true; end;\n"
        "  Console_log(IntToStr(Ord(GetSVin(3, false))) + IntToStr(Ord(GetPTin(3, 1))) +\n"
        "    IntToStr(Ord(GetPTin(3, 2))) + IntToStr(Ord(GetPTin(3, 3))) +\n"
        "    IntToStr(Ord(GetSVin(0, false))));\n"
        "end;"));
    ticks(1);
    settle();
    ticks(1);
    // The digits are the signal, breaks 1 to 3, then machine 0. At first the inputs are still off
    // and just the negated input 72 reads 1, giving 00100. After the debounce 70 and 71 are on and
    // 72 is still off, giving 11100.
    EXPECT_EQ(S_Script.Console(), (QStringList{"> 00100", "> 11100"}));
    cfg_sv[3] = TCFGSV();
    s_inputs.LoadCfg();
}

TEST_F(ScriptHost, TwoSetStatusInOneSecondSendOneCommand) {
    // Status 1 differs from the wanted 3, so there is something to send. The fake sink records the
    // command without changing NrStatus, so the difference lasts and the hold-off alone keeps
    // ticks 2 to 9 quiet.
    SVData[5].NrStatus = 1;
    start(QStringLiteral("procedure task; begin SetStatus(5, 3); SetStatus(6, 0); end;"));
    ticks(9); // 08:05:30.1 .. 30.9
    ASSERT_EQ(sink.sent.size(), 1u);
    const TScriptCommand& c = sink.sent[0].c;
    EXPECT_EQ(sink.sent[0].tick, 1);
    EXPECT_EQ(c.user, 30001);
    EXPECT_EQ(c.sv, 5);
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.p1, 3);
    EXPECT_TRUE(c.withComment);
    ticks(1); // the second turns: the hold-off ends and the status still differs
    ASSERT_EQ(sink.sent.size(), 2u);
    EXPECT_EQ(sink.sent[1].tick, 10);
}

TEST_F(ScriptHost, SetStatusExComparesTheSlotPlusOne) {
    // The script's number is the stored NrStatusR plus one: 3 reads as 4, so SetStatusEx(4, 4)
    // finds nothing to change.
    SVData[4].NrStatusR = 3;
    start(QStringLiteral("procedure task; begin SetStatusEx(4, 4); SetStatusEx(7, 1); "
                         "if GetNrStatusEx(4) = 4 then Console_log('ex 4'); end;"));
    ticks(1);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(S_Script.Console(), QStringList{"> ex 4"});
    // The stored 5 now reads as 6 and differs from 4, so a command goes out. It carries the stored
    // form of the wanted status, 4 - 1 = 3. Ticks 2 to 6 lie within one second, so one command is
    // expected.
    SVData[4].NrStatusR = 5;
    ticks(5);
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0].c.code, 2);
    EXPECT_EQ(sink.sent[0].c.p1, 3);
}

struct THoldCase {
    const char* name;
    const char* call;
    int code, p1, p2;
    const char* text;
    bool withComment;
    std::vector<int> sendTicks; // within 6 s
};

class ScriptHoldOff : public ScriptHost, public ::testing::WithParamInterface<THoldCase> {};

TEST_P(ScriptHoldOff, CommandRepeatsOnlyAfterItsHoldOff) {
    const THoldCase& c = GetParam();
    // The call is made in each tick for 6 s, so the hold-off alone limits the sends. Seconds turn
    // at ticks 10, 20, 30 and so on. SetStatus is free at the next turn, hence 1, 10, 20; the
    // other three wait for the fourth turn, hence 1 and 40, and a third send would fall after tick
    // 60.
    start(QStringLiteral("procedure task; begin %1; end;").arg(QString::fromUtf8(c.call)));
    ticks(60);
    std::vector<int> at;
    for (const TSentCommand& s : sink.sent) {
        at.push_back(s.tick);
        EXPECT_EQ(s.c.user, 30001);
        EXPECT_EQ(s.c.sv, 8);
        EXPECT_EQ(s.c.code, c.code);
        EXPECT_EQ(s.c.p1, c.p1);
        EXPECT_EQ(s.c.p2, c.p2);
        EXPECT_EQ(s.c.p3, 0);
        EXPECT_EQ(s.c.text, QString::fromUtf8(c.text));
        EXPECT_EQ(s.c.withComment, c.withComment);
    }
    EXPECT_EQ(at, c.sendTicks);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptHoldOff,
    ::testing::Values(
        THoldCase{"SetDefect", "SetDefect(8, 5)", 35, 0, 5, "", false, {1, 40}},
        THoldCase{"SetAndon", "SetAndon(8, 2)", 30, 2, 0, "", true, {1, 40}},
        THoldCase{"AddComment", "AddComment(8, 3, 'zacięcie')", 0, 0, 3, "zacięcie", true, {1, 40}},
        THoldCase{"SetStatus", "SetStatus(8, 2)", 1, 2, 0, "", true, {1, 10, 20, 30, 40, 50, 60}}),
    [](const ::testing::TestParamInfo<THoldCase>& tc) { return std::string(tc.param.name); });

TEST_F(ScriptHost, SetAndonToTheCurrentStateSendsNothing) {
    SVData[8].Andon_status = 2;
    start(QStringLiteral("procedure task; begin SetAndon(8, 2); "
                         "if GetAndon(8) = 2 then Console_log('andon 2'); end;"));
    ticks(5);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(S_Script.Console().size(), 5);
}

TEST_F(ScriptHost, AddDefectTWaitsTwoFastTicks) {
    start(QStringLiteral("procedure task; begin AddDefectT(3, 2); end;"));
    // Timer2Tick comes at ticks 4, 8, 12, 16 and 20, after the script's call. Two of them must
    // pass, so the call of tick 1 is free again at 9 and then at 17; the next would be 25.
    ticks(20);
    EXPECT_EQ(ops.defects, (QStringList{"3:2", "3:2", "3:2"})); // ticks 1, 9 and 17
}

TEST_F(ScriptHost, EngineOperationsAndCycleStates) {
    start(QStringLiteral(
        "procedure task; begin AddDefect(2, 7); SVReset(4); AddDefect(513, 1); SVReset(0);\n"
        "if GetState(3, 1) then Console_log('micro'); if GetState(3, 3) then Console_log('bad');\n"
        "end;"));
    ticks(1);
    EXPECT_EQ(ops.defects, QStringList{"2:7"});
    EXPECT_EQ(ops.resets, QList<int>{4});
    EXPECT_EQ(S_Script.Console(), QStringList{"> micro"});
}

TEST_F(ScriptHost, TimerCountsDownAndItsFlagIsSeenOnce) {
    // SetTimer runs in the first call alone, or the timer would be put back to 3 every 100 ms and
    // could not run down. Timer 512 is out of range: it reads 0 even after being set, the last
    // digit of each line.
    start(QStringLiteral(
        "var started: boolean;\n"
        "procedure task;\n"
        "begin\n"
        "  if not started then begin SetTimer(7, 3); SetTimer(512, 3); started := true; end;\n"
        "  Console_log(IntToStr(GetTimer(7)) + ' ' + IntToStr(Ord(GetTimer_flag(7))) + ' ' +\n"
        "    IntToStr(GetTimer(512)));\n"
        "end;"));
    ticks(1);
    for (int s = 0; s < 4; ++s)
        ticks(10); // one call in each of the next four seconds, and nine more within each
    // the values in the order they were seen, each run of equal lines once
    const QStringList all = S_Script.Console();
    // Ticks 1 to 9 show 3, 10 to 19 show 2, 20 to 29 show 1, tick 30 shows 0 with the flag and the
    // rest show 0 without it. Dropping repeats leaves these five states in order.
    QStringList seen;
    for (const QString& line : all)
        if (seen.isEmpty() || seen.last() != line)
            seen << line;
    EXPECT_EQ(seen, (QStringList{"> 3 0 0", "> 2 0 0", "> 1 0 0", "> 0 1 0", "> 0 0 0"}));
    EXPECT_EQ(all.count(QStringLiteral("> 0 1 0")), 1);    // one call sees the flag
    EXPECT_EQ(all.indexOf(QStringLiteral("> 0 1 0")), 29); // tick 30: 08:05:33.0
}

TEST_F(ScriptHost, EventFlagsAreSeenByExactlyOneCall) {
    start(QStringLiteral("procedure task; begin\n"
                         "  if GetStatus_flag(9) then Console_log('status');\n"
                         "  if GetSVin_flag(9) then Console_log('wef');\n"
                         "  if GetOrder_flag(9) then Console_log('order');\n"
                         "  if GetSVin_flag(513) or GetStatus_flag(0) then Console_log('bad');\n"
                         "end;"));
    ScriptVar[9].f_status = true;
    ScriptVar[9].f_wef = true;
    ScriptVar[9].f_pseudozlecenie = true; // not read: cleared anyway
    ticks(1);
    ScriptVar[9].f_zlecenie = true;
    ticks(2);
    EXPECT_EQ(S_Script.Console(), (QStringList{"> status", "> wef", "> order"}));
    EXPECT_FALSE(ScriptVar[9].f_pseudozlecenie.load());
}

TEST_F(ScriptHost, CountersRoundHalvesToEven) {
    // The second argument of GetCount picks the kind of counter and the third the index in ct.
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 7.5 gives 8. Kind 5,
    // index 3 and machine 600 are out of range and give 0.
    SVData[2].ct[1].dt_i[2] = 12;
    SVData[2].ct[1].dt_d[0] = 2.5;
    SVData[2].ct[1].dt_s[0] = 3.5f;
    SVData[2].ct[0].dt_s[1] = 1.25f;
    SVData[2].ct[2].dt_d[2] = 7.5;
    start(QStringLiteral("procedure task; begin Console_log(IntToStr(GetCount(2, 0, 1)) + ' ' + "
                         "IntToStr(GetCount(2, 1, 1)) + ' ' + IntToStr(GetCount(2, 2, 1)) + ' ' + "
                         "IntToStr(GetCount(2, 3, 0)) + ' ' + IntToStr(GetCount(2, 4, 2)) + ' ' + "
                         "IntToStr(GetCount(2, 5, 1)) + ' ' + IntToStr(GetCount(2, 0, 3)) + ' ' + "
                         "IntToStr(GetCount(600, 0, 1))); end;"));
    ticks(1);
    EXPECT_EQ(S_Script.Console(), QStringList{"> 12 2 4 1 8 0 0 0"});
}

TEST_F(ScriptHost, ParamsGiveTaskFiguresOnlyWithTasks) {
    // The task figures are there from the start, but numbers 2 and 3 read 0 until use_task is
    // switched on between the two ticks; no new compile is needed.
    SVCyklParams[6].czas_cyklu = 12.5f;
    SVCyklParams[6].kx = 2;
    SVDataCrr[6].Task.target = 500;
    SVDataCrr[6].Task.id = 77;
    const QString text =
        QStringLiteral("procedure task; begin Console_log(FloatToStr(GetParams(6, 0)) + ' ' + "
                       "FloatToStr(GetParams(6, 1)) + ' ' + FloatToStr(GetParams(6, 2)) + ' ' + "
                       "FloatToStr(GetParams(6, 3)) + ' ' + FloatToStr(GetParams(6, 4))); end;");
    start(text);
    ticks(1);
    cfg_sv[6].FC.use_task = true;
    ticks(1);
    EXPECT_EQ(S_Script.Console(), (QStringList{"> 12.5 2 0 0 0", "> 12.5 2 500 77 0"}));
    SVCyklParams[6].czas_cyklu = 0;
    SVCyklParams[6].kx = 0;
    SVDataCrr[6].Task = TMesTaskRec();
}

TEST_F(ScriptHost, EndlessLoopIsStoppedByTheBudget) {
    start(QStringLiteral("procedure spin;\nbegin\n  while true do ;\nend;\n"
                         "procedure task;\nbegin\n  spin;\nend;"));
    ScriptVar[1].f_wef = true;
    ticks(1);
    EXPECT_TRUE(S_Script.Stopped());
    EXPECT_FALSE(S_Script.Running());
    EXPECT_EQ(S_Script.StatusText(), QStringLiteral("bład wykonania - skrypt zatrzymany"));
    EXPECT_TRUE(S_Script.StatusError());
    EXPECT_FALSE(ScriptVar[1].f_wef.load()); // cleared as after any call
    ASSERT_FALSE(slog.Lines().isEmpty());
    EXPECT_TRUE(slog.Lines().first().contains(QStringLiteral("procedura spin, W:3")))
        << slog.Lines().first().toStdString();
}

TEST_F(ScriptHost, RunTimeErrorStopsFurtherCalls) {
    bool shown = false;
    // The lambda holds a reference to the local variable, so OnShow has to be cleared before the
    // test returns.
    S_Script.OnShow = [&shown] { shown = true; };
    start(QStringLiteral("var n: integer; z: integer;\n"
                         "procedure task;\n"
                         "begin\n"
                         "  n := n + 1;\n"
                         "  Console_log(IntToStr(n));\n"
                         "  if n = 2 then n := n div z;\n"
                         "end;"));
    ticks(5);
    EXPECT_EQ(S_Script.Console(), (QStringList{"> 1", "> 2"}));
    EXPECT_TRUE(S_Script.Stopped());
    EXPECT_TRUE(shown);
    EXPECT_EQ(S_Script.RunError().message, QStringLiteral("Division by zero"));
    S_Script.TimerEnable(true); // stays off until the station restarts
    EXPECT_FALSE(S_Script.Running());
    S_Script.OnShow = nullptr;
}

struct TCompileCase {
    const char* name;
    const char* text;
    const char* message;
};

class ScriptCompile : public ScriptHost, public ::testing::WithParamInterface<TCompileCase> {};

TEST_P(ScriptCompile, Message) {
    const TCompileCase& c = GetParam();
    QString message;
    const bool ok = S_Script.Compile(QString::fromUtf8(c.text), &message);
    EXPECT_EQ(ok, QLatin1String(c.message) == QLatin1String("script_ok"));
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    EXPECT_EQ(S_Script.compile_message, message);
    S_Script.TimerEnable(true);
    EXPECT_EQ(S_Script.Running(), ok);
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptCompile,
    ::testing::Values(
        TCompileCase{"Good",
                     "var a: array[1..512] of integer;\nprocedure task;\nbegin\nend;\n"
                     "begin\nend.",
                     "script_ok"},
        TCompileCase{"UndeclaredIdentifier", "procedure task;\nbegin\n  SetKIn(1, x, true);\nend;",
                     "W:3 K:13 > Undeclared identifier: 'x'"},
        TCompileCase{"WrongArgumentCount", "procedure task;\nbegin\n  SetTimer(1);\nend;",
                     "W:3 K:3 > Not enough actual parameters"},
        TCompileCase{"NoTask", "procedure work;\nbegin\nend;",
                     "W:1 K:1 > Procedure 'task' not found"}),
    [](const ::testing::TestParamInfo<TCompileCase>& tc) { return std::string(tc.param.name); });

TEST_F(ScriptHost, ConsoleAndWatchPanel) {
    // The panel has rows for numbers 1 to 8, so number 9 is outside it. An unset number shows as 0
    // and 1/3 as 0.33; a true flag is bold, a false one plain. Console_bool(0, true) does land in
    // dbg_bool[0], though the shown flags begin with bool1.
    start(QStringLiteral("procedure task; begin Console_num(1, 2.5); Console_num(8, 1/3); "
                         "Console_num(9, 1); Console_bool(2, true); Console_bool(0, true); "
                         "Console_log('a'); end;"));
    ticks(1);
    const QString h = S_Script.dbg_label();
    EXPECT_TRUE(h.startsWith(
        QStringLiteral("num1:<ind=\"60\"><b>2.5</b><br>num2:<ind=\"60\"><b>0</b><br>")))
        << h.toStdString();
    EXPECT_TRUE(
        h.contains(QStringLiteral("num8:<ind=\"60\"><b>0.33</b><br><br>bool1:<ind=\"60\">false<br>"
                                  "bool2:<ind=\"60\"><b>true</b><br>")))
        << h.toStdString();
    EXPECT_TRUE(S_Script.dbg_bool[0]);
    EXPECT_EQ(S_Script.Console(), QStringList{"> a"});
    S_Script.SetConsoleOn(false);
    EXPECT_EQ(S_Script.dbg_label(), QStringLiteral("???"));
    ticks(1);
    EXPECT_EQ(S_Script.Console(), QStringList{"> a"}); // nothing added while off
    S_Script.ConsoleClear();
    EXPECT_TRUE(S_Script.Console().isEmpty());
}

TEST_F(ScriptHost, CommandsWithoutSinkAreDroppedAndLoggedOnce) {
    // Takes away the sink that SetUp installed. Going by the SetStatus row of the hold-off cases,
    // 30 ticks would send at 1, 10, 20 and 30, so a single log line means the message is not
    // repeated for each dropped command.
    S_Script.SetCommandSink(nullptr);
    start(QStringLiteral("procedure task; begin SetStatus(5, 3); end;"));
    // The log keeps only its newest lines: a full log from earlier cases would hide the line.
    slog.lines.clear();
    ticks(30);
    const QStringList lines = slog.Lines();
    EXPECT_EQ(lines.filter(QStringLiteral("Skrypt: brak kanału poleceń stacji")).size(), 1)
        << lines.join(QStringLiteral("\n")).toStdString();
}

} // namespace
