// The machine painter and the tiles tab: view filters, the tile layout with row breaks, the
// greying of machines without data, the defect cell and the sort frame of the list's first
// row, and the tab offscreen. The last test writes the tiles into the build folder's screens/.

#include "grid_sizes.h"
#include "screenshot.h"
#include "tabs_test_app.h"
#include "uMES_MS_D_Panele.h"
#include "uMV_Panels.h"
#include "user_input.h"

#include "platform/inifile.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTableWidget>

namespace {

// Checks the tiles at three levels: the pure filter and layout functions, the painter by reading
// pixels back from images, and the whole tab through its commands, slider and timer. Tiles puts
// this group into the global machine tables that painter and layout read, and TilesTab adds a
// shown tab that has the group but is neither started nor active. Tests change those tables
// directly, so a value has to be set before the drawing or layout that should see it. Commands go
// in the order group, start, tabactive where the timer or double clicks matter.
const std::vector<TSampleMachine> kHall = {
    {21, "Wtryskarka 21", 6, 81.0f, 100, 12, 45.0f},
    {22, "Wtryskarka 22", 5, 20.0f, 3000, 0, 0},
    {23, "Prasa 23", 0, 0.0f, 9000, 0, 0},
    {24, "Frezarka 24", 2, 50.0f, 400, 0, 0},
    {25, "Tokarka 25", 6, 66.0f, 50, 300, 80.0f},
    {26, "Piec 26", 1, 10.0f, 800, 0, 0},
    {27, "Robot 27", 6, 90.0f, 20, 3, 0},
};

QColor Px(const QImage& img, int x, int y) {
    return QColor(img.pixel(x, y));
}

// Looks at every third pixel in both directions and takes channels that differ by up to 2 as grey;
// coloured detail finer than that grid can go unnoticed.
bool IsGrey(const QImage& img) {
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            const QColor c = Px(img, x, y);
            if (std::abs(c.red() - c.green()) > 2 || std::abs(c.green() - c.blue()) > 2)
                return false;
        }
    return true;
}

class Tiles : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        // The 3 gives the third member, machine 23, the break flag, so 24 starts a new row however
        // wide the grid is.
        SetGroup(kHall, {3});
        // With 0 no single machine is being polled alone; any other number greys the tiles of the
        // rest, so it is reset on both sides of a test.
        MESTCP_klient.get_one_sv = 0;
    }
    void TearDown() override {
        MESTCP_klient.get_one_sv = 0;
        TabsTest::TearDown();
    }

    // Paints one list cell with its corner at (0, 0), so pixel positions in the tests are
    // positions inside the cell. A highlight of 0 stands for a row without the sort frame.
    QImage Segment(int m, int segment, int highlight, bool slow) {
        QImage img = TMesCanvas::NewImage(220, 38);
        QPainter p(&img);
        TMesCanvas cv(p);
        TBlinkFlag b;
        b.slow = slow;
        MesVPanels.DrawListSEGMENT(cv, QRect(0, 0, 220, 38), highlight, b, m, segment);
        // The painter has to let go of the image before it is handed out and read.
        p.end();
        return img;
    }
};

TEST_F(Tiles, TheViewFilterHidesByStatusClass) {
    struct Case {
        int mode;
        std::array<bool, 7> hidden; // for status classes 0..6
    };
    // Mode 0 hides nothing, 1 hides class 0 and 2 hides class 6. The others keep a few: 3 keeps
    // class 6, 4 keeps class 5, and 5 keeps classes 2 and 3.
    const Case cases[] = {
        {0, {false, false, false, false, false, false, false}},
        {1, {true, false, false, false, false, false, false}},
        {2, {false, false, false, false, false, false, true}},
        {3, {true, true, true, true, true, true, false}},
        {4, {true, true, true, true, true, false, true}},
        {5, {true, true, false, false, true, true, true}},
    };
    for (const Case& c : cases)
        for (int s = 0; s <= 6; ++s) {
            SetStatus(21, s);
            EXPECT_EQ(TMesVPanels::HiddenByView(21, c.mode), c.hidden[size_t(s)])
                << "mode " << c.mode << " status " << s;
        }
}

