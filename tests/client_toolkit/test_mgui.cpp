// The clients' small widgets: button groups and the range buttons, the calendar selector in
// its modes, the tile button's painting and the side menu's marking and reported numbers.

#include "button_sight.h"
#include "combo_input.h"
#include "screenshot.h"
#include "tdtselector.h"
#include "toolkit_test_app.h"
#include "uMGUI.h"
#include "user_input.h"

#include "platform/clock.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives the small widgets through simulated clicks, list choices and sent events, then checks
// their public fields, colours and reported values. The fixture starts the toolkit application and
// freezes the clock at noon on 31 January 2026, so every expected date follows from that day. In
// each test the host widget is declared before the object built on it, so it is destroyed after
// it. The parameterised cases and the later range tests cover the selector that pairs a calendar
// with a date-time range.
class Widgets : public ::testing::Test {
protected:
    Widgets() {
        ToolkitApp();
        // The last day of a 31-day month is what lets the April test see a day that the new month
        // lacks; the 0.5 is half a day, noon.
        clock_.Set(plat::EncodeDate(2026, 1, 31) + 0.5);
        plat::SetClock(&clock_);
    }
    // The clock was handed over by address and dies with the fixture, so it must be unset here or
    // later code would read a dead object.
    ~Widgets() override { plat::SetClock(nullptr); }
    plat::TSimClock clock_;
};

TEST_F(Widgets, RangeButtonsReportZeroAtOnceThenTheClickedSlot) {
    QWidget host;
    std::vector<QPushButton*> b;
    for (int i = 0; i < 7; ++i)
        b.push_back(new QPushButton(&host));
    std::vector<int> heard;
    // The callback already runs inside this call, so heard has to exist before it. The returned
    // menu belongs to the caller, hence the unique_ptr.
    std::unique_ptr<TMXIMenu> m(MesComponents.SimpleRangeSelect(
        b[0], b[1], b[2], b[3], b[4], b[5], b[6], [&](int t) { heard.push_back(t); }));
    EXPECT_EQ(heard, std::vector<int>({0}));
    EXPECT_EQ(ButtonScheme(b[0]), "csNeoGrass");
    host.show();
    userinput::ClickButton(b[2]);
    EXPECT_EQ(heard, std::vector<int>({0, 2}));
    EXPECT_EQ(ButtonScheme(b[0]), "csNeoSilver");
    EXPECT_EQ(ButtonScheme(b[2]), "csNeoGrass");
    m->SetVisible(false);
    EXPECT_TRUE(b[6]->isHidden());
    m->SetNr(20); // beyond the slots: ignored, still reported as asked
    EXPECT_EQ(heard.back(), 20);
}

TEST_F(Widgets, CalendarMonthOrDayWithoutDayAndShiftIsTheWholeMonth) {
    QWidget p;
    TMesRMDZ rm(&p, 4, clWhite);
    ASSERT_NE(rm.cbz, nullptr);
    p.show();
    ChooseComboItem(rm.cbd, 0); // "--"
    ChooseComboItem(rm.cbz, 0); // "--"
    EXPECT_EQ(rm.day, 0);
    EXPECT_EQ(rm.zr, 0);
    EXPECT_EQ(rm.mc, 1);
    EXPECT_EQ(rm.year, 2026);
    EXPECT_DOUBLE_EQ(rm.dtStart, plat::EncodeDate(2026, 1, 1));
    // 0.99999 of a day is 86399.1 seconds, so the range ends within the last second, 23:59:59, of
    // its final day.
    EXPECT_DOUBLE_EQ(rm.dtStop, plat::EncodeDate(2026, 1, 31) + 0.99999);
    EXPECT_EQ(rm.rangeStr.count(QStringLiteral(": ")), 2); // year and month only
    EXPECT_EQ(p.width(), 314);
}

TEST_F(Widgets, CalendarMonthChangeDropsAMissingDay) {
    QWidget p;
    TMesRMDZ rm(&p, 1, clWhite);
    EXPECT_EQ(rm.day, 31);
    p.show();
    // The list index is zero-based, so 3 is April. Day 31 does not exist there, and the selection
    // falls back to 1, not to the nearest day, 30.
    ChooseComboItem(rm.cbmc, 3); // April
    EXPECT_EQ(rm.day, 1);
    EXPECT_EQ(rm.cbd->count(), 30);
    EXPECT_DOUBLE_EQ(rm.dtStart, plat::EncodeDate(2026, 4, 1));
}

