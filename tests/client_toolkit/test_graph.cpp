// Status icons and graph primitives at the pixels their layouts give: the signal tower, the
// activity square, status bars, production-order strips, the OEE cascade and the cell table.

#include "screenshot.h"
#include "toolkit_test_app.h"
#include "uMES_ClientData.h"
#include "uMES_G.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"

#include "tmestool.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// These two colours are compared with pixels read back from the sheet, so a change of shade in the
// drawing code must be matched here.
constexpr TColor kGrey = MesRGB(128, 128, 128);
constexpr TColor kRed = MesRGB(255, 0, 0);

// GoogleTest builds a new fixture for each test, so the constructor runs before every body that
// uses it. The application comes first because Qt cannot make pixmaps without an application
// object. Nothing else is kept here: each test makes its own sheet, flags and charts.
class Graph : public ::testing::Test {
protected:
    Graph() {
        ToolkitApp();
        MesGraphRef();
    }
};

// Collects 110 names first: 36 that depend on the size letter, 42 machine pictures, 5 for OEE and
// 27 single ones. The loop then uses EXPECT with the name in the message, so one run reports every
// missing picture and not just the first.
TEST_F(Graph, EveryNamedPictureExists) {
    QStringList names;
    for (const char* l : {"s", "m", "b"}) {
        for (int n = 0; n <= 6; ++n)
            names << QStringLiteral("Image_status_%1_%2").arg(n).arg(QLatin1String(l));
        for (int n = 0; n <= 3; ++n)
            names << QStringLiteral("Image_andon_%1_%2").arg(n).arg(QLatin1String(l));
        names << QStringLiteral("Image_nopower_%1").arg(QLatin1String(l));
    }
    for (int n = 1; n <= 42; ++n)
        names << QStringLiteral("Image%1").arg(n);
    for (int n = 1; n <= 5; ++n)
        names << QStringLiteral("Image_oee%1").arg(n);
    names << "Image_fcykl"
          << "Image_fcyklb"
          << "Image_fbcykl"
          << "Image_fbcyklb"
          << "Image_fwyd"
          << "Image_fwydB"
          << "Image_fcc"
          << "Image_fccb"
          << "Image_ftask"
          << "Image_pbar"
          << "Image_worker"
          << "Image_noandon"
          << "Image_si_kr"
          << "Image_si_cc"
          << "Image_si_market"
          << "Image_si_naprawa"
          << "Image_si_setup"
          << "Image_si_pun"
          << "Image_si_message"
          << "Image_si_ic"
          << "Image_si_pt_c"
          << "Image_imarket"
          << "Image_imarketb"
          << "Image_t24_brak"
          << "Image_t24_andon"
          << "Image_t24_op"
          << "Image_t24_task";
    for (const QString& n : names)
        EXPECT_FALSE(MES_G_Res.Picture(n).isNull()) << n.toStdString();
    EXPECT_EQ(MES_G_Res.ListCount("ImageList_z_26"), 6);
    EXPECT_EQ(MES_G_Res.ListCount("ImageList_z16"), 6);
    EXPECT_EQ(MES_G_Res.ListImage("ImageList_z16", 0).width(), 16);
    // The list holds six images at indexes 0 to 5, so 6 is the first index past the end and must
    // give a null image.
    EXPECT_TRUE(MES_G_Res.ListImage("ImageList_z16", 6).isNull());
}

