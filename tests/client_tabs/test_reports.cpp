// The reports tab: the cells of a machine's row by machine kind and order state, the order
// menu and the group buttons through the facades, the rebuild on a group change, and with the
// fake station the number cells following the latest replies; in the standard layout the rows
// by model mode and order, escaping, the member walk and the clicks. The tab's pictures go into
// the build folder's screens/.

#include "grid_sizes.h"
#include "screenshot.h"
#include "tabs_link.h"
#include "tabs_test_app.h"
#include "uMES_HBX.h"
#include "uMES_MS_D_Reports.h"
#include "uMPI_Factory.h"
#include "user_input.h"

#include "uHBXL_Vgrid.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <map>

namespace {

using Cell = TMES_MS_D_Reports::TCell;
constexpr TColor kNone = TMES_MS_D_Reports::kNoColour;

// Information panels that only say when they open.
class TOpenedPanels : public IMPI_Panels {
public:
    // Must be set before a panel opens: calling an empty std::function throws.
    std::function<void(int)> onOpen;
    void Machine(int nrsv, bool) override { onOpen(nrsv); }
    void Aggregate(int nrsv) override { onOpen(nrsv); }
    void OnOffReport(int nrsv) override { onOpen(nrsv); }
};

// A person's click on the button a cell of the grid shows, at the button's middle.
void ClickCell(QTableWidget* g, int row, int col) {
    // Goes the way of a real click: find the button, map its middle to the viewport, and check
    // that the point lies in the right cell and that nothing else covers the button there. The tab
    // has to be shown first, or the positions mean nothing. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    QWidget* cell = g->cellWidget(row, col);
    ASSERT_NE(cell, nullptr) << row << "," << col;
    auto* b = cell->findChild<QPushButton*>();
    ASSERT_NE(b, nullptr) << row << "," << col;
    const QPoint at = b->mapTo(g->viewport(), b->rect().center());
    ASSERT_TRUE(g->visualRect(g->model()->index(row, col)).contains(at)) << row << "," << col;
    // Under takes the point by reference, so it gets a copy and the click keeps the original.
    QPoint in = at;
    ASSERT_EQ(userinput::Under(g->viewport(), in), b) << row << "," << col;
    userinput::Click(g->viewport(), at);
}

// Three machines cover the kinds of row: 51 is a production machine with an order, 52 one without,
// and 53 an aggregate. The rows of the grid follow the same order, with the header in row 0, so
// machine 52 is row 2.
class Reports : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        // The tab of the full-HD client: the report factory opens the full-HD reports.
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, true);
        // The angle brackets in the name, and the "&" in the description below, are there to check
        // the escaping.
        SetGroup({{51, "Wtryskarka <51>", 6, 80.0f, 100, 3, 40.0f},
                  {52, "Prasa 52", 2, 20.0f, 600, 0, 0},
                  {53, "Agregat 53", 6, 0.0f, 60, 0, 0}});
        // Mode 1 is what makes machine 53 an aggregate.
        cfg_sv[53].FC.tryb = 1;
        cfg_sv[52].opis = QStringLiteral("Linia & 2");
        cfg_model[size_t(kModel)].task.tool = true;
    }
    void TearDown() override {
        // The tab is destroyed while the settings it reads are still in place.
        tab_.reset();
        MESTCP_klient.get_one_sv = 0;
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, false);
        TabsTest::TearDown();
    }
    // The group command fills the rows from the members of that moment, so SetGroup has to run
    // first. The tab stays hidden; tests that click or take a picture call ShowTab as well.
    void MakeTab() {
        tab_ = std::make_unique<TMES_MS_D_Reports>();
        tab_->resize(1700, 400);
        tab_->FormBuild();
        tab_->FormCommand(QStringLiteral("start"), 0, 0);
        tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    }
    void ShowTab() {
        tab_->show();
        // Lets Qt finish the layout, without which the cells have no usable rectangles.
        QApplication::processEvents();
    }
    // Cells lists only the cells a row really has, so the columns alone show which features are on
    // for a machine.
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
        // Sets a missing cell apart from one that is there with an empty text.
        return QStringLiteral("<none>");
    }

    TStatusClassTool status_;
    std::unique_ptr<TMES_MS_D_Reports> tab_;
};

