// What the working tabs and their dialogs decide without a window: the state of each tab from
// the model, the machine, the user and the permissions, and the command records each button
// and dialog builds.

#include "operator_test_app.h"
#include "uMPO_Rules.h"

#include "platform/clock.h"
#include "uMARKET_tool.h"

namespace {

// The tests call the MPO_ functions directly and compare what they return, with no widget
// involved. The input is global state indexed by kSV (machine) or kModel (model), which a test
// writes before the call. The rows of a table share those globals, so a row has to set every field
// its result depends on, or it inherits the value of the row before it.
class TabRules : public OperatorTest {
protected:
    // Grants the full set, so a case switches off just the permissions it is about. A button found
    // disabled then has one known reason.
    static TMPO_Perms All() {
        TMPO_Perms p;
        p.asop = p.asur = p.assetup = p.braki = p.kbraki = p.andon = p.randon = p.market = true;
        p.task = p.oktask = p.ptaskz = p.ptaskc = p.ptaskk = p.ptaskg = true;
        return p;
    }
};

// The logged person is 7 in every row. Taking over as operator needs asop and someone other than 7
// at the machine; ending needs asop and a non-zero operator. Repair and setup differ: their start
// buttons need an empty place, their end buttons an occupied one, each with its own permission.
TEST_F(TabRules, PeopleButtonsFollowWhoIsAtTheMachineAndThePermissions) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    struct Case {
        const char* name;
        bool use;
        int32_t op, ur, setup, logged;
        bool asop, asur, assetup;
        bool op_on, op_off, inny, ur_on, ur_off, s_on, s_off;
    };
    // Traced for "repair and setup running": operator 12 is not 7, so both operator buttons and
    // Inny are on. Repair id 5 and setup id 6 are non-zero, so both start buttons go off and both
    // end buttons come on. An id of 0 means nobody holds that role.
    const Case cases[] = {
        {"my own machine", true, 7, 0, 0, 7, true, true, true, false, true, true, true, false, true,
         false},
        {"another operator's machine", true, 12, 0, 0, 7, true, true, true, true, true, true, true,
         false, true, false},
        {"nobody at it", true, 0, 0, 0, 7, true, true, true, true, false, true, true, false, true,
         false},
        {"repair and setup running", true, 12, 5, 6, 7, true, true, true, true, true, true, false,
         true, false, true},
        {"no asop: not even Inny", true, 12, 0, 0, 7, false, true, true, false, false, false, true,
         false, true, false},
        {"no asur, no assetup: neither end either", true, 12, 5, 6, 7, true, false, false, true,
         true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.uoperator_use = m.uur_use = m.usetup_use = c.use;
        // The role is given by the slot in UUser: 0 is the operator, 2 the repair and 3 the setup.
        // Slot 1 takes no part in these buttons' expectations, so it is left alone.
        SVDataCrr[size_t(kSV)].UUser[0].id = c.op;
        SVDataCrr[size_t(kSV)].UUser[2].id = c.ur;
        SVDataCrr[size_t(kSV)].UUser[3].id = c.setup;
        TMPO_Perms p = All();
        p.asop = c.asop;
        p.asur = c.asur;
        p.assetup = c.assetup;
        const TMPO_MaszynaState s = MPO_MaszynaState(kSV, c.logged, p);
        // The panels stay visible even in the rows that lack permissions. A permission changes
        // whether a button is enabled, while the model's use flags decide whether the panel is
        // there.
        EXPECT_TRUE(s.panel_operator && s.panel_ur && s.panel_setup);
        EXPECT_EQ(s.op_on.enabled, c.op_on);
        EXPECT_EQ(s.op_off.enabled, c.op_off);
        EXPECT_EQ(s.inny.enabled, c.inny);
        EXPECT_EQ(s.ur_on.enabled, c.ur_on);
        EXPECT_EQ(s.ur_off.enabled, c.ur_off);
        EXPECT_EQ(s.s_on.enabled, c.s_on);
        EXPECT_EQ(s.s_off.enabled, c.s_off);
    }
    // The opposite check: full permissions don't bring back a panel that the model doesn't use.
    m.uoperator_use = m.uur_use = m.usetup_use = false;
    const TMPO_MaszynaState none = MPO_MaszynaState(kSV, 7, All());
    EXPECT_FALSE(none.panel_operator || none.panel_ur || none.panel_setup);
}

// The labels render HTML, so a name is escaped before it is put between the font tags. Unescaped,
// the <b> in this name would turn into formatting and vanish from the text the operator reads.
TEST_F(TabRules, NamesReachTheLabelsEscaped) {
    SVDataCrr[size_t(kSV)].UUser[0].asStr = QStringLiteral("Kowal <b>&</b>");
    SVDataCrr[size_t(kSV)].UUser[3].asStr = QStringLiteral("Nowak");
    const TMPO_MaszynaState s = MPO_MaszynaState(kSV, 7, All());
    // The whole string is compared, so font sizes, leading spaces and the closing <br> count too.
    // The operator is drawn at 16 and 20, the setup person at 14 and 18.
    EXPECT_EQ(s.html_op, QStringLiteral("<font size=\"16\"> Operator</font><br><font size=\"20\">  "
                                        "Kowal &lt;b&gt;&amp;&lt;/b&gt;</font><br>"));
    EXPECT_EQ(s.html_setup, QStringLiteral("<font size=\"14\"> Ustawia</font><br><font "
                                           "size=\"18\">  Nowak</font><br>"));
}

// A TMPO_Btn pair reads visible, then enabled. The model's settings decide the first value and the
// permissions the second, so {true, false} is a button that can be seen but not pressed.
TEST_F(TabRules, QuantityButtonsFollowTheModelAndThePermissions) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    using B = TMPO_Btn;
    struct Case {
        const char* name;
        bool use_po;
        int odpad_mode;
        bool use_kshift, manual, manual_korekta, braki, kbraki;
        B braki_b, odpad, kb, mprodukt, mkorekta;
    };
    // Odpad needs both use_po and odpad_mode 2: the second row fails on mode 1, the third on
    // use_po being off although its mode is 2. The last row drops braki and kbraki together, so it
    // doesn't tell which of the two the product buttons follow.
    const Case cases[] = {
        {"everything",
         true,
         2,
         true,
         true,
         true,
         true,
         true,
         {true, true},
         {true, true},
         {true, true},
         {true, true},
         {true, true}},
        {"scrap counted by inputs: no Odpad",
         true,
         1,
         false,
         false,
         false,
         true,
         true,
         {true, true},
         {false, false},
         {false, false},
         {false, false},
         {false, false}},
        {"no defects at all",
         false,
         2,
         true,
         false,
         true,
         true,
         true,
         {false, false},
         {false, false},
         {true, true},
         {false, false},
         {true, true}},
        {"without the permissions",
         true,
         2,
         true,
         true,
         true,
         false,
         false,
         {true, false},
         {true, false},
         {true, false},
         {true, false},
         {true, false}},
    };
    // All five model fields are written in every round, because cfg_model keeps the previous row's
    // values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.braki.use_po = c.use_po;
        m.braki.odpad_mode = uint8_t(c.odpad_mode);
        m.braki.use_kshift = c.use_kshift;
        m.cykl.manual_product = c.manual;
        m.cykl.manual_product_correct = c.manual_korekta;
        TMPO_Perms p = All();
        p.braki = c.braki;
        p.kbraki = c.kbraki;
        const TMPO_MaszynaState s = MPO_MaszynaState(kSV, 7, p);
        EXPECT_EQ(s.braki, c.braki_b);
        EXPECT_EQ(s.odpad, c.odpad);
        EXPECT_EQ(s.kb, c.kb);
        EXPECT_EQ(s.mprodukt, c.mprodukt);
        EXPECT_EQ(s.mprodukt_korekta, c.mkorekta);
    }
}

