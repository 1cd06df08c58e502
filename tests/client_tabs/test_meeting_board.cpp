// The meeting board against a scripted week-board engine offscreen: the week choices (a
// cancelled one, the same date, "<" across a year), the whole-group and one-machine views with
// their report buttons, the filters, the day grid and its buttons, and the stop of a load by the
// progress panel or by closing the window. Pictures of both pages go into screens/.

#include "combo_input.h"
#include "screenshot.h"
#include "tabs_test_app.h"
#include "user_input.h"

#include "platform/clock.h"
#include "tmescelldelegate.h"
#include "uHBXL_FIB.h"
#include "uHBXL_Vgrid.h"
#include "uMES_ClientHD_MW.h"
#include "uMES_FacadeLog.h"
#include "uMRP_HD.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// Drives a real board window with simulated clicks while a scripted engine and a scripted week
// dialog answer it. The fixture installs the dialog, the clock and the engine factory before it
// builds the board, and every engine writes what it was asked into one shared log that the tests
// compare. A load runs inside the click that starts it, so a test acts in the middle of one
// through the static afterStep hook. Hook, factory and clock outlive a board, so the teardown
// destroys the board first and puts them back afterwards.
TDateTime Day(int y, int m, int d) {
    return plat::EncodeDate(y, m, d);
}

// What the scripted engine was asked.
struct TEngineLog {
    // Dates passed to SetWeekByDate in call order: the size tells how many week loads were
    // started, and back() is the latest one.
    std::vector<TDateTime> weeks;
    int gathers = 0;
    int operators = 0;
    int tasks = 0;
    QStringList ev; // "gmode reload all"
    std::vector<int> charts;
    QStringList segments; // "row:segment"
    QStringList popups;   // "m row col"
    QStringList reads;    // each load's call and whether a report's reading was alive
};

// The engine of the tests: a week from the pure week functions, a gathering of a few steps with
// a hook after each step (where the user acts), small lists.
class TScriptEngine : public IMRP_Board_HD {
public:
    // The engine shares ownership of the log, so the log stays readable after a board is replaced,
    // and a second board's engine goes on writing into the same one.
    explicit TScriptEngine(std::shared_ptr<TEngineLog> l) : log(std::move(l)) {}
    std::shared_ptr<TEngineLog> log;
    // These switches are static so that a test can set them without holding an engine. They keep
    // their values from one test to the next: SetUp resets steps and afterStep, but ordersRefused
    // has to be put back by the test that sets it.
    static inline int steps = 3;
    static inline std::function<void(int step)> afterStep;
    static inline bool ordersRefused = false;

