// The board tab: the stepping rule, the automatic mode in simulated time (its one-second
// tick called directly), the list across 1500 pixels, the board of each machine kind, and
// with the fake station the polling of its machine alone while active, also after a panel
// opened from it has closed. The tab's picture goes into the build folder's screens/.

#include "screenshot.h"
#include "tabs_link.h"
#include "tabs_test_app.h"
#include "uMES_MS_D_Board.h"
#include "uMPI_Factory.h"
#include "user_input.h"

#include "tmestool.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <set>

namespace {

// StepRule gets the seconds counted so far, the seconds per machine, the current row and the row
// count, and returns the new count, the new row and whether to move. With 2 seconds counted of 3
// on row 3 of 4, this tick is the third, so the count returns to 0 and the row wraps from 4 to 0.
TEST(BoardStep, CountsSecondsAndWrapsAfterTheLast) {
    using S = TMES_MS_D_Board::TStep;
    // A single machine still reports a move although its row stays 0, while an empty list clears
    // the count and reports none, so a caller is not sent to a row that does not exist.
    const struct {
        const char* name;
        int lps, seconds, index, count;
        S want;
    } cases[] = {
        {"first second", 0, 3, 0, 4, {1, 0, false}},
        {"second second", 1, 3, 0, 4, {2, 0, false}},
        {"third second moves", 2, 3, 0, 4, {0, 1, true}},
        {"after the last the first", 2, 3, 3, 4, {0, 0, true}},
        {"two seconds", 1, 2, 1, 4, {0, 2, true}},
        {"one machine stays", 2, 3, 0, 1, {0, 0, true}},
        {"empty list", 2, 3, 0, 0, {0, 0, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMES_MS_D_Board::StepRule(c.lps, c.seconds, c.index, c.count), c.want) << c.name;
}

// The panels the facade opens: each polls its machine as the real one does, and records.
class TRecordingPanels : public IMPI_Panels {
public:
    // Called once get_one_sv holds the opened machine, so a poll made inside it sees the link as
    // it is while a panel is open.
    std::function<void(int)> onOpen;
    // The number stays set on return, so what is polled after the panel closes depends on the code
    // that opened it.
    void Machine(int nrsv, bool) override {
        MESTCP_klient.get_one_sv = nrsv;
        if (onOpen)
            onOpen(nrsv);
    }
    void Aggregate(int) override {}
    void OnOffReport(int) override {}
};

// A person's click on a row of the board's machine list, the board shown.
void ClickListRow(TMES_MS_D_Board& b, int row) {
    // The board is shown here because a mouse click needs a visible list, and most tests have not
    // shown the tab themselves.
    b.show();
    userinput::ClickCell(b.HTMListBox1, row, 0);
}

// The tests name machines by list row, in the order of SetGroup below: row 0 is 31, row 1 is 32,
// row 2 is 33 and row 3 is 34. Reordering the group changes what the row numbers mean in the
// tests.
class Board : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        SetGroup({{31, "Wtryskarka 31 Engel", 6, 80.0f, 100, 3, 40.0f},
                  {32, "Wtryskarka 32 Arburg", 2, 20.0f, 600, 0, 0},
                  {33, "Agregat chłodzenia 33", 6, 0.0f, 60, 0, 0},
                  {34, "Prasa 34", 5, 10.0f, 60, 0, 0}});
        // This mode makes 33 the aggregate of the group. The tests expect neither the operator
        // button nor the order box on its board.
        cfg_sv[33].FC.tryb = 1;
        // Zero means that no single machine is asked for and the whole group is polled. The link
        // object is global, so it is cleared both before and after a test.
        MESTCP_klient.get_one_sv = 0;
        tab_ = std::make_unique<TMES_MS_D_Board>();
        // A width under 1500 starts the list with short names, which the test with the gap relies
        // on.
        tab_->resize(1300, 750);
        tab_->FormBuild();
        // The tab is built before it gets commands, and "tabactive" is left to the tests, because
        // one of them checks what happens before it.
        tab_->FormCommand(QStringLiteral("start"), 0, 0);
        tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    }
    void TearDown() override {
        // The tab goes first, while the panels, the link and the base fixture's data it may use
        // are still in place.
        tab_.reset();
        MPI_Factory.InstallPanels(nullptr);
        MESTCP_klient.get_one_sv = 0;
        TabsTest::TearDown();
    }
    void ClickRow(int row) { ClickListRow(*tab_, row); }
    std::unique_ptr<TMES_MS_D_Board> tab_;
};

TEST_F(Board, TheAutomaticModeStepsEveryFewSecondsUntilAUserClicks) {
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    EXPECT_EQ(tab_->nrsv, 31);
    tab_->show();
    // The user switches the mode on and types the seconds (other than the field's first value).
    ASSERT_FALSE(tab_->AdvSmoothSlider1->isChecked());
    // A real click is used instead of setChecked, so the mode is switched on by the same path as a
    // person's click, the path that must tell it from the tab's own steps.
    userinput::ClickButton(tab_->AdvSmoothSlider1);
    ASSERT_TRUE(tab_->AdvSmoothSlider1->isChecked());
    constexpr int kSeconds = 4;
    // If the field already held 4, typing 4 would prove nothing, so a different first value is
    // required.
    ASSERT_NE(tab_->SpinEdit1->value(), kSeconds);
    userinput::TypeText(tab_->SpinEdit1, QString::number(kSeconds));
    // Return makes the spin box take over the typed text before its value is read.
    QTest::keyClick(tab_->SpinEdit1, Qt::Key_Return);
    ASSERT_EQ(tab_->SpinEdit1->value(), kSeconds);
    std::vector<int> shown;
    // Seventeen ticks at four seconds a machine: the machine is noted after ticks 4, 8, 12 and 16,
    // which gives 32, 33, 34 and, after the wrap, 31. The last tick leaves a second counted
    // without moving on.
    for (int s = 1; s <= 4 * kSeconds + 1; ++s) {
        tab_->Timer2Timer();
        if (s % kSeconds == 0)
            shown.push_back(tab_->nrsv);
    }
    EXPECT_EQ(shown, (std::vector<int>{32, 33, 34, 31}));
    EXPECT_TRUE(tab_->AdvSmoothSlider1->isChecked()) << "its own steps keep the mode on";
    EXPECT_EQ(MESTCP_klient.get_one_sv, 31) << "the link follows the shown machine";
    ClickRow(2);
    EXPECT_FALSE(tab_->AdvSmoothSlider1->isChecked()) << "a user's click ends it";
    EXPECT_EQ(tab_->nrsv, 33);
    // Six ticks are more than the four-second period, so a mode still running would have left 33
    // by the end.
    for (int s = 0; s < 6; ++s)
        tab_->Timer2Timer();
    EXPECT_EQ(tab_->nrsv, 33);
    userinput::ClickButton(tab_->AdvSmoothSlider1);
    ASSERT_TRUE(tab_->AdvSmoothSlider1->isChecked());
    // The mode is still switched on here, so it is the hidden tab alone that must stop the
    // stepping.
    tab_->FormCommand(QStringLiteral("tabdeactive"), 0, 0);
    for (int s = 0; s < 6; ++s)
        tab_->Timer2Timer();
    EXPECT_EQ(tab_->nrsv, 33) << "no stepping while the tab is hidden";
}

TEST_F(Board, TheListSwitchesBetweenShortAndFullNamesAcross1500Pixels) {
    // A row other than the first is chosen, so that a list rebuilt on resize without keeping its
    // selection would show up below.
    ClickRow(1);
    tab_->resize(1400, 700);
    EXPECT_EQ(tab_->Panel2->width(), 130);
    // The short form is the first six letters in bold markup, so the item texts are markup and not
    // plain text.
    EXPECT_EQ(tab_->HTMListBox1->item(0)->text(), QStringLiteral("<b>Wtrysk</b>"));
    tab_->resize(1600, 700);
    EXPECT_EQ(tab_->Panel2->width(), 250);
    EXPECT_EQ(tab_->HTMListBox1->item(0)->text(), QStringLiteral("Wtryskarka 31 Engel"));
    EXPECT_EQ(tab_->HTMListBox1->currentRow(), 1);
    EXPECT_EQ(tab_->nrsv, 32) << "nothing else reset";
    cfg_sv[34].nazwa = QStringLiteral("Prasa <34> & co");
    // The name was changed in the configuration after the list was built, so the list has to be
    // filled again. Its special characters must come out escaped, or "<34>" would be taken for a
    // tag.
    tab_->FillList();
    EXPECT_EQ(tab_->HTMListBox1->item(3)->text(), QStringLiteral("Prasa &lt;34&gt; &amp; co"));
}

// With slot 2 opened, member 32 moves behind the others, so row 1 is now 33 and row 3 is 32. A
// fill that stops at the slot equal to the member count would lose the last one.
TEST_F(Board, AGapInTheMemberSlotsDropsNoMember) {
    OpenGap(2);
    tab_->FillList();
    ASSERT_EQ(tab_->HTMListBox1->count(), 4);
    // Machines 31 and 32 share the short name "Wtrysk", so the text cannot tell which one is here.
    // The click on row 3 below does.
    EXPECT_EQ(tab_->HTMListBox1->item(3)->text(), QStringLiteral("<b>Wtrysk</b>"));
    ClickRow(1);
    EXPECT_EQ(tab_->nrsv, 33) << "the row after the gap";
    ClickRow(3);
    EXPECT_EQ(tab_->nrsv, 32) << "the moved member, past the count";
}

TEST_F(Board, TheBoardOfEachKind) {
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    const struct {
        int row;
        bool button;
        bool orderBox;
    } cases[] = {{0, true, true}, {2, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ClickRow(c.row);
        // The drawing tick is called directly, so the board picture is up to date when its pixels
        // are read and no real time has to pass.
        tab_->Timer1Timer();
        EXPECT_EQ(tab_->XiButton1->isVisible(), c.button);
        // The point lies on the left frame of the order box, so its grey tells whether the box was
        // drawn.
        EXPECT_EQ(QColor(tab_->board.pixel(1, 300)) == QColor(0x80, 0x80, 0x80), c.orderBox);
    }
    ClickRow(0);
    tab_->Timer1Timer();
    QApplication::processEvents();
    EXPECT_TRUE(
        shots::SaveFile(*tab_, OperatorScreensDir() + QStringLiteral("/TMES_MS_D_Board.png")));
}

// An operator the station has no change time for: the board shows no elapsed time beside him.
TEST_F(Board, AnOperatorWithoutAChangeTimeShowsNoElapsedTime) {
    // The operator's name is set in the live data of machine 31, and the model has to use
    // operators for this test.
    cfg_model[size_t(kModel)].uoperator_use = true;
    TSVDataCrrUR& op = SVDataCrr[31].UUser[0];
    op.asStr = QStringLiteral("Kowalski Jan");
    op.change = 0;
    // The elapsed time stands in square brackets, so a text without "[" has none. This checks the
    // text itself, while the board is saved as a picture for a person to look at.
    EXPECT_FALSE(MesToolRef().AnyTool.DT(true, op.change).contains(u'['));
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    ClickRow(0);
    tab_->Timer1Timer();
    QApplication::processEvents();
    EXPECT_TRUE(shots::SaveFile(*tab_, OperatorScreensDir() +
                                           QStringLiteral("/TMES_MS_D_Board_no_change.png")));
    // The model table is shared with other tests, so the switch is put back.
    cfg_model[size_t(kModel)].uoperator_use = false;
}

TEST_F(Board, TheStandardMachinePanelByModelModeAndOrder) {
    // A second board in the standard layout is brought to the same state as the fixture's full-HD
    // one, so that differences between their pictures come from the layout.
    TMES_MS_D_Board std(nullptr, TMesLayout::Standard);
    std.resize(1300, 750);
    std.FormBuild();
    std.FormCommand(QStringLiteral("start"), 0, 0);
    std.FormCommand(QStringLiteral("grupa"), kGroup, 0);
    std.FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    // The picture is returned by value, so a later drawing of the same board does not change one
    // already taken.
    auto board = [](TMES_MS_D_Board& b, int row) {
        ClickListRow(b, row);
        b.Timer1Timer();
        return b.board;
    };
    // QRect's right() and bottom() are the last pixels inside, hence the inclusive loops: a
    // rectangle at x 700 with width 400 covers 700 to 1099.
    auto blank = [](const QImage& img, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (QColor(img.pixel(x, y)) != QColor(Qt::white))
                    return false;
        return true;
    };
    const QColor frame(0x80, 0x80, 0x80);
    const QRect andon(1110, 40, 150, 100);
    const struct {
        const char* name;
        int row;        // 31 with an order, 32 without
        // With an order the standard board's single chart at y 40 equals the second full-HD chart
        // at y 190; without one it equals the first, at y 40.
        QRect fhdChart; // where the full-HD board draws the chart the standard one shows
    } cases[] = {{"with an order: the order's chart", 0, QRect(700, 190, 400, 140)},
                 {"without: the first chart", 1, QRect(700, 40, 400, 140)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage s = board(std, c.row);
        const QImage f = board(*tab_, c.row);
        // On the line y 280 the frame reaches x 650 but not 690 in the standard layout, while the
        // full-HD box still covers 690. Both rows are checked, so the box is there without an
        // order too.
        EXPECT_EQ(QColor(s.pixel(650, 280)), frame) << "the order box is 650 wide";
        EXPECT_NE(QColor(s.pixel(690, 280)), frame);
        EXPECT_EQ(QColor(f.pixel(690, 280)), frame);
        EXPECT_TRUE(blank(s, andon)) << "no andon panel";
        EXPECT_EQ(s.copy(QRect(700, 40, 400, 140)), f.copy(c.fhdChart));
        EXPECT_TRUE(blank(s, QRect(700, 190, 400, 40))) << "one chart";
    }
    // The same rectangle does have content on the full-HD board, which gives the blank result
    // above its meaning.
    EXPECT_FALSE(blank(board(*tab_, 0), andon));
    // An aggregate: the picture alone, no order box.
    EXPECT_NE(QColor(board(std, 2).pixel(1, 300)), frame);
    board(std, 0);
    QApplication::processEvents();
    EXPECT_TRUE(shots::SaveFile(std, OperatorScreensDir() +
                                         QStringLiteral("/TMES_MS_D_Board_Standard.png")));
}

TEST_F(Board, PollsItsMachineAloneWhileActiveAlsoAfterAPanelClosed) {
    FakeStation& station = TabsStation();
    // The row is chosen before the tab is active, so the choice must be remembered without
    // touching the link yet.
    ClickRow(1);
    EXPECT_EQ(MESTCP_klient.get_one_sv, 0) << "not active: the group is polled";
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    // Polling of the group moves from machine to machine, so three equal answers in a row show
    // that 32 is asked for alone.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PollOnce(station), 32);

    auto panels = std::make_shared<TRecordingPanels>();
    std::vector<int> during;
    panels->onOpen = [&](int) { during.push_back(PollOnce(station)); };
    MPI_Factory.InstallPanels(panels);
    tab_->show();
    // The double click opens the recording panel, whose onOpen polls at once. The answer is
    // therefore taken while the panel is open, and the poll below is taken after it has closed.
    userinput::DoubleClick(tab_->Image_1, tab_->Image_1->rect().center());
    EXPECT_EQ(during, std::vector<int>{32});
    EXPECT_EQ(PollOnce(station), 32) << "after the information panel";

    OnModal([&](QWidget*) { during.push_back(PollOnce(station)); });
    userinput::ClickButton(tab_->XiButton1);
    EXPECT_EQ(modals_, 1);
    EXPECT_EQ(during.back(), 32);
    EXPECT_EQ(PollOnce(station), 32) << "after the operator panel";
    EXPECT_TRUE(tab_->Timer1->isActive()) << "the board runs again";

    tab_->FormCommand(QStringLiteral("tabdeactive"), 0, 0);
    EXPECT_EQ(MESTCP_klient.get_one_sv, 0);
    std::set<int> polled;
    // Six polls over four machines are enough to meet more than one number once the group is
    // polled again.
    for (int i = 0; i < 6; ++i)
        polled.insert(PollOnce(station));
    EXPECT_GT(polled.size(), 1u) << "the group again";
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    EXPECT_EQ(MESTCP_klient.get_one_sv, 32) << "coming back restores it";
}

// A window that fails to open leaves the board running, as its closing does.
TEST_F(Board, AWindowThatFailsLeavesTheBoardRunning) {
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->show();
    // These panels throw on opening, so the double click leaves by an exception. Both timers must
    // still be running afterwards, or the board would stand still until the tab was activated
    // again.
    MPI_Factory.InstallPanels(std::make_shared<TFailingPanels>());
    EXPECT_THROW(userinput::DoubleClick(tab_->Image_1, tab_->Image_1->rect().center()),
                 std::runtime_error);
    EXPECT_TRUE(tab_->Timer1->isActive());
    EXPECT_TRUE(tab_->Timer2->isActive());
    MPO_Factory.beforeModal = [](QWidget*) { throw std::runtime_error("panel refused"); };
    // The hook belongs to the global factory and would reach the modal windows of later tests, so
    // it is cleared however this scope ends.
    const auto back = qScopeGuard([] { MPO_Factory.beforeModal = nullptr; });
    EXPECT_THROW(userinput::ClickButton(tab_->XiButton1), std::runtime_error);
    EXPECT_TRUE(tab_->Timer1->isActive());
    EXPECT_TRUE(tab_->Timer2->isActive());
}

} // namespace