TEST_F(Reports, TheCellsOfARowByKindAndOrderState) {
    // The cases change global state and build on one another, so their order matters. The tool
    // given to machine 53 is still set in the next case, where only the model's switch hides it.
    // The inspector switched on for machine 52 is still on in the last case, where the aggregate
    // shows no inspector all the same.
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
             // The three settings add one column each: the operator 12, maintenance 14 and the
             // inspector 16.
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
    // The bold and line-break tags belong to the cell; the data placed between them is escaped, so
    // "<51>" shows as text.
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
        // The inspector is the last cell because the table above left ic_use on for the model.
        // Were it off, back() would be another column.
        EXPECT_EQ(cells.back().colour, on ? TColor(0xB0FFB0) : TColor(0xFFFFFF));
    }
    LocalSVCFG[52].use_ic = false;
}

TEST_F(Reports, TheOrderMenuGreysTheProductItemsWithoutAProduct) {
    MakeTab();
    ShowTab();
    SVDataCrr[51].Task.id = 77;
    // With product 0 the second and fourth items are greyed; with product 12 they are enabled. The
    // first item needs no product and opens the order report both times.
    for (int32_t product : {0, 12}) {
        SCOPED_TRACE(product);
        SVDataCrr[51].Task.product_id = product;
        menu_->menus.clear();
        // The answer the test menu will give: the index of the chosen item, counted from 0.
        menu_->menuAnswers = {0};
        ClickCell(tab_->sg1, 1, 9);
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
    // The fourth item is the product report, now enabled because the loop ended with product 12.
    menu_->menuAnswers = {3};
    ClickCell(tab_->sg1, 1, 9);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.raport_product(12)"));
}

// The order menu's items show image 20 of the program's menu list; the group button's menu
// names no image list, so its items show images 77, 34, 35 and 77 of the framework's list.
TEST_F(Reports, TheMenusShowTheImagesOfTheListTheyName) {
    const TColouredMenuList list;
    const menuimages::TColouredFrameworkList framework;
    SVDataCrr[51].Task.id = 77;
    SVDataCrr[51].Task.product_id = 12; // every item enabled, none greyed
    MakeTab();
    ShowTab();
    // From here the menus open as real QMenu objects, which the hooks below can inspect.
    const TShownMenus shown(*menu_);
    int items = 0;
    // items is set only inside the hook, so the check for 4 also proves that the menu was shown.
    // That is why it goes back to 0 before the second menu.
    userinput::OnMenuShown([&items](QMenu* m) {
        for (QAction* a : m->actions())
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        items = TColouredMenuList::ExpectMenuItems(m, 20,
                                                   QStringLiteral("TMES_MS_D_Reports_order_menu"));
    });
    ClickCell(tab_->sg1, 1, 9);
    EXPECT_EQ(items, 4);
    items = 0;
    userinput::OnMenuShown([&items](QMenu* m) {
        for (QAction* a : m->actions())
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        items = menuimages::ExpectMenuItems(
            m, menuimages::TList::Framework, {77, 34, 35, 77},
            OperatorScreensDir() + QStringLiteral("/TMES_MS_D_Reports_group_menu.png"));
    });
    userinput::ClickButton(tab_->XiButton3);
    EXPECT_EQ(items, 4);
    // The order menu names its image list; the group menu leaves the name empty, and its images
    // then come from the framework's list.
    EXPECT_EQ(menu_->menuImages, (QStringList{QStringLiteral("ImageList_wfm"), QString()}));
}

TEST_F(Reports, ButtonsOpenThroughTheFacades) {
    SVDataCrr[52].Task.tool_id = 5;
    SVDataCrr[52].Task.tool_name = QStringLiteral("Wiertło");
    // Two different numbers on purpose: operatorID 4 brings up the operator cell, but the report
    // opens for the id in UUser, 44.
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
    // Without this the timer handler would leave the grid alone, and the check that the buttons
    // are kept would prove nothing.
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    // Comparing the widget's address shows that a refresh updates the row in place. Replacing the
    // buttons every second could take one away between a press and its release.
    QWidget* before = tab_->sg1->cellWidget(2, 2);
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->sg1->cellWidget(2, 2), before) << "a refresh keeps the buttons it has";
    ShowTab();
    for (const auto& c : cases) {
        TMesFacadeLog::Instance().Clear();
        ClickCell(tab_->sg1, 2, c.col);
        EXPECT_EQ(TMesFacadeLog::Instance().Last(), QString::fromUtf8(c.call));
    }
    EXPECT_EQ(tab_->sg1->cellWidget(3, 3), nullptr) << "an aggregate has no panel button";
    auto click = [](QPushButton* b) {
        // Checked first because a person couldn't click a hidden button, while a test event could
        // still reach it.
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    };
    click(tab_->XiButton1);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.hostGrua(1)"));
    click(tab_->XiButton4);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.PivotExporter()"));
    // The group menu's fourth item opens the group's setup report.
    menu_->menuAnswers = {3};
    click(tab_->XiButton3);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.SETUP_Grupa(1)"));
    TMesFacadeLog::Instance().Clear();
    // The answer -1 means the menu was closed without a choice. The log was emptied just before,
    // so one stray call would be noticed.
    menu_->menuAnswers = {-1};
    click(tab_->XiButton3);
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty()) << "a cancelled menu does nothing";
}

