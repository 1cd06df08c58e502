// The plain rules of the orders windows: which machines the lists offer, the colours of
// machine and order rows, the editor's rows and height, the calculator, the validation, the
// merge of a picked product, the market alarm default, and the facade's checks of the login,
// the right and the running order.

#include "operator_test_app.h"

#include "uMES_FacadeLog.h"
#include "uTASK_Factory.h"
#include "uTASK_Rules.h"

#include "tsvgrupa.h"

namespace {

// Builds a small plant of seven machines in the global configuration and checks the order rules
// against it, mainly with tables of cases whose inputs go to a TASK_ or MARKET_ function. SetUp
// gives the machines models that differ in order mode and puts them all in group 3; TearDown
// resets the same entries, so that no later test meets them. Some tests then change model 1 or a
// group slot for their own case. The last test goes through TaskFactory and TaskTool instead and
// reads the outcome from the facade log and the dialog's warnings.
class OrderRules : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        for (int m = 1; m <= 4; ++m)
            cfg_model[size_t(m)] = TCFGModel{};
        // Model 1 typed orders, 2 products, 3 waiting orders, 4 waiting orders too.
        cfg_model[1].task.mode = 0;
        cfg_model[2].task.mode = 1;
        cfg_model[3].task.mode = 2;
        cfg_model[4].task.mode = 2;
        // Machines 3 and 4 share model 3, while machine 5 has model 4 with the same order mode, so
        // the picker's same-model filter can be told from its mode filter. Machines 6 and 7 are
        // moved to models of their own further down.
        struct M {
            int sv, model;
        } const ms[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {6, 3}, {7, 3}};
        for (const M& m : ms) {
            cfg_sv[size_t(m.sv)] = TCFGSV{};
            cfg_sv[size_t(m.sv)].model = m.model;
            cfg_sv[size_t(m.sv)].use = true;
            cfg_sv[size_t(m.sv)].nazwa = QStringLiteral("M%1").arg(m.sv);
        }
        // Machines 6 and 7 have order mode 2 like machine 3, so the mode alone would let them into
        // the lists. What keeps them out is tryb 1 on model 5 and use_mode 2 on model 6.
        aggregate_ = 6;
        ordersOff_ = 7;
        cfg_model[5] = TCFGModel{};
        cfg_model[5].tryb = 1;
        cfg_model[5].task.mode = 2;
        cfg_sv[6].model = 5;
        cfg_model[6] = TCFGModel{};
        cfg_model[6].task.use_mode = 2;
        cfg_model[6].task.mode = 2;
        cfg_sv[7].model = 6;
        masterCFG.max_sv = 7;
        cfg_grupa[3] = TcfgGrupa{};
        cfg_grupa[3].use = true;
        // The members are out of numeric order, with an empty slot between 3 and 4. The expected
        // list 1, 2, 3, 4, 5 thus shows that an id of 0 is skipped and does not end the reading.
        // Slots count from 1, hence i + 1.
        const int members[] = {7, 1, 2, 3, 0, 4, 5, 6};
        for (int i = 0; i < 8; ++i)
            cfg_grupa[3].lsv[size_t(i + 1)].id = members[i];
    }
    void TearDown() override {
        for (int sv = 1; sv <= 7; ++sv)
            cfg_sv[size_t(sv)] = TCFGSV{};
        for (int m = 1; m <= 6; ++m)
            cfg_model[size_t(m)] = TCFGModel{};
        cfg_grupa[3] = TcfgGrupa{};
        masterCFG.max_sv = kMaxSV;
        OperatorTest::TearDown();
    }
    int aggregate_ = 0, ordersOff_ = 0;
};

