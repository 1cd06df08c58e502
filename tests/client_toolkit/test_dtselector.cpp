// The date-range selector: its range kinds, the free range through the range dialog, the saved
// state, the pop-up list (items, placement, closing), the two date-time value classes, and the
// spin field's steps, bounds and display.

#include "range_input.h"
#include "screenshot.h"
#include "tdtselector.h"
#include "thbxspin.h"
#include "toolkit_test_app.h"
#include "user_input.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "test_dialog.h"
#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QPointingDevice>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using plat::EncodeDate;

// The end of a whole last day: 23:59:59.136.
TDateTime DayEnd(int y, int m, int d) {
    return EncodeDate(y, m, d) + 0.99999;
}

// Answers the range dialog and the calculators from the script.
class RangeDialog : public TTestDialog {
public:
    bool accept = true;
    TDateTime start = 0, stop = 0;
    QString askedCaption;
    int ranges = 0;
    double calc = 0;

    bool GetDateZ(const QString& wn, double, double) override { return Answer(wn); }
    bool GetDateTimeZ(const QString& wn, double, double) override { return Answer(wn); }
    double bigCalcFloat(const QString&, double) override { return calc; }
    int32_t bigCalcInt(const QString&, int32_t) override { return int32_t(calc); }

private:
    bool Answer(const QString& wn) {
        ++ranges;
        askedCaption = wn;
        DT_Return.startdt = start;
        DT_Return.stopdt = stop;
        DT_Return.abort = !accept;
        return accept;
    }
};

class Selector : public ::testing::Test, protected ToolkitSession<RangeDialog> {
protected:
    Selector() {
        clock_.Set(EncodeDate(2026, 3, 15) + 0.5);
        plat::SetClock(&clock_);
        panel_.show();
    }
    ~Selector() override { plat::SetClock(nullptr); }

    // The user gives the free range start..stop in the range dialog (answered as it would be).
    void FreeRange(TDateTime start, TDateTime stop) {
        dialog_->start = start;
        dialog_->stop = stop;
        range::ChooseKind(&sel_, TDTSelector::kFree);
    }

    plat::TSimClock clock_;
    RangeDialog* dialog_ = dialog;
    QWidget panel_;
    int changes_ = 0;
    TDTSelector sel_{&panel_, [this] { ++changes_; }, true, false};
};

struct KindCase {
    const char* name;
    int kind;
    TDateTime start; // DTStart before the kind
    TDateTime wantStart;
    TDateTime wantStop;
};

// A whole year, month or today ends with the end of its last day, so that a report over the
// range takes that day's work too; the dates shown stay those of the first and the last day.
const KindCase kKinds[] = {
    {"CurrentYear", 0, 0, EncodeDate(2026, 1, 1), DayEnd(2026, 12, 31)},
    {"CurrentMonth", 1, 0, EncodeDate(2026, 3, 1), DayEnd(2026, 3, 31)},
    {"Today", 2, 0, EncodeDate(2026, 3, 15), DayEnd(2026, 3, 15)},
    {"JanuaryOfTheStartsYear", 3, EncodeDate(2023, 7, 4), EncodeDate(2023, 1, 1),
     DayEnd(2023, 1, 31)},
    {"JuneOfTheStartsYear", 8, EncodeDate(2023, 11, 20), EncodeDate(2023, 6, 1),
     DayEnd(2023, 6, 30)},
    {"FebruaryOfALeapYear", 4, EncodeDate(2024, 5, 5), EncodeDate(2024, 2, 1), DayEnd(2024, 2, 29)},
    {"FebruaryOfACommonYear", 4, EncodeDate(2023, 5, 5), EncodeDate(2023, 2, 1),
     DayEnd(2023, 2, 28)},
    {"December", 14, EncodeDate(2025, 1, 9), EncodeDate(2025, 12, 1), DayEnd(2025, 12, 31)},
    {"PreviousYear", 16, 0, EncodeDate(2025, 1, 1), DayEnd(2025, 12, 31)},
    {"NextYear", 17, 0, EncodeDate(2027, 1, 1), DayEnd(2027, 12, 31)},
};