    // Counts the filled slots from 1 to 100, which is not the number of the last filled slot: with
    // slots 2 and 3 filled the count is 2, and a loop that stops at the count would miss slot 3.
    void set_group(int nr) override {
        grupa_nr = nr;
        maszyn_w_grupie = 0;
        for (int i = 1; i <= 100; ++i)
            maszyn_w_grupie += cfg_grupa[size_t(nr)].lsv[size_t(i)].id != 0 ? 1 : 0;
    }
    QString SetWeekByDate(TDateTime dt) override {
        log->weeks.push_back(dt);
        const TMRP_Week w = MRP_WeekOf(dt);
        // Times are in days, so 6.0 / 24 is 06:00 and 2.0 / 1440 is two minutes: the week runs
        // from Monday 05:58 to 06:00 on the next Monday.
        week_first_time = w.monday + 6.0 / 24 - 2.0 / 1440;
        week_last_time = w.monday + 7 + 6.0 / 24;
        week_range_html = QStringLiteral("Start: %1").arg(w.iso_week);
        // Day p is Monday plus p - 1, so xia[1] is Monday and xia[7] Sunday; for the week of 14
        // December 2026 xia[1] reads "14-12". The xia entries must point at widgets before this
        // call.
        for (int p = 1; p <= 7; ++p) {
            const QDate d = plat::ToQDate(w.monday + p - 1);
            xia[size_t(p)]->setText(d.toString(QStringLiteral("dd-MM")));
        }
        return {};
    }
    void SetDayGrid(QTableWidget* g) override {
        g->setColumnCount(8);
        g->setRowCount(6);
        // Column 0 holds 0 in rows 0 and 2 and 10 + r elsewhere, so row 1 has 11 and row 4 has 14.
        // The day grid test expects the zero rows to draw no segment and open no popup, and finds
        // the other values again as the popup's first argument.
        for (int r = 0; r < 6; ++r)
            g->setItem(r, 0, new QTableWidgetItem(QString::number(r == 0 || r == 2 ? 0 : 10 + r)));
    }
    // Notes at the moment of the call whether a report's reading is active, which could not be
    // told any more once the click has returned.
    void Read(const char* call) const {
        log->reads << QLatin1String(call) + (TFIBReportRead::Active() ? " read" : " alone");
    }
    // Returns true after the last step and false after a break. An exception thrown by the hook
    // leaves through here, so neither DatReady nor the return value reaches the caller then.
    bool GetData() override {
        Read("week");
        ++log->gathers;
        data_progress = true;
        for (int i = 1; i <= steps; ++i) {
            // The break flag is looked at only at the head of a step: one set in the hook after
            // step 2 ends the gathering before step 3. It is cleared here, and the text "C" is the
            // trace by which a test recognises this way out.
            if (data_break) {
                data_break = false;
                step_text = QStringLiteral("C");
                DatStep();
                return false;
            }
            step_text = QStringLiteral("SV:%1 / %2 D: 1").arg(i).arg(steps);
            DatStep();
            // The hook runs after DatStep, so the board has already been told of this step and a
            // test can check the text it shows.
            if (afterStep)
                afterStep(i);
        }
        data_progress = false;
        DatReady();
        return true;
    }
    void GetData_operators(QTableWidget* g) override {
        Read("operators");
        ++log->operators;
        g->setColumnCount(2);
        g->setRowCount(1);
        g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Kowalski J.")));
    }
    void GetDataEV(TMES_EV&, int gmode, TMRP_BHD_EVFlags f) override {
        Read("events");
        log->ev << QStringLiteral("%1 %2 %3").arg(gmode).arg(f.reload ? 1 : 0).arg(f.all ? 1 : 0);
    }
    void GetTask(QTableWidget* g) override {
        Read("orders");
        // Thrown after the call is noted but before the task count and the rows, so a refused list
        // leaves both untouched. The angle brackets in the text let a test see how the message box
        // escapes them.
        if (ordersRefused)
            throw EMRP_DBError("Dynamic SQL Error <table SV_BDATA>");
        ++log->tasks;
        g->setColumnCount(18);
        g->setRowCount(2);
        QImage glyph(28, 33, QImage::Format_RGB32);
        glyph.fill(QColor(0, 120, 215));
        // Row 0 gets no button and row 1 gets one in column 17. The number in column 1 is 500 + r,
        // so a report opened from row 1 must name order 501.
        for (int r = 0; r < 2; ++r) {
            g->setItem(r, 1, new QTableWidgetItem(QString::number(500 + r)));
            g->setItem(r, 16, new QTableWidgetItem(QStringLiteral("karta")));
            if (r > 0) {
                sg_tools.AddButtonBMP(g, 17, r, QPixmap::fromImage(glyph));
                g->setRowHeight(r, 41);
            }
        }
    }
    void DrawWeekChart(QImage& canvas, int index) override {
        // The bar is 60 pixels wide for index 0 and 40 more for each further index, so the charts
        // can be told apart in the pictures.
        log->charts.push_back(index);
        QPainter p(&canvas);
        p.fillRect(20, 20, 60 + 40 * index, 100, QColor(0, 150, 80));
    }
    void DrawDayListSEGMENT(QPainter& c, const QRect& rect, int row, int segment) override {
        log->segments << QStringLiteral("%1:%2").arg(row).arg(segment);
        c.fillRect(rect.adjusted(2, 2, -2, -2), QColor(0, 200, 0));
    }
    void DrawDayListPopUp(int m, int row, int col) override {
        log->popups << QStringLiteral("%1 %2 %3").arg(m).arg(row).arg(col);
    }
};

// The tabs' test dialog that also answers week choices from a script; as the week dialog does,
// a cancel (nothing left, or 0) answers the start date and sets DT_Return.abort.
class TWeekDialog : public TMenuDialog {
public:
    // Answers are taken from the front, one for each question. A 0 placed between two dates
    // scripts a cancel at that point.
    std::deque<TDateTime> weeks;
    std::vector<TDateTime> asked;
    double GetWeek(double dt) override {
        // Keeps the start date the board offered, whether or not the choice is then cancelled.
        asked.push_back(dt);
        const TDateTime d = weeks.empty() ? 0 : weeks.front();
        if (!weeks.empty())
            weeks.pop_front();
        DT_Return.abort = d == 0;
        return d == 0 ? dt : d;
    }
};

