// Colour arithmetic, gradient fills and the canvas helpers, checked pixel by pixel.

#include "uHBXG.h"
#include "uHBXG_CVHelper.h"
#include "uHBXG_TEECVHelper.h"

#include "test_app.h"
#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

// #RRGGBB as written in the documentation, as a TColor.
constexpr TColor Html(uint32_t rrggbb) {
    // TColor keeps red in the low byte and blue in the third, so the two outer bytes change
    // places: 0xFF8000 becomes 0x0080FF. Green stays where it is.
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

// The mask drops the alpha byte, which an RGB32 image reports as 0xFF, so a pixel compares equal
// to a plain RRGGBB number.
QRgb Px(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}
// Returns its argument unchanged. It marks an expected value as being in QRgb order, whereas Html
// swaps the bytes for arguments that go in as TColor.
QRgb Q(uint32_t rrggbb) {
    return rrggbb;
}

// The base for tests that need the application; its constructor brings it up before the test body
// runs. The plain TEST cases here do without it.
class Colour : public ::testing::Test {
protected:
    Colour() { TestApp(); }
};

TEST(MulDivTest, RoundsHalvesAwayFromZero) {
    // 255 x 50 / 100 is 127.5 and goes up to 128. The negative case below mirrors this: -62.5 goes
    // to -63, not to -62.
    EXPECT_EQ(MulDiv(255, 50, 100), 128);
    EXPECT_EQ(MulDiv(125, 50, 100), 63);
    EXPECT_EQ(MulDiv(-125, 50, 100), -63);
    EXPECT_EQ(MulDiv(127, 50, 100), 64);
    EXPECT_EQ(MulDiv(10, 1, 3), 3);
    // A zero divisor gives -1 instead of a division fault, so a caller can't tell it from a real
    // result of -1.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

// Both colours are written as RRGGBB and pass through Html in the test. A negative percent
// darkens, a positive one lightens.
struct DarkLightCase {
    const char* name;
    uint32_t in;
    int percent;
    uint32_t out;
};

// Each channel moves by MulDiv of its distance to the target. For FF8000 at -50, red is 255 - 128
// = 127 (7F) and green 128 - 64 = 64 (40). At +50, green is 128 + MulDiv(127, 50, 100) = 192 (C0)
// and blue 0 + 128 = 128 (80).
const DarkLightCase kDarkLight[] = {
    {"darker by 50", 0xFF8000, -50, 0x7F4000},
    {"lighter by 50", 0xFF8000, 50, 0xFFC080},
    {"zero is darker by nothing", 0x123456, 0, 0x123456},
    {"darker by 100 is black", 0xFFFFFF, -100, 0x000000},
    {"lighter by 100 is white", 0x000000, 100, 0xFFFFFF},
    {"halves away from zero", 0x7D7D7D, -50, 0x3E3E3E}, // 125 - 63
};

TEST(ColourTool, DarkLight) {
    for (const DarkLightCase& c : kDarkLight) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hbxGt.ColorDarkLight(Html(c.in), c.percent), Html(c.out));
    }
    // Darker and Lighter both take a positive percentage, so the sign used by ColorDarkLight must
    // not be passed on to them.
    EXPECT_EQ(hbxGt.Darker(Html(0xFF8000), 50), Html(0x7F4000));
    EXPECT_EQ(hbxGt.Lighter(Html(0xFF8000), 50), Html(0xFFC080));
}

TEST(ColourTool, FontColourAndHtmlTexts) {
    // The channel sum decides: 384 still gets white text and 385, one step brighter, gets black.
    // White itself sums to 765.
    EXPECT_EQ(hbxGt.InvertFontColor(clWhite), clBlack);
    EXPECT_EQ(hbxGt.InvertFontColor(Html(0x808080)), clWhite); // sum 384
    EXPECT_EQ(hbxGt.InvertFontColor(Html(0x818080)), clBlack);
    EXPECT_EQ(hbxGt.ColorToHtml(Html(0xFF0000)), QStringLiteral("#FF0000"));
    EXPECT_EQ(hbxGt.ColorToHtml(Html(0xFF8000)), QStringLiteral("#FF8000"));
    EXPECT_EQ(hbxGt.ColorToHtml(Html(0x0a0b0c)), QStringLiteral("#0A0B0C"));
    const TColor def = Html(0x123456);
    EXPECT_EQ(hbxGt.HtmlToColor(QStringLiteral("#00FF00"), def), Html(0x00FF00));
    EXPECT_EQ(hbxGt.HtmlToColor(QStringLiteral("#ff8000"), def), Html(0xFF8000));
    // Two kinds of bad input are told apart: text without a leading # gives clNone, while text
    // that has the # but no valid digits gives the caller's default.
    EXPECT_EQ(hbxGt.HtmlToColor(QStringLiteral("clRed"), def), clNone);
    EXPECT_EQ(hbxGt.HtmlToColor(QString(), def), clNone);
    EXPECT_EQ(hbxGt.HtmlToColor(QStringLiteral("#GG0000"), def), def);
    EXPECT_EQ(hbxGt.HtmlToColor(QStringLiteral("#FF"), def), def);
    // This text has the same seven characters as a valid colour, so a length check alone would let
    // it through; the sign has to be refused as well.
    EXPECT_EQ(hbxGt.HtmlToColor(QStringLiteral("#-10000"), def), def);
    // The value for true is the last argument and the value for false the middle one, so the order
    // matters at each call.
    EXPECT_EQ(THBXGTool::iff(true, 1, 2), 2u);
    EXPECT_EQ(THBXGTool::iff(false, 1, 2), 1u);
}

