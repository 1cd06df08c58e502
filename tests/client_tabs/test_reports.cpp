// The reports tab: the cells of a machine's row by machine kind and order state, the order
// menu and the group buttons through the facades, the rebuild on a group change, and with the
// fake station the number cells following the latest replies. The tab's picture goes into the
// build folder's screens/.

#include "tabs_link.h"
#include "tabs_test_app.h"
#include "uMES_HBX.h"
#include "uMES_MS_D_Reports.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace {

using Cell = TMES_MS_D_Reports::TCell;
constexpr TColor kNone = TMES_MS_D_Reports::kNoColour;

class Reports : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        // The tab of the full-HD client: the report factory opens the full-HD reports.
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, true);
        SetGroup({{51, "Wtryskarka <51>", 6, 80.0f, 100, 3, 40.0f},
                  {52, "Prasa 52", 2, 20.0f, 600, 0, 0},
                  {53, "Agregat 53", 6, 0.0f, 60, 0, 0}});
        cfg_sv[53].FC.tryb = 1;
        cfg_sv[52].opis = QStringLiteral("Linia & 2");
        cfg_model[size_t(kModel)].task.tool = true;
    }
    void TearDown() override {
        tab_.reset();
        MESTCP_klient.get_one_sv = 0;
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, false);
        TabsTest::TearDown();
    }
    void MakeTab() {
        tab_ = std::make_unique<TMES_MS_D_Reports>();
        tab_->resize(1700, 400);
        tab_->FormBuild();
        tab_->FormCommand(QStringLiteral("start"), 0, 0);
        tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    }
    std::vector<int> Cols(int m) const {
        std::vector<int> out;
        for (const Cell& c : TMES_MS_D_Reports::Cells(m, status_))
            out.push_back(c.col);
        return out;
    }
    QString Text(int m, int col) const {
        for (const Cell& c : TMES_MS_D_Reports::Cells(m, status_))
            if (c.col == col)
                return c.text;
        return QStringLiteral("<none>");
    }

    TStatusClassTool status_;
    std::unique_ptr<TMES_MS_D_Reports> tab_;
};

TEST_F(Reports, TheCellsOfARowByKindAndOrderState) {
    const struct {
        const char* name;
        int m;
        std::function<void()> set;
        std::vector<int> cols;
    } cases[] = {
        {"production machine with an order", 51, [] {}, {1, 2, 3, 5, 7, 9}},
        {"without an order", 52, [] {}, {1, 2, 3, 5, 7}},
        {"aggregate", 53, [] {}, {1, 2}},
        {"aggregate with a tool",
         53,
         [] {
             SVDataCrr[53].Task.tool_id = 9;
             SVDataCrr[53].Task.tool_name = QStringLiteral("Forma <A>");
         },
         {1, 2, 11}},
        {"tool but a model without tools",
         53,
         [] { cfg_model[size_t(kModel)].task.tool = false; },
         {1, 2}},
        {"operator, maintenance and inspector",
         52,
         [] {
             SVA[52].User.operatorID = 4;
             cfg_sv[52].cmms.use = true;
             cfg_model[size_t(kModel)].Time_mp.ic_use = true;
         },
         {1, 2, 3, 5, 7, 12, 14, 16}},
        {"an aggregate has no operator, maintenance nor inspector",
         53,
         [] { SVA[53].User.operatorID = 4, cfg_sv[53].cmms.use = true; },
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(Cols(c.m), c.cols);
    }
    EXPECT_EQ(Text(51, 2), QStringLiteral("<b>Wtryskarka &lt;51&gt;</b><br>Linia 1"));
    EXPECT_EQ(Text(51, 9), QStringLiteral("<b>ZL/51</b><br>Detal &lt;51&gt;</b>"));
    EXPECT_EQ(Text(52, 2), QStringLiteral("<b>Prasa 52</b><br>Linia &amp; 2"));
    cfg_model[size_t(kModel)].task.tool = true;
    EXPECT_EQ(Text(53, 11), QStringLiteral("<b>Forma &lt;A&gt;</b><br>"));

    // The order cell carries its menu only while the model works with orders.
    auto orderButton = [&] {
        for (const Cell& c : TMES_MS_D_Reports::Cells(51, status_))
            if (c.col == 9)
                return c.picture;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(orderButton(), QStringLiteral("Image_brp_rap_dn"));
    cfg_sv[51].FC.task_use_mode = 1;
    EXPECT_TRUE(orderButton().isEmpty());
    // The inspector cell is green while the machine's cycle recorder is on.
    for (bool on : {false, true}) {
        LocalSVCFG[52].use_ic = on;
        const std::vector<Cell> cells = TMES_MS_D_Reports::Cells(52, status_);
        EXPECT_EQ(cells.back().colour, on ? TColor(0xB0FFB0) : TColor(0xFFFFFF));
    }
    LocalSVCFG[52].use_ic = false;
}

TEST_F(Reports, TheOrderMenuGreysTheProductItemsWithoutAProduct) {
    MakeTab();
    SVDataCrr[51].Task.id = 77;
    for (int32_t product : {0, 12}) {
        SCOPED_TRACE(product);
        SVDataCrr[51].Task.product_id = product;
        menu_->menus.clear();
        menu_->menuAnswers = {0};
        tab_->OrderMenu(51);
        ASSERT_EQ(menu_->menus.size(), 1u);
        const TTagPUPTable& t = menu_->menus[0];
        EXPECT_EQ(t.idx, 4);
        EXPECT_EQ(t.ItemNames[0], QStringLiteral("Raport dla zlecenia"));
        EXPECT_TRUE(t.ItemEnabled[0]);
        EXPECT_EQ(t.ItemEnabled[1], product != 0);
        EXPECT_EQ(t.ItemEnabled[3], product != 0);
        EXPECT_EQ(TMesFacadeLog::Instance().Last(),
                  QStringLiteral("TMRP_Factory.Board_Raport_RZ_Task(1, 77, 0)"));
    }
    menu_->menuAnswers = {3};
    tab_->OrderMenu(51);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.raport_product(12)"));
}

TEST_F(Reports, ButtonsOpenThroughTheFacades) {
    SVDataCrr[52].Task.tool_id = 5;
    SVDataCrr[52].Task.tool_name = QStringLiteral("Wiertło");
    SVA[52].User.operatorID = 4;
    SVDataCrr[52].UUser[0].id = 44;
    MakeTab();
    const struct {
        int col;
        const char* call;
    } cases[] = {
        {2, "TMRP_Factory.Board_Raport_RZ_Task(0, 0, 52)"},
        {5, "TMRP_Factory.hostSV(52)"},
        {11, "TMRP_Factory.raport_tool(5)"},
        {12, "TMRP_Factory.raport_operator_hds(44)"},
    };
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    QWidget* before = tab_->sg1->cellWidget(2, 2);
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->sg1->cellWidget(2, 2), before) << "a refresh keeps the buttons it has";
    for (const auto& c : cases) {
        QWidget* cell = tab_->sg1->cellWidget(2, c.col);
        ASSERT_NE(cell, nullptr) << c.col;
        auto* b = cell->findChild<QPushButton*>();
        ASSERT_NE(b, nullptr) << c.col;
        b->click();
        EXPECT_EQ(TMesFacadeLog::Instance().Last(), QString::fromUtf8(c.call));
    }
    EXPECT_EQ(tab_->sg1->cellWidget(3, 3), nullptr) << "an aggregate has no panel button";
    tab_->XiButton1->click();
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.hostGrua(1)"));
    tab_->XiButton4->click();
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.PivotExporter()"));
    menu_->menuAnswers = {3};
    tab_->XiButton3->click();
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.SETUP_Grupa(1)"));
    TMesFacadeLog::Instance().Clear();
    menu_->menuAnswers = {-1};
    tab_->XiButton3->click();
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty()) << "a cancelled menu does nothing";
}