// Out-of-range arguments are not treated alike by the look-ups, and callers may lean on each
// behaviour: some return a null picture, others fall back to an existing one.
TEST_F(Graph, PictureLookUps) {
    // Status icons exist for 0 to 6 and sizes 0 to 2. The first value past either range gives a
    // null picture, with no clamping.
    EXPECT_TRUE(MesGraph.GetStatusIconBitmap(7, 0).isNull());
    EXPECT_TRUE(MesGraph.GetStatusIconBitmap(2, 3).isNull());
    EXPECT_EQ(MesGraph.GetStatusIconBitmap(2, 2).width(), kIconSide[2]);
    // Andon numbers above 3 are clamped to 3, so 5 gives the same picture as 3, while a negative
    // number gives a null picture.
    EXPECT_EQ(MesGraph.GetAndonIconBitmap(5, 1), MES_G_Res.Picture("Image_andon_3_m"));
    EXPECT_TRUE(MesGraph.GetAndonIconBitmap(-1, 1).isNull());
    // Machine 0 falls back to the first picture, though the numbered pictures start at 1.
    EXPECT_EQ(MesGraph.GetMachineIconBitmap(0), MES_G_Res.Picture("Image1"));
    EXPECT_EQ(MesGraph.GetNoPowerIconBitmap(9, 0), MES_G_Res.Picture("Image_nopower_s"));
    TestSheet s(40, 40);
    // Drawing a status without a picture must leave the sheet untouched. The scan covers all 1600
    // pixels and uses ASSERT, so it stops at the first stray one and does not report each of them.
    MesGraph.DrawStatusIco(s.cv, 0, 0, 7, 0);
    const QImage& img = s.Done();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(PixelAt(img, x, y), clWhite);
}

TEST_F(Graph, SignalTowerBands) {
    TestSheet s(40, 80);
    // The three flags are red, yellow and green from top to bottom, here lit, unlit, lit. Edges
    // are inclusive: with width 25 the frame lies on column 25 and column 26 stays white, just as
    // row 65 is drawn and row 66 is not.
    MesGraph.DrawLamp(s.cv, 0, 0, true, false, true, 25, 17, 2);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 0, 0), clBlack);             // first separator's frame
    EXPECT_EQ(PixelAt(img, 0, 10), MesRGB(153, 0, 0));  // lit red, frame darker by 40
    EXPECT_EQ(PixelAt(img, 25, 10), MesRGB(153, 0, 0)); // frame on x + width
    EXPECT_EQ(PixelAt(img, 0, 30), clBlack);            // unlit yellow, black frame
    EXPECT_EQ(PixelAt(img, 0, 50), MesRGB(0, 153, 0));  // lit green
    EXPECT_EQ(PixelAt(img, 0, 65), clBlack);            // last separator ends at 59 + 6
    EXPECT_EQ(PixelAt(img, 0, 66), clWhite);
    EXPECT_EQ(PixelAt(img, 26, 10), clWhite);
}

TEST_F(Graph, BlinkFrameOnlyInTheSlowPhase) {
    // A fresh flag has its slow phase off, so the first frame must draw nothing at all.
    TBlinkFlag off;
    TBlinkFlag on;
    on.slow = true;
    TestSheet s(60, 30);
    MesGraph.BlinkFrame(s.cv, 5, 5, 20, 10, kRed, off);
    MesGraph.BlinkFrame(s.cv, 35, 5, 20, 10, kRed, on);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 5, 5), clWhite);
    EXPECT_EQ(PixelAt(img, 35, 5), kRed);
    EXPECT_EQ(PixelAt(img, 35, 4), kRed); // pen width 2: the row above
    EXPECT_EQ(PixelAt(img, 34, 8), kRed); // and the column left
    // The pen covers columns 34 and 35 and rows 4 and 5, so (36, 6) is the first pixel inside the
    // corner and shows that the frame is not filled.
    EXPECT_EQ(PixelAt(img, 36, 6), clWhite);
    // The far corner lies on x + width and y + height: 35 + 20 = 55 and 5 + 10 = 15.
    EXPECT_EQ(PixelAt(img, 55, 15), kRed);
}

// One step of the activity square and the quarters expected to be lit after it. The fields run
// clockwise from the top left, but lighting starts at the top right, so tl is the last to come on.
struct TimeBarCase {
    const char* name;
    int step;
    bool tl, tr, br, bl;
};

const TimeBarCase kTimeBar[] = {
    {"step 0 all back", 0, false, false, false, false},
    {"step 1", 1, false, true, false, false},
    {"step 2", 2, false, true, true, false},
    {"step 3", 3, false, true, true, true},
    {"step 4 all lit", 4, true, true, true, true},
    {"step 5 all back", 5, false, false, false, false},
};

