// The client canvas layer, checked pixel by pixel: rectangle extents and edges, lines without
// their end point, percentage arithmetic and bars, text placement and opaque text cells.

#include "toolkit_test_app.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>

#include <gtest/gtest.h>

namespace {

constexpr TColor kRed = Rgb(255, 0, 0);
constexpr TColor kBlue = Rgb(0, 0, 255);
constexpr TColor kGreen = Rgb(0, 128, 0);

// gtest builds a new fixture object for each test, so the constructor's call runs before the test
// body creates its sheet or touches a font.
class Canvas : public ::testing::Test {
protected:
    Canvas() { ToolkitApp(); }
};

TEST_F(Canvas, RectangleCoversLeftToRightMinusOneWithOnePixelEdge) {
    TestSheet s(40, 40);
    // The arguments are left, top, width, height, brush colour, pen colour and pen width. A 10 by
    // 6 rectangle at (10, 10) therefore covers columns 10 to 19 and rows 10 to 15, with the brush
    // showing in columns 11 to 18 and rows 11 to 14.
    s.cv.N_FillRect(10, 10, 10, 6, kRed, kBlue, 1);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 10, 10), kBlue); // corner on the edge
    EXPECT_EQ(PixelAt(img, 19, 10), kBlue); // right edge is column x + width - 1
    EXPECT_EQ(PixelAt(img, 19, 15), kBlue); // bottom edge is row y + height - 1
    EXPECT_EQ(PixelAt(img, 20, 12), clWhite);
    EXPECT_EQ(PixelAt(img, 12, 16), clWhite);
    EXPECT_EQ(PixelAt(img, 11, 11), kRed); // inside in the brush
    EXPECT_EQ(PixelAt(img, 18, 14), kRed);
    EXPECT_EQ(PixelAt(img, 9, 9), clWhite);
}

TEST_F(Canvas, ThickEdgeGrowsAroundTheOuterPixels) {
    TestSheet s(40, 40);
    // A pen of width 2 paints the outline's own pixel and the one before it. The left and top
    // edges thus take 9 and 10, while the right and bottom edges end at 19 and leave 20 white.
    s.cv.N_FillRect(10, 10, 10, 10, kRed, kBlue, 2);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 9, 9), kBlue);
    EXPECT_EQ(PixelAt(img, 10, 10), kBlue);
    EXPECT_EQ(PixelAt(img, 11, 11), kRed);
    EXPECT_EQ(PixelAt(img, 19, 19), kBlue);
    EXPECT_EQ(PixelAt(img, 20, 20), clWhite);
}

TEST_F(Canvas, EmptyOrNegativeRectangleDrawsNothing) {
    TestSheet s(20, 20);
    // Zero width and zero height are tried separately, because an edge drawn without checking both
    // extents could still leave a line along the other one.
    s.cv.N_FillRect(5, 5, 0, 8, kRed, kBlue, 1);
    s.cv.N_FillRect(5, 5, 8, 0, kRed, kBlue, 1);
    const QImage& img = s.Done();
    // The whole sheet is scanned, so a stray pixel far from (5, 5) is caught too; ASSERT stops at
    // the first one instead of reporting up to 400.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(PixelAt(img, x, y), clWhite) << x << "," << y;
}

TEST_F(Canvas, LinesLeaveOutTheirEndPoint) {
    TestSheet s(30, 30);
    // N_HLine takes both columns and then the row, N_VLine the column and then both rows. This
    // line paints columns 2 to 9 of row 3; the next paints rows 2 to 7 of column 20.
    s.cv.N_HLine(2, 10, 3, kRed, 1);
    s.cv.N_VLine(20, 2, 8, kBlue, 1);
    s.cv.N_HLine(10, 4, 12, kGreen, 1); // right to left: 10 down to 5
    // N_Line has no colour or width arguments and draws with the current pen, so the pen must be
    // set first.
    s.cv.SetPen(kRed, 1);
    s.cv.N_Line(0, 20, 5, 25); // diagonal
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 2, 3), kRed);
    EXPECT_EQ(PixelAt(img, 9, 3), kRed);
    EXPECT_EQ(PixelAt(img, 10, 3), clWhite);
    EXPECT_EQ(PixelAt(img, 20, 2), kBlue);
    EXPECT_EQ(PixelAt(img, 20, 7), kBlue);
    EXPECT_EQ(PixelAt(img, 20, 8), clWhite);
    EXPECT_EQ(PixelAt(img, 10, 12), kGreen);
    EXPECT_EQ(PixelAt(img, 5, 12), kGreen);
    EXPECT_EQ(PixelAt(img, 4, 12), clWhite);
    EXPECT_EQ(PixelAt(img, 0, 20), kRed);
    EXPECT_EQ(PixelAt(img, 4, 24), kRed);
    EXPECT_EQ(PixelAt(img, 5, 25), clWhite);
}