TEST_F(Colour, GrayScaleOfRed) {
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 0));
    // The image is changed through the reference and its format with it: it goes in with 32 bits
    // per pixel and comes back with 24. Pure red gives 76, a weighted grey; a plain average of the
    // channels would be 85.
    hbxGt.GrayScale(img);
    EXPECT_EQ(img.depth(), 24);
    EXPECT_EQ(Px(img, 2, 1), Q(0x4C4C4C)); // 76
}

// Paints one gradient on a fresh bitmap and returns it. The colours are given as RRGGBB and
// converted here.
QImage Grad(int w, int h, uint32_t from, uint32_t to, TGradStyle s) {
    QImage img(w, h, QImage::Format_RGB32);
    // The odd start colour 0x010203 marks pixels the gradient never touched; the coverage test
    // further down looks for it.
    img.fill(qRgb(1, 2, 3));
    THBXGTool::GradBMP(img, Html(from), Html(to), s);
    return img;
}

TEST(Gradient, Horizontal1BandsOfOnePixel) {
    // 255 levels over 100 rows make 2.55 a row, cut off and not rounded. The last row is 99 steps
    // from the start, so it stops at 252 and the end colour itself is not reached. Each row gains
    // at least 2, which is why the loop can demand a strict rise.
    const QImage img = Grad(7, 100, 0x000000, 0xFFFFFF, gHorizontal1);
    EXPECT_EQ(Px(img, 0, 0), Q(0x000000));
    EXPECT_EQ(Px(img, 6, 1), Q(0x020202));  // Trunc(1 x 2.55)
    EXPECT_EQ(Px(img, 3, 50), Q(0x7F7F7F)); // Trunc(127.5)
    EXPECT_EQ(Px(img, 3, 99), Q(0xFCFCFC)); // Trunc(252.45)
    for (int y = 1; y < 100; ++y)
        EXPECT_GT(qRed(img.pixel(0, y)), qRed(img.pixel(0, y - 1))) << y;
}

TEST(Gradient, Vertical1BandsFollowTheSmallerSteps) {
    // 10 steps of red: bands of 4 px on a 40 px wide bitmap.
    const QImage img = Grad(40, 3, 0x000000, 0x0A0000, gVertical1);
    EXPECT_EQ(Px(img, 0, 0), Q(0x000000));
    EXPECT_EQ(Px(img, 3, 2), Q(0x000000));
    EXPECT_EQ(Px(img, 4, 0), Q(0x010000));
    // The tenth band covers x = 36 to 39 and carries level 9, so here too the last band stays one
    // step short of the end colour 0x0A.
    EXPECT_EQ(Px(img, 39, 0), Q(0x090000));
}

TEST(Gradient, Horizontal2FromTheMiddleRow) {
    // With 10 rows the middle is row 5 and a step is 255 / 5 = 51. Row 0 lies five steps away and
    // reaches the full 255, but row 9 only four, 4 x 51 = 204 (CC), so the two edges differ on an
    // even height.
    const QImage img = Grad(4, 10, 0x000000, 0x0000FF, gHorizontal2);
    EXPECT_EQ(Px(img, 0, 5), Q(0x000000));
    EXPECT_EQ(Px(img, 3, 0), Q(0x0000FF));
    EXPECT_EQ(Px(img, 0, 4), Q(0x000033)); // Round(1 x 51)
    EXPECT_EQ(Px(img, 0, 6), Q(0x000033));
    EXPECT_EQ(Px(img, 0, 9), Q(0x0000CC));
}