class Kinds : public Selector, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kinds, Range) {
    const KindCase& c = GetParam();
    // The window's own first range is no user's choice: not reported.
    sel_.SetBM();
    EXPECT_EQ(changes_, 0);
    int choices = 0;
    if (c.start != 0) { // the month kinds take the year of the range shown before
        FreeRange(c.start, c.start);
        ++choices;
    }
    range::ChooseKind(&sel_, c.kind);
    ++choices;
    EXPECT_EQ(sel_.c_idx, c.kind);
    EXPECT_TRUE(sel_.fActive);
    EXPECT_DOUBLE_EQ(sel_.DTStart, c.wantStart);
    EXPECT_DOUBLE_EQ(sel_.DTStop, c.wantStop);
    EXPECT_DOUBLE_EQ(sel_.DDT.vDT_start(), c.wantStart);
    EXPECT_DOUBLE_EQ(sel_.DDT.vDT_stop(), c.wantStop);
    // The selector shows dates only: its hint names the first and the last day.
    EXPECT_EQ(sel_.DDT.asString, QStringLiteral("od:") + myTime.AsStr(c.wantStart, 1, true) +
                                     QStringLiteral("  do:") +
                                     myTime.AsStr(plat::DateOf(c.wantStop), 1, true));
    EXPECT_EQ(sel_.hlabel->toolTip(), sel_.DDT.asString);
    EXPECT_EQ(changes_, choices); // each of the user's choices is reported
}

INSTANTIATE_TEST_SUITE_P(DTSelector, Kinds, ::testing::ValuesIn(kKinds),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Selector, CurrentMonthInAFebruaryOfALeapYearEndsOnThe29th) {
    clock_.Set(EncodeDate(2024, 2, 10) + 0.3);
    sel_.SetBM();
    EXPECT_DOUBLE_EQ(sel_.DTStop, DayEnd(2024, 2, 29));
}