// toolex.use decides whether the button shows. Mode 0 asks for nothing more, mode 1 needs the
// machine's tex_id, and mode 2 needs both a current order and that order's toolex_lista.
TEST_F(TabRules, TheDisposalButtonNeedsItsGroup) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    struct Case {
        const char* name;
        bool use;
        int mode;
        int32_t tex_id, task, lista;
        TMPO_Btn ex;
    };
    // The rows also fill the fields that their mode must ignore. "machine group missing" has order
    // 5 with group 5 and is still disabled in mode 1; "product group without an order" has tex_id
    // 3 and group 4 but order 0, so mode 2 disables it.
    const Case cases[] = {
        {"off", false, 0, 0, 0, 0, {false, false}},
        {"mode 0", true, 0, 0, 0, 0, {true, true}},
        {"machine group missing", true, 1, 0, 5, 5, {true, false}},
        {"machine group set", true, 1, 3, 0, 0, {true, true}},
        {"product group without an order", true, 2, 3, 0, 4, {true, false}},
        {"order without a group", true, 2, 0, 9, 0, {true, false}},
        {"order with a group", true, 2, 0, 9, 4, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.toolex.use = c.use;
        m.toolex.mode = uint8_t(c.mode);
        LocalSVCFG[size_t(kSV)].tex_id = c.tex_id;
        SVDataCrr[size_t(kSV)].Task.id = c.task;
        SVDataCrr[size_t(kSV)].Task.toolex_lista = c.lista;
        EXPECT_EQ(MPO_MaszynaState(kSV, 7, All()).ex, c.ex);
    }
    // The last row already leaves 0 here. Resetting it anyway keeps the global neutral when rows
    // are added or reordered.
    LocalSVCFG[size_t(kSV)].tex_id = 0;
}

