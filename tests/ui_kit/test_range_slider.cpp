// The two-thumb range slider: its values stay ordered inside the limits, each change is
// reported once, and the span between the thumbs is what it paints in colour.

#include "thbx_rangeslider.h"

#include "screenshot.h"
#include "test_app.h"
#include "ui_driver.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

TEST(RangeSlider, ValuesStayOrderedInsideTheLimitsAndEachChangeIsReportedOnce) {
    TestApp();
    THBX_RangeSlider s;
    s.SetRange(1, 31);
    int changes = 0;
    s.onChange = [&changes] { ++changes; };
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
    s.SetLow(31); // one thumb stops at the other
    EXPECT_EQ(s.Low(), 30);
    EXPECT_EQ(s.High(), 30);
    s.SetHigh(2);
    EXPECT_EQ(s.High(), 30);
    s.SetValues(5, 30);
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
    const auto blue = [&img, y](int x) {
        const QColor c = img.pixelColor(x, y);
        return c.blue() > 150 && c.red() < 100;
    };
    const int lowX = s.ThumbCenter(THBX_RangeSlider::TThumb::Low).x();
    const int highX = s.ThumbCenter(THBX_RangeSlider::TThumb::High).x();
    EXPECT_LT(lowX, highX);
    EXPECT_TRUE(blue((lowX + highX) / 2)) << "between the thumbs";
    EXPECT_FALSE(blue(lowX - 20)) << "before the start";
    EXPECT_FALSE(blue(highX + 20)) << "after the end";
    EXPECT_TRUE(shots::Save(s, ui_driver::ScreensDir()));
}