TEST_F(Selector, NoTimeFilterKeepsTheDatesAndShowsThePhraseInRed) {
    sel_.SetBR();
    range::ChooseKind(&sel_, TDTSelector::kNoFilter);
    EXPECT_FALSE(sel_.fActive);
    EXPECT_DOUBLE_EQ(sel_.DTStart, EncodeDate(2026, 1, 1));
    EXPECT_DOUBLE_EQ(sel_.DTStop, DayEnd(2026, 12, 31));
    const QString html = sel_.hlabel->HTML();
    EXPECT_TRUE(html.contains(slang(46))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("clred")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>")));
}

// No entry of the list gives such a kind: only a caller can ask for it.
TEST_F(Selector, KindAboveTheListChangesNoDate) {
    sel_.SetBM();
    sel_.Apply(25);
    EXPECT_DOUBLE_EQ(sel_.DTStart, EncodeDate(2026, 3, 1));
    EXPECT_EQ(sel_.hlabel->HTML(), QStringLiteral("Select time..."));
}

TEST_F(Selector, FreeRangeTakesTheDialogsAnswerOrKeepsTheRange) {
    sel_.time_dilog_caption = QStringLiteral("Zakres");
    FreeRange(EncodeDate(2026, 2, 3), EncodeDate(2026, 2, 9)); // unset: today offered
    EXPECT_EQ(dialog_->askedCaption, QStringLiteral("Zakres"));
    EXPECT_DOUBLE_EQ(sel_.DTStart, EncodeDate(2026, 2, 3));
    EXPECT_DOUBLE_EQ(sel_.DTStop, EncodeDate(2026, 2, 9));
    EXPECT_EQ(sel_.DDT.sec, 6 * 86400);
    dialog_->accept = false;
    FreeRange(EncodeDate(2020, 1, 1), EncodeDate(2020, 1, 1));
    EXPECT_DOUBLE_EQ(sel_.DTStart, EncodeDate(2026, 2, 3));
    EXPECT_EQ(dialog_->ranges, 2);
}

TEST_F(Selector, SavedStateComesBack) {
    sel_.ini_section = QStringLiteral("raport1");
    FreeRange(EncodeDate(2023, 9, 9), EncodeDate(2023, 9, 9));
    range::ChooseKind(&sel_, 8); // June of that year
    // No window saves or loads its range: only a caller does.
    sel_.DTSave();
    EXPECT_EQ(Ini().ReadString(QStringLiteral("raport1"), QStringLiteral("dtn_dtstart"), {}),
              QStringLiteral("202306010000"));
    EXPECT_EQ(Ini().ReadString(QStringLiteral("raport1"), QStringLiteral("dtn_dtstop"), {}),
              QStringLiteral("202306302359"));
    EXPECT_EQ(Ini().ReadInteger(QStringLiteral("raport1"), QStringLiteral("dtn_index"), 0), 8);

    QWidget p2;
    TDTSelector other(&p2, {}, true, false);
    other.ini_section = QStringLiteral("raport1");
    EXPECT_TRUE(other.DTLoad());
    EXPECT_EQ(other.c_idx, 8);
    EXPECT_DOUBLE_EQ(other.DTStart, EncodeDate(2023, 6, 1));
    EXPECT_DOUBLE_EQ(other.DTStop, DayEnd(2023, 6, 30));
}

TEST_F(Selector, LoadWithoutSectionOrOfAFreeRangeChangesNothing) {
    sel_.SetBM();
    EXPECT_FALSE(sel_.DTLoad());
    sel_.ini_section = QStringLiteral("r2");
    Ini().WriteString(QStringLiteral("r2"), QStringLiteral("dtn_dtstart"),
                      QStringLiteral("202001010000"));
    Ini().WriteInteger(QStringLiteral("r2"), QStringLiteral("dtn_index"), TDTSelector::kFree);
    EXPECT_TRUE(sel_.DTLoad());
    EXPECT_EQ(sel_.c_idx, 1);
    EXPECT_DOUBLE_EQ(sel_.DTStart, EncodeDate(2026, 3, 1));
    EXPECT_EQ(dialog_->ranges, 0);
    sel_.DTSave(); // with a section: written
    EXPECT_EQ(Ini().ReadInteger(QStringLiteral("r2"), QStringLiteral("dtn_index"), 0), 1);
}

TEST_F(Selector, LoadOfAnEmptySectionIsThisMonth) {
    sel_.ini_section = QStringLiteral("nothing_yet");
    EXPECT_TRUE(sel_.DTLoad());
    EXPECT_EQ(sel_.c_idx, 1);
    EXPECT_DOUBLE_EQ(sel_.DTStart, EncodeDate(2026, 3, 1));
}

TEST_F(Selector, SaveWithoutSectionWritesNothing) {
    sel_.SetBR();
    sel_.DTSave();
    EXPECT_TRUE(Ini().ReadSections().isEmpty());
}

TEST_F(Selector, PopUpListsEveryKindOrHidesTheNoFilterEntry) {
    THBX_D_DTSForm f;
    f.Build(390, false, false, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31));
    EXPECT_EQ(f.lb1->count(), TDTSelector::kCount);
    EXPECT_EQ(f.size(), QSize(THBX_D_DTSForm::kWidth, THBX_D_DTSForm::kHeight));
    EXPECT_TRUE(f.blokada);
    EXPECT_TRUE(f.lb1->item(18)->data(Qt::UserRole).toString().contains(slang(46)));
    THBX_D_DTSForm g;
    g.Build(290, true, true, 0, 0);
    EXPECT_EQ(g.lb1->count(), TDTSelector::kCount - 1);
    EXPECT_EQ(g.height(), THBX_D_DTSForm::kHeight - 20);
}

// Every entry's text, descenders and Polish tails included, lies inside its row: the rows are
// laid out by the font's metrics, whichever panel width or kind of dates opens the list.
TEST_F(Selector, PopUpRowsHoldTheirWholeTexts) {
    struct Case {
        const char* name;
        int panel;
        bool dateOnly;
    } cases[] = {{"date and time", 390, false}, {"dates only", 290, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THBX_D_DTSForm f;
        f.Build(c.panel, c.dateOnly, false, EncodeDate(2026, 1, 1) + 0.75,
                EncodeDate(2026, 12, 31) + 0.99);
        f.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.size(), QSize(THBX_D_DTSForm::kWidth, THBX_D_DTSForm::kHeight));
        const QRect inside = f.lb1->viewport()->rect();
        const QFontMetrics fm(f.lb1->font());
        for (int i = 0; i < f.lb1->count(); ++i) {
            SCOPED_TRACE(i);
            const QRect row = f.lb1->visualItemRect(f.lb1->item(i));
            const QSize text = f.EntryTextSize(i);
            EXPECT_GE(row.height(), fm.lineSpacing());
            EXPECT_GE(row.height(), text.height());
            EXPECT_LE(text.width(), row.width());
            EXPECT_TRUE(inside.contains(row)) << "row outside the list";
        }
    }
}