TEST_F(Graph, ActivitySquare) {
    for (const TimeBarCase& c : kTimeBar) {
        SCOPED_TRACE(c.name);
        TestSheet s(40, 40);
        // With side 8 the first quarter spans 10 to 17 and the next starts on 17 again, so
        // neighbours share a line. The samples at 13 and 20 fall inside the quarters, clear of
        // that line.
        MesGraph.TimeBar(s.cv, 10, 10, 8, c.step, clBlack, kRed, clWhite);
        const QImage& img = s.Done();
        auto lit = [&](bool on) { return on ? kRed : clWhite; };
        EXPECT_EQ(PixelAt(img, 13, 13), lit(c.tl));
        EXPECT_EQ(PixelAt(img, 20, 13), lit(c.tr));
        EXPECT_EQ(PixelAt(img, 20, 20), lit(c.br));
        EXPECT_EQ(PixelAt(img, 13, 20), lit(c.bl));
        EXPECT_EQ(PixelAt(img, 17, 17), clBlack); // shared corner line
    }
}

TEST_F(Graph, StatusBarGrowsFromTheBase) {
    TestSheet s(40, 120);
    // The result is the y of the bar's top: base 100 less 30 % of the height 100 gives 70.
    EXPECT_EQ(MesGraph.ST_Bar_CV(s.cv, 0, 0, 100, 10, 30, 6), 70);
    // The returned position is not clamped: -20 % gives 100 + 20 = 120, below the base. Only the
    // drawing is held back, as the pixels at column 25 show.
    EXPECT_EQ(MesGraph.ST_Bar_CV(s.cv, 20, 0, 100, 10, -20, 5), 120);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 5, 80), MesToolRef().Status.getColor(6));
    EXPECT_EQ(PixelAt(img, 0, 70), clBlack);
    EXPECT_EQ(PixelAt(img, 5, 69), clWhite);
    EXPECT_EQ(PixelAt(img, 5, 99), clBlack);
    EXPECT_EQ(PixelAt(img, 5, 100), clWhite);
    // A negative percentage fills nothing, below the bar least of all.
    EXPECT_EQ(PixelAt(img, 25, 105), clWhite);
    // The base line on row 99 is drawn even for an empty bar, with nothing above it on row 98.
    EXPECT_EQ(PixelAt(img, 25, 99), clBlack);
    EXPECT_EQ(PixelAt(img, 25, 98), clWhite);
}

// The value is rounded to two decimals before it is split, so 12.999 carries into the whole part
// and gives 13 and .00, not 12 and 1.00. The whole part is padded to two digits, and longer ones
// are kept in full.
TEST_F(Graph, DisplayFloatParts) {
    EXPECT_EQ(TMesGraph::DisplayFloatParts(7.5f), std::make_pair(QString("07"), QString(".50")));
    EXPECT_EQ(TMesGraph::DisplayFloatParts(12.999f), std::make_pair(QString("13"), QString(".00")));
    EXPECT_EQ(TMesGraph::DisplayFloatParts(123.456f),
              std::make_pair(QString("123"), QString(".46")));
}

TEST_F(Graph, OrderChartMini) {
    TBlinkFlag b;
    TestSheet s(260, 80);
    MesGraph.p_produkcji_chart_mini(s.cv, 0, 0, 100, 50.f, b);
    TestSheet z(260, 80);
    // The same 50 % with an amount of zero: the percentage alone must not fill the strip.
    MesGraph.p_produkcji_chart_mini(z.cv, 0, 0, 0, 50.f, b);
    const QImage& img = s.Done();
    // w = N_Percent(103, 50) = 52 (51.5 to even).
    EXPECT_EQ(PixelAt(img, 60, 25), MesRGB(181, 230, 29));
    // With w = 52 the marker's right column is 0 + 52 + 46 = 98, and the pen's second column is
    // 97.
    EXPECT_EQ(PixelAt(img, 97, 25), MesRGB(89, 89, 89)); // marker at x + w + 46, width 2
    EXPECT_EQ(PixelAt(img, 98, 25), MesRGB(89, 89, 89));
    EXPECT_EQ(PixelAt(img, 100, 25), kGrey);
    EXPECT_EQ(PixelAt(img, 40, 16), clBlack); // the strip's outline
    const QImage& zi = z.Done();
    EXPECT_EQ(PixelAt(zi, 60, 25), kGrey); // no order: empty fill
}

