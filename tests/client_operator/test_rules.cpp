// What the operator panel decides without a window: tabs, commands, comment rules, questions,
// reason lists and the comment as the command record carries it.

#include "operator_test_app.h"
#include "uMPO_Rules.h"

namespace {

// Adds nothing to the OperatorTest fixture and only gives these cases their own suite name. The
// tests write straight into the shared tables (cfg_model, cfg_sv, SVData, SVDataCrr) and then call
// the MPO_ functions, which read them.
class Rules : public OperatorTest {};

// Codes and slots run in parallel: ST is 1, OP 2, TSK 3, AN 4 and MT 5. ST needs the permission
// and no input control; TSK disappears when use_mode is 2. A hidden tab leaves a gap in the slot
// numbers, as in {1, 2, 3, 5}, instead of renumbering the rest.
TEST_F(Rules, TabsFollowTheModelAndThePermission) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    struct Case {
        const char* name;
        bool inputcontroll, useSR, perm;
        int use_mode;
        bool andon, market;
        std::vector<QString> codes;
        std::vector<int> slotList;
    };
    const Case cases[] = {
        {"all",
         false,
         false,
         true,
         0,
         true,
         true,
         {"ST", "OP", "TSK", "AN", "MT"},
         {1, 2, 3, 4, 5}},
        {"no permission", false, false, false, 0, false, false, {"OP", "TSK"}, {2, 3}},
        {"input control", true, false, true, 0, false, false, {"OP", "TSK"}, {2, 3}},
        {"no orders, no andon, no market",
         false,
         false,
         true,
         2,
         false,
         false,
         {"ST", "OP"},
         {1, 2}},
        {"reasons", false, true, true, 1, false, true, {"ST", "OP", "TSK", "MT"}, {1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        // The rows share one model record, so each row writes all five settings; otherwise a value
        // from the row before would leak in.
        m.status.Inputcontroll = c.inputcontroll;
        m.status.useSR = c.useSR;
        m.task.use_mode = uint8_t(c.use_mode);
        m.andon.use = c.andon;
        m.market.use = c.market;
        const TMPO_Tabs t = MPO_HostTabs(kSV, c.perm);
        EXPECT_EQ(t.ButtonCodes(), c.codes) << c.name;
        EXPECT_EQ(t.Slots(), c.slotList) << c.name;
        // The reason variant depends on the status tab being there: useSR alone does not set it.
        EXPECT_EQ(t.statusR, c.useSR && t.status) << c.name;
    }
}

// A bad machine number falls back to model 0, whose settings still give a status tab but no andon
// tab.
TEST_F(Rules, AMachineOutsideTheTablesGetsTheEmptyModel) {
    for (int nrsv : {0, -1, 513, 100000}) {
        const TMPO_Tabs t = MPO_HostTabs(nrsv, true);
        EXPECT_TRUE(t.status);
        EXPECT_FALSE(t.andon);
        EXPECT_EQ(MPO_ModelOf(nrsv), 0);
    }
    // Here the machine number is good and the model number stored in its record is bad; this must
    // end at model 0 too, or 5000 would index past the model table.
    cfg_sv[size_t(kSV)].model = 5000; // outside 1..100
    EXPECT_EQ(MPO_ModelOf(kSV), 0);
}

TEST_F(Rules, ActionCommandsByMode) {
    // The close order row passes nr 0 and still expects p1 812, because that order number comes
    // from the machine's current task and not from the argument.
    SVDataCrr[size_t(kSV)].Task.id = 812;
    struct Case {
        const char* name;
        int mode, nr;
        int cmd, p1, p2;
    };
    // The number passed in does not always land in p1. Starting a waiting order puts 77 in p2
    // behind a fixed 2, and a take-over puts user 7 in p1 and 12 in p2. Andon number 0 still
    // yields command 30, so zero there means cancel, not "no command".
    const Case cases[] = {
        {"status", 0, 5, 1, 5, 0},         {"reason", 1, 14, 2, 14, 0},
        {"andon", 2, 3, 30, 3, 1},         {"andon cancel", 2, 0, 30, 0, 1},
        {"close order", 3, 0, 21, 812, 2}, {"start waiting order", 4, 77, 20, 2, 77},
        {"suspend", 5, 91, 26, 91, 2},     {"resume", 6, 92, 27, 92, 2},
        {"take over", 10, 12, 10, 7, 12},
    };
    for (const Case& c : cases) {
        const auto cmd = MPO_ActionCommand(kSV, c.mode, c.nr, 7, QStringLiteral("uwaga"));
        // ASSERT rather than EXPECT, because the lines below dereference the optional.
        ASSERT_TRUE(cmd) << c.name;
        EXPECT_EQ(cmd->command, c.cmd) << c.name;
        EXPECT_EQ(cmd->p1, c.p1) << c.name;
        EXPECT_EQ(cmd->p2, c.p2) << c.name;
        EXPECT_EQ(cmd->p3, 0) << c.name;
        EXPECT_EQ(cmd->p4, 0.0f) << c.name;
        EXPECT_EQ(cmd->nrsv, kSV) << c.name;
        EXPECT_TRUE(cmd->withComment) << c.name;
        EXPECT_EQ(cmd->note, QStringLiteral("uwaga")) << c.name;
    }
    // Modes 7 to 9 are a gap between resume (6) and take over (10); like other unknown modes they
    // give an empty optional, not a default command.
    for (int mode : {7, 8, 9, 11, 99, -1})
        EXPECT_FALSE(MPO_ActionCommand(kSV, mode, 1, 7, QString())) << mode;
}

// Zero is the answer both for the station's own user and for nobody logged in, so callers need to
// test just one value.
TEST_F(Rules, TheActingUserIsTheLoggedInOrdinaryUser) {
    EXPECT_EQ(MPO_ActingUser(), 7);
    LogIn(30001); // the station's own user never leaves a client
    EXPECT_EQ(MPO_ActingUser(), 0);
    HBX.USR->wyloguj();
    EXPECT_EQ(MPO_ActingUser(), 0);
}

TEST_F(Rules, ACommentIsRequiredForFailureAndUnplannedStopsOnModelsThatAsk) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    // Slot numbers and base statuses are crossed on purpose: slot 3 maps to 5, slot 4 to 2 and
    // slot 5 to 4. Code that took the slot for the status would fail on slots 3 and 4.
    m.status.sr_base[3] = 5;
    m.status.sr_base[4] = 2;
    m.status.sr_base[5] = 4;
    for (bool ask : {false, true}) {
        m.status.app_comment = ask;
        for (int s = 0; s <= 6; ++s)
            EXPECT_EQ(MPO_CommentRequired(kSV, 0, s), ask && (s == 4 || s == 5)) << s;
        // Reasons: by their base status, not their slot.
        EXPECT_EQ(MPO_CommentRequired(kSV, 1, 3), ask);
        // Number 4 needs a comment as a status in mode 0, but as reason slot 4 it has base status
        // 2 and does not.
        EXPECT_FALSE(MPO_CommentRequired(kSV, 1, 4));
        EXPECT_EQ(MPO_CommentRequired(kSV, 1, 5), ask);
        EXPECT_FALSE(MPO_CommentRequired(kSV, 1, 25)); // outside the slots
        EXPECT_FALSE(MPO_CommentRequired(kSV, 2, 4));  // andon never
    }
    EXPECT_TRUE(MPO_CommentTooShort(QString()));
    EXPECT_TRUE(MPO_CommentTooShort(QStringLiteral("a")));
    EXPECT_FALSE(MPO_CommentTooShort(QStringLiteral("ab")));
    // The newline counts as a character, so this text reaches the minimum of two.
    EXPECT_FALSE(MPO_CommentTooShort(QStringLiteral("a\n")));
}

// In a status question the third argument is the status asked for, named last, and the fourth is
// another status named before it. Both names are set in bold, so the text is markup, and names
// taken from data must be escaped to show literally.
TEST_F(Rules, QuestionsEscapeTheNamesFromData) {
    SVDataCrr[size_t(kSV)].Task.nazwa = QStringLiteral("Z/1 <b>");
    const QString q0 = MPO_ActionQuestion(kSV, 0, 5, 6, QString());
    EXPECT_TRUE(q0.startsWith(MesToolRef().fraza(202) + "<br>" + MesToolRef().fraza(17)));
    EXPECT_TRUE(q0.contains("<b>" + MesToolRef().Status.GetName(6, true) + "</b>"));
    EXPECT_TRUE(q0.endsWith("<b>" + MesToolRef().Status.GetName(5, true) + "</b> ?"));
    cfg_model[size_t(kModel)].status.sr_name[2] = QStringLiteral("Brak <materiału>");
    EXPECT_TRUE(MPO_ActionQuestion(kSV, 1, 2, 0, QString()).contains("Brak &lt;materiału&gt;"));
    // Closing takes the order name from the machine's current task, while starting a waiting order
    // takes it from the last argument; both paths have to escape it.
    EXPECT_TRUE(MPO_ActionQuestion(kSV, 3, 0, 0, QString()).endsWith("<br>Z/1 &lt;b&gt;"));
    EXPECT_TRUE(MPO_ActionQuestion(kSV, 4, 0, 0, QStringLiteral("A&B")).endsWith("<br>A&amp;B"));
    // A take-over has a command in MPO_ActionCommand but no question text here.
    EXPECT_TRUE(MPO_ActionQuestion(kSV, 10, 12, 0, QString()).isEmpty());
}

// Slots 0 to 12 have base status 5 and slot 7 is empty, which leaves twelve candidates. The limit
// of ten counts the reasons found, not the slots scanned, so the list runs on to slot 10 and drops
// 11 and 12.
TEST_F(Rules, ABaseStatusOffersItsFirstTenReasonsInSlotOrder) {
    TCFGModelStatus& s = cfg_model[size_t(kModel)].status;
    for (int j = 0; j < kSRSlots; ++j) {
        // An id of 0 marks an empty slot; slot 7 keeps base status 5, so only the id can exclude
        // it.
        s.sr_id[size_t(j)] = j == 7 ? 0 : 100 + j; // slot 7 empty
        s.sr_base[size_t(j)] = j < 13 ? 5 : 2;
    }
    EXPECT_EQ(MPO_ReasonSlots(kSV, 5), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10}));
    EXPECT_EQ(MPO_ReasonSlots(kSV, 2).size(), 10u);
    EXPECT_TRUE(MPO_ReasonSlots(kSV, 3).empty());
}

