// The date, range, duration, year and week pickers driven through their windows, and the
// captions of the range selector.

#include "tdtselectortools.h"
#include "thbx_dialog_window.h"
#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D_DTF1.h"
#include "uHBX_D_DTF2.h"
#include "uHBX_D_TimeSec.h"
#include "uHBX_D_WEEK.h"
#include "uHBX_D_YEAR.h"

#include "platform/clock.h"
#include "ui_driver.h"
#include "user_input.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

// Without a time the result is midnight, so DT(2024, 2, 1) also states that the time part is zero.
TDateTime DT(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return plat::EncodeDateTime(y, mo, d, h, mi, s, 0);
}

// Pickers run against a simulated clock standing at 18 June 2025, 9:30, so results that depend on
// today are fixed. Answers are queued before the call that opens a window, one per window and in
// the order the windows open; TearDown fails the test if one was left unused.
class Pickers : public ::testing::Test {
protected:
    Pickers() : d(Facade()) { plat::SetClock(&clock); }
    // The clock is a member of this fixture, so the global pointer to it must be dropped before
    // the member is destroyed.
    ~Pickers() override { plat::SetClock(nullptr); }
    void TearDown() override { EXPECT_TRUE(AllAnswered()); }
    plat::TSimClock clock{DT(2025, 6, 18, 9, 30, 0)};
    THBX_DialogWindow& d;
};

// Date values count days, so 0.5 / 86400 is half a second: rounding passes, while 23:59:59 and the
// next midnight stay different.
bool Near(TDateTime a, TDateTime b) {
    return std::abs(a - b) < 0.5 / 86400.0;
}

TEST_F(Pickers, MonthListKeepsTheTimeAndClampsTheDay) {
    THBX_D_DTF1 f;
    // The start value is set before Build(), and the child widgets such as Side are used only
    // after it.
    f.start_DateTime = DT(2024, 1, 31, 10, 15, 0);
    f.Build();
    f.show();
    userinput::ClickCell(f.Side->Months, 1, 0); // February
    // 31 January has no counterpart in February, so the day becomes 29, 2024 being a leap year,
    // and 10:15 is kept.
    EXPECT_TRUE(Near(f.Side->Value(false), DT(2024, 2, 29, 10, 15, 0)));
    userinput::DoubleClickCell(f.Side->Months, 1, 0);
    // A double click means the month itself: its first day at midnight, with the earlier day and
    // time dropped.
    EXPECT_TRUE(Near(f.Side->Value(false), DT(2024, 2, 1)));
}

// Every month of the lists is in sight at once, its number and name whole.
TEST_F(Pickers, TheMonthListsShowAllTwelveMonths) {
    THBX_D_DTF1 day;
    day.start_DateTime = DT(2024, 1, 31);
    day.Build();
    THBX_D_DTF2 range;
    range.start_DateTime = DT(2024, 1, 1);
    range.stop_DateTime = DT(2024, 1, 31);
    range.Build();
    const struct {
        const char* list;
        QWidget* window;
        QListWidget* months;
    } lists[] = {{"day", &day, day.Side->Months},
                 {"range start", &range, range.From->Months},
                 {"range end", &range, range.To->Months}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        l.window->show();
        // Row positions and the grabbed picture are only meaningful once the window is on screen
        // with its final layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(l.window));
        ASSERT_EQ(l.months->count(), 12);
        // A selected row has a coloured background, which the lightness check below could take for
        // text at the edge.
        l.months->clearSelection();
        // The viewport's rectangle, the row rectangles and the grabbed image share one coordinate
        // system, so they can be compared directly as long as one image pixel is one widget pixel.
        const QRect seen = l.months->viewport()->rect();
        const QImage img = l.months->viewport()->grab().toImage();
        for (int m = 0; m < 12; ++m) {
            const QRect r = l.months->visualRect(l.months->model()->index(m, 0));
            EXPECT_TRUE(r.top() >= seen.top() && r.bottom() <= seen.bottom()) << "month " << m + 1;
            // A clipped name would run into the list's right edge.
            bool clear = true;
            // The last four pixel columns are read over the full height of the row. A single pixel
            // with a lightness of 200 or less counts as text, so the check relies on a light list
            // background.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = seen.right() - 3; x <= seen.right(); ++x)
                    clear = clear && QColor(img.pixel(x, y)).lightness() > 200;
            EXPECT_TRUE(clear) << "month " << m + 1;
        }
        l.window->hide();
    }
}