TEST(Gradient, Vertical3FromOneThird) {
    // Both sides of the start column use the step worked out for the longer right side, 255 / 20 =
    // 12.75. The left side has only 10 columns, so it gets no further than halfway to the end
    // colour.
    const QImage img = Grad(30, 2, 0x00FF00, 0x000000, gVertical3);
    // mid 10, steps Round(20.1) = 20
    EXPECT_EQ(Px(img, 10, 0), Q(0x00FF00));
    EXPECT_EQ(Px(img, 29, 1), Q(0x000D00)); // 255 + Round(19 x -12.75) = 13
    EXPECT_EQ(Px(img, 0, 0), Q(0x007F00));  // halfway: 255 + Round(-127.5), half to even
    // One step to the left of the start column: 255 + Round(-12.75) = 242.
    EXPECT_EQ(Px(img, 9, 0), qRgb(0, 242, 0) & 0xFFFFFF);
}

TEST(Gradient, DiagonalCorners) {
    const QImage tl = Grad(20, 10, 0xFF0000, 0x0000FF, gTopLeft);
    // Line i = 1 also starts in the corner: half a step, Round(0.5 x -12.75) = -6.
    EXPECT_EQ(Px(tl, 0, 0), Q(0xF90006));
    // The far corner is checked with a margin of about two steps of 12.75, hence 26 and 255 - 26 =
    // 229, because it need not land on the exact end colour.
    EXPECT_LE(qRed(tl.pixel(19, 9)), 26);
    EXPECT_GE(qBlue(tl.pixel(19, 9)), 229);
    const QImage tr = Grad(20, 10, 0xFF0000, 0x0000FF, gTopRight);
    // The right edge is one past the last column, so the corner pixel is one step in.
    EXPECT_GE(qRed(tr.pixel(19, 0)), 229);
    EXPECT_LE(qBlue(tr.pixel(19, 0)), 26);
    EXPECT_LE(qRed(tr.pixel(0, 9)), 26);
    EXPECT_GE(qBlue(tr.pixel(0, 9)), 229);
    // The two halves meet in the middle colour along the other diagonal.
    const int r = qRed(tl.pixel(0, 9)), b = qBlue(tl.pixel(0, 9));
    // The margin of 16 is a little more than one step of 12.75 around the middle value.
    EXPECT_NEAR(r, 128, 16);
    EXPECT_NEAR(b, 128, 16);
}

TEST(Gradient, EqualColoursFillInEveryStyle) {
    // Equal colours leave a colour difference of zero, so a band width cannot be had by dividing
    // by the number of colour steps. The loop counts through the enum and needs the values from
    // gHorizontal1 to gTopRight to be consecutive.
    for (int s = gHorizontal1; s <= gTopRight; ++s) {
        SCOPED_TRACE(s);
        const QImage img = Grad(9, 7, 0x336699, 0x336699, TGradStyle(s));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(Px(img, x, y), Q(0x336699)) << x << "," << y;
    }
}

TEST(Gradient, EllipticPaintsNothingAndEveryOtherStyleCoversTheBitmap) {
    const QImage e = Grad(9, 7, 0x000000, 0xFFFFFF, gElliptic3);
    // Still the colour Grad filled in beforehand, so the style left the bitmap alone.
    EXPECT_EQ(Px(e, 4, 3), Q(0x010203));
    // Black to white keeps the three channels equal at every step, so no painted pixel can come
    // out as 0x010203 by chance.
    for (TGradStyle s : {gHorizontal1, gHorizontal2, gVertical1, gVertical2, gTopLeft, gTopRight}) {
        SCOPED_TRACE(int(s));
        const QImage img = Grad(9, 7, 0x000000, 0xFFFFFF, s);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_NE(Px(img, x, y), Q(0x010203)) << x << "," << y;
    }
}

TEST_F(Colour, CanvasGradientWithFrame) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read below.
        QPainter p(&img);
        TPalvexCanvasH cv(p);
        // The first two colours are the gradient and the third is the frame. With both ends red
        // the inside is one flat colour, which makes the frame easy to tell apart.
        hbxGt.CVGradientF(cv, QRect(5, 5, 20, 10), Html(0xFF0000), Html(0xFF0000), Html(0x0000FF),
                          gHorizontal1);
        hbxGt.CVGradient(cv, QRect(30, 20, 0, 5), Html(0x00FF00), Html(0x000000), gVertical1);
    }
    EXPECT_EQ(Px(img, 10, 10), Q(0xFF0000));
    EXPECT_EQ(Px(img, 5, 5), Q(0x0000FF));   // frame over the corner
    EXPECT_EQ(Px(img, 25, 10), Q(0x0000FF)); // right line on x + width
    EXPECT_EQ(Px(img, 10, 15), Q(0x0000FF)); // bottom line on y + height
    // One pixel past the frame: the framed area covers 21 x 11 pixels for a 20 x 10 rectangle.
    EXPECT_EQ(Px(img, 26, 10), Q(0xFFFFFF));
    EXPECT_EQ(Px(img, 30, 22), Q(0xFFFFFF)); // zero width paints nothing
}