TEST_F(Selector, PopUpOpensBelowThePanelOrAboveWhenItDoesNotFit) {
    const QRect panel(100, 200, 390, 20);
    EXPECT_EQ(TDTSelector::PopupPlace(panel, 339, 1040), QPoint(100, 220));
    const QRect low(100, 900, 390, 20);
    EXPECT_EQ(TDTSelector::PopupPlace(low, 339, 1040), QPoint(100, 920 - 339 - 20));
}

TEST_F(Selector, ChoosingInThePopUpAppliesTheKindAndReports) {
    sel_.SetBR();
    range::ChooseKind(&sel_, 16); // previous year
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(sel_.c_idx, 16);
    EXPECT_DOUBLE_EQ(sel_.DTStart, EncodeDate(2025, 1, 1));
}

// How a person ends the list from outside: a click of the mouse or a tap of a finger, each
// pressed and let go within a few milliseconds.
struct OutsideCase {
    const char* name;
    bool tap;
};
const OutsideCase kOutside[] = {{"Click", false}, {"Tap", true}};

class Outside : public Selector, public ::testing::WithParamInterface<OutsideCase> {
protected:
    // A quick click or tap at the global point on the widget's window.
    void Touch(QWidget* on, QPoint global) {
        QWindow* w = on->window()->windowHandle();
        ASSERT_NE(w, nullptr);
        const QPoint local = w->mapFromGlobal(global);
        if (GetParam().tap) {
            static QPointingDevice* finger = QTest::createTouchDevice();
            QTest::touchEvent(w, finger).press(0, local);
            QTest::touchEvent(w, finger).release(0, local);
        } else {
            userinput::ScreenButton(on, global, true);
            userinput::ScreenButton(on, global, false);
        }
    }
};

// Once its first moment is over, the list closes at the click or tap outside it, however short;
// a click in the first moment, one on its own black edge and the pointer outside without a
// press leave it open; nothing is chosen and nothing reported.
TEST_P(Outside, AQuickPressOutsideClosesTheListOnceItsFirstMomentIsOver) {
    sel_.SetBR();
    bool earlyStayed = false, edgeStayed = false, idleStayed = false, closedAtOnce = false;
    const bool closed = range::OnKindList(&sel_, [&](THBX_D_DTSForm* f) {
        // Outside the list: the panel's window, which the list opened under.
        const QPoint outside = panel_.mapToGlobal(QPoint(5, 5));
        ASSERT_FALSE(f->frameGeometry().contains(outside));
        const QPoint edge = f->mapToGlobal(QPoint(0, 5)); // the list's black edge
        ASSERT_EQ(f->childAt(QPoint(0, 5)), nullptr);
        ASSERT_TRUE(f->blokada);
        ASSERT_NO_FATAL_FAILURE(Touch(&panel_, outside));
        QTest::qWait(20);
        earlyStayed = f->isVisible();
        ASSERT_TRUE(QTest::qWaitFor([f] { return !f->blokada; }));
        ASSERT_NO_FATAL_FAILURE(Touch(f, edge));
        QTest::qWait(20);
        edgeStayed = f->isVisible();
        QCursor::setPos(outside);
        QTest::mouseMove(panel_.window()->windowHandle(),
                         panel_.window()->windowHandle()->mapFromGlobal(outside));
        QTest::qWait(20);
        idleStayed = f->isVisible();
        ASSERT_NO_FATAL_FAILURE(Touch(&panel_, outside));
        QCoreApplication::processEvents();
        closedAtOnce = !f->isVisible();
    });
    EXPECT_TRUE(earlyStayed);
    EXPECT_TRUE(edgeStayed);
    EXPECT_TRUE(idleStayed);
    EXPECT_TRUE(closedAtOnce);
    EXPECT_TRUE(closed);
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(sel_.c_idx, 0);
    EXPECT_DOUBLE_EQ(sel_.DTStart, EncodeDate(2026, 1, 1));
}
INSTANTIATE_TEST_SUITE_P(DTSelector, Outside, ::testing::ValuesIn(kOutside),
                         [](const auto& i) { return std::string(i.param.name); });

// A quick click on an entry chooses it.
TEST_F(Selector, AQuickClickOnAnEntryChoosesIt) {
    sel_.SetBR();
    EXPECT_TRUE(range::OnKindList(&sel_, [](THBX_D_DTSForm* f) {
        QTest::mouseClick(f->lb1->viewport(), Qt::LeftButton, {},
                          f->lb1->visualItemRect(f->lb1->item(2)).center());
    }));
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(sel_.c_idx, 2);
}