TEST_F(Reports, AGroupChangeRebuildsAtOnceAndTheNumberCellsFollowTheReplies) {
    FakeStation& station = TabsStation();
    MakeTab();
    EXPECT_EQ(tab_->sg1->rowCount(), 4);
    EXPECT_EQ(tab_->sg1->item(1, 1)->text(), QStringLiteral("51"));
    EXPECT_EQ(tab_->sg1->item(0, 2)->text(), QStringLiteral("<b>Nazwa</b>"));
    SetGroup(
        {{52, "Prasa 52", 2, 20.0f, 600, 0, 0}, {51, "Wtryskarka 51", 6, 80.0f, 100, 3, 40.0f}});
    tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    EXPECT_EQ(tab_->sg1->rowCount(), 3) << "rebuilt while hidden";
    EXPECT_EQ(tab_->sg1->item(1, 1)->text(), QStringLiteral("52"));

    auto colour = [&] { return tab_->sg1->item(2, 1)->background().color(); };
    const auto want = [&](int s) {
        const TColor c = status_.getBGColor(s);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    station.reply = [](const TMesTcpGetSV& r) {
        TMesTcpBase b = FakeStation::Reply(r);
        b.NrStatus = 4;
        return b.Encode();
    };
    MESTCP_klient.get_one_sv = 51;
    ASSERT_EQ(PollOnce(station), 51);
    ASSERT_TRUE(QTest::qWaitFor([] { return SVData[51].NrStatus == 4; }, 2000));
    tab_->Timer1Timer();
    EXPECT_NE(colour(), want(4)) << "the tab is not shown: no refresh";
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->Timer1Timer();
    EXPECT_EQ(colour(), want(4));
    station.reply = [](const TMesTcpGetSV& r) {
        TMesTcpBase b = FakeStation::Reply(r);
        b.NrStatus = 6;
        return b.Encode();
    };
    ASSERT_EQ(PollOnce(station), 51);
    ASSERT_TRUE(QTest::qWaitFor([] { return SVData[51].NrStatus == 6; }, 2000));
    tab_->Timer1Timer();
    EXPECT_EQ(colour(), want(6));
    station.reply = [](const TMesTcpGetSV& r) { return FakeStation::Reply(r).Encode(); };
    MESTCP_klient.get_one_sv = 0;

    tab_->show();
    QApplication::processEvents();
    EXPECT_TRUE(tab_->grab().toImage().save(OperatorScreensDir() +
                                            QStringLiteral("/TMES_MS_D_Reports.png")));
}

} // namespace