TEST_F(Rules, CommentDialogCommands) {
    // A free comment needs four characters, against two for MPO_CommentTooShort: "abc" gives no
    // command, "abcd" does.
    EXPECT_FALSE(MPO_FreeComment(kSV, 1, QStringLiteral("abc")));
    const auto c = MPO_FreeComment(kSV, 0, QStringLiteral("abcd"));
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (TMPO_Command{kSV, 0, 0, QStringLiteral("abcd"), 0, 0, 0, true}));
    EXPECT_EQ(MPO_FreeComment(kSV, 6, QStringLiteral("abcd"))->p2, 6);
    struct Case {
        const char* name;
        int mode;
        bool important;
        const char* text;
        int cmd, p1, p2; // cmd -1: nothing sent
    };
    // Only mode 0 checks the text length, and there the important flag turns p2 from 1 into 2.
    // Modes 1 to 3 accept an empty text. Each row passes 44, but tool removal expects p1 0, so
    // that mode drops the number.
    const Case cases[] = {
        {"event comment", 0, false, "abcd", 60, 44, 1},  {"important", 0, true, "abcd", 60, 44, 2},
        {"three characters", 0, false, "abc", -1, 0, 0}, {"checkpoint", 1, false, "", 29, 44, 0},
        {"readiness", 2, false, "", 23, 44, 0},          {"tool removal", 3, false, "", 24, 0, 0},
        {"unknown", 4, false, "abcd", -1, 0, 0},
    };
    for (const Case& k : cases) {
        const auto r = MPO_CommentComment(kSV, k.mode, 44, k.important, QString::fromUtf8(k.text));
        // This must come before the checks below, as an empty optional has no fields to read.
        if (k.cmd < 0) {
            EXPECT_FALSE(r) << k.name;
            continue;
        }
        ASSERT_TRUE(r) << k.name;
        EXPECT_EQ(r->command, k.cmd) << k.name;
        EXPECT_EQ(r->p1, k.p1) << k.name;
        EXPECT_EQ(r->p2, k.p2) << k.name;
    }
}