TEST_F(Tiles, AMemberWithItsBreakFlagEndsItsRow) {
    const TTilesLayout L = TMES_MS_D_Panele::Layout(5);
    // Each cell is row, column, machine, counted from 1. Row 1 ends after 23 although two more
    // tiles would fit.
    const std::vector<TTilesLayout::Cell> want = {{1, 1, 21}, {1, 2, 22}, {1, 3, 23}, {2, 1, 24},
                                                  {2, 2, 25}, {2, 3, 26}, {2, 4, 27}};
    EXPECT_EQ(L.cells, want);
    EXPECT_EQ(L.cols, 5);
    // One more than the last row used, here 2 + 1, because row 0 of the grid is a margin. The
    // narrow layout fills four rows and gives 5.
    EXPECT_EQ(L.rows, 3);
    const TTilesLayout narrow = TMES_MS_D_Panele::Layout(2);
    EXPECT_EQ(narrow.cells[2], (TTilesLayout::Cell{2, 1, 23})); // wrapped at two
    EXPECT_EQ(narrow.cells[3], (TTilesLayout::Cell{3, 1, 24})); // then the break
    EXPECT_EQ(narrow.rows, 5);
    EXPECT_EQ(TMES_MS_D_Panele::Layout(0).cells.size(), 7u); // at least one column
}

TEST_F(Tiles, AGapInTheMemberSlotsDropsNoMemberAndKeepsEachBreak) {
    OpenGap(1); // machine 21 now past the last; 23 keeps its break
    // Machine 21 is now laid out last, and 23 still ends its row although it has become the second
    // member. The second row holds five tiles, the full width asked for.
    const std::vector<TTilesLayout::Cell> want = {{1, 1, 22}, {1, 2, 23}, {2, 1, 24}, {2, 2, 25},
                                                  {2, 3, 26}, {2, 4, 27}, {2, 5, 21}};
    EXPECT_EQ(TMES_MS_D_Panele::Layout(5).cells, want);
}

TEST_F(Tiles, AMachineWithoutDataOrNotPolledAloneIsGrey) {
    QImage a = TMesCanvas::NewImage(298, 201);
    TBlinkFlag b;
    b.zoom = 2;
    MesVPanels.DrawPanelBmp(a, 22, b);
    // The same machine must show colour first, or the grey results below would prove nothing.
    EXPECT_FALSE(IsGrey(a));
    SVA[22].sv_data_ready = false;
    QImage c = TMesCanvas::NewImage(298, 201);
    MesVPanels.DrawPanelBmp(c, 22, b);
    EXPECT_TRUE(IsGrey(c));
    // Data is back, so the next grey can come only from the polling of machine 21 alone.
    SVA[22].sv_data_ready = true;
    MESTCP_klient.get_one_sv = 21;
    QImage d = TMesCanvas::NewImage(298, 201);
    MesVPanels.DrawPanelBmp(d, 22, b);
    EXPECT_TRUE(IsGrey(d));
}

TEST_F(Tiles, AHiddenMachineShowsOnlyItsName) {
    QImage img = TMesCanvas::NewImage(316, 219);
    QPainter p(&img);
    TMesCanvas cv(p);
    TBlinkFlag b;
    b.zoom = 2;
    b.viewStatMode = 3; // only working: the failed machine 22 is hidden
    MesVPanels.DrawPanel(cv, QRect(0, 0, 316, 219), 1, b, 22);
    p.end();
    // No status colour anywhere: white and the black name only.
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            const QColor c = Px(img, x, y);
            EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
            // Stops at the first coloured pixel, so a failure gives one message and not thousands.
            if (!(c.red() == c.green() && c.green() == c.blue()))
                return;
        }
}

TEST_F(Tiles, AtZoom3AnOrderWithoutATargetShowsItsQuantityAt10_30) {
    cfg_sv[21].FC.use_task_target = false;
    SVA[21].CT[2].PB.produkt = 450;
    // The tile's texts are worked out here, so the call must follow both changes above.
    SVA[21].Task.recalc(21);
    ASSERT_FALSE(SVA[21].Task.Text().produktStr.isEmpty());
    TBlinkFlag b;
    b.zoom = 3;
    // Draws the same tile with the counters on or off, so a comparison of the two images isolates
    // what the switch controls.
    const auto tile = [&b](bool counters) {
        cfg_sv[21].FC.disable_counters = !counters;
        QImage img = TMesCanvas::NewImage(305, 621);
        MesVPanels.DrawPanelBmp(img, 21, b);
        return img;
    };
    const QImage with = tile(true);
    const QImage without = tile(false);
    cfg_sv[21].FC.disable_counters = false;
    // Left of the cycle box, the counters' switch changes only the quantity's text.
    QRect changed;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < 160; ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // The union of the single-pixel rectangles is the bounding box of all that changed; if it were
    // empty, the position checks below would have no meaning.
    ASSERT_FALSE(changed.isEmpty()) << "the quantity is drawn";
    EXPECT_GE(changed.left(), 10);
    // The text starts at x 10, and the four pixels of room allow for the blank edge of its first
    // glyph.
    EXPECT_LE(changed.left(), 14);
    EXPECT_GE(changed.top(), 30);
    EXPECT_LT(changed.bottom(), 30 + 40) << "a line of size 24 at y 30";
}