TEST_F(Selector, LosingActivationClosesOnlyAfterTheFirstMoment) {
    sel_.SetBR();
    bool stayed = false;
    QWidget other;
    other.show();
    panel_.activateWindow();
    const bool closed = range::OnKindList(&sel_, [&](THBX_D_DTSForm* f) {
        // The user turns to another window at once: the list stays.
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor(
            [&other] { return QGuiApplication::focusWindow() == other.windowHandle(); }));
        stayed = f->isVisible() && f->Tag == 0;
        // Back to the list, then away again once its first moment is over.
        f->activateWindow();
        ASSERT_TRUE(
            QTest::qWaitFor([f] { return QGuiApplication::focusWindow() == f->windowHandle(); }));
        ASSERT_TRUE(QTest::qWaitFor([f] { return !f->blokada; }));
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([f] { return !f->isVisible(); }));
    });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(sel_.c_idx, 0);
}

TEST(DateTimeValues, PartsCodeAndRangeTexts) {
    ToolkitApp();
    TQDateTime q;
    q.set_vDT(plat::EncodeDateTime(2026, 1, 1, 13, 45, 7, 250));
    EXPECT_EQ(q.year, 2026);
    EXPECT_EQ(q.mounth, 1);
    EXPECT_EQ(q.hour, 13);
    EXPECT_EQ(q.min, 45);
    EXPECT_EQ(q.sec, 7);
    EXPECT_EQ(q.ssec, 250);
    EXPECT_EQ(q.week, 1); // 2026-01-01 is a Thursday: ISO week 1
    EXPECT_EQ(q.DtAsIniCode, QStringLiteral("202601011345"));

    TQDoubleDateTime r;
    r.date_only = true;
    r.set_vDT_start(EncodeDate(2026, 1, 1));
    r.set_vDT_stop(EncodeDate(2026, 1, 2) + 0.5);
    EXPECT_EQ(r.sec, 86400 + 43200);
    EXPECT_EQ(r.sec_DGM, myTime.SecTcDGM(86400 + 43200));
    EXPECT_TRUE(r.asString.startsWith(QStringLiteral("od:2026-01-01(")));
    EXPECT_TRUE(r.asString.contains(QStringLiteral("  do:2026-01-02(")));
    EXPECT_EQ(r.ob_dt_stop.hour, 12);
}

// ---- spin field

class Spin : public Selector {};

TEST_F(Spin, SizesAndDisplay) {
    QWidget host;
    QWidget* p = new QWidget(&host);
    p->move(200, 50);
    THBXSpin s(p, 2, true, 2);
    s.Units = QStringLiteral("szt.");
    s.aCaption = QStringLiteral("Ilość");
    s.make();
    EXPECT_EQ(p->width(), 320);
    EXPECT_EQ(p->height(), 40);
    EXPECT_EQ(s.vformat, QStringLiteral("# ### ##0.00"));
    s.setValueFloat(2500.75);
    EXPECT_EQ(s.flabel->text(), QStringLiteral("2 500.75 szt."));
    ASSERT_NE(s.fcaptionlabel, nullptr);
    EXPECT_EQ(s.fcaptionlabel->x() + s.fcaptionlabel->width(), 196);
    EXPECT_EQ(s.flabel->width(), 320 - 3 * 35 - 3);
    EXPECT_EQ(s.fbutton_calc->property("Tag").toInt(), 2);
}

TEST_F(Spin, IntegerRoundsHalvesToEven) {
    QWidget p;
    THBXSpin s(&p, 0, false, 0);
    s.make();
    s.setValueFloat(2.5);
    EXPECT_EQ(s.valueInt(), 2);
    s.setValueFloat(3.5);
    EXPECT_EQ(s.valueInt(), 4);
    EXPECT_EQ(p.width(), 113);
    EXPECT_EQ(s.Text(), QStringLiteral("4"));
}