// Above 100 % the fill alternates between pink in the slow phase and the normal green outside it.
// Its length is capped at the full 108 pixels, since 120 % of that would run past the strip.
TEST_F(Graph, OrderStripMicroBlinksWhenOver) {
    TBlinkFlag slow;
    slow.slow = true;
    TBlinkFlag fast;
    TestSheet s(200, 80);
    MesGraph.p_produkcji_chart_micro(s.cv, 0, 0, 100, 120.f, slow, false);
    // This flag keeps its default state, so its slow phase is off and the overfilled strip shows
    // the normal colour.
    MesGraph.p_produkcji_chart_micro(s.cv, 0, 40, 100, 120.f, fast, false);
    MesGraph.p_produkcji_chart_micro(s.cv, 0, 60, 100, 25.f, fast, false);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 50, 5), MesRGB(247, 140, 146));
    EXPECT_EQ(PixelAt(img, 50, 45), MesRGB(181, 230, 29));
    EXPECT_EQ(PixelAt(img, 112, 5), MesRGB(247, 140, 146)); // f = 108 reaches x + 113
    // 25 %: f = 27, tick at x + 33 (width 2: columns 32 and 33).
    EXPECT_EQ(PixelAt(img, 31, 65), MesRGB(181, 230, 29));
    EXPECT_EQ(PixelAt(img, 33, 65), clBlack);
    EXPECT_EQ(PixelAt(img, 40, 65), kGrey);
}

TEST_F(Graph, CycleComparisonWithZeroTimes) {
    TestSheet s(320, 80);
    // With both times zero there is no longer time to scale the bars by. The box must still be
    // drawn and the bars left empty.
    MesGraph.ChartCC(s.cv, 0, 20, 0.f, 0.f, "p", "1", "c", "1", "0");
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 0, 30), MesRGB(192, 192, 192)); // box edge
    EXPECT_EQ(PixelAt(img, 100, 35), clWhite);             // no bar filled
}

TEST_F(Graph, CycleComparisonBars) {
    TestSheet s(320, 90);
    // The longer time takes the full 200 pixels and the other its share of it: 50 / 100 * 200 =
    // 100. On row 45 the grey therefore ends near column 101 and green shows beyond it.
    MesGraph.ChartCC(s.cv, 0, 20, 50.f, 100.f, "p", "1", "c", "1", "0");
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 150, 32), MesRGB(0, 215, 0)); // reference bar 200 wide
    EXPECT_EQ(PixelAt(img, 50, 45), kGrey);              // current bar 100 wide at x + 1
    EXPECT_EQ(PixelAt(img, 150, 45), MesRGB(0, 215, 0));
}

// Four percentages, passed to SetValues in this order, and one pixel with its expected colour. The
// bars are nested: each one's full width is the filled length of the bar above, so 50 % in the
// second bar leaves the third only 75 of 150 pixels, and zero in the first leaves the second no
// width.
struct OeeCase {
    const char* name;
    float cop, d, w, j;
    int px, py;
    TColor color;
};

// Default chart: bar width 150, height 17, gap 2; bars at y 0, 19, 38, 57.
const OeeCase kOee[] = {
    {"all full: operating bar", 100, 100, 100, 100, 140, 8, MesRGB(128, 128, 128)},
    {"all full: quality bar", 100, 100, 100, 100, 140, 65, MesRGB(128, 128, 128)},
    {"half availability: unfilled part", 100, 50, 100, 100, 100, 27, MesRGB(255, 102, 102)},
    {"half availability: filled part", 100, 50, 100, 100, 50, 27, MesRGB(128, 128, 128)},
    {"half availability: performance bar ends at 75", 100, 50, 100, 100, 73, 40,
     MesRGB(128, 128, 128)},
    {"half availability: beyond performance bar", 100, 50, 100, 100, 76, 40, clWhite},
    {"zero operating time: silver only", 0, 100, 100, 100, 100, 8, MesRGB(192, 192, 192)},
    {"zero operating time: no availability bar", 0, 100, 100, 100, 100, 27, clWhite},
};

