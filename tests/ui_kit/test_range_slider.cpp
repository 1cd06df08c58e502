// The two-thumb range slider: its values stay ordered inside the limits, each change is
// reported once, and the span between the thumbs is what it paints in colour.

#include "thbx_rangeslider.h"

#include "screenshot.h"
#include "test_app.h"
#include "ui_driver.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

TEST(RangeSlider, ValuesStayOrderedInsideTheLimitsAndEachChangeIsReportedOnce) {
    TestApp();
    THBX_RangeSlider s;
    s.SetRange(1, 31);
    int changes = 0;
    // The callback writes to a local variable, which has to outlive every change made to the
    // slider.
    s.onChange = [&changes] { ++changes; };
    // The cases run in order on one slider, each starting from the values the previous one left.
    // "The same again" reports nothing only because 3 and 20 are already set. A change of both
    // values counts as one report.
    const struct {
        const char* name;
        int low, high;
        int wantLow, wantHigh;
        bool changed;
    } cases[] = {
        {"a plain range", 3, 20, 3, 20, true},
        {"the same again", 3, 20, 3, 20, false},
        {"start after end: swapped", 25, 10, 10, 25, true},
        {"below and above the limits: clamped", -4, 40, 1, 31, true},
        {"one day", 7, 7, 7, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        s.SetValues(c.low, c.high);
        EXPECT_EQ(s.Low(), c.wantLow);
        EXPECT_EQ(s.High(), c.wantHigh);
        EXPECT_EQ(changes, c.changed ? 1 : 0);
    }
    s.SetValues(5, 30);
    // Moving a single thumb never swaps the two: low stops at 30 instead of reaching 31, and high,
    // asked to go to 2, then stays at 30 because low stands there.
    s.SetLow(31); // one thumb stops at the other
    EXPECT_EQ(s.Low(), 30);
    EXPECT_EQ(s.High(), 30);
    s.SetHigh(2);
    EXPECT_EQ(s.High(), 30);
    s.SetValues(5, 30);
    // New limits apply to the values already set: 30 is cut to 28, while 5 still fits and stays.
    s.SetRange(1, 28); // a shorter month takes the end along
    EXPECT_EQ(s.Low(), 5);
    EXPECT_EQ(s.High(), 28);
}

TEST(RangeSlider, TheSpanBetweenTheThumbsIsPaintedInColour) {
    TestApp();
    THBX_RangeSlider s;
    s.SetRange(1, 31);
    s.setFixedSize(310, 24);
    s.SetValues(10, 20);
    const QImage img = s.grab().toImage();
    const int y = s.height() / 2;
    // Asking for little red as well as much blue keeps white and light gray from passing, as their
    // blue is high too.
    const auto blue = [&img, y](int x) {
        const QColor c = img.pixelColor(x, y);
        return c.blue() > 150 && c.red() < 100;
    };
    // The sample points are derived from the thumb positions, so they follow a change in thumb
    // size or margins. With about 10 pixels a day, 20 pixels outside a thumb is still on the
    // slider.
    const int lowX = s.ThumbCenter(THBX_RangeSlider::TThumb::Low).x();
    const int highX = s.ThumbCenter(THBX_RangeSlider::TThumb::High).x();
    EXPECT_LT(lowX, highX);
    EXPECT_TRUE(blue((lowX + highX) / 2)) << "between the thumbs";
    EXPECT_FALSE(blue(lowX - 20)) << "before the start";
    EXPECT_FALSE(blue(highX + 20)) << "after the end";
    EXPECT_TRUE(shots::Save(s, ui_driver::ScreensDir()));
}

TEST(RangeSlider, TabVisitsBothThumbsBeforeTheNextControl) {
    TestApp();
    QWidget form;
    auto* l = new QHBoxLayout(&form);
    // Tab follows the order in which the children are created, so the slider must be made between
    // the two line edits.
    auto* before = new QLineEdit(&form);
    auto* s = new THBX_RangeSlider(&form);
    auto* after = new QLineEdit(&form);
    for (QWidget* w :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(s), static_cast<QWidget*>(after)})
        l->addWidget(w);
    s->SetRange(1, 31);
    s->SetValues(10, 20);
    form.show();
    form.activateWindow();
    // Without an active window there is no focus widget to send the keys to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    before->setFocus();
    using T = THBX_RangeSlider::TThumb;
    // Each step starts where the previous one ended. Up adds 1, from 10 to 11, and Page Down takes
    // off 5, from 20 to 15. The active thumb is remembered while the focus is elsewhere, so
    // Shift+Tab returns to the end thumb.
    const struct {
        const char* name;
        Qt::Key key;
        QWidget* focus;
        T active;
        int low, high;
    } steps[] = {
        {"Tab into the slider: the start", Qt::Key_Tab, s, T::Low, 10, 20},
        {"Up moves the start", Qt::Key_Up, s, T::Low, 11, 20},
        {"Tab: the end", Qt::Key_Tab, s, T::High, 11, 20},
        {"Page Down moves the end", Qt::Key_PageDown, s, T::High, 11, 15},
        {"Tab leaves the slider", Qt::Key_Tab, after, T::High, 11, 15},
        {"Shift+Tab comes back on the end", Qt::Key_Backtab, s, T::High, 11, 15},
        {"Shift+Tab: the start", Qt::Key_Backtab, s, T::Low, 11, 15},
        {"Shift+Tab leaves the slider", Qt::Key_Backtab, before, T::Low, 11, 15},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.name);
        // Keys go to whichever widget has the focus, as from a keyboard, so the step back into the
        // slider is sent to the line edit after it.
        QTest::keyClick(QApplication::focusWidget(), st.key,
                        st.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), st.focus);
        EXPECT_EQ(s->Active(), st.active);
        EXPECT_EQ(s->Low(), st.low);
        EXPECT_EQ(s->High(), st.high);
    }
}