TEST_F(Reports, TheMachineCardOrderMenuAndInspectorOpenFromTheirCells) {
    SVDataCrr[51].Task.id = 77;
    SVDataCrr[51].Task.product_id = 12;
    cfg_model[size_t(kModel)].Time_mp.ic_use = true;
    MakeTab();
    ShowTab();
    const struct {
        int row, col;
        // Stays empty for the cells that open their window directly.
        std::deque<int> menu; // the answers to the order menu
        const char* call;
    } cases[] = {
        {1, 1, {}, "TMPI_Factory.karta_svinfo(51)"},
        {2, 1, {}, "TMPI_Factory.karta_svinfo(52)"},
        {3, 1, {}, "TMPI_Factory.karta_svinfo(53)"},
        {1, 9, {0}, "TMRP_Factory.Board_Raport_RZ_Task(1, 77, 0)"},
        {1, 16, {}, "TMPI_Factory.InspektorCykli(51)"},
        {2, 16, {}, "TMPI_Factory.InspektorCykli(52)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        TMesFacadeLog::Instance().Clear();
        menu_->menus.clear();
        menu_->menuAnswers = c.menu;
        ClickCell(tab_->sg1, c.row, c.col);
        EXPECT_EQ(TMesFacadeLog::Instance().Last(), QString::fromUtf8(c.call));
        // Only the order cell may ask anything; the card and the inspector open without a menu.
        ASSERT_EQ(menu_->menus.size(), c.col == 9 ? 1u : 0u);
        if (c.col == 9) {
            EXPECT_EQ(menu_->menus[0].ItemNames[0], QStringLiteral("Raport dla zlecenia"));
        }
    }
    // The order menu closed without a choice opens nothing.
    TMesFacadeLog::Instance().Clear();
    // Closing the menu must not count as choosing its first item, which would open the order
    // report.
    menu_->menuAnswers = {-1};
    ClickCell(tab_->sg1, 1, 9);
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty());
    EXPECT_EQ(tab_->sg1->cellWidget(2, 9), nullptr) << "no order, no menu";
    EXPECT_EQ(tab_->sg1->cellWidget(3, 16), nullptr) << "an aggregate has no inspector";
}