// Andon values above 5 read as 0, the same as no andon, and so do machine numbers outside the
// table. A base status out of range becomes -1 instead, since 6 is the highest that passes
// through.
TEST_F(Rules, OutsideNumbersAreBounded) {
    for (int a : {0, 6, 7, 200, 255}) {
        SVData[size_t(kSV)].Andon_status = uint8_t(a);
        EXPECT_EQ(MPO_AndonKind(kSV), 0) << a;
    }
    SVData[size_t(kSV)].Andon_status = 5;
    EXPECT_EQ(MPO_AndonKind(kSV), 5);
    EXPECT_EQ(MPO_AndonKind(0), 0);
    EXPECT_EQ(MPO_AndonKind(513), 0);
    EXPECT_EQ(MPO_BaseStatus(7), -1);
    EXPECT_EQ(MPO_BaseStatus(-1), -1);
    EXPECT_EQ(MPO_BaseStatus(6), 6);
}

// The strip compares the given user with the first user entry of the machine. With user 7 it shows
// for an empty entry and for user 9, and goes away once the entry holds 7.
TEST_F(Rules, TheNotOperatorStripShowsOnlyOnModelsWithOperators) {
    // Relies on the fixture leaving uoperator_use off for this model.
    EXPECT_FALSE(MPO_NotOperatorStrip(kSV, 7));
    cfg_model[size_t(kModel)].uoperator_use = true;
    EXPECT_TRUE(MPO_NotOperatorStrip(kSV, 7)); // nobody at the machine
    SVDataCrr[size_t(kSV)].UUser[0].id = 9;
    EXPECT_TRUE(MPO_NotOperatorStrip(kSV, 7));
    SVDataCrr[size_t(kSV)].UUser[0].id = 7;
    EXPECT_FALSE(MPO_NotOperatorStrip(kSV, 7));
}

} // namespace