TEST_F(Canvas, WidePenLineCoversTheRowAbove) {
    TestSheet s(30, 30);
    // The extra thickness goes upwards, to row 9, and does not lengthen the line: column 10 is
    // still left out.
    s.cv.N_HLine(2, 10, 10, kRed, 2);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 5, 9), kRed);
    EXPECT_EQ(PixelAt(img, 5, 10), kRed);
    EXPECT_EQ(PixelAt(img, 5, 11), clWhite);
    EXPECT_EQ(PixelAt(img, 10, 10), clWhite);
}

TEST_F(Canvas, FrameCoversBothCorners) {
    TestSheet s(30, 30);
    // Unlike N_FillRect, the frame includes column x + width and row y + height: 5 + 10 = 15 and 5
    // + 8 = 13, so it spans 11 by 9 pixels. The inside is not filled.
    s.cv.N_FramePen(5, 5, 10, 8, kBlue, 1);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 5, 5), kBlue);
    EXPECT_EQ(PixelAt(img, 15, 5), kBlue);
    EXPECT_EQ(PixelAt(img, 15, 13), kBlue);
    EXPECT_EQ(PixelAt(img, 5, 13), kBlue);
    EXPECT_EQ(PixelAt(img, 10, 9), clWhite);
    EXPECT_EQ(PixelAt(img, 16, 13), clWhite);
}

struct PercentCase {
    const char* name;
    int length;
    float percent;
    int result;
};

// Only the upper end is limited: 150 counts as 100 and gives the full 200, but -10 passes through
// as 200 * -10 / 100 = -20. Code that uses the result as a size must cope with a negative one.
const PercentCase kPercent[] = {
    {"lowered to 100", 200, 150.f, 200},
    {"no lower bound", 200, -10.f, -20},
    {"percent rounded first, half to even", 10, 2.5f, 0},
    {"3.5 rounds to 4", 100, 3.5f, 4},
    {"half of 15 to even", 15, 50.f, 8},  // 7.5 -> 8
    {"half of 25 to even", 25, 50.f, 12}, // 12.5 -> 12
    {"zero", 120, 0.f, 0},
};

TEST_F(Canvas, PercentRule) {
    for (const PercentCase& c : kPercent) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TMesCanvas::N_Percent(c.length, c.percent), c.result);
    }
}

TEST_F(Canvas, PercentBars) {
    TestSheet s(100, 60);
    // The result is the coordinate where the two colours meet, not the filled length. Here it is 0
    // + 40% of 50 = 20, so column 19 has the front colour and column 20 the back colour.
    EXPECT_EQ(s.cv.N_PercentBarH(0, 0, 50, 10, 40.f, kRed, kBlue), 20);
    // A vertical bar fills from the bottom, so its boundary is y + height - fill: 50 for 0
    // percent, 0 for 100 percent, and 50 - 10 = 40 for 20 percent.
    EXPECT_EQ(s.cv.N_PercentBarV(60, 0, 10, 50, 0.f, kRed, kBlue), 50);
    EXPECT_EQ(s.cv.N_PercentBarV(75, 0, 10, 50, 100.f, kRed, kBlue), 0);
    EXPECT_EQ(s.cv.N_PercentBarV(90, 0, 10, 50, 20.f, kRed, kBlue), 40);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 19, 5), kBlue);
    EXPECT_EQ(PixelAt(img, 20, 5), kRed);
    EXPECT_EQ(PixelAt(img, 49, 5), kRed);
    EXPECT_EQ(PixelAt(img, 65, 49), kRed); // percent 0: all back colour
    EXPECT_EQ(PixelAt(img, 80, 0), kBlue); // 100: all front colour
    EXPECT_EQ(PixelAt(img, 95, 39), kRed);
    EXPECT_EQ(PixelAt(img, 95, 40), kBlue);
}