TEST_F(Reports, ThePanelAndTrendPauseTheRebuildWhileTheyAreOpen) {
    // The windows record whether the per-second rebuild ran while they were open.
    std::vector<bool> running;
    auto panels = std::make_shared<TOpenedPanels>();
    // Takes the test's panels and openers out of the global factory even when an ASSERT leaves
    // early. It is declared after running and panels, so it runs before the things the callbacks
    // refer to are destroyed.
    const auto back = qScopeGuard([] {
        MPI_Factory.InstallPanels(nullptr);
        MPI_Factory.InstallOpeners({});
    });
    MakeTab();
    // Notes at the moment of opening whether the timer was running; after the click it would be
    // too late, as the timer is on again.
    panels->onOpen = [&](int) { running.push_back(tab_->Timer1->isActive()); };
    MPI_Factory.InstallPanels(panels);
    TMPI_Openers o;
    o.Trend_MC = [&](int) { running.push_back(tab_->Timer1->isActive()); };
    MPI_Factory.InstallOpeners(o);
    ShowTab();
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    // The timer has to run beforehand, or finding it stopped later would mean nothing.
    ASSERT_TRUE(tab_->Timer1->isActive());
    // Column 3 opens the panel and column 7 the trend.
    for (int col : {3, 7}) {
        SCOPED_TRACE(col);
        running.clear();
        ClickCell(tab_->sg1, 1, col);
        // One entry, and that one false: the window opened exactly once and the timer stood still
        // meanwhile.
        EXPECT_EQ(running, std::vector<bool>{false});
        EXPECT_TRUE(tab_->Timer1->isActive()) << "the rebuild runs again once it closed";
        EXPECT_EQ(tab_->Timer1->interval(), 1000);
    }
    // The report host leaves the rebuild running.
    ClickCell(tab_->sg1, 1, 5);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.hostSV(51)"));
    EXPECT_TRUE(tab_->Timer1->isActive());
}

// A panel or trend window that fails to open leaves the per-second rebuild running.
TEST_F(Reports, AWindowThatFailsLeavesTheRebuildRunning) {
    // The failing panels and the throwing opener must not reach other tests, whichever way this
    // one ends.
    const auto back = qScopeGuard([] {
        MPI_Factory.InstallPanels(nullptr);
        MPI_Factory.InstallOpeners({});
    });
    MakeTab();
    // The panel button fails through this object and the trend button through the opener below, so
    // both ways of opening are covered.
    MPI_Factory.InstallPanels(std::make_shared<TFailingPanels>());
    TMPI_Openers o;
    o.Trend_MC = [](int) { throw std::runtime_error("trend refused"); };
    MPI_Factory.InstallOpeners(o);
    ShowTab();
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    for (int col : {3, 7}) {
        SCOPED_TRACE(col);
        // The error isn't swallowed: it comes back out of the click. The timer was stopped for the
        // window, so the tab has to start it again on this path as well, or the rows would stay
        // frozen.
        EXPECT_THROW(ClickCell(tab_->sg1, 1, col), std::runtime_error);
        EXPECT_TRUE(tab_->Timer1->isActive());
    }
}