TEST_F(Pickers, TodayKeepsTheStartTime) {
    Answer(
        [](QWidget* w) {
            // The cast is unchecked. An answer queued in the wrong order would treat another
            // window as this type, so the order of the answers must follow the order of the
            // windows.
            auto* f = static_cast<THBX_D_DTF1*>(w);
            userinput::ClickButton(f->Side->TodayButton);
            Click("XiButton1")(w);
        },
        QStringLiteral("picker_day"));
    // Today's date comes from the clock, but the time is the 10:15 handed in, not the clock's
    // 9:30.
    EXPECT_TRUE(Near(d.GetDateTime(QStringLiteral("Data zdarzenia"), DT(2024, 1, 31, 10, 15, 0)),
                     DT(2025, 6, 18, 10, 15, 0)));
    EXPECT_TRUE(Near(d.DT_Return.startdt, DT(2025, 6, 18, 10, 15, 0)));
    Answer(Click("XiButton2"));
    // Cancelling gives back the date that was passed in.
    EXPECT_EQ(d.GetDate(QStringLiteral("x"), DT(2020, 5, 5)), DT(2020, 5, 5));
    Answer(Click("XiButton1"));
    // GetDate returns a pure date: 8:00 goes in and midnight comes out, even when nothing was
    // changed in the window.
    EXPECT_EQ(d.GetDate(QStringLiteral("x"), DT(2020, 5, 5, 8, 0, 0)), DT(2020, 5, 5));
}

TEST_F(Pickers, RangeEndOfMonthAndRefusedRange) {
    THBX_D_DTF2 f;
    f.start_DateTime = DT(2023, 1, 10);
    f.stop_DateTime = DT(2023, 1, 20);
    f.Build();
    f.To->Year->setValue(2023);
    f.show();
    // On the end side a double click picks the last second of the month, here 28 February as 2023
    // is no leap year. The day picker gives the first day at midnight instead.
    userinput::DoubleClickCell(f.To->Months, 1, 0); // February
    EXPECT_TRUE(Near(f.To->Value(false), DT(2023, 2, 28, 23, 59, 59)));

    QString warning;
    // Three answers for one call: accept the reversed range, close the warning that appears, then
    // correct the range window, which has stayed open.
    Answer([](QWidget* w) { Click("XiButton1")(w); }, QStringLiteral("picker_range"));
    Answer([&](QWidget* w) {
        // The text is copied out while the warning is open; it can only be compared after the call
        // below has run the answers.
        warning = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"))->HTML();
        Key(Qt::Key_Return)(w);
    });
    Answer([](QWidget* w) { // still open: fix the end and accept
        static_cast<THBX_D_DTF2*>(w)->To->SetDT(DT(2024, 3, 1, 12, 0, 1), DT(2024, 3, 1, 12, 0, 1));
        Click("XiButton1")(w);
    });
    // The range handed in ends one second before it starts and is refused. The corrected end,
    // 12:00:01, is one second after the start and is accepted.
    EXPECT_TRUE(d.GetDateTimeZ(QStringLiteral("Zakres"), DT(2024, 3, 1, 12, 0, 0),
                               DT(2024, 3, 1, 11, 59, 59)));
    EXPECT_EQ(warning, QStringLiteral("Czas końcowy jest <b>mniejszy</b> od czasu początkowego "));
    EXPECT_FALSE(d.DT_Return.abort);
    EXPECT_TRUE(Near(d.DT_Return.stopdt, DT(2024, 3, 1, 12, 0, 1)));

    // The same refusal for dates without a time has its own wording. This time the range window is
    // cancelled after the warning, so the call returns false and sets abort.
    Answer(Click("XiButton1"));
    Answer([&](QWidget* w) {
        warning = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"))->HTML();
        Key(Qt::Key_Return)(w);
    });
    Answer(Click("XiButton2"));
    EXPECT_FALSE(d.GetDateZ(QStringLiteral("x"), DT(2024, 3, 2), DT(2024, 3, 1)));
    EXPECT_EQ(warning, QStringLiteral("Data końcowa jest <b>mniejsza</b> od daty początkowej "));
    EXPECT_TRUE(d.DT_Return.abort);
}

TEST_F(Pickers, RangeFromTheYearPlanner) {
    Answer([](QWidget* w) {
        // YearButton() opens the year planner from inside this answer. The second answer below
        // serves that inner window, and only then is the range window accepted here.
        static_cast<THBX_D_DTF2*>(w)->YearButton();
        Click("XiButton1")(w);
    });
    Answer(
        [](QWidget* w) {
            // The selection is given backwards, from 31 to 1 March. The result must still be
            // ordered, with the end at the last second of its day.
            static_cast<THBX_D_YEAR*>(w)->yp1->SetSelection(QDate(2025, 3, 31), QDate(2025, 3, 1));
            Click("XiButton1")(w);
        },
        QStringLiteral("picker_year"));
    EXPECT_TRUE(d.GetDateTimeZ(QStringLiteral("x"), DT(2025, 1, 1), DT(2025, 1, 2)));
    EXPECT_TRUE(Near(d.DT_Return.startdt, DT(2025, 3, 1)));
    EXPECT_TRUE(Near(d.DT_Return.stopdt, DT(2025, 3, 31, 23, 59, 59)));
}