// Gives each test a shown board for a group of two machines, with the clock standing at a known
// Wednesday and no answer queued in the week dialog.
class MeetingBoard : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        auto d = std::make_unique<TWeekDialog>();
        // Ownership moves to HBX on the next line; the raw pointer is kept so that the tests can
        // queue answers and read the questions, and it is valid as long as that dialog stays
        // installed.
        week_ = d.get();
        HBX.InstallDialog(std::move(d));
        SetGroup({{4, "Prasa 4", 6, 71, 60, 5, 40}, {6, "Wtryskarka 6", 5, 40, 600, 50, 0}});
        cfg_model[size_t(kModel)].Time_mp.ic_use = true;
        cfg_grupa[size_t(kGroup)].lsv[1].nazwa = QStringLiteral("Prasa 4");
        cfg_grupa[size_t(kGroup)].lsv[2].nazwa = QStringLiteral("Wtryskarka 6");
        // Wednesday 6 January 2027 at 10:00, in week 1. The time of day lets the tests show that
        // the board asks and loads with the bare date.
        clock_.Set(Day(2027, 1, 6) + 10.0 / 24);
        plat::SetClock(&clock_);
        log_ = std::make_shared<TEngineLog>();
        // The factory holds its own copy of the log pointer and makes a new engine on each call.
        // It has to be in place before the board is built.
        MRP_SetBoardEngine([log = log_] { return std::make_unique<TScriptEngine>(log); });
        TScriptEngine::steps = 3;
        TScriptEngine::afterStep = nullptr;
        board_ = std::make_unique<TMES_ClientHD_MW>();
        // The group is set before BuildForm, which fills the machine list from that group's slots.
        board_->grupa_nr = kGroup;
        board_->BuildForm();
        board_->show();
    }
    void TearDown() override {
        // The board goes while its clock, its engine factory and the hook's targets still exist.
        board_.reset();
        TScriptEngine::afterStep = nullptr;
        MRP_SetBoardEngine(nullptr);
        // The clock is a member of this fixture and was installed by address, so it must be taken
        // out before the fixture is destroyed.
        plat::SetClock(nullptr);
        // The model table is global; without this the cycle recording switched on in SetUp would
        // carry over into later tests.
        cfg_model[size_t(kModel)] = TCFGModel{};
        TabsTest::TearDown();
    }

    TWeekDialog* week_ = nullptr;
    plat::TSimClock clock_;
    std::shared_ptr<TEngineLog> log_;
    std::unique_ptr<TMES_ClientHD_MW> board_;
};

TEST(MeetingBoardWeeks, TheWeekOfADay) {
    // An ISO week belongs to the year of its Thursday. The week of 28 December 2026 has its
    // Thursday on the 31st and is week 53; the week of 30 December 2024 has it on 2 January and is
    // week 1 of 2025. The last case is 23:45 on a Sunday, which must not slip into the next week.
    struct Case {
        const char* name;
        TDateTime day;
        TDateTime monday;
        int week;
    } const cases[] = {
        {"wednesday", Day(2026, 12, 16), Day(2026, 12, 14), 51},
        {"sunday of week 53", Day(2027, 1, 3), Day(2026, 12, 28), 53},
        {"monday of week 1", Day(2027, 1, 4), Day(2027, 1, 4), 1},
        {"week 1 starting in december", Day(2025, 1, 1), Day(2024, 12, 30), 1},
        {"a time of day", Day(2026, 12, 20) + 0.99, Day(2026, 12, 14), 51},
    };
    for (const Case& c : cases) {
        const TMRP_Week w = MRP_WeekOf(c.day);
        // The comparison is exact, so the monday must be a whole day without a remainder of the
        // time passed in.
        EXPECT_EQ(w.monday, c.monday) << c.name;
        EXPECT_EQ(w.iso_week, c.week) << c.name;
        EXPECT_EQ(MRP_IsoWeek(c.day), c.week) << c.name;
    }
}