TEST_F(Reports, TheGridShowsItsNarrowColumnsAtTheirWidths) {
    // Column 0 is the thin fixed margin once a group is set, the gaps 3 to 9 pixels.
    const int widths[TMES_MS_D_Reports::kCols] = {5, 61,  292, 81, 5,  78, 5,  79, 9,   242,
                                                  9, 226, 181, 7,  78, 5,  78, 3,  153, 196};
    MakeTab();
    // One member makes a grid of two rows: the header 20 pixels high and a machine row of 38.
    SetGroup({{52, "Prasa 52", 2, 20.0f, 600, 0, 0}});
    // The tab was built with three machines; the group command is what makes it take the new
    // members.
    tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    ShowTab();
    EXPECT_EQ(gridsizes::Widths(tab_->sg1), std::vector<int>(std::begin(widths), std::end(widths)));
    EXPECT_EQ(gridsizes::Heights(tab_->sg1), std::vector<int>({20, 38}));
    // The machine number's cell starts right after the margin.
    const QRect number = tab_->sg1->visualRect(tab_->sg1->model()->index(1, 1));
    // The left edge equals the width of column 0, so no grid line or frame adds to the offset.
    EXPECT_EQ(number.left(), 5);
    EXPECT_TRUE(shots::SaveFile(*tab_, OperatorScreensDir() +
                                           QStringLiteral("/TMES_MS_D_Reports_widths.png")));
}

// The rows have to come from a walk over all the slots. A loop that stops at the number of members
// would miss machine 51, which now lies past that number and so comes last, after the other two.
TEST_F(Reports, AGapInTheMemberSlotsDropsNoMember) {
    OpenGap(1); // machine 51 now past the last slot counted
    MakeTab();
    // The header and three machines; the checks below read row 3, so a shorter grid must stop the
    // test here.
    ASSERT_EQ(tab_->sg1->rowCount(), 4);
    EXPECT_EQ(tab_->sg1->item(1, 1)->text(), QStringLiteral("52"));
    EXPECT_EQ(tab_->sg1->item(3, 1)->text(), QStringLiteral("51"));
}