TEST_F(Pickers, YearPlannerOutcomes) {
    Answer(Click("XiButton2"));
    EXPECT_FALSE(d.GetFromYear(2025, false));
    EXPECT_TRUE(d.DT_Return.abort);
    // Cancelling also clears both dates, so a range from an earlier call cannot be taken for a new
    // one.
    EXPECT_EQ(d.DT_Return.startdt, 0);
    EXPECT_EQ(d.DT_Return.stopdt, 0);
    Answer([](QWidget* w) { // a double click on a day picks it in day mode
        auto* y = static_cast<THBX_D_YEAR*>(w)->yp1;
        // CellRect takes month and day, so this is 17 May. The double click alone closes the
        // window, which is why no button is clicked.
        QTest::mouseDClick(y, Qt::LeftButton, {}, y->CellRect(5, 17).center());
    });
    EXPECT_TRUE(Near(d.GetDateFromYear(QStringLiteral("Dzień")), DT(2025, 5, 17)));
    Answer([](QWidget* w) {
        auto* y = static_cast<THBX_D_YEAR*>(w)->yp1;
        QTest::mouseDClick(y, Qt::LeftButton, {}, y->CellRect(5, 17).center());
        EXPECT_TRUE(w->isVisible()); // not in range mode
        Click("XiButton1")(w);
    });
    EXPECT_TRUE(d.GetFromYear(2025, true));
    EXPECT_FALSE(d.DT_Return.abort);
}

TEST_F(Pickers, Duration) {
    // Starting at -1 makes an output that Split leaves unset show up, as 0 is a valid result.
    int dd = -1, h = -1, m = -1;
    // 90061 = 86400 + 3600 + 60 + 1, so one day, one hour and one minute; the odd second is
    // dropped.
    THBX_D_TimeSec::Split(90061, dd, h, m);
    EXPECT_EQ(std::tie(dd, h, m), std::make_tuple(1, 1, 1));
    THBX_D_TimeSec::Split(0, dd, h, m);
    EXPECT_EQ(std::tie(dd, h, m), std::make_tuple(0, 0, 0));
    Answer(Click("XiButton1"), QStringLiteral("picker_duration"));
    // Accepting without a change still loses the second, since the window holds whole minutes
    // only: 90061 becomes 90060.
    EXPECT_EQ(d.DGMToSec(QStringLiteral("Czas <b>postoju</b>"), 90061), 90060);
    Answer(Click("XiButton2"));
    // On cancel the argument comes back untouched, 77 and not a rounded 60.
    EXPECT_EQ(d.DGMToSec(QStringLiteral("x"), 77), 77);
    Answer([](QWidget* w) {
        // As days this is 99999 * 86400 = 8,639,913,600 seconds, more than a 32-bit int holds, so
        // the result stops at INT32_MAX and does not wrap round.
        w->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(99999);
        Click("XiButton1")(w);
    });
    EXPECT_EQ(d.DGMToSec(QStringLiteral("x"), 0), INT32_MAX);
}

TEST_F(Pickers, Week) {
    Answer(
        [](QWidget* w) {
            static_cast<THBX_D_WEEK*>(w)->PlannerCalendar1->setSelectedDate(QDate(2025, 6, 20));
            Click("XiButton1")(w);
        },
        QStringLiteral("picker_week"));
    // The result is the day that was picked, a Friday, not the first day of its week.
    EXPECT_EQ(d.GetWeek(DT(2025, 6, 18)), DT(2025, 6, 20));
    EXPECT_FALSE(d.DT_Return.abort);
    Answer(Click("XiButton_close"));
    EXPECT_EQ(d.GetWeek(DT(2025, 6, 18)), DT(2025, 6, 18));
    EXPECT_TRUE(d.DT_Return.abort) << "a cancel, told apart from choosing the start day";
    Answer(Click("XiButton1"));
    EXPECT_EQ(d.GetWeek(DT(2025, 6, 18)), DT(2025, 6, 18));
    EXPECT_FALSE(d.DT_Return.abort) << "the start day chosen";
}