TEST_F(Graph, OeeCascade) {
    for (const OeeCase& c : kOee) {
        SCOPED_TRACE(c.name);
        TestSheet s(260, 90);
        // A new chart for each case keeps values and label positions of the previous one out of
        // the result.
        TMOEEChart ch;
        ch.SetValues(c.cop, c.d, c.w, c.j, 0);
        ch.DrawOEEbmp(s.cv, 0, 0);
        EXPECT_EQ(PixelAt(s.Done(), c.px, c.py), c.color);
    }
}

TEST_F(Graph, OeeCascadeLabelsAndLimits) {
    TMOEEChart ch;
    ch.SetValues(150, 50, 100, 100, 0);
    // Values above 100 are cut to 100, so the first bar cannot outgrow its 150 pixels.
    EXPECT_EQ(ch.COP, 100.f);
    TestSheet s(260, 90);
    ch.DrawOEEbmp(s.cv, 0, 0);
    // EndBarPos is indexed from 1, like the bars, and holds the label's corner 5 pixels past the
    // bar's end: 150 + 5 = 155 for the first, 75 + 5 = 80 for the third, which the 50 % above it
    // has halved.
    EXPECT_EQ(ch.EndBarPos[1], QPoint(155, 0));
    EXPECT_EQ(ch.EndBarPos[3], QPoint(80, 38));
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 150, 8), clBlack);              // tick from the bar end
    EXPECT_EQ(PixelAt(img, 155, 1), clBlack);              // label box edge
    EXPECT_EQ(PixelAt(img, 214, 1), clBlack);              // box reaches a + 65
    EXPECT_EQ(PixelAt(img, 213, 15), MesRGB(255, 255, 0)); // label box, yellow
}

// The same low value is drawn in both phases. It turns the label pink only while blink is set;
// otherwise the label keeps the ordinary yellow, so the colour in one phase does not tell whether
// there is an alarm.
TEST_F(Graph, OeeAlarmLabelOnlyWhileBlinking) {
    for (bool blink : {false, true}) {
        TMOEEChart ch;
        ch.S.blink = blink;
        ch.SetValues(100, 30, 100, 100, 0); // availability at or below the alarm level
        TestSheet s(260, 90);
        ch.DrawOEEbmp(s.cv, 0, 0);
        // Label 2 starts at 150 + 5; its box is 60 wide.
        EXPECT_EQ(PixelAt(s.Done(), 212, 33), blink ? MesRGB(255, 183, 183) : MesRGB(255, 255, 0));
    }
}

TEST_F(Graph, CellTable) {
    TestSheet s(200, 120);
    TMGGrid g(s.cv, 10, 30, 3);
    g.MakeSimpleGrid(3, 100, 50);
    // Cells are 20 high but step by 19, and the value column starts at 10 + 100 - 1 = 109, so
    // neighbouring cells share one border pixel. Row 1 starts one pixel above the y passed in, at
    // 29, and row 2 at 48.
    EXPECT_EQ(g.trow_rect[1], QRect(10, 29, 100, 20));
    EXPECT_EQ(g.row_rect[2], QRect(109, 48, 50, 20));
    // Red is set only to prove that the zero below does not use it: the cell at (150, 35) must end
    // up white.
    g.SetColors(kRed, clWhite);
    g.Floats(1, 0.f, "0.00"); // zero: the cell stays, the colours reset
    EXPECT_EQ(g.bg_color, clWhite);
    // The colours have to be set again because the zero value has just reset them.
    g.SetColors(MesRGB(0, 128, 0), clWhite);
    g.Cell(2, "x");
    g.Cell(34, "x"); // beyond the table: ignored
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 50, 35), MesRGB(247, 247, 247));
    EXPECT_EQ(PixelAt(img, 150, 35), clWhite);
    EXPECT_EQ(PixelAt(img, 10, 29), kGrey);
    EXPECT_EQ(PixelAt(img, 109, 35), kGrey);
    EXPECT_EQ(PixelAt(img, 10, 48), kGrey);
    // Row 2 covers y 48 to 67 and its value cell x 109 to 158, so this pixel shows the colours set
    // after the reset.
    EXPECT_EQ(PixelAt(img, 150, 60), MesRGB(0, 128, 0));
}