TEST_F(MeetingBoard, ACancelledWeekChoiceLoadsNothing) {
    // One entry for the whole group and one for each machine, so index 1 is the first machine.
    EXPECT_EQ(board_->gCombobox->count(), 3);
    EXPECT_EQ(board_->gCombobox->itemText(0), QStringLiteral("Wszytskie maszyny"));
    EXPECT_EQ(board_->gCombobox->itemText(2), QStringLiteral("Wtryskarka 6"));
    userinput::ClickButton(board_->XiButton7);
    // No answer was queued, so the dialog cancels. It was asked once, with today's date and
    // without the 10:00 of the clock.
    EXPECT_EQ(week_->asked, std::vector<TDateTime>{Day(2027, 1, 6)});
    EXPECT_TRUE(log_->weeks.empty());
    EXPECT_FALSE(board_->Panel_start->isHidden());
    EXPECT_TRUE(board_->AdvPageControl1->isHidden());
}

TEST_F(MeetingBoard, TheStartButtonsLoadThisOrThePreviousWeek) {
    userinput::ClickButton(board_->XiButton8); // the previous week
    ASSERT_EQ(log_->weeks.size(), 1u);
    // 29 December lies in the week that starts on 28 December, the one before the week of 4
    // January.
    EXPECT_EQ(log_->weeks[0], Day(2026, 12, 29));
    EXPECT_TRUE(board_->Panel_start->isHidden());
    EXPECT_FALSE(board_->AdvPageControl1->isHidden());
    EXPECT_EQ(log_->operators, 1);
    EXPECT_EQ(log_->tasks, 1);
    // Filter mode 0, reload on, "all" off: a load reads the events afresh.
    EXPECT_EQ(log_->ev, QStringList{QStringLiteral("0 1 0")});
    EXPECT_TRUE(board_->Panel_getdata->isHidden());
    EXPECT_TRUE(board_->XiButton_cw->isEnabled());
    // A board opened again starts on the same buttons; "this week" loads this week.
    board_ = std::make_unique<TMES_ClientHD_MW>();
    board_->grupa_nr = kGroup;
    board_->BuildForm();
    board_->show();
    userinput::ClickButton(board_->XiButton6);
    // The log carries on from the first board, so the new board's request is the last entry, not
    // the first.
    EXPECT_EQ(log_->weeks.back(), Day(2027, 1, 6));
}

TEST_F(MeetingBoard, ALoadReadsTheWeekItsOperatorsEventsAndOrdersInOneReading) {
    userinput::ClickButton(board_->XiButton6); // this week
    // Checks the order as well as the reading: each of the four calls has to fall while it is
    // active.
    EXPECT_EQ(log_->reads,
              (QStringList{"week read", "operators read", "events read", "orders read"}));
    EXPECT_FALSE(TFIBReportRead::Active());
    // A filter of the events reads them alone, outside the load.
    log_->reads.clear();
    userinput::ClickButton(board_->CheckBox_ev_all);
    EXPECT_EQ(log_->reads, QStringList{"events alone"});
}

TEST_F(MeetingBoard, TheSameDateDoesNotReloadAndAnotherDoes) {
    // One answer for each click below: the first loads week 47, the second repeats its date, the 0
    // cancels, and the last moves on to week 48.
    week_->weeks = {Day(2026, 11, 18), Day(2026, 11, 18), 0, Day(2026, 11, 25)};
    userinput::ClickButton(board_->XiButton7);
    ASSERT_EQ(log_->weeks.size(), 1u);
    EXPECT_EQ(board_->AdvPageControl1->tabText(0), QStringLiteral("Tydzień nr 47"));
    userinput::ClickButton(board_->XiButton_cw); // the same date
    userinput::ClickButton(board_->XiButton_cw); // cancelled
    EXPECT_EQ(log_->weeks.size(), 1u);
    EXPECT_EQ(week_->asked.back(), Day(2026, 11, 18)); // asked from the date shown
    userinput::ClickButton(board_->XiButton_cw);
    ASSERT_EQ(log_->weeks.size(), 2u);
    EXPECT_EQ(board_->AdvPageControl1->tabText(0), QStringLiteral("Tydzień nr 48"));
}