TEST_F(Canvas, NegativeFillPaintsNothingOutsideItsBar) {
    TestSheet s(100, 100);
    // The fill is -20, so the returned boundary lies outside the bar: 40 - 20 = 20 here, and 40 +
    // 40 + 20 = 100 for the vertical one. The return value is not clamped, but the painting must
    // stay within the bar.
    EXPECT_EQ(s.cv.N_PercentBarH(40, 10, 40, 10, -50.f, kRed, kBlue), 20);
    EXPECT_EQ(s.cv.N_PercentBarV(40, 40, 10, 40, -50.f, kRed, kBlue), 100);
    const QImage& img = s.Done();
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool inH = x >= 40 && x < 80 && y >= 10 && y < 20;
            const bool inV = x >= 40 && x < 50 && y >= 40 && y < 80;
            if (!inH && !inV) {
                ASSERT_EQ(PixelAt(img, x, y), clWhite) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(PixelAt(img, 45, 15), kRed);
    EXPECT_EQ(PixelAt(img, 45, 79), kRed);
}

TEST_F(Canvas, ClearFillsTheClipRectangle) {
    TestSheet s(20, 20);
    // The clip covers columns and rows 5 to 8; N_Clear gets no rectangle and takes its extent from
    // the painter's clip.
    s.painter.setClipRect(QRect(5, 5, 4, 4));
    s.cv.N_Clear(kGreen);
    s.painter.setClipping(false);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 5, 5), kGreen);
    EXPECT_EQ(PixelAt(img, 8, 8), kGreen);
    EXPECT_EQ(PixelAt(img, 9, 9), clWhite);
    EXPECT_EQ(PixelAt(img, 4, 4), clWhite);
}

TEST_F(Canvas, OpaqueTextFillsItsCellTransparentTextDoesNot) {
    TestSheet s(200, 60);
    s.cv.N_Font(10, clBlack, false);
    s.cv.SetBrush(kRed);
    s.cv.N_Transparent(false);
    const QString text = QStringLiteral("Wy");
    s.cv.N_TextOut(10, 5, text);
    // Measured while the font used for drawing is still set, so w and h are the size of the cell
    // just painted.
    const int w = s.cv.TextWidth(text);
    const int h = s.cv.TextHeight(text);
    s.cv.N_Transparent(true);
    // The same text in the same column, now transparent: the spot that was red in the first cell
    // must stay white here.
    s.cv.N_TextOut(10, 30, text);
    const QImage& img = s.Done();
    // The cell's corners lie in the inter-character space of "Wy" only at the top-right:
    // the background shows there.
    EXPECT_EQ(PixelAt(img, 10 + w - 1, 5), kRed);
    EXPECT_EQ(PixelAt(img, 10 + w, 5), clWhite);
    EXPECT_EQ(PixelAt(img, 10 + w - 1, 5 + h - 1), kRed);
    EXPECT_EQ(PixelAt(img, 10 + w - 1, 5 + h), clWhite);
    EXPECT_EQ(PixelAt(img, 10 + w - 1, 30), clWhite);
}

TEST_F(Canvas, TextByTopLeftCornerAndRestoredFont) {
    TestSheet s(200, 60);
    s.cv.N_Font(9, kBlue, true);
    // This overload takes its own size and colour for one call and returns the text width. Size 9
    // and blue must be back afterwards, or later text would change its look.
    const int w = s.cv.N_TextOut(20, 10, 14, QStringLiteral("I"), kRed);
    EXPECT_EQ(s.cv.FontSize(), 9);
    EXPECT_EQ(s.cv.FontColor(), kBlue);
    EXPECT_TRUE(s.cv.Transparent());
    const QImage& img = s.Done();
    EXPECT_GT(w, 0);
    // Nothing above the top or left of the corner; red ink inside the cell.
    for (int x = 0; x < 200; ++x)
        ASSERT_EQ(PixelAt(img, x, 9), clWhite) << x;
    for (int y = 0; y < 60; ++y)
        ASSERT_EQ(PixelAt(img, 19, y), clWhite) << y;
    bool ink = false;
    // The thresholds accept antialiased strokes that are not pure red, while the white background
    // fails on its green value of 255.
    for (int y = 10; y < 40; ++y)
        for (int x = 20; x < 20 + w; ++x)
            ink = ink || (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 100);
    EXPECT_TRUE(ink);
}