// Buttons 0, 1 and 5 show in the panel modes, 2 follows use_logistic, 3 use_u1 and 4 use_u2. The
// first five raise a call, so they need andon and no running call. The sixth ends one, so it needs
// randon and a running call.
TEST_F(TabRules, AndonStateByModeCallAndPermission) {
    Tcfg_m_andon& a = cfg_model[size_t(kModel)].andon;
    a.u1_name = QStringLiteral("Jakość");
    struct Case {
        const char* name;
        int mode;
        bool logistic, u1, u2;
        int status;
        bool andon, randon;
        bool only_inputs;
        std::array<bool, 6> visible, enabled;
        int kind;
    };
    // Traced for "panel, running call": status 3 is non-zero, so buttons 0 to 4 are disabled and
    // button 5 is enabled, with kind 3. In mode 3 every button is hidden, but the call and its
    // kind 2 are still reported for drawing.
    const Case cases[] = {
        {"panel, no call",
         1,
         true,
         true,
         false,
         0,
         true,
         true,
         false,
         {true, true, true, true, false, true},
         {true, true, true, true, false, false},
         0},
        {"panel, running call",
         2,
         false,
         false,
         false,
         3,
         true,
         true,
         false,
         {true, true, false, false, false, true},
         {false, false, false, false, false, true},
         3},
        {"call without randon",
         1,
         true,
         true,
         true,
         2,
         true,
         false,
         false,
         {true, true, true, true, true, true},
         {false, false, false, false, false, false},
         2},
        {"no call without andon",
         1,
         true,
         true,
         true,
         0,
         false,
         true,
         false,
         {true, true, true, true, true, true},
         {false, false, false, false, false, false},
         0},
        {"inputs only",
         3,
         true,
         true,
         true,
         2,
         true,
         true,
         true,
         {false, false, false, false, false, false},
         {false, false, false, false, false, false},
         2},
        {"a call kind outside 1..5 has no picture",
         1,
         false,
         false,
         false,
         9,
         true,
         true,
         false,
         {true, true, false, false, false, true},
         {false, false, false, false, false, true},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.mode = uint8_t(c.mode);
        a.use_logistic = c.logistic;
        a.use_u1 = c.u1;
        a.use_u2 = c.u2;
        SVData[size_t(kSV)].Andon_status = uint8_t(c.status);
        TMPO_Perms p = All();
        p.andon = c.andon;
        p.randon = c.randon;
        const TMPO_AndonState s = MPO_AndonState(kSV, p);
        EXPECT_EQ(s.only_inputs, c.only_inputs);
        // Any non-zero status counts as a call, even one without a picture. Status 9 gives kind 0
        // and still leaves button 5 enabled, so such a call can be ended.
        EXPECT_EQ(s.call, c.status != 0);
        EXPECT_EQ(s.kind, c.kind);
        for (size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(s.btn[k].visible, c.visible[k]) << k;
            EXPECT_EQ(s.btn[k].enabled, c.enabled[k]) << k;
        }
    }
    a.mode = 1;
    EXPECT_EQ(MPO_AndonState(kSV, All()).u1_name, QStringLiteral("Jakość"));
}

// The limit is exclusive: 1800 seconds is exactly thirty minutes and isn't marked, 1801 is.
TEST_F(TabRules, ACallLongerThanThirtyMinutesIsMarked) {
    SVData[size_t(kSV)].Andon_status = 1;
    TSVStateClass& st = SVA[kSV].State;
    st.andonStr = QStringLiteral("pomocy");
    st.andonChangeSecStr = QStringLiteral("00:30:01");
    st.andonUser = QStringLiteral("Nowak");
    for (auto [sec, marked] : {std::pair{1800, false}, std::pair{1801, true}}) {
        // Only the number changes between the rounds. The mark is taken from andonChangeSec, while
        // the third line shows andonChangeSecStr as given, so it reads 00:30:01 in both rounds.
        st.andonChangeSec = sec;
        const TMPO_AndonState s = MPO_AndonState(kSV, All());
        EXPECT_EQ(s.long_call, marked) << sec;
        EXPECT_EQ(s.lines[0], QStringLiteral("pomocy"));
        EXPECT_EQ(s.lines[2], QStringLiteral("wezwanie od: 00:30:01"));
        EXPECT_EQ(s.lines[3], QStringLiteral("Nowak"));
    }
}

// Components are numbered from 1, but their counts sit in markets from 0: component 1 reads
// markets[0] and component 3 reads markets[2]. A component without a name keeps its place as an
// unnamed row, so component 3 doesn't slide up to row 2.
TEST_F(TabRules, MarketRowsKeepTheirComponentNumbers) {
    TMarketCrr& mk = market_crr[size_t(kSV)];
    mk.Clear();
    mk.k[1].name = QStringLiteral("Śruby");
    mk.k[1].start = 50;
    mk.k[1].alarm = 10;
    mk.k[3].name = QStringLiteral("Nakrętki");
    mk.k[3].start = 20;
    mk.k[3].alarm = 5;
    SVData[size_t(kSV)].markets[0] = 0;
    SVData[size_t(kSV)].markets[2] = 3;
    const auto rows = MPO_MarketRows(kSV);
    EXPECT_TRUE(rows[1].named);
    EXPECT_FALSE(rows[2].named);
    EXPECT_TRUE(rows[3].named);
    // A count of 0 has its own colour and isn't treated as merely below the alarm. Component 3
    // holds 3 against an alarm of 5, which gives kBelow.
    EXPECT_EQ(rows[1].color, TMarket_tools::kEmpty);
    EXPECT_EQ(rows[3].color, TMarket_tools::kBelow);
    EXPECT_EQ(rows[3].count, 3);
    struct Case {
        const char* name;
        std::optional<TMPO_Command> got, want;
    };
    // The commands are built while this table is initialised, so the market must be filled in
    // above it. Adding sends the component's own start quantity, here 50, with the component
    // number behind it. SET accepts 0, as a box can be emptied, but refuses negative numbers.
    const Case cases[] = {
        {"+start of component 1", MPO_MarketAddCommand(kSV, 1),
         TMPO_Command{kSV, 100, 50, QString(), 1, 0, 0, false}},
        {"+start of a component without a name", MPO_MarketAddCommand(kSV, 2), std::nullopt},
        {"row outside", MPO_MarketAddCommand(kSV, 11), std::nullopt},
        {"SET 0", MPO_MarketSetCommand(kSV, 3, 0),
         TMPO_Command{kSV, 101, 0, QString(), 3, 0, 0, false}},
        {"SET negative", MPO_MarketSetCommand(kSV, 3, -1), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    // market_crr is global, so the two components are removed again before the test ends.
    mk.Clear();
}

// task_use_mode 0 shows the main panel. The new-order button works while no order is active, the
// ending buttons while one is. Suspend and resume appear together when the model allows
// suspending, and just one of them is enabled.
TEST_F(TabRules, OrderTabStateByModeOrderAndPermission) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    TCFGSV_FCFG& fc = cfg_sv[size_t(kSV)].FC;
    struct Case {
        const char* name;
        int use_mode, tryb, task_mode;
        bool active, task, oktask, suspend;
        int32_t task_id, tool_id;
        bool panel_b, menager, nz, nze, fp;
        TMPO_Btn susp, resume;
        bool tool_off;
    };
    // Taking the tool off needs a tool and no active order: the first row has tool 4 and no order,
    // so it is enabled, while the running order with the same tool 4 disables it. "no task
    // permission" also changes the task mode, oktask and suspend, so it doesn't single out one
    // cause.
    const Case cases[] = {
        {"no order, list mode",
         0,
         0,
         2,
         false,
         true,
         true,
         true,
         0,
         4,
         true,
         true,
         true,
         false,
         false,
         {true, false},
         {true, true},
         true},
        {"running order",
         0,
         0,
         2,
         true,
         true,
         true,
         true,
         8,
         4,
         true,
         true,
         false,
         true,
         true,
         {true, true},
         {true, false},
         false},
        {"no task permission",
         0,
         0,
         0,
         true,
         false,
         false,
         false,
         8,
         0,
         true,
         false,
         false,
         false,
         false,
         {false, false},
         {false, false},
         false},
        {"pseudo-order: only Kasuj",
         1,
         0,
         2,
         false,
         true,
         true,
         true,
         0,
         0,
         false,
         false,
         true,
         false,
         false,
         {true, false},
         {true, true},
         false},
        {"an aggregate has no manager",
         0,
         1,
         2,
         false,
         true,
         true,
         true,
         0,
         0,
         true,
         false,
         true,
         false,
         false,
         {true, false},
         {true, true},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fc.task_use_mode = uint8_t(c.use_mode);
        fc.tryb = c.tryb;
        m.task.mode = uint8_t(c.task_mode);
        m.task.suspend = c.suspend;
        SVA[kSV].Task.active = c.active;
        SVDataCrr[size_t(kSV)].Task.id = c.task_id;
        SVDataCrr[size_t(kSV)].Task.tool_id = c.tool_id;
        TMPO_Perms p = All();
        p.task = c.task;
        p.oktask = c.oktask;
        // The third argument is false for every row, which is why the ki button is expected to be
        // disabled throughout. It is tested with true below the table.
        const TMPO_ZlecenieState s = MPO_ZlecenieState(kSV, p, false);
        EXPECT_EQ(s.panel_b, c.panel_b);
        EXPECT_EQ(s.menager.enabled, c.menager);
        EXPECT_EQ(s.nz.enabled, c.nz);
        EXPECT_EQ(s.nze.enabled, c.nze);
        EXPECT_EQ(s.fp.enabled, c.fp);
        EXPECT_EQ(s.suspend, c.susp);
        EXPECT_EQ(s.resume, c.resume);
        EXPECT_EQ(s.tool_off.enabled, c.tool_off);
        EXPECT_FALSE(s.ki.enabled);
    }
    // This part continues from the globals of the last row, with no active order and task_use_mode
    // 0, and adds to them. Moving or changing that row can alter the result here.
    m.task.k_use = true;
    m.task.tool = true;
    SVA[kSV].Task.p_html_name = QStringLiteral("<b>ZL &amp; 7</b>");
    SVDataCrr[size_t(kSV)].Task.tool_name = QStringLiteral("Matryca");
    TMPO_Perms p = All();
    p.ptaskc = false;
    const TMPO_ZlecenieState s = MPO_ZlecenieState(kSV, p, true);
    EXPECT_EQ(s.html, QStringLiteral("<b>ZL &amp; 7</b>")); // built escaped, shown as built
    EXPECT_TRUE(s.ki.enabled);
    EXPECT_TRUE(s.panel_zp && s.panel_tool);
    EXPECT_EQ(s.tool, QStringLiteral("Matryca"));
    // Each parameter button has its own permission. Only ptaskc was withdrawn, and only the second
    // button goes off.
    const std::array<bool, 4> params = {true, false, true, true};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(s.params[k].enabled, params[k]) << k;
}

// An empty optional means there is nothing to send, which the callers have to tell apart from a
// command full of zeros. Most quantities of 0 end that way, while negative ones are let through as
// corrections.
TEST_F(TabRules, ButtonsAndDialogsBuildTheirRecords) {
    const QString memo = QStringLiteral("linia 1\nlinia 2");
    using C = TMPO_Command;
    struct Case {
        const char* name;
        std::optional<C> got, want;
    };
    // The mode changes where a defect quantity travels. In mode 0 code 35 carries 6 in the fifth
    // value; in mode 1 code 36 carries the corrected record's id 77 there and moves the quantity
    // -2 to the float. The counter reset sends its first number as an integer, so 2.5 arrives as
    // 2, while 3.25 stays a float.
    const Case cases[] = {
        {"scrap", MPO_ScrapCommand(kSV, 4), C{kSV, 35, 1, QString(), 4, 0, 0, false}},
        {"negative scrap is a correction", MPO_ScrapCommand(kSV, -3),
         C{kSV, 35, 1, QString(), -3, 0, 0, false}},
        {"no scrap", MPO_ScrapCommand(kSV, 0), std::nullopt},
        {"manual product", MPO_ManualProductCommand(kSV, 5),
         C{kSV, 40, 0, QString(), 0, 0, 5, true}},
        {"no product", MPO_ManualProductCommand(kSV, 0), std::nullopt},
        {"fast comment", MPO_FastCommentCommand(kSV, QStringLiteral("Brak"), 4),
         C{kSV, 0, 0, QStringLiteral("Brak"), 4, 0, 0, true}},
        {"no fast comment", MPO_FastCommentCommand(kSV, QString(), 4), std::nullopt},
        {"defects", MPO_DefectCommand(kSV, 0, 0, 0, 6, memo), C{kSV, 35, 0, memo, 6, 0, 0, true}},
        {"defect correction", MPO_DefectCommand(kSV, 1, 77, 0, -2, memo),
         C{kSV, 36, 0, memo, 77, 0, -2, true}},
        {"no defects", MPO_DefectCommand(kSV, 0, 0, 0, 0, memo), std::nullopt},
        {"product correction", MPO_ProductCorrectionCommand(kSV, 91, 12),
         C{kSV, 41, 0, QString(), 91, 0, 12, true}},
        {"product correction 0", MPO_ProductCorrectionCommand(kSV, 91, 0), std::nullopt},
        {"target as a float", MPO_TaskParamsCommand(kSV, 0, 1500, memo),
         C{kSV, 22, 0, memo, 0, 0, 1500.0f, true}},
        {"gram weight", MPO_TaskParamsCommand(kSV, 3, 12.25, QString()),
         C{kSV, 22, 3, QString(), 0, 0, 12.25f, true}},
        {"parameter outside", MPO_TaskParamsCommand(kSV, 4, 1, memo), std::nullopt},
        {"counter reset", MPO_SubTaskCommand(kSV, 2.5, 3.25, memo),
         C{kSV, 28, 2, memo, 0, 0, 3.25f, true}},
        {"manual order", MPO_TaskManualCommand(kSV, 55), C{kSV, 20, 0, QString(), 55, 0, 0, false}},
        {"manual order not stored", MPO_TaskManualCommand(kSV, 0), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

// Each code with a non-zero quantity gets a record of its own, in row order. One closing record
// follows with the sum and the comment, and it is the only one with the last flag set.
TEST_F(TabRules, TheClassificationSendsEachCodeThenTheTotal) {
    const QString memo = QStringLiteral("uwagi");
    const std::vector<std::pair<int32_t, int32_t>> rows = {{11, 2}, {12, 0}, {13, 3}};
    using C = TMPO_Command;
    // Code 12 has quantity 0 and is left out, so the three rows give two code records and a total
    // of 2 + 3 = 5.
    EXPECT_EQ(MPO_ClassifyCommands(kSV, 0, 0, rows, memo),
              (std::vector<C>{{kSV, 35, 2, QString(), 2, 11, 0, false},
                              {kSV, 35, 2, QString(), 3, 13, 0, false},
                              {kSV, 35, 0, memo, 5, 0, 0, true}}));
    // In correction mode the id 77 takes the place of the quantity in every record, and the
    // quantities 2, 3 and 5 move to the float.
    EXPECT_EQ(MPO_ClassifyCommands(kSV, 1, 77, rows, memo),
              (std::vector<C>{{kSV, 36, 2, QString(), 77, 11, 2, false},
                              {kSV, 36, 2, QString(), 77, 13, 3, false},
                              {kSV, 36, 0, memo, 77, 0, 5, true}}));
    // With nothing counted, the closing record is dropped as well, so a comment alone is never
    // sent.
    EXPECT_TRUE(MPO_ClassifyCommands(kSV, 0, 0, {{11, 0}, {12, 0}}, memo).empty());
}

// Exact halves go to the even neighbour: 250 / 100 = 2.5 gives 2, but 3.5 gives 4. Weighing 0
// grams is a valid answer of 0 pieces, while a piece weight of 0 or less gives no answer, which
// also avoids the division by zero.
TEST_F(TabRules, GramsBecomePiecesHalvesToEven) {
    struct Case {
        double grams, gram;
        std::optional<int32_t> pieces;
    } const cases[] = {
        {250, 100, 2}, {350, 100, 4},          {149, 100, 1},
        {0, 100, 0},   {250, 0, std::nullopt}, {250, -5, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPO_GramsToPieces(c.grams, c.gram), c.pieces) << c.grams << " / " << c.gram;
}

TEST_F(TabRules, TheSiblingListHoldsOnlyConfiguredMachinesOfTheModel) {
    // Every entry is blanked first, so that a model assigned elsewhere can't add a number to the
    // lists below.
    for (TCFGSV& s : cfg_sv)
        s = TCFGSV{};
    cfg_sv[0].model = kModel; // never a machine
    for (int n : {3, 7, 500})
        cfg_sv[size_t(n)].model = kModel;
    cfg_sv[9].model = kModel + 1;
    cfg_sv[501].model = kModel; // beyond the configured machines
    // The list runs in ascending order and includes the machine that was asked about. Machine 9
    // has another model and so gets a list with just itself.
    EXPECT_EQ(MPO_SiblingList(3), QStringLiteral("3,7,500"));
    EXPECT_EQ(MPO_SiblingList(9), QStringLiteral("9"));
    EXPECT_TRUE(MPO_SiblingList(4).isEmpty()); // no model
    // Entry 0 does have a model here, so the empty answer comes from the number 0 being refused
    // and not from a missing model.
    EXPECT_TRUE(MPO_SiblingList(0).isEmpty());
    for (TCFGSV& s : cfg_sv)
        s = TCFGSV{};
}

// Simulated time makes the boundary exact: a wait of 700 is still busy after 699 ms and over at
// 700.
TEST_F(TabRules, TheWaitRunsOnTheProcessClock) {
    plat::TSimClock clock(46000);
    plat::SetClock(&clock);
    TMPO_Wait w;
    EXPECT_FALSE(w.Busy());
    w.Start(700);
    EXPECT_TRUE(w.Busy());
    clock.AdvanceMs(699);
    EXPECT_TRUE(w.Busy());
    clock.AdvanceMs(1);
    EXPECT_FALSE(w.Busy());
    // SetClock was given the address of a local, so the pointer has to be withdrawn before that
    // clock goes out of scope.
    plat::SetClock(nullptr);
}

} // namespace