TEST_F(Tiles, TheDefectCellTurnsRedAboveTwoPercent) {
    // Exactly 2 percent still counts as good: the limit itself stays white and 2.01 turns red.
    SVA[21].CT[2].PB.brakiP = 2.0f;
    EXPECT_EQ(Px(Segment(21, 6, 0, false), 150, 30), QColor(Qt::white));
    SVA[21].CT[2].PB.brakiP = 2.01f;
    EXPECT_EQ(Px(Segment(21, 6, 0, false), 150, 30), QColor(0xED, 0x1C, 0x24));
}

TEST_F(Tiles, TheFirstRowFramesTheSortValueInTheSlowPhase) {
    const QColor red(Qt::red);
    // The OEE cell, sorted by OEE (modes 1..4): a frame at (4, 1).
    EXPECT_EQ(Px(Segment(21, 4, 1, true), 50, 1), red);
    EXPECT_NE(Px(Segment(21, 4, 1, false), 50, 1), red); // the other phase
    EXPECT_NE(Px(Segment(21, 4, 0, true), 50, 1), red);  // other rows
    EXPECT_NE(Px(Segment(21, 4, 5, true), 50, 1), red);  // another sort
}

class TilesTab : public Tiles {
protected:
    void SetUp() override {
        Tiles::SetUp();
        tab_ = std::make_unique<TMES_MS_D_Panele>();
        // The width decides how many tiles go into a row, so the size is set and its events are
        // delivered before the group command lays the tiles out.
        tab_->resize(1600, 700);
        tab_->FormBuild();
        tab_->show();
        QApplication::processEvents();
        tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    }
    void TearDown() override {
        tab_.reset();
        Tiles::TearDown();
    }
    std::unique_ptr<TMES_MS_D_Panele> tab_;
};

TEST_F(TilesTab, TheZoomSetsTheCellsAndTheControlsShown) {
    EXPECT_EQ(tab_->zoom, 1); // the default without a setting
    EXPECT_EQ(tab_->ComboBox1->count(), 6);
    EXPECT_EQ(tab_->MachineAt(1, 1), 21);
    EXPECT_EQ(tab_->MachineAt(2, 1), 24);
    // Row 1 ends with 23 at its break, so the fourth cell is empty and answers 0.
    EXPECT_EQ(tab_->MachineAt(1, 4), 0);
    EXPECT_EQ(tab_->sg1->rowHeight(1), 110);
    EXPECT_EQ(tab_->sg1->columnWidth(1), 154);
    // The first row and column: 1-pixel margins.
    EXPECT_EQ(gridsizes::Widths(tab_->sg1, 2), std::vector<int>({1, 154}));
    EXPECT_EQ(gridsizes::Heights(tab_->sg1, 2), std::vector<int>({1, 110}));
    EXPECT_FALSE(tab_->XiButton_r[0]->isVisible());
    EXPECT_FALSE(tab_->CheckBox1->isVisible());
    // Moving the slider takes effect at once, without a timer tick: the cells grow and the zoom's
    // extra controls appear.
    tab_->AdvTrackBar1->setValue(3);
    EXPECT_EQ(tab_->blink.zoom, 3);
    EXPECT_EQ(tab_->sg1->rowHeight(1), 630);
    EXPECT_TRUE(tab_->XiButton_r[0]->isVisible());
    EXPECT_TRUE(tab_->CheckBox1->isVisible());
}

TEST_F(TilesTab, TheTimerTakesTheFiltersOnlyWhileStartedAndActive) {
    tab_->ComboBox1->setCurrentIndex(4);
    tab_->CheckBox1->setChecked(true);
    // The tick is called directly, so the test does not wait for real time. Before start and
    // tabactive it must leave the chosen filters untouched.
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->blink.viewStatMode, 0);
    tab_->FormCommand(QStringLiteral("start"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->blink.viewStatMode, 4);
    EXPECT_TRUE(tab_->blink.view_info);
    userinput::DoubleClickCell(tab_->sg1, 1, 2);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMPI_Factory.sv_panel_info(22)"));
    EXPECT_EQ(tab_->Timer1->interval(), 200);
    userinput::DoubleClickCell(tab_->sg1, 1, 4); // empty cell
    // Still the one call from machine 22's tile: an empty cell opens no panel.
    EXPECT_EQ(TMesFacadeLog::Instance().Calls().size(), 1u);
}