TEST_F(MeetingBoard, TheBackButtonMovesOneWeekAcrossTheYear) {
    userinput::ClickButton(board_->XiButton6); // week 1 of 2027
    EXPECT_EQ(board_->AdvPageControl1->tabText(0), QStringLiteral("Tydzień nr 1"));
    // Counting the number down would give 0 after week 1. Going by date, the Mondays are 28, 21
    // and 14 December 2026, which are weeks 53, 52 and 51.
    const int expected[] = {53, 52, 51};
    for (int w : expected) {
        userinput::ClickButton(board_->XiButton_cwm);
        EXPECT_EQ(board_->AdvPageControl1->tabText(0), QStringLiteral("Tydzień nr %1").arg(w));
    }
    EXPECT_EQ(MRP_WeekOf(log_->weeks.back()).monday, Day(2026, 12, 14));
    // After a load the day page takes its title from the first day button, the Monday.
    EXPECT_EQ(board_->AdvPageControl1->tabText(1), board_->XiButton_ds[1]->text());
    EXPECT_EQ(board_->XiButton_ds[1]->text(), QStringLiteral("14-12"));
}

TEST_F(MeetingBoard, TheWholeGroupAndOneMachineWithItsReports) {
    userinput::ClickButton(board_->XiButton6);
    EXPECT_EQ(log_->charts, std::vector<int>{0});
    EXPECT_TRUE(board_->Panel_repo->isHidden());
    // The entry's index is also the chart's index: 0 draws the whole group and 1 the first
    // machine.
    ChooseComboItem(board_->gCombobox, 1);
    EXPECT_EQ(log_->charts.back(), 1);
    EXPECT_FALSE(board_->Panel_repo->isHidden());
    EXPECT_FALSE(board_->RepoButtons[3]->isEnabled()); // no maintenance link
    EXPECT_TRUE(board_->RepoButtons[4]->isEnabled());  // the model records cycles
    shots::Save(*board_, OperatorScreensDir(), QStringLiteral("TMES_ClientHD_MW_week"));
    // The entry for index 3 is not compared, as that button is disabled; it keeps the other texts
    // at their button's index.
    const char* const want[] = {
        "TMPI_Factory.Trend_MC(4)", "TMRP_Factory.Board_Raport_RZ_Task(0, 0, 4)",
        "TMPI_Factory.karta_svinfo(4)", "TMCMMS_Factory.view(4)", "TMPI_Factory.InspektorCykli(4)"};
    for (int t = 0; t < 5; ++t) {
        // Emptied before each click, so a button that opens nothing leaves Last() empty instead of
        // showing the previous button's call.
        TMesFacadeLog::Instance().Clear();
        // The maintenance button is off without a maintenance link: a click on it opens
        // nothing.
        ASSERT_EQ(board_->RepoButtons[size_t(t)]->isEnabled(), t != 3) << t;
        userinput::ClickButton(board_->RepoButtons[size_t(t)]);
        EXPECT_EQ(TMesFacadeLog::Instance().Last(),
                  t == 3 ? QString() : QString::fromLatin1(want[t]))
            << t;
    }
    // The order row's report button opens the order's report; a click beside it in its cell
    // or in another cell opens nothing.
    QWidget* cell = board_->sg_task->cellWidget(1, 17);
    ASSERT_TRUE(cell);
    auto* button = cell->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    // Counted after the loop, so the clicks below are measured by their difference.
    const size_t calls = TMesFacadeLog::Instance().Calls().size();
    const QRect rect = board_->sg_task->visualRect(board_->sg_task->model()->index(1, 17));
    // One pixel inside the cell's corner lies beside the button, and the click goes to the table's
    // viewport, not to the button.
    QTest::mouseClick(board_->sg_task->viewport(), Qt::LeftButton, {},
                      rect.topLeft() + QPoint(1, 1));
    userinput::ClickCell(board_->sg_task, 1, 16);
    EXPECT_EQ(TMesFacadeLog::Instance().Calls().size(), calls);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TMRP_Factory.Board_Raport_RZ_Task(1, 501, 0)"));
    EXPECT_EQ(TMesFacadeLog::Instance().Calls().size(), calls + 1);

    ChooseComboItem(board_->gCombobox, 0);
    EXPECT_EQ(log_->charts.back(), 0);
    EXPECT_TRUE(board_->Panel_repo->isHidden());
}

TEST_F(MeetingBoard, AGapInTheMemberSlotsLeavesNoMachineOutOfTheChoice) {
    OpenGap(1); // machine 4 now past the last slot counted
    // Built a second time because the list was filled before the gap was made. The count of 3 also
    // shows that the old entries are replaced, not added to.
    board_->BuildForm();
    ASSERT_EQ(board_->gCombobox->count(), 3);
    EXPECT_EQ(board_->gCombobox->itemText(2), QStringLiteral("Prasa 4"));
    userinput::ClickButton(board_->XiButton6);
    ChooseComboItem(board_->gCombobox, 2);
    // Entry 2 must lead to machine 4 although that machine no longer sits in slot 2, so the choice
    // has to be translated to a machine and not used as a slot number.
    userinput::ClickButton(board_->RepoButtons[0]);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMPI_Factory.Trend_MC(4)"));
}