TEST_F(Widgets, CalendarYearOnly) {
    QWidget p;
    TMesRMDZ rm(&p, 5, clWhite);
    EXPECT_EQ(rm.cbmc, nullptr);
    EXPECT_EQ(rm.cbd, nullptr);
    EXPECT_EQ(rm.cbz, nullptr);
    EXPECT_EQ(rm.cbr->count(), 12); // 2015 .. 2026
    rm.Changed(false);
    EXPECT_EQ(rm.year, 2026);
    // In this mode only the year is filled in; the range stays at 0 even after Changed.
    EXPECT_EQ(rm.dtStart, 0);
    EXPECT_EQ(rm.dtStop, 0);
    EXPECT_EQ(p.width(), 430);
}

TEST_F(Widgets, CalendarShiftList) {
    QWidget p;
    TMesRMDZ rm(&p, 3, clWhite);
    p.show();
    ChooseComboItem(rm.cbz, 1);
    // Index 1 gives shift 2, so this list starts at shift 1, without the "--" entry that gives 0
    // in mode 4.
    EXPECT_EQ(rm.zr, 2);
    rm.hide_zr(true);
    EXPECT_EQ(rm.mode, 1);
    EXPECT_TRUE(rm.cbz->isHidden());
}

TEST_F(Widgets, TileColours) {
    QLabel l;
    l.resize(150, 80);
    TPMetroButton t(&l);
    t.bName = QStringLiteral("Maszyny");
    t.RD();
    // A point 10 px from the right and bottom edges, where the plain background is expected.
    EXPECT_EQ(PixelAt(t.cv, 140, 70), clWhite); // bColor
    t.bState = true;
    t.RD();
    EXPECT_EQ(PixelAt(t.cv, 140, 70), MesRGB(255, 85, 33));
    QEvent enter(QEvent::Enter);
    // sendEvent delivers before it returns, and the tile repaints cv on its own: no RD() is needed
    // between the event and the pixel check.
    QCoreApplication::sendEvent(&l, &enter);
    EXPECT_TRUE(t.inside);
    EXPECT_EQ(PixelAt(t.cv, 140, 70), hbxGt.ColorDarkLight(MesRGB(255, 85, 33), -10));
    EXPECT_EQ(l.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(Widgets, DisabledTileIsSilverWithTheDefaultCursor) {
    QLabel l;
    l.resize(150, 80);
    TPMetroButton t(&l);
    t.disabled = true;
    bool drawn = false;
    t.goDraw = [&](QLabel*) { drawn = true; };
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&l, &enter);
    EXPECT_EQ(PixelAt(t.cv, 140, 70), clSilver);
    EXPECT_EQ(l.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(drawn);
}

TEST_F(Widgets, SideMenuReportsActionsOrSlots) {
    QWidget p;
    TMesMenu m(&p, 4);
    std::vector<int> heard;
    m.goClick = [&](int n) { heard.push_back(n); };
    // The fourth argument is the action: slot 0 has 0 and a click reports 0, slot 1 has 7 and a
    // click reports 7.
    m.addBtn(0, 40, -1, 0, QStringLiteral("Lista"));
    m.addBtn(1, 40, -1, 7, QStringLiteral("Panele"));
    p.show();
    userinput::ClickButton(m.vbtn[0]);
    userinput::ClickButton(m.vbtn[1]);
    EXPECT_EQ(heard, std::vector<int>({0, 7}));
    EXPECT_FALSE(m.IsOn(0));
    EXPECT_TRUE(m.IsOn(1));
    m.SetNr(1);
    EXPECT_EQ(heard.back(), 1); // SetNr reports the slot, not its action
    // In single mode a click leaves the marking alone: slot 1, marked by SetNr above, stays on
    // after slot 0 is clicked.
    m.single_mode = true;
    userinput::ClickButton(m.vbtn[0]);
    EXPECT_TRUE(m.IsOn(1));
    EXPECT_FALSE(m.IsOn(0));
    m.SetEnable(0, false);
    EXPECT_FALSE(m.vbtn[0]->isEnabled());
    m.addBtn(40, 40, -1, 0, QStringLiteral("x")); // beyond the slots: ignored
}

struct SwitchCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    uint8_t mode;
    bool dates;    // the date-time selector shows
    bool calendar; // the calendar shows
    bool enabled;  // the switch button works
};

// Modes 0 and 1 differ in which selector shows first, 2 and 3 lock that choice, and 4 shows
// neither.
const SwitchCase kSwitchModes[] = {
    {"DatesWithSwitch", 0, true, false, true}, {"CalendarWithSwitch", 1, false, true, true},
    {"DatesOnly", 2, true, false, false},      {"CalendarOnly", 3, false, true, false},
    {"Neither", 4, false, false, false},
};

// Deriving from Widgets keeps the frozen clock; WithParamInterface adds the parameter without
// bringing in a second Test base.
class RangeSwitch : public Widgets, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RangeSwitch, Mode) {
    const SwitchCase& c = GetParam();
    QWidget p;
    TMesMultiTimeSelector s(&p, c.mode, 0, clWhite);
    // isHidden is asked because p is never shown: isVisible would be false for both panels in
    // every mode.
    EXPECT_EQ(!s.p_dts->isHidden(), c.dates);
    EXPECT_EQ(!s.p_rm->isHidden(), c.calendar);
    EXPECT_EQ(s.s_button->isEnabled(), c.enabled);
    EXPECT_EQ(s.dt_active, c.dates);
    EXPECT_EQ(s.mode, c.mode);
    s.switch_mode(9); // no such mode: visibility kept
    EXPECT_EQ(!s.p_dts->isHidden(), c.dates);
    EXPECT_EQ(s.mode, 9);
}