TEST_F(Canvas, FontIsTheArialStandIn) {
    TestSheet s(10, 10);
    s.cv.N_Font(10, clBlack, false);
    // QFontInfo reports the font Qt actually matched, whereas QFont::family() would only repeat
    // the requested name. The test therefore depends on that font being available.
    EXPECT_EQ(QFontInfo(s.painter.font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(s.painter.font().pixelSize(), 13);
}

TEST_F(Canvas, TextAlignPositions) {
    // Right alignment ends the text pen width + margin before the right edge; the text is
    // clipped to the rectangle less the pen width.
    TestSheet s(300, 40);
    s.cv.N_Font(10, clBlack, false);
    s.cv.N_Styl(clWhite, kBlue, 1);
    s.cv.N_Transparent(false);
    // Must follow N_Styl, which has just made the brush white; the opaque text cell is painted in
    // the current brush.
    s.cv.SetBrush(kRed);
    const QRect r(10, 5, 100, 20);
    s.cv.N_TextAlign(r, QStringLiteral("AB"), taRight, 4);
    const int tw = s.cv.TextWidth(QStringLiteral("AB"));
    // The text is far wider than this rectangle. With columns 150 to 169 and a pen width of 1,
    // only columns 151 to 168 may be painted.
    const QRect wide(150, 5, 20, 20);
    s.cv.N_TextAlign(wide, QStringLiteral("WWWWWWWW"), taLeft, 0);
    const QImage& img = s.Done();
    const int x = 110 - tw - 1 - 4;
    // The text is centred vertically, with halves rounded to even: a font height of 15 would give
    // (20 - 15) / 2 = 2.5, rounded to 2, hence row 7.
    const int y = 5 + int(std::nearbyint((20 - QFontMetrics(s.painter.font()).height()) / 2.0));
    EXPECT_EQ(PixelAt(img, x, y), kRed); // opaque cell starts at x
    EXPECT_EQ(PixelAt(img, x - 1, y), clWhite);
    EXPECT_EQ(PixelAt(img, x + tw, y), clWhite);
    EXPECT_EQ(PixelAt(img, 151, y), kRed);    // left + pen width
    EXPECT_EQ(PixelAt(img, 150, y), clWhite); // clipped: pen width
    EXPECT_EQ(PixelAt(img, 168, y), kRed);
    EXPECT_EQ(PixelAt(img, 169, y), clWhite);
}

TEST_F(Canvas, TextRectDrawsBoxThenText) {
    TestSheet s(120, 40);
    s.cv.N_Font(10, clBlack, false);
    s.cv.N_Styl(Rgb(242, 242, 242), Rgb(128, 128, 128), 1);
    s.cv.N_TextRect(QRect(0, 0, 100, 20), QStringLiteral("x"), taLeft, 4);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 0, 0), Rgb(128, 128, 128));
    EXPECT_EQ(PixelAt(img, 99, 19), Rgb(128, 128, 128));
    // Column 90 is well to the right of the short left-aligned text, so the box's brush shows
    // there.
    EXPECT_EQ(PixelAt(img, 90, 10), Rgb(242, 242, 242));
}

TEST_F(Canvas, PenBrushFontPersist) {
    TestSheet s(20, 20);
    s.cv.N_Styl(kRed, kBlue, 3);
    s.cv.N_Font(12, kGreen, true);
    EXPECT_EQ(s.cv.BrushColor(), kRed);
    EXPECT_EQ(s.cv.PenColor(), kBlue);
    EXPECT_EQ(s.cv.PenWidth(), 3);
    EXPECT_EQ(s.cv.FontColor(), kGreen);
    EXPECT_EQ(s.cv.FontSize(), 12);
    EXPECT_TRUE(s.painter.font().bold());
    // This both resets the drawing state, to a black pen of width 1 and the given brush, and
    // paints the whole sheet with them, as the corner and centre pixels show.
    s.cv.N_reset(true, kGreen);
    EXPECT_EQ(s.cv.PenColor(), clBlack);
    EXPECT_EQ(s.cv.PenWidth(), 1);
    EXPECT_EQ(s.cv.BrushColor(), kGreen);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 0, 0), clBlack);
    EXPECT_EQ(PixelAt(img, 19, 19), clBlack);
    EXPECT_EQ(PixelAt(img, 10, 10), kGreen);
}

TEST_F(Canvas, MakeRectAndLabelValue) {
    QRect r;
    // The last two arguments are width and height, not the right and bottom edges; with left 3 and
    // width 10, QRect::right() is 12.
    TMesCanvas::N_MakeRect(r, 3, 4, 10, 20);
    EXPECT_EQ(r.left(), 3);
    EXPECT_EQ(r.top(), 4);
    EXPECT_EQ(r.width(), 10);
    EXPECT_EQ(r.height(), 20);
    TestSheet s(200, 30);
    s.cv.N_Font(10, kBlue, false);
    s.cv.N_Transparent(true);
    // Red is passed for this call only; the font colour set before must still be blue afterwards.
    s.cv.N_TextLabelValue(0, 0, 80, QStringLiteral("L"), QStringLiteral("V"), kRed);
    EXPECT_EQ(s.cv.FontColor(), kBlue);
}

} // namespace