TEST_F(OrderRules, MachineListsFollowTheOrderModeAndTheModel) {
    struct Case {
        const char* name;
        std::vector<int> got, want;
    } const cases[] = {
        {"group, every machine taking orders", TASK_GroupMachines(3, false), {1, 2, 3, 4, 5}},
        {"group, only waiting-order machines", TASK_GroupMachines(3, true), {3, 4, 5}},
        {"group not configured", TASK_GroupMachines(9, false), {}},
        {"picker of machine 3, same model", TASK_PickerMachines(3, true), {4}},
        {"picker of machine 3, any model", TASK_PickerMachines(3, false), {4, 5}},
        {"picker of machine 5, same model", TASK_PickerMachines(5, true), {}},
    };
    // The picker leaves out the machine it is opened for: machine 3 gets 4 from its own model, and
    // 4 and 5 when the model does not matter. Machine 5 is alone on model 4, so its same-model
    // list is empty. Machines 1 and 2 stay out because their modes are 0 and 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
    EXPECT_FALSE(TASK_UsesOrders(aggregate_));
    EXPECT_FALSE(TASK_UsesOrders(ordersOff_));
}

// A group has 200 member slots: a machine in the upper ones is offered like any other, after
// the members of the lower slots.
TEST_F(OrderRules, GroupMachinesInTheUpperMemberSlotsCount) {
    const struct {
        const char* name;
        int slot;
    } cases[] = {{"slot 101", 101}, {"slot 150", 150}, {"the last slot", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cfg_grupa[3].lsv[6].id = 0; // machine 4 leaves slot 6 for the upper slot
        // Machine 4 now stands behind machine 5 of slot 7, so the expected order ends in 5, 4. The
        // result follows the slots and is not sorted by machine number.
        cfg_grupa[3].lsv[size_t(c.slot)].id = 4;
        EXPECT_EQ(TASK_GroupMachines(3, false), (std::vector<int>{1, 2, 3, 5, 4}));
        EXPECT_EQ(TASK_GroupMachines(3, true), (std::vector<int>{3, 5, 4}));
        cfg_grupa[3].lsv[size_t(c.slot)].id = 0;
    }
}

TEST_F(OrderRules, ColoursOfMachinesAndWaitingOrders) {
    EXPECT_EQ(TASK_ModeColor(0), TColor(0xEEEEEE));
    EXPECT_EQ(TASK_ModeColor(1), TColor(0xBFFFFF));
    EXPECT_EQ(TASK_ModeColor(2), TColor(0x00FDD0));
    struct Case {
        const char* name;
        bool tused, thide, selected, focus;
        bool strike, hasBg;
        TColor bg, text;
    } const cases[] = {
        {"plain", false, false, false, false, false, false, 0, 0},
        {"used: struck out on light red", true, false, false, false, true, true, 0xD5D5FF, 0},
        {"hidden: light grey", false, true, false, false, false, true, 0xEBEBEB, 0},
        {"used and hidden: struck out on light grey", true, true, false, false, true, true,
         0xEBEBEB, 0},
        {"selected with focus", false, false, true, true, false, true, 0xFF0000, 0xFFFFFF},
        {"selected without focus", false, false, true, false, false, true, 0xFFCCCC, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TColor keeps blue in the high byte and red in the low one, so 0xD5D5FF is a light red
        // and 0xFF0000 a full blue. For the background thide beats tused, while the strike still
        // comes from tused.
        const TTaskCellPaint p = TASK_WaitingCellPaint(c.tused, c.thide, c.selected, c.focus);
        EXPECT_EQ(p.strike, c.strike);
        EXPECT_EQ(p.hasBackground, c.hasBg);
        if (c.hasBg) {
            EXPECT_EQ(p.background, c.bg);
        }
        EXPECT_EQ(p.text, c.text);
    }
}

TEST_F(OrderRules, TheWaitingListQueryFollowsItsFiltersAndTheSortSetting) {
    const QString both = TASK_WaitingSql(true, true, 0);
    EXPECT_TRUE(both.contains(QStringLiteral("T.mode=0 and T.sv=:sv and T.thide=0 and T.tused=0")));
    // The last argument is the sort setting: 0 sorts torder downwards, 1 upwards. The id stays
    // descending in both, so rows of equal torder keep their order under either setting.
    EXPECT_TRUE(both.endsWith(QStringLiteral("order by T.torder desc, T.id desc")));
    const QString none = TASK_WaitingSql(false, false, 1);
    EXPECT_FALSE(none.contains(QStringLiteral("thide=0")));
    EXPECT_FALSE(none.contains(QStringLiteral("tused=0")));
    EXPECT_TRUE(none.endsWith(QStringLiteral("order by T.torder asc, T.id desc")));
}

TEST_F(OrderRules, EditorRowsAndHeightFollowTheModel) {
    TTaskEditRows none = TASK_EditRows(1);
    for (bool r : none)
        EXPECT_FALSE(r);
    const int bare = TASK_EditHeight(none);
    EXPECT_EQ(bare, kTaskEditNameHeight + kTaskEditNotesHeight + kTaskEditButtonsHeight + 4);
    TCFGModel& m = cfg_model[1];
    m.task.tool = true;
    m.task.p_occ = true;
    m.cykl.operacja_mode = 2;
    m.oee.modep = 3;
    m.market.mode = 2;
    m.toolex.use = true;
    // This switch sits on the machine and not on the model, so the rows depend on both records.
    cfg_sv[1].FC.use_task_target = true;
    const TTaskEditRows r = TASK_EditRows(1);
    EXPECT_TRUE(r[terTool] && r[terOcc] && r[terOperacje] && r[terOptP] && r[terMarket] &&
                r[terToolEx] && r[terTarget]);
    EXPECT_FALSE(r[terOptU] || r[terKrotnosc] || r[terGram] || r[terNrd]);
    EXPECT_EQ(TASK_EditHeight(r), bare + 7 * kTaskEditRowHeight);
}

TEST_F(OrderRules, CalculatorMultiplicityByModeAndItsResult) {
    TCFGModel& m = cfg_model[1];
    m.cykl.krotnosc_kx = 4;
    struct Case {
        int mode;
        float want;
    } const cases[] = {{0, 1.0f}, {1, 4.0f}, {2, 3.0f}, {3, 12.0f}, {7, 0.0f}};
    // With krotnosc_kx 4 and the passed value 3, mode 0 gives 1, mode 1 the model's 4, mode 2 the
    // passed 3 and mode 3 their product 12. A mode outside these, such as 7, gives 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m.cykl.krotnosc_mode = uint8_t(c.mode);
        EXPECT_FLOAT_EQ(TASK_CalcKrotnosc(1, 3.0f), c.want);
    }
    // The result fits a rate per hour: 3600 s / 1800 is 2 s, times the second argument 2 is 4 s.
    EXPECT_FLOAT_EQ(TASK_PerformOcc(1800, 2), 4.0f);
    EXPECT_EQ(TASK_PerformText(1800, 2), QStringLiteral("OCC: 4.00 sec."));
    for (int rate : {0, -5}) {
        EXPECT_EQ(TASK_PerformOcc(rate, 2), 0.0f);
        EXPECT_EQ(TASK_PerformText(rate, 2), slang(409) + QStringLiteral(" = 0!"));
    }
}

TEST_F(OrderRules, ValidationCollectsEveryMessage) {
    EXPECT_TRUE(TASK_EditValidate(QStringLiteral("Z1"), false, 0).isEmpty());
    EXPECT_TRUE(TASK_EditValidate(QStringLiteral("Z1"), true, 5).isEmpty());
    EXPECT_EQ(TASK_EditValidate(QStringLiteral("Z1"), true, 0),
              QStringList{QStringLiteral("ilość zamówiona wymagana ")});
    EXPECT_EQ(TASK_EditValidate(QString(), true, 0),
              QStringList({QStringLiteral("nazwa zlecenia wymagana"),
                           QStringLiteral("ilość zamówiona wymagana ")}));
}

TEST_F(OrderRules, APickedProductFillsItsParametersAndKeepsNameAndQuantity) {
    TMesTaskRec order;
    order.nazwa = QStringLiteral("ZL-7");
    order.target = 500;
    order.market_lista = 3;
    // The product's own nazwa, target and market_lista stay at their defaults, so the checks below
    // would fail if the merge copied the whole record over the order.
    TMesTaskRec p;
    p.product_name = QStringLiteral("WAŁEK");
    p.product_id = 12;
    p.tool_id = 4;
    p.tool_name = QStringLiteral("F-4");
    p.krotnosc = 2;
    p.occ = 8.5f;
    p.opt_u = 15;
    p.toolex_lista = 9;
    p.toolex_lista_name = QStringLiteral("noże");
    TASK_MergeProduct(order, p);
    EXPECT_EQ(order.nazwa, QStringLiteral("ZL-7"));
    EXPECT_EQ(order.target, 500);
    EXPECT_EQ(order.product_id, 12);
    EXPECT_EQ(order.tool_name, QStringLiteral("F-4"));
    EXPECT_FLOAT_EQ(order.occ, 8.5f);
    EXPECT_EQ(order.opt_u, 15);
    EXPECT_EQ(order.toolex_lista, 9);
    EXPECT_EQ(order.market_lista, 3); // a product without a market keeps the order's
}

TEST_F(OrderRules, MarketAlarmDefault) {
    struct Case {
        const char* name;
        int start, alarm, want;
    } const cases[] = {
        {"12 gives 2", 12, 0, 2}, {"13 gives 3", 13, 0, 3}, {"2 gives 0", 2, 0, 0},
        {"3 gives 1", 3, 0, 1},   {"10 gives 2", 10, 0, 2}, {"typed alarm stays", 10, 7, 7},
    };
    // The defaults agree with a fifth of the start quantity rounded to the nearest whole number:
    // 12 gives 2.4 and so 2, 13 gives 2.6 and so 3. An alarm other than 0 is taken as typed and
    // kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MARKET_AlarmDefault(QStringLiteral("pudła"), c.start, c.alarm), c.want);
    }
    EXPECT_EQ(MARKET_AlarmDefault(QString(), 12, 0), 0); // no name: the slot is empty
}

