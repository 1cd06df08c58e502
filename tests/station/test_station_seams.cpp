// What the start-up puts behind the lower layers' seams: the host with the maintenance report,
// the motor-hour hooks, the control script's engine work and command queue, the HTTP group data's
// break state.

#include "engine_fixture.h"
#include "tstationseams.h"
#include "uS_DB_Bars.h"
#include "uS_Periodic.h"
#include "uS_Script.h"
#include "uS_ScriptOps.h"
#include "uServerHTTP_data.h"

namespace {

using SeamsTest = EngineTest;

// The seams are shared globals, so the test checks both directions: after the install they lead to
// the station's objects, and after the removal the hooks are empty again.
TEST_F(SeamsTest, InstallPutsTheStationsImplementationsInAndRemoveTakesThemOut) {
    InstallStationSeams();
    EXPECT_NE(dynamic_cast<TStationEngineHost*>(&EngineHost()), nullptr);
    ASSERT_TRUE(http_tfpt);
    // Only slot 3 gets a value, which shows that the hook reads the slot it is asked for: 3 gives
    // 2, its neighbour 4 gives 0.
    setool.cTime.TFPT[3].store(2);
    EXPECT_EQ(http_tfpt(3), 2);
    EXPECT_EQ(http_tfpt(4), 0);
    EXPECT_EQ(http_tfpt(0), 0) << "out of range";
    EXPECT_EQ(http_tfpt(kMaxSlots + 1), 0) << "out of range";
    // Motor hours reach maintenance; without a running link the calls do nothing.
    ASSERT_TRUE(SDBBars.MotogodzinyKelda);
    ASSERT_TRUE(S_Periodic.Motogodziny_loop);
    SDBBars.MotogodzinyKelda(1, 3600);
    S_Periodic.Motogodziny_loop();
    RemoveStationSeams();
    EXPECT_FALSE(SDBBars.MotogodzinyKelda);
    EXPECT_FALSE(S_Periodic.Motogodziny_loop);
    EXPECT_EQ(dynamic_cast<TStationEngineHost*>(&EngineHost()), nullptr);
    // Removal leaves a plain TEngineHostSDB in place, so EngineHost() still has an object to refer
    // to.
    EXPECT_NE(dynamic_cast<TEngineHostSDB*>(&EngineHost()), nullptr);
    EXPECT_FALSE(http_tfpt);
    // The install replaced the host in the shared seam, so the fixture's one is set again
    // explicitly.
    SetEngineHost(&host);
}

TEST_F(SeamsTest, TheFailureReportWithoutALinkDoesNothing) {
    // This host is called directly and never installed, so the seam stays as the fixture set it.
    TStationEngineHost h;
    h.ReportFailure(17, 1, QStringLiteral("wyciek oleju"));
    EXPECT_EQ(EngineCommands.Count(), 0);
}

TEST_F(SeamsTest, ScriptDefectsAndThePseudoTaskResetWorkOnTheCounters) {
    machine(1);
    load();
    TScriptEngineOpsS ops;
    ops.AddDefects(1, 3);
    ops.AddDefects(1, 2);
    // Defects add up over calls, 3 + 2 = 5, and each call must reach all four of these ranges as
    // well as delta.
    for (int k : {0, 1, 2, 6})
        EXPECT_FLOAT_EQ(sv(1).ct[k].dt_s[0], 5.0f) << k;
    EXPECT_FLOAT_EQ(sv(1).delta.dt_s[0], 5.0f);
    ops.ResetPseudoTask(1);
    EXPECT_FLOAT_EQ(sv(1).ct[2].dt_s[0], 0.0f) << "the task range";
    EXPECT_FLOAT_EQ(sv(1).ct[0].dt_s[0], 5.0f) << "the month stays";
    EXPECT_FLOAT_EQ(sv(1).ct[1].dt_s[0], 5.0f) << "the shift stays";
    // Slots 0 and kMaxSlots + 1 lie outside the range; these calls only have to return.
    ops.AddDefects(0, 1);
    ops.AddDefects(kMaxSlots + 1, 1);
    ops.ResetPseudoTask(0);
}

TEST_F(SeamsTest, ScriptCycleStateTable) {
    struct Case {
        const char* name;
        int status;
        int tf;
        bool want[3]; // nr 0, 1, 2
    };
    // The last two rows share kStopped and differ only in the status: at 6 nr 2 answers true, at 4
    // nothing does.
    const Case cases[] = {
        {"work in its cycle", 6, TS_Engine_Tool_ctime::kWork, {true, false, false}},
        {"micro-stop", 6, TS_Engine_Tool_ctime::kMicroStop, {false, true, false}},
        {"works with no cycle state", 6, TS_Engine_Tool_ctime::kStopped, {false, false, true}},
        {"stopped at another status", 4, TS_Engine_Tool_ctime::kStopped, {false, false, false}},
    };
    TScriptEngineOpsS ops;
    for (const Case& c : cases) {
        SVData[2].NrStatus = uint8_t(c.status);
        setool.cTime.TF[2].store(c.tf);
        for (int nr = 0; nr < 3; ++nr)
            EXPECT_EQ(ops.CycleState(2, nr), c.want[nr]) << c.name << " nr " << nr;
        // An nr beyond 2 or machine 0 must answer false whatever the state.
        EXPECT_FALSE(ops.CycleState(2, 3)) << c.name;
        EXPECT_FALSE(ops.CycleState(0, 0)) << c.name;
    }
}

TEST_F(SeamsTest, ScriptCommandsGoIntoTheEngineQueueWithTheirUserAndText) {
    TScriptCommandQueueSink sink;
    TScriptCommand c;
    // Six different numbers, so two fields swapped on the way to the queue would show.
    c.user = 5;
    c.sv = 7;
    c.code = 1;
    c.p1 = 4;
    c.p2 = 2;
    c.p3 = 9;
    c.text = QStringLiteral("komentarz");
    sink.ScriptCommand(c);
    std::vector<TEngineCommand> got;
    // Drain also empties the queue, which is why the second Drain below returns 1 and not 2.
    EXPECT_EQ(EngineCommands.Drain([&got](const TEngineCommand& e) { got.push_back(e); }), 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].nrsv, 7);
    EXPECT_EQ(got[0].command, 1);
    EXPECT_EQ(got[0].p1, 4);
    EXPECT_EQ(got[0].p2, 2);
    EXPECT_EQ(got[0].p3, 9);
    EXPECT_EQ(got[0].user, 5);
    EXPECT_EQ(got[0].text, QStringLiteral("komentarz"));
    // A command without the comment path (defects) carries no text.
    c.withComment = false;
    // c.text still holds "komentarz" here, so an empty text in the queue comes from withComment
    // alone.
    sink.ScriptCommand(c);
    got.clear();
    EXPECT_EQ(EngineCommands.Drain([&got](const TEngineCommand& e) { got.push_back(e); }), 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].text.isEmpty());
}

TEST_F(SeamsTest, AFullQueueRefusesTheScriptsCommand) {
    TScriptCommandQueueSink sink;
    // Each push is asserted, because the refusal below means something only if every slot is
    // really taken.
    for (int k = 0; k < TEngineCommandQueue::kSlots; ++k)
        ASSERT_TRUE(EngineCommands.Push(1, 0, 0, 0, 0, 0));
    TScriptCommand c;
    c.sv = 1;
    c.code = 30;
    sink.ScriptCommand(c);
    EXPECT_EQ(EngineCommands.Refused(), 1);
    EXPECT_EQ(EngineCommands.Count(), TEngineCommandQueue::kSlots);
}

} // namespace