// A day cell as a person sees it: blank when every pixel inside its grid lines has one colour.
bool BlankCell(const QImage& img, const QRect& cell) {
    // Three pixels are cut off each side to leave out the grid lines, so a cell must be more than
    // 6 pixels wide and high. The first inner pixel serves as the reference, which makes the check
    // independent of the background colour.
    const QRect inner = cell.adjusted(3, 3, -3, -3);
    const QRgb fill = img.pixel(inner.topLeft());
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (img.pixel(x, y) != fill)
                return false;
    return true;
}

// March 2024 begins on a Friday: the first week row starts with 26 February, the last one
// holds 1 to 7 April. Those days are not shown and take no click; the month's own days are.
TEST_F(Pickers, CalendarsShowAndTakeOnlyTheDaysOfTheirMonth) {
    THBX_D_DTF1 day;
    day.start_DateTime = DT(2024, 3, 15);
    day.Build();
    THBX_D_WEEK week;
    week.dt = DT(2024, 3, 15);
    week.Build();
    const struct {
        const char* picker;
        QWidget* window;
        QCalendarWidget* calendar;
        int firstDayColumn; // the week picker shows the week numbers first
    } pickers[] = {{"day", &day, day.Side->Calendar, 0}, {"week", &week, week.PlannerCalendar1, 1}};
    // Row 0 of the table holds the day names, so row 1 is the week from 26 February, row 3 the one
    // from 11 March and row 6 the one from 1 April. Column 2 of row 3 is therefore Wednesday the
    // 13th.
    const struct {
        int row, column; // of the day table, below its row of day names
        QDate date;
        bool shown;
    } cells[] = {
        {1, 0, QDate(2024, 2, 26), false},
        {6, 3, QDate(2024, 4, 4), false},
        {3, 2, QDate(2024, 3, 13), true},
    };
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.picker);
        p.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p.window));
        // The view is found by the object name Qt gives it inside QCalendarWidget, which is no
        // public interface; the check for null catches a change of that name.
        auto* table =
            p.calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(table, nullptr);
        // One picture is taken before any click, so a selection moved by an earlier case cannot
        // colour the cells of a later one.
        const QImage img = table->viewport()->grab().toImage();
        for (const auto& c : cells) {
            SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
            const QModelIndex at = table->model()->index(c.row, c.column + p.firstDayColumn);
            // The model holds the day number even for a day that is not shown. This confirms that
            // the right cell is examined before its pixels are judged.
            ASSERT_EQ(table->model()->data(at).toInt(), c.date.day());
            const QRect cell = table->visualRect(at);
            EXPECT_EQ(BlankCell(img, cell), !c.shown);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            // A click on a hidden day must leave both the selection at 15 March and the month on
            // view unchanged.
            EXPECT_EQ(p.calendar->selectedDate(), c.shown ? c.date : QDate(2024, 3, 15));
            EXPECT_EQ(p.calendar->monthShown(), 3);
            // Each case expects to start from the 15th, so the selection made by a shown day is
            // undone.
            p.calendar->setSelectedDate(QDate(2024, 3, 15));
        }
        p.window->hide();
    }
}

TEST_F(Pickers, SelectorCaptions) {
    EXPECT_EQ(DtStTool.sico(true), QStringLiteral("<IMG src=\"idx:36\" align=\"top\">  "));
    // The month is written with two digits, 3 as 03, and its name is text 29 + 3 = 32. The year in
    // brackets comes from the date passed in, not from the clock.
    EXPECT_EQ(DtStTool.caption_mc(true, 3, DT(2021, 3, 5)),
              DtStTool.sico(true) + QStringLiteral("<b>03</b>  <i>") + slang(32) +
                  QStringLiteral("</i><IND x=\"130\">(2021)"));
    // No date is passed here, so 2024 can only be the year before the clock's 2025.
    EXPECT_EQ(DtStTool.caption_roknp(false, false, 0),
              DtStTool.sico(false) + QStringLiteral("<b>") + slang(44) +
                  QStringLiteral("</b><IND x=\"130\">(2024)"));
    // These captions take the year and the day from the simulated clock and would change daily
    // without it.
    EXPECT_TRUE(DtStTool.caption_rok(true).endsWith(QStringLiteral("(2025)")));
    EXPECT_TRUE(DtStTool.caption_bweek(true).endsWith(QStringLiteral("(2025-06-18)")));
    EXPECT_TRUE(DtStTool.caption_dt(true, DT(2025, 1, 1), DT(2025, 1, 31))
                    .contains(QStringLiteral("<font color=\"clred\">")));
}

} // namespace