TEST_F(OrderRules, FacadeChecksLoginRightAndRunningOrder) {
    TMesFacadeLog::Instance().Clear();
    // A refused login opens nothing.
    HBX.USR->wyloguj();
    HBX.USR->Cfg.log_time = 0;
    // The user is logged out and the queued answer is empty, so the login that TaskMenadzer(0)
    // asks for fails and the log stays empty.
    dialog_->answers.push_back(QString());
    TaskFactory.TaskMenadzer(0);
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty());
    // One machine's list opens without asking.
    TaskFactory.TaskMenadzer(3);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TTaskFactory.TaskMenadzer(3)"));

    // market_sets without the right warns and opens nothing.
    LogIn(7);
    // The user is logged in by now and loses every right, so the warning comes from the missing
    // right and not from a missing login.
    HBX.USR->CU.uprawnienia.fill(false);
    TMesFacadeLog::Instance().Clear();
    dialog_->warnings.clear();
    TaskFactory.market_sets();
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty());
    EXPECT_EQ(dialog_->warnings.size(), 1);
    EXPECT_FALSE(TASK_CanEdit());

    cfg_model[3].task.use_mode = 0;
    struct Case {
        const char* name;
        int sv;
        int32_t task, product;
        bool want;
    } const cases[] = {
        {"running order with product", 3, 5, 12, true},    {"no running order", 3, 0, 12, false},
        {"running order without product", 3, 5, 0, false}, {"aggregate", 6, 5, 12, false},
        {"orders switched off", 7, 5, 12, false},
    };
    cfg_sv[6].FC.tryb = 1;
    cfg_sv[7].FC.task_use_mode = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SVDataCrr[size_t(c.sv)].Task.id = c.task;
        SVDataCrr[size_t(c.sv)].Task.product_id = c.product;
        EXPECT_EQ(TaskTool.task_use_pinfo(c.sv), c.want);
        TMesFacadeLog::Instance().Clear();
        // task_pinfo goes by the order and the product alone: machines 6 and 7 get their card here
        // although task_use_pinfo says false for them.
        TaskTool.task_pinfo(c.sv);
        // A card opens for an order with a product only: never an empty one.
        EXPECT_EQ(TMesFacadeLog::Instance().Calls().size(),
                  c.task != 0 && c.product != 0 ? 1u : 0u);
        SVDataCrr[size_t(c.sv)] = TSVDataCrr{};
    }
}

} // namespace