// A panel that fails to open leaves the tiles at their faster pace, as its closing does.
TEST_F(TilesTab, APanelThatFailsLeavesTheFasterPace) {
    MPI_Factory.InstallPanels(std::make_shared<TFailingPanels>());
    // Removes the failing panels on every way out of the test, as the factory is global.
    const auto back = qScopeGuard([] { MPI_Factory.InstallPanels(nullptr); });
    tab_->FormCommand(QStringLiteral("start"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    // The failure is passed on to the caller, and yet the timer must already have its new
    // interval.
    EXPECT_THROW(userinput::DoubleClickCell(tab_->sg1, 1, 2), std::runtime_error);
    EXPECT_EQ(tab_->Timer1->interval(), 200);
}

TEST_F(Tiles, TheZoomSurvivesARestartThroughTheSettingsFile) {
    QTemporaryDir home;
    // A reference to the program's own settings slot: the real file object is set aside, a
    // temporary one takes its place, and the last line puts the real one back while the temporary
    // folder still exists.
    auto& slot = HBX.CFG->A.AppIniFile;
    std::unique_ptr<TIniFile> was = std::move(slot);
    slot = std::make_unique<TIniFile>(home.filePath(QStringLiteral("clientSets.ini")));
    {
        TMES_MS_D_Panele tab;
        tab.FormBuild();
        EXPECT_EQ(tab.zoom, 1);
        tab.AdvTrackBar1->setValue(2);
        tab.close();
    }
    EXPECT_EQ(slot->ReadInteger(QStringLiteral("panels"), QStringLiteral("zoom"), -1), 2);
    slot->WriteInteger(QStringLiteral("panels"), QStringLiteral("zoom"), 9); // bounded on read
    {
        TMES_MS_D_Panele tab;
        tab.FormBuild();
        // The stored 9 is cut to 3, the largest zoom, so an edited file cannot set a size that
        // does not exist.
        EXPECT_EQ(tab.zoom, 3);
    }
    slot = std::move(was);
}

TEST_F(TilesTab, AResizeWhileHiddenIsLaidOutWhenTheTabComesToTheFront) {
    tab_->FormCommand(QStringLiteral("start"), 0, 0);
    // At 400 pixels two tiles of 154 take 308, while a third would need 462.
    tab_->resize(400, 700);
    QApplication::processEvents();
    tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    EXPECT_EQ(tab_->MachineAt(1, 3), 0); // two tiles of 154 fit
    tab_->resize(1600, 700);
    QApplication::processEvents();
    EXPECT_EQ(tab_->MachineAt(1, 3), 0); // not active: left as it is
    // Coming to the front lays the tiles out for the width of 1600 that was passed over before, so
    // 23 returns to the first row.
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    EXPECT_EQ(tab_->MachineAt(1, 3), 23);
}

TEST_F(Tiles, TheStandardLayoutLaysOutOnEveryResizeAlsoWhileInactive) {
    // This layout differs from the default one in the tests above, where a resize of an inactive
    // tab waits for tabactive.
    TMES_MS_D_Panele tab(nullptr, TMesLayout::Standard);
    tab.resize(1600, 700);
    tab.FormBuild();
    tab.show();
    QApplication::processEvents();
    tab.FormCommand(QStringLiteral("grupa"), kGroup, 0);
    EXPECT_EQ(tab.MachineAt(1, 3), 23);
    // Before start, then started but not in front: each resize lays out at once.
    tab.resize(400, 700);
    QApplication::processEvents();
    EXPECT_EQ(tab.MachineAt(1, 3), 0) << "two tiles of 154 fit";
    tab.FormCommand(QStringLiteral("start"), 0, 0);
    tab.resize(1600, 700);
    QApplication::processEvents();
    EXPECT_EQ(tab.MachineAt(1, 3), 23);
    QApplication::processEvents();
    EXPECT_TRUE(shots::SaveFile(tab, OperatorScreensDir() +
                                         QStringLiteral("/TMES_MS_D_Panele_Standard.png")));
}

TEST_F(TilesTab, ScreenshotOfTheTilesTab) {
    tab_->FormCommand(QStringLiteral("start"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    // Leaves one tile grey among the coloured ones, so the pictures show both looks.
    SVA[23].sv_data_ready = false;
    for (int z : {1, 2}) {
        tab_->AdvTrackBar1->setValue(z);
        tab_->resize(z == 1 ? 900 : 1300, z == 1 ? 420 : 700);
        QApplication::processEvents();
        // Lays the tiles out for the new size, and the tick after it runs before the picture is
        // taken.
        tab_->LayoutTiles();
        tab_->Timer1Timer();
        QApplication::processEvents();
        EXPECT_TRUE(shots::Save(*tab_, OperatorScreensDir(), QStringLiteral("zoom%1").arg(z)));
    }
}

} // namespace