INSTANTIATE_TEST_SUITE_P(Widgets, RangeSwitch, ::testing::ValuesIn(kSwitchModes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Widgets, RangeSwitchCopiesFromTheVisibleSelector) {
    QWidget p;
    TMesMultiTimeSelector s(&p, 1, 0, clWhite);
    EXPECT_EQ(p.size(), QSize(430, 20));
    int events = 0;
    // Attached after construction, so events counts only later changes; the initial range is
    // already in place.
    s.onChange = [&] { ++events; };
    EXPECT_DOUBLE_EQ(s.dtStart, plat::EncodeDate(2026, 1, 1)); // the calendar's month
    p.show();
    ChooseComboItem(s.rm->cbmc, 1);
    EXPECT_EQ(events, 1);
    EXPECT_DOUBLE_EQ(s.dtStart, plat::EncodeDate(2026, 2, 1));
    // Changing the hidden selector does not touch the common range yet. This call and the click
    // below raise one event between them, taking events from 1 to 2.
    s.dtSelect1->SetBR();
    userinput::ClickButton(s.s_button); // to the date-time selector
    EXPECT_TRUE(s.dt_active);
    EXPECT_TRUE(s.p_rm->isHidden());
    EXPECT_EQ(events, 2);
    EXPECT_DOUBLE_EQ(s.dtStart, plat::EncodeDate(2026, 1, 1));
    EXPECT_DOUBLE_EQ(s.dtStop, plat::EncodeDate(2026, 12, 31) + 0.99999);
    // The hidden calendar takes no choice from a person; its change handler still reports
    // its range.
    s.rm->Changed(false);
    // The calendar kept February while hidden, and 2026 is not a leap year, so its range ends on
    // the 28th.
    EXPECT_DOUBLE_EQ(s.dtStop, plat::EncodeDate(2026, 2, 28) + 0.99999);
    s.updateDT(); // back to the visible one, silently
    EXPECT_DOUBLE_EQ(s.dtStop, plat::EncodeDate(2026, 12, 31) + 0.99999);
    // The three are the month choice, the switch and the direct Changed call; updateDT added none.
    EXPECT_EQ(events, 3);
}

// The switch between the calendar and the date-time range reads "<>", as the quick help draws
// it, whole, in both of its places.
TEST_F(Widgets, TheRangeSwitchShowsWhatTheQuickHelpShows) {
    for (const uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(mode));
        QWidget p;
        TMesMultiTimeSelector s(&p, mode, 1, clWhite);
        p.show();
        QApplication::processEvents();
        EXPECT_EQ(s.s_button->text(), QStringLiteral("<>"));
        EXPECT_EQ(s.s_button->geometry(), QRect(0, 0, 42, 20));
        sight::ExpectWhole(s.s_button, "the switch");
        // Its caption is drawn: ink inside the button, clear of both its sides.
        EXPECT_GT(sight::InkPixels(*s.s_button), 10);
        const QRect ink = sight::InkBox(*s.s_button);
        ASSERT_FALSE(ink.isEmpty());
        // Four columns stay clear on each side: in a 42 px button the ink may span columns 4 to
        // 37.
        EXPECT_GT(ink.left(), 3);
        EXPECT_LT(ink.right(), s.s_button->width() - 4);
    }
}

TEST_F(Widgets, RangeSwitchScreenshot) {
    QDir().mkpath(ScreensDir());
    QWidget w;
    w.resize(440, 60);
    // The selector resizes the widget it is given, as the 430 by 20 check above shows, so each one
    // gets a panel of its own instead of w.
    QWidget* a = new QWidget(&w);
    a->move(5, 5);
    TMesMultiTimeSelector dates(a, 0, 1, clWhite);
    dates.dtSelect1->SetBM();
    QWidget* b = new QWidget(&w);
    b->move(5, 30);
    TMesMultiTimeSelector cal(b, 1, 1, clWhite);
    w.show();
    EXPECT_TRUE(shots::SaveAs(w, ScreensDir(), QStringLiteral("TMesMultiTimeSelector")));
}

} // namespace