TEST_F(Colour, ChartCanvasGradient) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        THBX_TEECanvas_Helper cv(p);
        // The chart canvas has to follow the same frame rule as the other one: the 10 x 10
        // rectangle is framed out to column and row 10, and 11 stays white.
        hbxGt.TEGradientF(cv, QRect(0, 0, 10, 10), Html(0x000000), Html(0x000000), Html(0x00FF00),
                          gVertical2);
    }
    EXPECT_EQ(Px(img, 5, 5), Q(0x000000));
    EXPECT_EQ(Px(img, 10, 10), Q(0x00FF00));
    EXPECT_EQ(Px(img, 11, 11), Q(0xFFFFFF));
}

TEST_F(Colour, CanvasOperations) {
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TPalvexCanvasH cv(p);
        cv.N_reset(true, Html(0xFFFF00));
        // The order is brush colour, pen colour, pen width, as the green inside and the red
        // outline below show.
        cv.N_Styl(Html(0x00FF00), Html(0xFF0000), 1);
        // The rectangle ends at 5 + 10 - 1 = 14, while N_Frame on the next line ends at 20 + 5 =
        // 25. The two methods count their far edge differently, so one can't replace the other
        // without moving a line.
        cv.N_rectangle(5, 5, 10, 10);
        cv.N_Frame(20, 20, 5, 5, Html(0x0000FF));
        cv.N_Font(12, Html(0x800000), true);
        EXPECT_EQ(QFontInfo(p.font()).family(), QStringLiteral("Liberation Sans")); // for "Arial"
        EXPECT_TRUE(p.font().bold());
        EXPECT_EQ(p.font().pointSize(), 12);
        EXPECT_EQ(cv.FontColor(), Html(0x800000));
        // A second call has to clear bold again; otherwise the style of one text would leak into
        // the next.
        cv.N_Font(8, Html(0x000000), false);
        EXPECT_FALSE(p.font().bold());
    }
    EXPECT_EQ(Px(img, 0, 0), Q(0x000000));   // frame of the reset
    EXPECT_EQ(Px(img, 29, 29), Q(0x000000)); // the whole device, end points excluded
    EXPECT_EQ(Px(img, 2, 2), Q(0xFFFF00));
    EXPECT_EQ(Px(img, 5, 5), Q(0xFF0000));   // outline
    EXPECT_EQ(Px(img, 14, 14), Q(0xFF0000)); // right and bottom on x + width - 1
    EXPECT_EQ(Px(img, 15, 15), Q(0xFFFF00));
    EXPECT_EQ(Px(img, 10, 10), Q(0x00FF00)); // inside in the brush
    EXPECT_EQ(Px(img, 25, 25), Q(0x0000FF)); // frame reaches x + width, y + height
    // Inside the frame the reset colour shows through: N_Frame draws lines only and does not fill.
    EXPECT_EQ(Px(img, 22, 22), Q(0xFFFF00));
}

TEST_F(Colour, ResetWithoutFrameFillsTheClip) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        // The clip is set before the reset, which takes its area from it: pixels 5 to 14 in each
        // direction.
        p.setClipRect(QRect(5, 5, 10, 10));
        TPalvexCanvasH cv(p);
        cv.N_reset(false, Html(0x0000FF));
        // The reset draws its border with a white pen but must leave a black pen of width 1 behind
        // for whatever is drawn next.
        EXPECT_EQ(p.pen().color(), QColor(Qt::black));
        EXPECT_EQ(p.pen().width(), 1);
    }
    EXPECT_EQ(Px(img, 5, 5), Q(0xFFFFFF)); // white pen
    EXPECT_EQ(Px(img, 10, 10), Q(0x0000FF));
    // Just outside the clip on both corners the black from the start has to survive.
    EXPECT_EQ(Px(img, 4, 4), Q(0x000000));
    EXPECT_EQ(Px(img, 15, 15), Q(0x000000));
}

TEST(ChartLook, Presets) {
    THBXChartLook c;
    // The reset sets the size from its arguments and turns view, legend, axes and repainting off.
    // TeeChart_AddGDI then works on the same record and switches both kinds of smoothing on.
    hbxGt.TeeChart_resetAll(c, 300, 200);
    EXPECT_FALSE(c.view3D);
    EXPECT_FALSE(c.legend);
    EXPECT_FALSE(c.axes);
    EXPECT_FALSE(c.autoRepaint);
    EXPECT_EQ(c.background, clWhite);
    EXPECT_EQ(c.width, 300);
    EXPECT_EQ(c.height, 200);
    hbxGt.TeeChart_AddGDI(c);
    EXPECT_TRUE(c.antialias);
    EXPECT_TRUE(c.textAntialias);
    EXPECT_EQ(hbxGt.GArray.size(), 33u);
}

} // namespace