TEST_F(Spin, StepsStopAtTheBoundsWithoutAnEvent) {
    QWidget p;
    THBXSpin s(&p, 1, false, 0);
    int events = 0;
    s.onChange = [&] { ++events; };
    s.vMax = 3;
    s.make();
    s.setValueInt(2);
    QTest::mouseClick(s.fbutton_up, Qt::LeftButton);
    EXPECT_EQ(s.valueInt(), 3);
    EXPECT_EQ(events, 1);
    QTest::mouseClick(s.fbutton_up, Qt::LeftButton); // at the maximum
    EXPECT_EQ(s.valueInt(), 3);
    EXPECT_EQ(s.flabel->text(), QStringLiteral("3"));
    EXPECT_EQ(events, 1);
    s.setValueInt(0);
    QTest::mouseClick(s.fbutton_dn, Qt::LeftButton); // vMin 0 stops at 0
    EXPECT_EQ(s.valueInt(), 0);
    EXPECT_EQ(events, 1);
}

struct DecimalBoundCase {
    const char* name;
    float vMin, vMax;
    double from;
    bool up;
    const char* shown; // after the press
    int events;
};

// Bounds with decimals that a single float cannot hold exactly are reached, not refused.
const DecimalBoundCase kDecimalBounds[] = {
    {"up to 0.7", 0, 0.7f, 0.6, true, "0.7", 1},
    {"up to 1000.3", 0, 1000.3f, 1000.2, true, "1 000.3", 1},
    {"down to 0.3", 0.3f, 0, 0.4, false, "0.3", 1},
    {"not past 0.7", 0, 0.7f, 0.68, true, "0.7", 0},
};

TEST_F(Spin, DecimalBoundsAreReachedByTheirSteps) {
    for (const DecimalBoundCase& c : kDecimalBounds) {
        SCOPED_TRACE(c.name);
        QWidget p;
        THBXSpin s(&p, 0, true, 1);
        s.UpDnPrec = true;
        s.vMin = c.vMin;
        s.vMax = c.vMax;
        int events = 0;
        s.onChange = [&] { ++events; };
        s.make();
        s.setValueFloat(c.from);
        QTest::mouseClick(c.up ? s.fbutton_up : s.fbutton_dn, Qt::LeftButton);
        EXPECT_EQ(s.flabel->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(events, c.events);
        // A further press beyond the bound does nothing.
        QTest::mouseClick(c.up ? s.fbutton_up : s.fbutton_dn, Qt::LeftButton);
        EXPECT_EQ(s.flabel->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(Spin, UnboundedMaximumAndStepByTheLastDecimal) {
    QWidget p;
    THBXSpin s(&p, 0, true, 2);
    s.UpDnPrec = true;
    s.make();
    s.setValueFloat(THBXSpin::kUnboundedMax - 1);
    QTest::mouseClick(s.fbutton_up, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(s.valueFloat(), THBXSpin::kUnboundedMax - 1 + 0.01);
    s.setValueFloat(THBXSpin::kUnboundedMax);
    QTest::mouseClick(s.fbutton_up, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(s.valueFloat(), THBXSpin::kUnboundedMax);
    s.precision = 6;
    EXPECT_DOUBLE_EQ(s.Step(), 0);
}

TEST_F(Spin, CalculatorSetsTheValueWithoutBounds) {
    QWidget p;
    THBXSpin s(&p, 0, false, 0);
    int events = 0;
    s.onChange = [&] { ++events; };
    s.vMax = 10;
    s.make();
    dialog_->calc = 500;
    QTest::mouseClick(s.fbutton_calc, Qt::LeftButton);
    EXPECT_EQ(s.valueInt(), 500);
    EXPECT_EQ(events, 1);
    QTest::mouseClick(s.fbutton_calc, Qt::LeftButton); // same value: no event
    EXPECT_EQ(events, 1);
}

TEST_F(Selector, Screenshots) {
    QDir().mkpath(ScreensDir());
    QWidget w;
    w.resize(420, 120);
    QWidget* p = new QWidget(&w);
    p->move(10, 10);
    TDTSelector s(p, {}, false, false);
    s.SetBM();
    QWidget* sp = new QWidget(&w);
    sp->move(10, 60);
    THBXSpin spin(sp, 2, true, 2);
    spin.Units = QStringLiteral("kg");
    spin.make();
    spin.setValueFloat(2500.75);
    w.show();
    EXPECT_TRUE(
        shots::SaveAs(w, ScreensDir(), QStringLiteral("TDTSelector"), QStringLiteral("THBXSpin")));
    THBX_D_DTSForm f;
    f.Build(390, false, false, s.DTStart, s.DTStop);
    f.lb1->setCurrentRow(1);
    f.show();
    EXPECT_TRUE(shots::Save(f, ScreensDir(), QStringLiteral("THBX_D_DTSForm")));
}

} // namespace