TEST_F(Graph, CellTableColumns) {
    TestSheet s(300, 120);
    TMGGrid g(s.cv, 10, 10, 2);
    // The extra 5 pixels go above row 2: it starts at 29 + 19 + 5 = 53 instead of 48.
    g.SetRowSpace(2, 5);
    g.ColHead(80, "a");
    g.ColHead(60, "b");
    // row_rect describes the column added last, here the second one. It starts at 10 + 80 - 1 =
    // 89, on the first column's right border.
    EXPECT_EQ(g.row_rect[1], QRect(89, 29, 60, 20));
    EXPECT_EQ(g.row_rect[2], QRect(89, 53, 60, 20));
    // baseX is the right border of the last column, 89 + 60 - 1 = 148, where the next one would
    // start. Space moves it on without drawing a column.
    EXPECT_EQ(g.baseX, 148);
    g.Space(3);
    EXPECT_EQ(g.baseX, 151);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 60, 12), MesRGB(242, 242, 242));
}

// A value cell 60 wide keeps 58 pixels inside its outline. A text that fits with the margin of
// 4 keeps it; one that fits only without it gives up what it needs, the same on both sides;
// one wider than the cell is set smaller, down to 7 pt; one wider even then ends in an
// ellipsis instead of being cut at its start into another number.
TEST_F(Graph, CellTableValuesTooWideGiveUpTheMarginThenTheirSizeThenEndInAnEllipsis) {
    TestSheet s(300, 120);
    std::vector<TMesCanvas::TTextLogEntry> log;
    // The log records the text, font size and x actually used for each drawn text, which pixels
    // could not tell apart reliably.
    s.cv.SetTextLog(&log);
    TMGGrid g(s.cv, 10, 10, 4);
    // The empty heading adds no entry to the log, so the entries asserted below match the four
    // values one to one.
    g.ColHead(60, QString());
    const int right = 10 + 60 - 1; // inside the outline's right pixel
    const QString texts[] = {"1 200", "12 345.67", "1 234 567.89", "1 234 567 890 123.45"};
    std::vector<int> widths;
    // TextWidth without a size measures in the current font, so the table's font must be set
    // before the widths are taken.
    s.cv.N_Font(g.font_size, clBlack, false);
    for (const QString& t : texts)
        widths.push_back(s.cv.TextWidth(t));
    // These assertions check the premise: each text must fall into its own case with the font in
    // use. If the metrics differed, the expectations below would test the wrong case, so the test
    // stops here.
    ASSERT_LE(widths[0], 58 - 4);
    ASSERT_GT(widths[1], 58 - 4);
    ASSERT_LE(widths[1], 58);
    ASSERT_GT(widths[2], 58);
    ASSERT_LE(s.cv.TextWidth(7, texts[2]), 58);
    ASSERT_GT(s.cv.TextWidth(7, texts[3]), 58);
    // Table rows count from 1 and the array from 0, hence the r - 1.
    for (uint8_t r = 1; r <= 4; ++r)
        g.CellR(r, texts[r - 1]);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].text, texts[0]);
    EXPECT_EQ(log[0].size, g.font_size);
    EXPECT_EQ(log[0].x, right - 4 - widths[0]);
    EXPECT_EQ(log[1].text, texts[1]);
    EXPECT_EQ(log[1].size, g.font_size);
    // The spare room is split evenly. A text 56 wide leaves 58 - 56 = 2, so it ends 1 pixel before
    // the right edge and starts at 69 - 1 - 56 = 12.
    EXPECT_EQ(log[1].x, right - (58 - widths[1]) / 2 - widths[1]);
    // Whole at the largest size below the table's that holds it.
    EXPECT_EQ(log[2].text, texts[2]);
    EXPECT_LT(log[2].size, g.font_size);
    EXPECT_GE(log[2].size, 7);
    EXPECT_LE(s.cv.TextWidth(log[2].size, texts[2]), 58);
    // One point larger must no longer fit; otherwise the text was shrunk more than needed.
    EXPECT_GT(s.cv.TextWidth(log[2].size + 1, texts[2]), 58);
    EXPECT_GE(log[2].x, 11);
    ASSERT_TRUE(log[3].text.endsWith(QChar(0x2026))) << log[3].text.toStdString();
    EXPECT_EQ(log[3].size, 7);
    // Without the ellipsis the rest must be the beginning of the value, so that digits are lost
    // only at the end.
    EXPECT_TRUE(texts[3].startsWith(log[3].text.chopped(1)));
    EXPECT_GE(log[3].x, 11);
    EXPECT_LE(log[3].x + s.cv.TextWidth(7, log[3].text), right);
}

} // namespace