TEST_F(MeetingBoard, FiltersDayButtonsAndTheDayGrid) {
    userinput::ClickButton(board_->XiButton6);
    userinput::ClickButton(board_->XiButton_ev[3]);
    userinput::ClickButton(board_->CheckBox_ev_all);
    // The load gives "0 1 0", the filter button changes only the mode, and the check box keeps
    // mode 3 and adds "all". Neither filter asks for a reload.
    EXPECT_EQ(log_->ev, (QStringList{"0 1 0", "3 0 0", "3 0 1"}));

    userinput::ClickButton(board_->XiButton_ds[3]);
    EXPECT_EQ(board_->AdvPageControl1->currentIndex(), 1);
    EXPECT_EQ(board_->AdvPageControl1->tabText(1), board_->XiButton_ds[3]->text());
    shots::Save(*board_, OperatorScreensDir(), QStringLiteral("TMES_ClientHD_MW_day"));
    userinput::ClickButton(board_->XiButton_ds[0]);
    EXPECT_EQ(board_->AdvPageControl1->currentIndex(), 0);

    auto* delegate = dynamic_cast<TMesCellDelegate*>(board_->sg_day->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Columns 3, 4, 5 and 7 map to segments 1, 2, 3 and 0. Rows 0 and 2 have 0 in their first
    // column and columns 2 and 6 carry no segment, so those cells keep the standard drawing.
    struct Cell {
        int row, col;
        const char* drawn; // the segment asked, empty: the standard drawing
    } const cells[] = {{1, 3, "1:1"}, {1, 4, "1:2"}, {3, 5, "3:3"}, {4, 7, "4:0"},
                       {0, 3, ""},    {2, 4, ""},    {1, 2, ""},    {1, 6, ""}};
    for (const Cell& c : cells) {
        log_->segments.clear();
        bool drawn = false;
        delegate->CellImage(c.row, c.col, QSize(60, 20), &drawn);
        EXPECT_EQ(drawn, *c.drawn != 0) << c.row << "," << c.col;
        EXPECT_EQ(log_->segments.join(u' '), QString::fromLatin1(c.drawn)) << c.row << "," << c.col;
    }
    // A popup needs a row whose first column is not 0 and a segment column. Row 1 holds 11, so a
    // double click in column 3 gives "11 1 3".
    struct Click {
        int row, col;
        const char* popup;
    } const clicks[] = {{0, 3, ""}, {2, 3, ""},       {1, 0, ""},      {1, 1, ""},
                        {1, 6, ""}, {1, 3, "11 1 3"}, {4, 7, "14 4 7"}};
    for (const Click& c : clicks) {
        log_->popups.clear();
        userinput::DoubleClickCell(board_->sg_day, c.row, c.col);
        EXPECT_EQ(log_->popups.join(u' '), QString::fromLatin1(c.popup)) << c.row << "," << c.col;
    }
}

TEST_F(MeetingBoard, WeekButtonsAreIgnoredWhileALoadRuns) {
    TScriptEngine::afterStep = [this](int step) {
        if (step != 1)
            return;
        // A date is queued so that a handler that did ask would get an answer and start a load;
        // the empty question list below then proves that none asked.
        week_->weeks = {Day(2026, 10, 7)};
        // The buttons are disabled while a load runs (checked below); their handlers
        // themselves refuse as well.
        board_->XiButton_cwClick();
        board_->XiButton_cwpClick();
        board_->XiButton6Click(0);
        EXPECT_FALSE(board_->Panel_getdata->isHidden());
        EXPECT_FALSE(board_->XiButton_cw->isEnabled());
        EXPECT_EQ(board_->Label5->text(), QStringLiteral("SV:1 / 3 D: 1"));
    };
    userinput::ClickButton(board_->XiButton6);
    EXPECT_EQ(log_->weeks.size(), 1u);
    EXPECT_TRUE(week_->asked.empty());
    EXPECT_EQ(log_->gathers, 1);
}

// A statement the database refuses during a load ends that load: the person is told why in a
// stop box once the reading is over, the board stays usable (its week buttons, the next load,
// its close), and what was read before the refusal stays shown.
TEST_F(MeetingBoard, ARefusedStatementEndsTheLoadWithAMessageAndTheBoardStaysUsable) {
    struct Case {
        const char* name;
        int step; // the step of the gathering the refusal comes at; 0 the orders' list
    } const cases[] = {{"the week", 2}, {"the orders", 0}};
    // Each case gets a new board, while the dialog, the log and the static switches are shared and
    // have to be reset by hand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board_ = std::make_unique<TMES_ClientHD_MW>();
        board_->grupa_nr = kGroup;
        board_->BuildForm();
        board_->show();
        week_->stops.clear();
        week_->inReading.clear();
        log_->operators = 0;
        // Steps count from 1, so with step 0 the hook throws nothing and the refusal comes from
        // the orders' list instead.
        TScriptEngine::afterStep = [step = c.step](int i) {
            if (i == step)
                throw EMRP_DBError("Dynamic SQL Error <table SV_BDATA>");
        };
        if (c.step == 0)
            TScriptEngine::ordersRefused = true;
        userinput::ClickButton(board_->XiButton6);
        // Switched off before the checks, because the second load further down has to succeed.
        TScriptEngine::ordersRefused = false;
        TScriptEngine::afterStep = nullptr;
        EXPECT_EQ(week_->stops,
                  QStringList{QStringLiteral("Dynamic SQL Error &lt;table SV_BDATA&gt;")});
        EXPECT_TRUE(week_->inReading.isEmpty());
        EXPECT_FALSE(TFIBReportRead::Active());
        // The operators are read between the week and the orders: a refusal in the week's
        // gathering prevents that read, one at the orders comes after it.
        EXPECT_EQ(log_->operators, c.step == 0 ? 1 : 0);
        EXPECT_FALSE(board_->Loading());
        EXPECT_TRUE(board_->Panel_getdata->isHidden());
        EXPECT_TRUE(board_->XiButton_cw->isEnabled());
        EXPECT_TRUE(board_->XiButton_cwm->isEnabled());
        EXPECT_TRUE(board_->isVisible());
        const int gathers = log_->gathers;
        userinput::ClickButton(board_->XiButton_cwm); // the next load runs whole
        EXPECT_EQ(log_->gathers, gathers + 1);
        EXPECT_EQ(week_->stops.size(), 1);
        board_->close();
        EXPECT_FALSE(board_->isVisible());
    }
}