TEST_F(Reports, AGroupChangeRebuildsAtOnceAndTheNumberCellsFollowTheReplies) {
    FakeStation& station = TabsStation();
    MakeTab();
    EXPECT_EQ(tab_->sg1->rowCount(), 4);
    EXPECT_EQ(tab_->sg1->item(1, 1)->text(), QStringLiteral("51"));
    EXPECT_EQ(tab_->sg1->item(0, 2)->text(), QStringLiteral("<b>Nazwa</b>"));
    // The new group has the machines in another order: 52 is now row 1 and 51 row 2, the row whose
    // colour is read below.
    SetGroup(
        {{52, "Prasa 52", 2, 20.0f, 600, 0, 0}, {51, "Wtryskarka 51", 6, 80.0f, 100, 3, 40.0f}});
    tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    EXPECT_EQ(tab_->sg1->rowCount(), 3) << "rebuilt while hidden";
    EXPECT_EQ(tab_->sg1->item(1, 1)->text(), QStringLiteral("52"));

    auto colour = [&] { return tab_->sg1->item(2, 1)->background().color(); };
    // Turns a TColor, which has red in its low byte, into a QColor: 0x0000FF becomes (255, 0, 0).
    const auto want = [&](int s) {
        const TColor c = status_.getBGColor(s);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    station.reply = [](const TMesTcpGetSV& r) {
        TMesTcpBase b = FakeStation::Reply(r);
        b.NrStatus = 4;
        return b.Encode();
    };
    // Makes the poll ask for machine 51, so the reply with the changed status is the one for the
    // row being watched.
    MESTCP_klient.get_one_sv = 51;
    ASSERT_EQ(PollOnce(station), 51);
    // The reply arrives through the event loop; SVData has to hold it before the handler is
    // called, or a missing refresh couldn't be told from missing data.
    ASSERT_TRUE(QTest::qWaitFor([] { return SVData[51].NrStatus == 4; }, 2000));
    tab_->Timer1Timer();
    EXPECT_NE(colour(), want(4)) << "the tab is not shown: no refresh";
    // It is this command, not the widget being visible, that switches the refresh on: the tab
    // isn't shown until the end of the test.
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->Timer1Timer();
    EXPECT_EQ(colour(), want(4));
    station.reply = [](const TMesTcpGetSV& r) {
        TMesTcpBase b = FakeStation::Reply(r);
        b.NrStatus = 6;
        return b.Encode();
    };
    // A second status follows, so that a colour right only once, by the rebuild, wouldn't pass.
    ASSERT_EQ(PollOnce(station), 51);
    ASSERT_TRUE(QTest::qWaitFor([] { return SVData[51].NrStatus == 6; }, 2000));
    tab_->Timer1Timer();
    EXPECT_EQ(colour(), want(6));
    // The shared station answers plainly again for the tests that follow.
    station.reply = [](const TMesTcpGetSV& r) { return FakeStation::Reply(r).Encode(); };
    MESTCP_klient.get_one_sv = 0;

    tab_->show();
    QApplication::processEvents();
    EXPECT_TRUE(
        shots::SaveFile(*tab_, OperatorScreensDir() + QStringLiteral("/TMES_MS_D_Reports.png")));
}

// The standard layout: the rows by model mode, order, product and maintenance id, escaping,
// the member walk and the clicks.
class ReportsStd : public TabsTest {
protected:
    static constexpr int kSv = 1;
    // Sets every field the cases vary, so a case inherits nothing from the one before. An order
    // gets the id 100 plus the machine number, which makes it easy to recognise: machine 1 has
    // order 101.
    void Machine(int sv, int tryb, bool order, int product, int cmms, int tool, int user) {
        cfg_sv[size_t(sv)].use = true;
        cfg_sv[size_t(sv)].FC.tryb = tryb;
        cfg_sv[size_t(sv)].FC.task_use_mode = 0;
        cfg_sv[size_t(sv)].cmms.mid = cmms;
        TSVARRAYClass& a = SVA[sv];
        a.Task.active = order;
        a.Task.p.id = order ? 100 + sv : 0;
        a.Task.p.nazwa = QStringLiteral("ZL-%1").arg(sv);
        a.Task.p.product_id = product;
        a.Task.p.product_name = product ? QStringLiteral("Korpus") : QString();
        a.Task.p.tool_id = tool;
        a.Task.p.tool_name = QStringLiteral("Forma");
        a.User.operatorID = user;
        a.User.operatorStr = QStringLiteral("Nowak");
    }
    // Counts the links in the raw markup. Escaped data reads "&lt;a " and doesn't count.
    static int Links(const TMES_MS_D_Reports::TStdRow& r) {
        int n = 0;
        for (const QString& t : r.text)
            n += int(t.count(QStringLiteral("<a ")));
        return n;
    }
};

// In the full row column 9 is the order, 11 the tool, 12 the operator and 14 maintenance. The AN
// link needs an order, KI a product as well. An aggregate keeps just the tool button, even with
// everything else set.
TEST_F(ReportsStd, TheRowFollowsModelModeOrderProductAndMaintenance) {
    struct Case {
        const char* name;
        int tryb;
        bool order;
        int product, cmms, tool, user;
        std::vector<int> buttons;
        QString links;
    } const cases[] = {
        {"machine without order", 0, false, 0, 0, 0, 0, {2, 3, 5, 7}, {}},
        {"order without product",
         0,
         true,
         0,
         0,
         0,
         0,
         {2, 3, 5, 7, 9},
         QStringLiteral("<a href=\"AN\">AN</a>")},
        {"order with product, tool, operator, maintenance",
         0,
         true,
         9,
         4,
         3,
         41,
         {2, 3, 5, 7, 9, 11, 12, 14},
         QStringLiteral("<a href=\"AN\">AN</a>&nbsp;&nbsp;<a href=\"KI\">KI</a>")},
        {"aggregate with everything", 1, true, 9, 4, 3, 41, {11}, {}},
    };
    for (const Case& c : cases) {
        Machine(kSv, c.tryb, c.order, c.product, c.cmms, c.tool, c.user);
        const TMES_MS_D_Reports::TStdRow r = TMES_MS_D_Reports::StdRow(kSv);
        std::vector<int> got;
        // Collects the columns that have a button, so a button too many shows up as clearly as a
        // missing one.
        for (int col = 0; col < TMES_MS_D_Reports::kCols; ++col)
            if (r.button[size_t(col)])
                got.push_back(col);
        EXPECT_EQ(got, c.buttons) << c.name;
        EXPECT_EQ(r.text[10], c.links) << c.name;
        EXPECT_EQ(r.text[1], QString::number(kSv));
        // The order text is there only for an order on a machine in mode 0; an aggregate hides it
        // even when its order is active.
        EXPECT_EQ(r.text[9].isEmpty(), !(c.order && c.tryb == 0)) << c.name;
        EXPECT_EQ(r.text[11].isEmpty(), c.tool == 0) << c.name;
    }
    // The order's own report button goes with the order settings of the model.
    Machine(kSv, 0, true, 9, 0, 0, 0);
    // The order is still active here: the setting alone takes the button away.
    cfg_sv[size_t(kSv)].FC.task_use_mode = 1;
    EXPECT_FALSE(TMES_MS_D_Reports::StdRow(kSv).button[9]);
}

TEST_F(ReportsStd, MarkupInDataTextsAddsNoLink) {
    Machine(kSv, 0, true, 9, 0, 3, 41);
    SVA[kSv].Task.p.product_name = QStringLiteral("<a href=\"x\">Korpus</a>");
    SVA[kSv].Task.p.tool_name = QStringLiteral("<b>F</b>");
    SVA[kSv].User.operatorStr = QStringLiteral("<a href=\"y\">N</a>");
    cfg_sv[size_t(kSv)].nazwa = QStringLiteral("Prasa <a href=\"z\">1</a>");
    const TMES_MS_D_Reports::TStdRow r = TMES_MS_D_Reports::StdRow(kSv);
    // The product, the operator and the machine name each carry an anchor of their own. Left
    // unescaped, they would raise the count from 2 to 5.
    EXPECT_EQ(Links(r), 2) << "AN and KI only";
    // The quotes are escaped as well as the brackets.
    EXPECT_TRUE(r.text[9].contains(QStringLiteral("&lt;a href=&quot;x&quot;&gt;Korpus")));
    EXPECT_TRUE(r.text[2].contains(QStringLiteral("Prasa &lt;a")));
}

TEST_F(ReportsStd, TheGridWalksTheMembersAndItsClicksRoute) {
    // Group 1 with a gap in its member slots: no machine is dropped.
    cfg_grupa[1].use = true;
    // An id of 0 marks an empty slot. The machines then go into slots 1, 3 and 4, which leaves
    // gaps at the start and in the middle.
    for (auto& m : cfg_grupa[1].lsv)
        m.id = 0;
    cfg_grupa[1].lsv[1].id = 1;
    cfg_grupa[1].lsv[3].id = 3;
    cfg_grupa[1].lsv[4].id = 4;
    SVGrupa.Init();
    SVGrupa.change(1);
    Machine(1, 0, true, 9, 4, 3, 41);
    Machine(3, 0, false, 0, 0, 0, 0);
    Machine(4, 1, false, 0, 0, 0, 0);
    TMES_MS_D_Reports page(nullptr, TMesLayout::Standard);
    page.resize(1280, 600);
    page.FormBuild();
    // Three rows for three machines: this layout uses the table's own header, so machine 1 is in
    // row 0 and not in row 1 as in the full-HD grid.
    ASSERT_EQ(page.sg1->rowCount(), 3);
    EXPECT_EQ(page.rows[1].nrsv, 3);
    EXPECT_EQ(page.rows[2].nrsv, 4);
    EXPECT_EQ(page.sg1->horizontalHeaderItem(2)->text(), slang(508));
    page.show();
    QApplication::processEvents();
    // The gaps between the buttons' columns at their 8 pixels.
    EXPECT_EQ(gridsizes::Widths(page.sg1, 5), std::vector<int>({8, 40, 260, 75, 8}));
    // The values come from the Machine calls above: order 101, tool 3 and operator 41. The machine
    // summary opens in its full form, with 0 for the simple flag.
    struct Case {
        int row, col;
        const char* want;
    } const cases[] = {
        {0, 2, "TMRP_Factory.raport_zbiorczy_maszyny(1, 0)"},
        {0, 3, "TMPI_Factory.sv_panel_info(1)"},
        {0, 5, "TMRP_Factory.hostSV(1)"},
        {0, 7, "TMPI_Factory.Trend_MC(1)"},
        {0, 9, "TMRP_Factory.raport_zlecenie(101)"},
        {0, 11, "TMRP_Factory.raport_tool(3)"},
        {0, 12, "TMRP_Factory.raport_operator(41)"},
        {0, 14, "TMCMMS_Factory.view(1)"},
        {1, 5, "TMRP_Factory.hostSV(3)"},
    };
    for (const Case& c : cases) {
        // In this layout the clicks go to the grid's viewport at the rectangle the page reports
        // for a button; an empty rectangle means that the cell has none.
        const QRect b = page.StdButtonRect(c.row, c.col);
        ASSERT_FALSE(b.isEmpty()) << c.row << "," << c.col;
        TMesFacadeLog::Instance().Clear();
        QTest::mouseClick(page.sg1->viewport(), Qt::LeftButton, {}, b.center());
        EXPECT_EQ(TMesFacadeLog::Instance().Last(), QString::fromLatin1(c.want))
            << c.row << "," << c.col;
    }
    EXPECT_TRUE(page.StdButtonRect(2, 2).isEmpty()) << "an aggregate has no report buttons";
    // The links of the order's row, clicked where they are drawn.
    const QRect cell = page.sg1->visualRect(page.sg1->model()->index(0, 10));
    // Searches the cell point by point for links and keeps the first point found for each target.
    // The two pixels added move the click off the edge of the text.
    std::map<QString, QPoint> at;
    for (int x = cell.left(); x < cell.right(); ++x)
        for (int y = cell.top(); y < cell.bottom(); ++y) {
            const QString a = HBX_AnchorAt(page.sg1, QPoint(x, y));
            if (!a.isEmpty() && !at.count(a))
                at[a] = QPoint(x + 2, y + 2);
        }
    // Both links must be found, since the lookups below would otherwise add an empty point and
    // click there.
    ASSERT_EQ(at.size(), 2u);
    // KI passes the product, 9, and AN the order, 101; the machine number comes last in both
    // calls.
    QTest::mouseClick(page.sg1->viewport(), Qt::LeftButton, {}, at[QStringLiteral("KI")]);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TTaskFactory.karta_info(9, 1)"));
    QTest::mouseClick(page.sg1->viewport(), Qt::LeftButton, {}, at[QStringLiteral("AN")]);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TTaskFactory.TaskAnaliza(101, 2, 1)"));
    userinput::ClickButton(page.XiButton1);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.hostGrua(1)"));
    userinput::ClickButton(page.XiButton2);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.ScriptEksporter()"));
    // Rebuilt every second only while started and active.
    SVA[3].Task.active = true;
    // The machine just got an active order, but the page has been neither started nor activated,
    // so the handler must leave the old row. After both commands the same call picks the order up.
    page.Timer1Timer();
    EXPECT_TRUE(page.rows[1].text[9].isEmpty());
    page.FormCommand(QStringLiteral("start"), 0, 0);
    page.FormCommand(QStringLiteral("tabactive"), 0, 0);
    page.Timer1Timer();
    EXPECT_FALSE(page.rows[1].text[9].isEmpty());
    EXPECT_TRUE(shots::SaveFile(page, OperatorScreensDir() +
                                          QStringLiteral("/TMES_MS_D_Reports_Standard.png")));
}

} // namespace
