// The machine list: which machines each sort mode lists and in which order, the cells' texts,
// and the tab offscreen: the rebuild and repaint ticks, the count label, the menu link and the
// double click; in the standard layout the rows and counts of the pure fill by sort item, the
// summary strip, the drawn columns blank while the timer is stopped and the late-data
// background. The tabs' pictures go into the build folder's screens/.

#include "combo_input.h"
#include "grid_sizes.h"
#include "screenshot.h"
#include "tabs_test_app.h"
#include "uMES_MS_D_SVLista.h"
#include "uMV_Panels.h"
#include "user_input.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

namespace {

// Machines 11..16: work 73 %, failure, work 0 %, planned stop, changeover, work 55 % with an order.
const std::vector<TSampleMachine> kPlant = {
    {11, "Wtryskarka 1", 6, 73.0f, 100, 40, 0}, {12, "Wtryskarka 2", 5, 12.0f, 4000, 0, 0},
    {13, "Prasa 3", 6, 0.0f, 300, 900, 0},      {14, "Prasa 4", 0, 40.0f, 9000, 0, 0},
    {15, "Frezarka 5", 2, 0.0f, 700, 0, 0},     {16, "Tokarka <6>", 6, 55.0f, 50, 5, 62.5f},
};

// Reduces the entries to their machine numbers, so one comparison checks which machines are listed
// and in which order, and a failure prints both lists whole.
std::vector<int> Machines(const std::vector<TSVListaEntry>& l) {
    std::vector<int> v;
    for (const TSVListaEntry& e : l)
        v.push_back(e.m);
    return v;
}

class SVLista : public TabsTest {
protected:
    // The base SetUp runs first and SetGroup then fills the group with kPlant. Tests change the
    // shared tables after that, so each one starts from the same six machines.
    void SetUp() override {
        TabsTest::SetUp();
        SetGroup(kPlant);
    }
};

TEST_F(SVLista, EachSortModeListsItsMachinesInItsOrder) {
    struct Case {
        const char* name;
        int mode;
        std::vector<int> order;
    };
    // The sample OEE figures for 11..16 are 73, 12, 0, 40, 0 and 55. Descending that gives 11, 16,
    // 14, 12 and then the two zeros. Ascending it starts at 12 (12 %), and the zeros still close
    // the list instead of leading it. Modes 3 and 4 do the same among the working machines 11, 13
    // and 16, where 13 has no OEE and comes last in both directions.
    const Case cases[] = {
        {"group order", 0, {11, 12, 13, 14, 15, 16}},
        {"OEE descending", 1, {11, 16, 14, 12, 15, 13}},
        {"OEE ascending, zero last", 2, {12, 14, 16, 11, 13, 15}},
        {"working, OEE descending", 3, {11, 16, 13}},
        {"working, OEE ascending", 4, {16, 11, 13}},
        {"failures and unplanned stops", 5, {12}},
        {"planned stops", 6, {14}},
        {"changeover and setting", 7, {15}},
        {"working inactive, oldest first", 8, {13, 11, 16}},
        {"order progress", 9, {16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Machines(TMES_MS_D_SVLista::BuildList(c.mode, 1)), c.order) << c.name;
    // In ascending order a zero OEE gets the key 500, above any percentage in the sample, which is
    // what puts it last. Entry 4 is machine 13, the first of the two zeros after 12, 14, 16 and
    // 11.
    EXPECT_EQ(TMES_MS_D_SVLista::BuildList(2, 1)[4].key, 500.0f);
}

TEST_F(SVLista, TheRangeButtonPicksTheFiguresSortedBy) {
    // Machine 16 runs an order: AUTO and button 3 sort it by the order range, button 1 by the
    // month.
    SVA[16].OEE[2].OEE.AsSingle = 99;
    // The two ranges get opposite extremes, 99 and 1, so machine 16 comes first only if the order
    // range was read. The other machines keep their sample figures.
    SVA[16].OEE[0].OEE.AsSingle = 1;
    EXPECT_EQ(TMES_MS_D_SVLista::BuildList(1, 0).front().m, 16);
    EXPECT_EQ(TMES_MS_D_SVLista::BuildList(1, 3).front().m, 16);
    // By the month the figures are 73, 40, 12 and 1 for 11, 14, 12 and 16, followed by the zeros
    // of 15 and 13. Machine 16 drops from first to fourth.
    EXPECT_EQ(Machines(TMES_MS_D_SVLista::BuildList(1, 1)),
              (std::vector<int>{11, 14, 12, 16, 15, 13}));
    struct Case {
        int n;
        bool active;
        int r;
    };
    // Each case is button, order running, expected index into OEE[]. Buttons 0 and 3 depend on the
    // order: index 2 with one running, otherwise 1. The other buttons tried give the number less
    // one (1 to 0, 2 to 1, 4 to 3, 6 to 5), and the values 7 and -1 fall back to 0.
    for (const Case c : {Case{0, true, 2}, Case{0, false, 1}, Case{3, true, 2}, Case{3, false, 1},
                         Case{1, true, 0}, Case{2, true, 1}, Case{4, false, 3}, Case{6, true, 5},
                         Case{7, true, 0}, Case{-1, true, 0}}) {
        SVA[16].Task.active = c.active;
        EXPECT_EQ(TMesVPanels::_nrc_menu_convert(c.n, 16), c.r) << c.n;
    }
}

TEST_F(SVLista, GroupMembersOutsideTheMachineRangeAreLeftOut) {
    // Member slots count from 1, so slots 2 and 3 are those of machines 12 and 13. One number lies
    // above the machine range and one below it; both members must be skipped without ending the
    // walk, since 14 to 16 still follow.
    cfg_grupa[size_t(kGroup)].lsv[2].id = 600;
    cfg_grupa[size_t(kGroup)].lsv[3].id = -4;
    EXPECT_EQ(Machines(TMES_MS_D_SVLista::BuildList(0, 0)), (std::vector<int>{11, 14, 15, 16}));
    SVGrupa.count = 100000; // a count beyond the member slots is bounded
    EXPECT_EQ(TMES_MS_D_SVLista::BuildList(0, 0).size(), 4u);
    // With no group chosen the list is empty, even though the count set above is still 100000.
    SVGrupa.nr = 0;
    EXPECT_TRUE(TMES_MS_D_SVLista::BuildList(0, 0).empty());
}

// The number of members says how many to find, not which slot is the last. A loop that stopped at
// slot 6 would meet the gap at 3 and never reach machine 13 in slot 7.
TEST_F(SVLista, AGapInTheMemberSlotsDropsNoMember) {
    // Slot 3 emptied and machine 13 moved past the last slot: the count stays 6 members.
    TcfgGrupa& g = cfg_grupa[size_t(kGroup)];
    g.lsv[3].id = 0;
    g.lsv[7].id = 13;
    EXPECT_EQ(Machines(TMES_MS_D_SVLista::BuildList(0, 0)),
              (std::vector<int>{11, 12, 14, 15, 16, 13}));
    // In mode 0 the key is the running place among the listed machines. Machine 13 sits in slot 7
    // but is the sixth one found, so its key is 6.
    EXPECT_EQ(TMES_MS_D_SVLista::BuildList(0, 0).back().key, 6.0f) << "its place in the list";
}

TEST_F(SVLista, CellsEscapeTheTextsFromData) {
    EXPECT_EQ(TMES_MS_D_SVLista::NameCell(16), "<b>Tokarka &lt;6&gt;</b><br>Linia 1");
    EXPECT_EQ(TMES_MS_D_SVLista::OrderCell(16), "<b></b>ZL/16<br>Detal &lt;16&gt;</b>");
    // An order name that carries markup of its own must come out as text. As a real anchor it
    // would add a second link beside the one from MenuCell.
    SVA[16].Task.p.nazwa = QStringLiteral("<a href=\"x\">X</a>");
    EXPECT_FALSE(TMES_MS_D_SVLista::OrderCell(16).contains("<a "));
    EXPECT_EQ(TMES_MS_D_SVLista::MenuCell().count("<a "), 1);
    // The index is the column and the value its segment. Columns 0 to 10, 12 and 13 give 0; column
    // 11 gives 1, and 14 to 19 give 3, 2, 6, 4, 5 and 7, so the segments do not follow the column
    // order.
    const int segs[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 2, 6, 4, 5, 7};
    for (int c = 0; c < 20; ++c)
        EXPECT_EQ(TMES_MS_D_SVLista::SegmentOfColumn(c), segs[c]) << c;
}

// Adds a built tab to the sample plant. The group command comes after FormBuild and is enough to
// fill the grid; "start" and "tabactive" are left to the tests that need a timer tick to act.
class SVListaTab : public SVLista {
protected:
    void SetUp() override {
        SVLista::SetUp();
        tab_ = std::make_unique<TMES_MS_D_SVLista>();
        tab_->resize(1900, 500);
        tab_->FormBuild();
        tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    }
    // The tab is destroyed before the base tears down, so it never outlives the state that the
    // fixture set up for it.
    void TearDown() override {
        tab_.reset();
        SVLista::TearDown();
    }
    std::unique_ptr<TMES_MS_D_SVLista> tab_;
};

TEST_F(SVListaTab, AGroupChangeFillsTheGridBeforeStart) {
    // Row 0 of the grid holds the column titles, so six machines make seven rows, and in group
    // order row k shows machine 10 + k.
    EXPECT_EQ(tab_->sg1->rowCount(), 7);
    EXPECT_EQ(tab_->Label_lg->text(), QStringLiteral("6/6"));
    EXPECT_EQ(tab_->sg1->item(1, 1)->text(), QStringLiteral("11"));
    EXPECT_EQ(tab_->sg1->item(0, 10)->text(), slang(508));
    EXPECT_EQ(tab_->sg1->item(3, 13)->text(), QStringLiteral("Kowalski J."));
    EXPECT_TRUE(tab_->sg1->isColumnHidden(5));
    // The timer already runs before "start". It is the handler that decides whether a tick does
    // anything, as the next test shows.
    EXPECT_TRUE(tab_->Timer1->isActive());
    // Pale yellow behind a running order, white otherwise.
    EXPECT_EQ(tab_->sg1->item(6, 12)->background().color(), QColor(0xFF, 0xFF, 0xCC));
    // Row 6 is machine 16, the one with an order in the sample; row 1 is machine 11, which has
    // none.
    EXPECT_EQ(tab_->sg1->item(1, 12)->background().color(), QColor(Qt::white));
}

TEST_F(SVListaTab, TheTimerActsOnlyWhileStartedAndActiveAndASortRebuildsAtTheNextTick) {
    tab_->show();
    QApplication::processEvents();
    // The click only records the new sort. The label stays at 6/6 until a tick is let through, and
    // then the first tick rebuilds at once without waiting for the fifth.
    userinput::ClickButton(tab_->XiButton_s[5]); // failures and unplanned stops
    tab_->Timer1Timer();                         // not started: nothing
    EXPECT_EQ(tab_->Label_lg->text(), QStringLiteral("6/6"));
    tab_->FormCommand(QStringLiteral("start"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->Timer1Timer();
    // The label reads machines listed over members of the group: only machine 12 has a failure, so
    // one of six, and the grid has its title row plus one.
    EXPECT_EQ(tab_->Label_lg->text(), QStringLiteral("1/6"));
    EXPECT_EQ(tab_->sg1->rowCount(), 2);
    // A filter without machines leaves the header alone.
    SetStatus(12, 6);
    // Machine 12 now works, so the failure filter matches nothing. The four ticks after a rebuild
    // only repaint and keep the old list, which is why the count is still 1/6 here.
    for (int i = 0; i < 4; ++i) {
        tab_->Timer1Timer();
        EXPECT_EQ(tab_->Label_lg->text(), QStringLiteral("1/6")) << "repaint tick " << i;
    }
    tab_->Timer1Timer(); // the fifth tick rebuilds
    EXPECT_EQ(tab_->Label_lg->text(), QStringLiteral("0/6"));
    EXPECT_EQ(tab_->sg1->rowCount(), 1);
    // Once the tab is deactivated a newly clicked sort stays pending: the tick is ignored and the
    // count keeps its last value.
    tab_->FormCommand(QStringLiteral("tabdeactive"), 0, 0);
    userinput::ClickButton(tab_->XiButton_s[0]); // all
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->Label_lg->text(), QStringLiteral("0/6"));
}

TEST_F(SVListaTab, TheMachineNumberIsGreyWithoutDataOrWhileAnotherMachineIsPolledAlone) {
    SVA[12].sv_data_ready = false;
    // Two separate causes of grey. While only machine 11 is polled, 13 is grey although its data
    // is ready; back in group polling it turns white, and 12 stays grey because its own data is
    // still missing. FillGrid is called directly, so no tick is needed.
    MESTCP_klient.get_one_sv = 11;
    tab_->FillGrid(true);
    const QColor grey(0xAF, 0xAF, 0xAF);
    EXPECT_EQ(tab_->sg1->item(1, 1)->background().color(), QColor(Qt::white));
    EXPECT_EQ(tab_->sg1->item(2, 1)->background().color(), grey);
    EXPECT_EQ(tab_->sg1->item(3, 1)->background().color(), grey);
    MESTCP_klient.get_one_sv = 0;
    tab_->FillGrid(true);
    EXPECT_EQ(tab_->sg1->item(3, 1)->background().color(), QColor(Qt::white));
    EXPECT_EQ(tab_->sg1->item(2, 1)->background().color(), grey);
}

TEST_F(SVListaTab, TheMenuLinkOpensTheMachinesPanelsAndReports) {
    // One answer is used up per click, as the index of the chosen item. 0, 3 and 4 each open
    // something, 2 is the separator and -1 is a menu closed without a choice. Item 1, the operator
    // panel, has a test of its own.
    menu_->menuAnswers = {0, 3, 4, 2, -1};
    tab_->show();
    QApplication::processEvents();
    for (int i = 0; i < 5; ++i)
        userinput::ClickCell(tab_->sg1, 2, TMES_MS_D_SVLista::kColMenu);
    ASSERT_EQ(menu_->menus.size(), 5u);
    const TTagPUPTable& t = menu_->menus[0];
    EXPECT_EQ(t.idx, 5);
    EXPECT_EQ(t.ItemNames[1], slang(405));
    EXPECT_EQ(t.ItemNames[3], slang(701) + " Wtryskarka 2");
    EXPECT_EQ(t.ItemIcon[4], 32);
    // The tab keeps the machine number, not the grid row: the clicks were on row 2, which shows
    // machine 12. The same number is the sole argument of the three recorded calls.
    EXPECT_EQ(tab_->atag, 12);
    const auto& calls = TMesFacadeLog::Instance().Calls();
    ASSERT_EQ(calls.size(), 3u); // the separator and a cancelled menu do nothing
    EXPECT_EQ(calls[0].name, QStringLiteral("TMPI_Factory.sv_panel_info"));
    EXPECT_EQ(calls[1].name, QStringLiteral("TMRP_Factory.hostSV"));
    EXPECT_EQ(calls[2].name, QStringLiteral("TMPI_Factory.Trend_MC"));
    for (const auto& c : calls)
        EXPECT_EQ(c.args, QList<int32_t>{12});
    userinput::ClickCell(tab_->sg1, 2, 10); // no other cell opens a menu
    EXPECT_EQ(menu_->menus.size(), 5u);
}

TEST_F(SVListaTab, TheOperatorPanelFromTheMenuPausesTheListAndReturnsToGroupPolling) {
    menu_->menuAnswers = {1};
    bool timerDuring = true;
    int32_t oneDuring = -1;
    // The hook runs just before the panel's modal loop, the one moment when the paused state can
    // be seen from the test. The values are stored and checked after the click returns.
    MPO_Factory.beforeModal = [&](QWidget* w) {
        timerDuring = tab_->Timer1->isActive();
        oneDuring = MESTCP_klient.get_one_sv;
        // The close is queued, not called at once: the zero timer fires when the modal loop runs
        // and ends it. Without it the click below would wait on the open panel and never return.
        QTimer::singleShot(0, w, [w] { w->close(); });
    };
    tab_->show();
    QApplication::processEvents();
    userinput::ClickCell(tab_->sg1, 6, TMES_MS_D_SVLista::kColMenu);
    EXPECT_FALSE(timerDuring);
    EXPECT_EQ(oneDuring, 16);
    // Row 6 is machine 16, polled alone while its panel was open. Closing the panel must undo both
    // changes: the number goes back to 0, meaning the whole group, and the timer runs again.
    EXPECT_EQ(MESTCP_klient.get_one_sv, 0);
    EXPECT_TRUE(tab_->Timer1->isActive());
    ASSERT_GE(sent_.size(), 2u);
    EXPECT_EQ(sent_[0].command, 99);
    EXPECT_EQ(sent_[0].nrsv, 16);
}

// The pop-up menu that also lets the test look at the list while the menu is up.
struct TLookingMenu : TMenuDialog {
    std::function<void(const TTagPUPTable&)> during;
    // The hook is called before the base class gives the queued answer, so it runs while the tab's
    // click handler is still waiting for the menu's result.
    int TagPopUpEx(const TTagPUPTable& t, const QString& images) override {
        if (during)
            during(t);
        return TMenuDialog::TagPopUpEx(t, images);
    }
};

TEST_F(SVListaTab, WhileTheMenuIsOpenTheRowsKeepTheirLastFigures) {
    auto own = std::make_unique<TLookingMenu>();
    // The plain pointer is taken before the move because the unique_ptr is empty afterwards. The
    // fixture's menu_ and dialog_ are then pointed at the new dialog, so that answers queued
    // through them reach the one in use.
    TLookingMenu* looking = own.get();
    HBX.InstallDialog(std::move(own));
    menu_ = looking;
    dialog_ = looking;
    tab_->FormCommand(QStringLiteral("start"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->show();
    tab_->Timer1Timer();
    // The ink of a drawn column (status, counters, OEE) in the row of the menu's machine.
    const auto ink = [this] {
        // Forces a paint now instead of waiting for the event loop, so the count reflects the
        // state at the moment of the call. Non-white pixels are counted, with a margin inside each
        // cell that keeps the grid lines out.
        tab_->sg1->viewport()->repaint();
        const QImage img = tab_->sg1->viewport()->grab().toImage();
        int n = 0;
        for (int col : {11, 15, 17}) {
            const QRect cell = tab_->sg1->visualRect(tab_->sg1->model()->index(2, col));
            for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
                for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
                    n += QColor(img.pixel(x, y)) != QColor(Qt::white) ? 1 : 0;
        }
        return n;
    };
    const int before = ink();
    // Without this check a row that was blank from the start would make the comparison at the end
    // pass with 0 equal to 0.
    ASSERT_GT(before, 0);
    int during = -1;
    // The count is taken from inside the open menu. The start value -1 cannot equal a pixel count,
    // so the test also fails if the hook is never reached.
    looking->during = [&](const TTagPUPTable& t) {
        during = ink();
        // What a person sees: the list with the menu over its MENU link.
        QImage shot = tab_->grab().toImage();
        QMenu menu;
        for (int i = 0; i < t.idx; ++i)
            if (t.ItemNames[size_t(i)] == QLatin1String("-"))
                menu.addSeparator();
            else
                menu.addAction(t.ItemNames[size_t(i)]);
        menu.adjustSize();
        const QRect link = tab_->sg1->visualRect(tab_->sg1->model()->index(2, 2));
        QPainter p(&shot);
        // The menu is drawn into the picture by hand, its corner at the middle of the link,
        // because a grab of the tab holds only the tab's own widgets. The cell position is in
        // viewport coordinates and has to be mapped to the tab first.
        p.drawImage(tab_->sg1->viewport()->mapTo(tab_.get(), link.center()), menu.grab().toImage());
        p.end();
        EXPECT_TRUE(shots::SaveSeen(shot, {tab_.get(), &menu},
                                    OperatorScreensDir() + "/TMES_MS_D_SVLista_menu.png"));
    };
    menu_->menuAnswers = {-1};
    userinput::ClickCell(tab_->sg1, 2, TMES_MS_D_SVLista::kColMenu);
    EXPECT_EQ(during, before) << "no blank rows behind the menu";
    EXPECT_TRUE(tab_->Timer1->isActive());
}

TEST_F(SVListaTab, ADoubleClickOnAMachinesCellOpensItsInformationPanel) {
    tab_->show();
    QApplication::processEvents();
    // Columns 0 and 1 of a machine row and the title row must not react. The log is checked as
    // empty before the double click that counts, so a call from one of these three cannot be
    // mistaken for it.
    userinput::DoubleClickCell(tab_->sg1, 3, 0);
    userinput::DoubleClickCell(tab_->sg1, 3, 1);
    userinput::DoubleClickCell(tab_->sg1, 0, 10);
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty());
    userinput::DoubleClickCell(tab_->sg1, 3, 10);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMPI_Factory.sv_panel_info(13)"));
}

// A panel that fails to open, from the menu or by a double click, leaves the list running.
TEST_F(SVListaTab, APanelThatFailsLeavesTheListRunning) {
    MPI_Factory.InstallPanels(std::make_shared<TFailingPanels>());
    // The guard puts the panels back however the test ends, including an early return from the
    // ASSERT below. Otherwise the failing panels would stay installed for later tests.
    const auto back = qScopeGuard([] { MPI_Factory.InstallPanels(nullptr); });
    tab_->show();
    QApplication::processEvents();
    ASSERT_TRUE(tab_->Timer1->isActive());
    menu_->menuAnswers = {0};
    // The exception travels through the tab's handler up to the test. Opening a panel stops the
    // timer, so the handler has to restart it on the way out as well; else the list would freeze
    // after one failed panel.
    EXPECT_THROW(userinput::ClickCell(tab_->sg1, 2, TMES_MS_D_SVLista::kColMenu),
                 std::runtime_error);
    EXPECT_TRUE(tab_->Timer1->isActive());
    EXPECT_THROW(userinput::DoubleClickCell(tab_->sg1, 3, 10), std::runtime_error);
    EXPECT_TRUE(tab_->Timer1->isActive());
}

TEST_F(SVListaTab, ScreenshotOfTheListTab) {
    tab_->FormCommand(QStringLiteral("start"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->show();
    QApplication::processEvents();
    userinput::ClickButton(tab_->XiButton_s[1]); // OEE descending
    for (int i = 0; i < 3; ++i)
        tab_->Timer1Timer();
    QApplication::processEvents();
    // The margin column and the narrow number column at their widths.
    EXPECT_EQ(gridsizes::Widths(tab_->sg1, 2), std::vector<int>({5, 24}));
    EXPECT_TRUE(shots::Save(*tab_, OperatorScreensDir(), QStringLiteral("sorted")));
}

using Lista = TMES_MS_D_SVLista;

// The same reduction for the rows of the standard layout's fill.
std::vector<int> Machines(const TMES_MS_D_SVLista::TStdFill& f) {
    std::vector<int> v;
    for (const Lista::TStdRow& r : f.rows)
        v.push_back(r.m);
    return v;
}

// The standard layout.
using SVListaStd = SVLista;

TEST_F(SVListaStd, EachSortItemOrdersTheRows) {
    // An order name past the marker in code order still sorts before the machines without one.
    SVA[16].Task.p.nazwa = QString::fromUtf8("Żółty");
    // Lower case on purpose: the name must come before the capitalised operators of the other
    // machines, so the comparison cannot go by raw character codes. Machine 14 has no operator and
    // goes last.
    SVA[12].User.operatorStr = QStringLiteral("adamski");
    SVA[14].User.operatorStr.clear();
    // The members are deliberately not in number order. That tells group order (item 0) from
    // number order (item 6) and shows that rows with equal keys keep their group order, such as
    // 13, 11, 16, which all work, under item 1.
    const std::vector<int> members = {14, 15, 12, 13, 11, 16};
    struct Case {
        const char* name;
        int item;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"------: group order", 0, {14, 15, 12, 13, 11, 16}},
        {"Status: highest first", 1, {13, 11, 16, 12, 15, 14}},
        {"Zlecenie: by the order, none last", 2, {16, 14, 15, 12, 13, 11}},
        {"Operator: by the operator, none last", 3, {12, 15, 13, 11, 16, 14}},
        {"OEE najlepsze", 4, {11, 16, 14, 12, 15, 13}},
        {"OEE najgorsze: without OEE last", 5, {12, 14, 16, 11, 15, 13}},
        {"numer SV", 6, {11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Machines(Lista::FillGrid(members, c.item, 1)), c.order) << c.name;
    // Machine 13 closes both lists without an OEE, but by different keys: 500 when the worst come
    // first, and its plain 0 when the best do.
    EXPECT_EQ(Lista::FillGrid(members, 5, 1).rows.back().oee, 500.0f);
    EXPECT_EQ(Lista::FillGrid(members, 4, 1).rows.back().oee, 0.0f);
}

TEST_F(SVListaStd, EveryColumnHoldsItsContent) {
    SVA[16].User.operatorStr = QStringLiteral("Nowak <b>");
    const Lista::TStdFill f = Lista::FillGrid({11, 16}, 0, 1);
    ASSERT_EQ(f.rows.size(), 2u);
    const Lista::TStdRow& r = f.rows[1];
    // Column and expected text for machine 16, the second row. Columns 2 to 6 hold the sort keys:
    // place 2, 7 for status 6, the order, the operator in capitals so that case does not matter,
    // and the OEE with two decimals. Column 13 shows the operator as entered.
    const struct {
        int col;
        QString want;
    } cases[] = {
        {9, Lista::MenuCell()},
        {1, QStringLiteral("16")},
        {2, QStringLiteral("2")},
        {3, QStringLiteral("7")},
        {4, QStringLiteral("ZL/16")},
        {5, QStringLiteral("NOWAK <B>")},
        {6, QStringLiteral("55.00")},
        {10, QStringLiteral("<b>Tokarka &lt;6&gt;</b><br>Linia 1")},
        {12, QStringLiteral("<b></b>ZL/16<br>Detal &lt;16&gt;</b>")},
        {13, QStringLiteral("Nowak <b>")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.text[size_t(c.col)], c.want) << "column " << c.col;
    EXPECT_TRUE(r.hasOrder);
    EXPECT_FALSE(f.rows[0].hasOrder);
    // Machine 11 runs no order, so its order key is the marker that puts it behind the machines
    // with one.
    EXPECT_EQ(f.rows[0].text[4], Lista::kNoKey);
    for (const Lista::TStdRow& row : f.rows) {
        int links = 0;
        for (const QString& t : row.text)
            links += int(t.count(QStringLiteral("<a ")));
        EXPECT_EQ(links, 1) << "MENU is the only link of a row";
    }
}

TEST_F(SVListaStd, TheCountsByStatusGreenLampAndAndon) {
    const std::vector<int> members = {11, 12, 13, 14, 15, 16};
    SVA[11].State.Flags.lgreen = true;
    SVA[16].State.Flags.lgreen = true;
    SVA[12].State.Flags.lgreen = true; // not working: not counted with the lamp
    SVA[13].State.andon_state = 2;
    // Entries 0 to 6 count machines by status, 7 the working ones with the green lamp and 8 those
    // with an andon. The changes add up from case to case: in the third, 16 still has its lamp off
    // and 11 has left status 6, so two work and none has the lamp.
    const struct {
        const char* name;
        std::function<void()> set;
        std::array<int32_t, 9> want;
    } cases[] = {
        {"the plant", [] {}, {1, 0, 1, 0, 0, 1, 3, 2, 1}},
        {"three working, one with the lamp",
         [] { SVA[16].State.Flags.lgreen = false; },
         {1, 0, 1, 0, 0, 1, 3, 1, 1}},
        {"a status outside 0..6 counts nowhere",
         [] { SVA[11].State.Status.nr = 9; },
         {1, 0, 1, 0, 0, 1, 2, 0, 1}},
    };
    for (const auto& c : cases) {
        c.set();
        const Lista::TStdFill f = Lista::FillGrid(members, 0, 1);
        for (size_t n = 0; n < c.want.size(); ++n)
            EXPECT_EQ(f.stsum[n], c.want[n]) << c.name << ", entry " << n;
    }
    const Lista::TStdFill empty = Lista::FillGrid({}, 0, 1);
    EXPECT_TRUE(empty.rows.empty());
    for (int32_t n : empty.stsum)
        EXPECT_EQ(n, 0);
}

class SVListaStdTab : public SVListaStd {
protected:
    void SetUp() override {
        SVListaStd::SetUp();
        tab_ = std::make_unique<Lista>(nullptr, TMesLayout::Standard);
        tab_->resize(1900, 500);
        tab_->FormBuild();
        tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    }
    void TearDown() override {
        tab_.reset();
        SVListaStd::TearDown();
    }
    // Dark pixels (text in black) and grey ones in the strip's entry n.
    std::pair<int, int> Ink(int n) const {
        const QImage img = tab_->Image1->pixmap().toImage();
        // The entries are 80 pixels apart and the last one stands 40 further right. Entry 2 is
        // searched from x = 10 + 160 + 30 = 200, entry 7 from 10 + 560 + 40 + 30 = 640, each over
        // 40 pixels.
        const int x0 = 10 + 80 * n + (n == 7 ? 40 : 0) + 30;
        int dark = 0, grey = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x < x0 + 40 && x < img.width(); ++x) {
                const QColor c(img.pixel(x, y));
                // Black text is matched with some tolerance for smoothed edges, grey only by the
                // exact value 192, so the soft edge of a black digit is hardly ever taken for a
                // grey one.
                dark += c.red() < 90 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
                grey += c.red() == 192 && c.green() == 192 && c.blue() == 192 ? 1 : 0;
            }
        return {dark, grey};
    }
    std::unique_ptr<Lista> tab_;
};

TEST_F(SVListaStdTab, TheSelectorTheGridAndTheStrip) {
    EXPECT_EQ(tab_->AdvOfficeComboBox1->count(), 7);
    EXPECT_EQ(tab_->AdvOfficeComboBox1->currentIndex(), 0);
    EXPECT_EQ(tab_->sg1->rowCount(), 7);
    EXPECT_EQ(tab_->sg1->item(0, 10)->text(), slang(508));
    EXPECT_EQ(tab_->sg1->item(2, 1)->text(), QStringLiteral("12"));
    // These columns carry the keys that the rows are sorted by; they are filled like the others
    // but not shown.
    for (int c = 2; c <= 8; ++c)
        EXPECT_TRUE(tab_->sg1->isColumnHidden(c));
    // Counts: status 0, 2, 5 and 6 have machines, 1, 3 and 4 none (grey), no andon.
    for (int n : {0, 2, 5, 6})
        EXPECT_GT(Ink(n).first, 0) << n;
    for (int n : {1, 3, 4, 7}) {
        EXPECT_EQ(Ink(n).first, 0) << n;
        EXPECT_GT(Ink(n).second, 0) << n;
    }
    // The range buttons choose the range the OEE key is read from.
    tab_->show();
    EXPECT_EQ(tab_->nrc, 0);
    userinput::ClickButton(tab_->XiButton_r[3]);
    EXPECT_EQ(tab_->nrc, 3);
    userinput::ClickButton(tab_->XiButton_r[0]);
    EXPECT_EQ(tab_->nrc, 0);
    // A sort chosen on the selector takes effect at the next timer tick.
    tab_->FormCommand(QStringLiteral("start"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    ChooseComboItem(tab_->AdvOfficeComboBox1, 6);
    // Machine 11 stands in row 1 both in group order and by number, so the order alone would prove
    // nothing. With the cell wiped first, its text can only come back through a refill.
    tab_->sg1->item(1, 1)->setText(QString());
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->sg1->item(1, 1)->text(), QStringLiteral("11"));
    // An empty group: the header alone, every count grey.
    SetGroup({});
    tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    EXPECT_EQ(tab_->sg1->rowCount(), 1);
    for (int n = 0; n <= 7; ++n)
        EXPECT_EQ(Ink(n).first, 0) << n;
}

TEST_F(SVListaStdTab, TheDrawnColumnsStayBlankWhileTheTimerIsStoppedAndLateDataIsGrey) {
    SVA[13].sv_data_ready = false;
    tab_->FillGrid(true);
    EXPECT_EQ(tab_->sg1->item(3, 1)->background().color(), QColor(0xAF, 0xAF, 0xAF));
    EXPECT_EQ(tab_->sg1->item(1, 1)->background().color(), QColor(Qt::white));
    tab_->show();
    // Counts the non-white pixels of the drawn OEE cell in machine 11's row. Pending events are
    // handled first, so the grab follows the timer's latest state.
    auto ink = [&] {
        QApplication::processEvents();
        const QImage img = tab_->sg1->viewport()->grab().toImage();
        const QRect cell = tab_->sg1->visualRect(tab_->sg1->model()->index(1, 17));
        int n = 0;
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
                n += QColor(img.pixel(x, y)) != QColor(Qt::white) ? 1 : 0;
        return n;
    };
    // The painting of the drawn columns depends on whether the timer is running: stopped, the cell
    // is plain white; started again, it is drawn without a new fill.
    tab_->Timer1->stop();
    EXPECT_EQ(ink(), 0);
    tab_->Timer1->start();
    EXPECT_GT(ink(), 0);
    tab_->FormCommand(QStringLiteral("start"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->Timer1Timer();
    QApplication::processEvents();
    EXPECT_TRUE(shots::SaveFile(*tab_, OperatorScreensDir() + "/TMES_MS_D_SVLista_Standard.png"));
}

// A plant of 500 machines runs groups of 200. Machines 1..200 as group 1 in number order, chosen
// as a person chooses a group, so that the list's row k holds machine k.
class SVListaWhole : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        std::vector<TSampleMachine> plant;
        for (int m = 1; m <= kMaxGroupMembers; ++m)
            plant.push_back({m, "Wtryskarka", 6, 50.0f, 100, 40, 0});
        SetGroup(plant);
        SVGrupa.Init();
        SVGrupa.change(kGroup);
    }
    // The marks a person sees in the number cell of the row once it is scrolled into view:
    // glyphs as tall as a digit, and low ones (the dots of an ellipsis); the cell's picture goes
    // to screens/.
    struct TInk {
        int tall = 0;
        int low = 0;
    };
    // Counts glyphs by scanning the cell's picture from left to right. Neighbouring pixel columns
    // with dark ink form one glyph, and a blank column ends it. One at least 5 pixels high counts
    // as a digit, a lower one as a dot, so "150" gives tall 3 and low 0. Digits that touch would
    // count as one.
    static TInk NumberInk(TMES_MS_D_SVLista& tab, int row) {
        QTableWidget* g = tab.sg1;
        const QModelIndex at = g->model()->index(row, 1);
        // The row is scrolled into view before its rectangle is taken, since visualRect and the
        // grab cover only what the viewport shows.
        g->scrollTo(at, QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        const QRect cell = g->visualRect(at);
        const QImage img = g->viewport()->grab().toImage().copy(cell);
        EXPECT_FALSE(img.isNull());
        const auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 100; };
        TInk ink;
        for (int x = 0; x < img.width();) {
            int top = img.height(), bottom = -1, x1 = x;
            for (; x1 < img.width(); ++x1) {
                bool any = false;
                for (int y = 0; y < img.height(); ++y)
                    if (dark(x1, y)) {
                        any = true;
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                if (!any)
                    break;
            }
            // A blank column leaves bottom at -1 and counts as nothing. The scan then goes on
            // after the column that ended the run, so x grows on each pass and the loop ends.
            if (bottom >= 0)
                ++(bottom - top + 1 >= 5 ? ink.tall : ink.low);
            x = x1 + 1;
        }
        return ink;
    }
};

TEST_F(SVListaWhole, ThreeDigitNumbersShowWholeInBothLayouts) {
    for (const TMesLayout layout : {TMesLayout::FullHD, TMesLayout::Standard}) {
        const bool standard = layout == TMesLayout::Standard;
        SCOPED_TRACE(standard ? "standard" : "full HD");
        TMES_MS_D_SVLista tab(nullptr, layout);
        tab.resize(1900, 500);
        tab.FormBuild();
        tab.FormCommand(QStringLiteral("grupa"), kGroup, 0);
        tab.show();
        QApplication::processEvents();
        ASSERT_EQ(tab.sg1->rowCount(), 201);
        if (!standard) {
            EXPECT_EQ(tab.Label_lg->text(), QStringLiteral("200/200"));
        }
        EXPECT_EQ(gridsizes::Widths(tab.sg1, 2), std::vector<int>({5, 24}));
        const struct {
            int m;
            int digits;
        } cells[] = {{7, 1}, {42, 2}, {100, 3}, {150, 3}, {200, 3}};
        for (const auto& c : cells) {
            // The item's text is complete even when the narrow column cuts it short on screen, so
            // this only confirms the right row. The ink count below shows what was really painted.
            ASSERT_EQ(tab.sg1->item(c.m, 1)->text(), QString::number(c.m));
            const TInk ink = NumberInk(tab, c.m);
            EXPECT_EQ(ink.tall, c.digits) << "machine " << c.m;
            EXPECT_EQ(ink.low, 0) << "machine " << c.m << ": no ellipsis";
        }
        EXPECT_TRUE(shots::Save(tab, OperatorScreensDir(),
                                standard ? QStringLiteral("Standard_200") : QStringLiteral("200")));
    }
}

// Scrolled down the list of 200 with the wheel, the column titles still stand at the top as
// they did, over later machines, in both layouts.
TEST_F(SVListaWhole, TheTitleRowStaysAtTheTopAsTheListScrolls) {
    for (const TMesLayout layout : {TMesLayout::FullHD, TMesLayout::Standard}) {
        SCOPED_TRACE(layout == TMesLayout::Standard ? "standard" : "full HD");
        TMES_MS_D_SVLista tab(nullptr, layout);
        tab.resize(1900, 500);
        tab.FormBuild();
        tab.FormCommand(QStringLiteral("grupa"), kGroup, 0);
        tab.show();
        QTableWidget* g = tab.sg1;
        // Grabs the strip from the tab, not from the viewport, so whatever is laid over the grid
        // there is in the picture too. It is as high as the title row.
        const auto titles = [&] {
            QApplication::processEvents();
            const QRect row(g->viewport()->mapTo(&tab, QPoint(0, 0)),
                            QSize(g->viewport()->width(), g->rowHeight(0)));
            return tab.grab(row).toImage();
        };
        const QImage atTop = titles();
        userinput::Wheel(g->viewport(), QPoint(300, 200), 20);
        ASSERT_GT(g->verticalScrollBar()->value(), 0);
        EXPECT_EQ(titles(), atTop);
        // Looks just below the title row. In an unscrolled list that spot belongs to row 1; a row
        // past 10 shows that the machines moved while the titles stayed.
        EXPECT_GT(g->rowAt(g->rowHeight(0) + 1), 10) << "the machines scrolled on";
    }
}

} // namespace