TEST_F(MeetingBoard, AStopOrACloseDuringALoadEndsTheBoardOnTheEnginesStep) {
    struct Case {
        const char* name;
        int how; // 0 the progress panel, 1 the window's close, 2 escape
    } const cases[] = {{"progress panel", 0}, {"close", 1}, {"escape", 2}};
    for (const Case& c : cases) {
        board_ = std::make_unique<TMES_ClientHD_MW>();
        board_->grupa_nr = kGroup;
        board_->BuildForm();
        board_->show();
        log_->operators = 0;
        // Five steps with the stop at step 2 leave steps to run, so the engine meets the break
        // flag at the head of step 3.
        TScriptEngine::steps = 5;
        TScriptEngine::afterStep = [this, how = c.how](int step) {
            if (step != 2)
                return;
            if (how == 0)
                QTest::mouseClick(board_->Panel_getdata, Qt::LeftButton);
            else if (how == 1)
                board_->close();
            else
                QTest::keyClick(board_.get(), Qt::Key_Escape);
            // The window stays while the engine still runs.
            EXPECT_TRUE(board_->isVisible());
            // The stop merely raises the engine's flag; the board closes later, when the engine
            // has returned.
            EXPECT_TRUE(board_->mrpbhd->data_break);
        };
        userinput::ClickButton(board_->XiButton6);
        EXPECT_FALSE(board_->isVisible()) << c.name;
        // Only the engine's break path sets this text, so the load ended there and did not run to
        // its end. The hidden board still exists and can be asked.
        EXPECT_EQ(board_->mrpbhd->step_text, QStringLiteral("C")) << c.name;
        // A load that was broken off must not go on to the operators.
        EXPECT_EQ(log_->operators, 0) << c.name;
        EXPECT_FALSE(board_->Loading()) << c.name;
    }
}

} // namespace