namespace {

// fast flips on every call and count4 runs 1, 2, 3, 0. slow is on for calls 3 to 5 and off again
// at 6, so count 1 is seen once with slow off and once with it on: slow cannot be derived from
// count4 alone.
TEST(BlinkClock, PhasesAndCounter) {
    TBlinkFlag b;
    std::vector<std::tuple<bool, bool, int>> seen;
    for (int i = 0; i < 6; ++i) {
        b.Test();
        seen.emplace_back(b.fast, b.slow, b.count4);
    }
    const std::vector<std::tuple<bool, bool, int>> expected = {{true, false, 1}, {false, false, 2},
                                                               {true, true, 3},  {false, true, 0},
                                                               {true, true, 1},  {false, false, 2}};
    EXPECT_EQ(seen, expected);
}

// Machine numbers 0 and 513 must still give bars that can be indexed, up to 23 here, and that hold
// zeros.
TEST(ClientData, TrendBarsOfAMachineOutsideTheRangeAreEmpty) {
    EXPECT_EQ(ClientTrendBars(0)[0].pecp, 0);
    EXPECT_EQ(ClientTrendBars(513)[23].count, 0);
}

} // namespace

namespace {

// Draws the icons on one sheet for viewing by eye. The only thing asserted is that the image is
// saved, so a changed icon does not fail this test.
TEST_F(Graph, ScreenshotOfTheArtwork) {
    TestSheet s(900, 420);
    s.cv.N_Clear(MesRGB(236, 236, 236));
    int x = 10;
    for (int size = 0; size < 3; ++size) {
        for (int n = 0; n <= 6; ++n)
            MesGraph.DrawStatusIco(s.cv, 10 + 40 * n, 10 + 40 * size, n, size);
        for (int n = 0; n <= 3; ++n)
            MesGraph.DrawAndonIco(s.cv, 300 + 40 * n, 10 + 40 * size, n, size);
        MesGraph.DrawNoPowerIco(s.cv, 470, 10 + 40 * size, 0, size);
    }
    // Twelve pictures to a row: number 42 has index 41, so it lands in column 5 of row 3, at x 360
    // and y 296.
    for (int n = 1; n <= 42; ++n)
        s.cv.N_Draw(10 + 70 * ((n - 1) % 12), 140 + 52 * ((n - 1) / 12),
                    MesGraph.GetMachineIconBitmap(n));
    for (int n = 1; n <= 5; ++n)
        MesGraph.DrawOeeEmotion(s.cv, 520 + 40 * n, 10, n);
    // The indexes 0 to 5 match the six images that the range icon lists are checked to hold.
    for (int n = 0; n < 6; ++n) {
        MesGraph.DrawRangeIcon(s.cv, 560 + 32 * n, 50, n);
        MesGraph.DrawRangeIconSmall(s.cv, 560 + 32 * n, 85, n);
    }
    // Two groups of four icons, one per variant, start at 560 and 690. The last icon is at 780,
    // which leaves 820 free for the task icon.
    x = 560;
    for (int k = 0; k < 2; ++k) {
        MesGraph.DrawOldCycleIcon(s.cv, x, 110, k);
        MesGraph.DrawBeginCycleIcon(s.cv, x + 30, 110, k);
        MesGraph.DrawPerformanceIcon(s.cv, x + 60, 110, k);
        MesGraph.DrawCycleIcon(s.cv, x + 90, 110, k);
        x += 130;
    }
    MesGraph.DrawTaskIcon(s.cv, 820, 110, 0);
    // The folder must exist before the image is saved. mkpath also creates missing parents and
    // succeeds if the folder is already there.
    QDir().mkpath(ScreensDir());
    ASSERT_TRUE(shots::SaveImage(s.Done(), ScreensDir(), QStringLiteral("TMesGraph"),
                                 QStringLiteral("artwork")));
}

} // namespace
