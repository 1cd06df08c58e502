// The calculator engine as key sequences, and the placement and look rules of the dialog
// tools.

#include "thbx_htmlabel.h"
#include "uHBX_D_Tools.h"
#include "uHBX_RES_DM.h"

#include "test_app.h"
#include "user_input.h"

#include <gtest/gtest.h>

namespace {

// Keys separated by blanks: digits, + - x /, =, ".", "+-" (sign), "inc", "dec", "AC".
void Press(TKalkulator& k, const QString& keys) {
    // Each token is one key press, so 10 has to be written "1 0"; "10" as one token ends in the
    // failure branch. Empty parts are skipped, so extra blanks do no harm. OpKey numbers the
    // operators 0 to 3 for plus, minus, times and divide.
    for (const QString& t : keys.split(u' ', Qt::SkipEmptyParts)) {
        if (t.size() == 1 && t.at(0).isDigit())
            k.Digit(t.toInt());
        else if (t == QLatin1String("+"))
            k.OpKey(0);
        else if (t == QLatin1String("-"))
            k.OpKey(1);
        else if (t == QLatin1String("x"))
            k.OpKey(2);
        else if (t == QLatin1String("/"))
            k.OpKey(3);
        else if (t == QLatin1String("="))
            k.OKKey();
        else if (t == QLatin1String("."))
            k.DotKey();
        else if (t == QLatin1String("+-"))
            k.SignKey();
        else if (t == QLatin1String("inc"))
            k.IncKey();
        else if (t == QLatin1String("dec"))
            k.DecKey();
        else if (t == QLatin1String("AC"))
            k.reset();
        else
            ADD_FAILURE() << "unknown key " << t.toStdString();
    }
}

// The keys are in the form Press reads, and the display is the exact text expected in entry
// afterwards, not a number.
struct CalcCase {
    const char* name;
    const char* keys;
    const char* display;
};

// The chain is worked from left to right as each operator arrives: 5 - 5 gives 0 and 0 - 3 gives
// -3. "7 inc" shows 1 because the typed 7 has not reached the total, which is still 0. After "2 x
// 3 =" the 6 stays as first operand, so "+ 1 =" makes 7, while a digit drops it.
const CalcCase kCalc[] = {
    {"chain and equals", "5 + 3 =", "8"},
    {"division by zero is skipped", "1 0 / 0 =", "10"},
    {"second operator only replaces the pending one", "2 + + 3 =", "5"},
    {"subtraction chain", "5 - 5 - 3 =", "-3"},
    {"two dots leave one", "1 . . 5", "1.5"},
    {"sign twice restores the text", "4 2 +- +-", "42"},
    {"sign puts a minus in front", "4 2 +-", "-42"},
    {"four decimals", "1 0 / 3 =", "3.3333"},
    {"inc acts on the running total", "7 inc", "1"},
    {"dec from zero", "dec", "-1"},
    {"result is the first operand of the next operator", "2 x 3 = + 1 =", "7"},
    {"digit after equals starts anew", "2 x 3 = 4", "4"},
    {"multiplication", "1 . 5 x 4 =", "6"},
    {"reset", "9 9 AC", "0"},
    {"display shows the running total after an operator", "1 2 + 3 +", "15"},
};

TEST(Kalkulator, KeySequences) {
    for (const CalcCase& c : kCalc) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so no total or pending operator carries over from the one
        // before.
        TKalkulator k;
        Press(k, QString::fromLatin1(c.keys));
        EXPECT_EQ(k.entry, QString::fromLatin1(c.display));
    }
}

TEST(Kalkulator, EndCalcAndBadText) {
    TKalkulator k;
    Press(k, QStringLiteral("3 +"));
    // A lone dot is not a number, so EndCalc falls back on the running total of 3.
    k.entry = QStringLiteral(".");
    EXPECT_EQ(k.EndCalc(), 3.0);
    // A readable entry is returned as it stands: 12.5, not 3 + 12.5. It also becomes the new
    // total, which the empty entry below then gives back.
    k.entry = QStringLiteral("12.5");
    EXPECT_EQ(k.EndCalc(), 12.5);
    k.entry = QString();
    EXPECT_EQ(k.EndCalc(), 12.5);

    TKalkulator b;
    Press(b, QStringLiteral("4 +"));
    // Complete is set by hand so that the check below can show that unreadable text changes
    // nothing: the total stays 4, the pending plus is not replaced by x, and the flag stays false.
    b.Complete = false;
    b.Calculate(QStringLiteral("abc"), u'x');
    EXPECT_EQ(b.Total, 4.0);
    EXPECT_EQ(b.Operacja, QChar(u'+'));
    EXPECT_FALSE(b.Complete);
    // Large values must appear without an exponent. A value that rounds to zero at four decimals
    // must not keep its minus sign.
    EXPECT_EQ(TKalkulator::Format4(1234567.0), QStringLiteral("1234567"));
    EXPECT_EQ(TKalkulator::Format4(-0.00001), QStringLiteral("0"));
}

// The pointer is the wanted top left corner, and expected is the corner after the window has been
// fitted to the screen.
struct CursorCase {
    const char* name;
    QPoint pointer;
    QSize window;
    QPoint expected;
};

// Screen 1000 x 800 above a 40 px task bar.
const CursorCase kCursor[] = {
    {"fits at the pointer", {100, 100}, {200, 150}, {100, 100}},
    {"10 px from the right edge goes left", {990, 100}, {200, 150}, {790, 100}},
    {"near the bottom goes above", {100, 700}, {200, 150}, {100, 550}},
    {"taller than the space above ends at 0", {100, 700}, {200, 760}, {100, 0}},
};

TEST(DialogTools, FormAtCursor) {
    for (const CursorCase& c : kCursor) {
        SCOPED_TRACE(c.name);
        // The task bar leaves 800 - 40 = 760 px of height. At x = 990 a 200 px window would end at
        // 1190, so it moves to 990 - 200 = 790. At y = 700 a 150 px window would end at 850 and
        // goes up to 550; with 760 px the result would be -60 and is held at 0.
        EXPECT_EQ(tdialog_tool::AtCursor(c.pointer, c.window, QSize(1000, 800), 40), c.expected);
    }
}

TEST(DialogTools, TaskBarHeight) {
    // The height is the difference between the desktop and the work area, 1080 - 1050 = 30. A bar
    // at the side takes width only, so the difference is 0.
    const QRect desk(0, 0, 1920, 1080);
    EXPECT_EQ(tdialog_tool::TaskBarHeight(desk, QRect(0, 30, 1920, 1050)), 30); // top
    EXPECT_EQ(tdialog_tool::TaskBarHeight(desk, QRect(0, 0, 1920, 1040)), 40);  // bottom
    EXPECT_EQ(tdialog_tool::TaskBarHeight(desk, QRect(60, 0, 1860, 1080)), 0);  // side
}

TEST(DialogTools, LookTableAndPictures) {
    TestApp();
    const tdialog_tool& t = dialog_tool;
    // The looks in use are numbered from 1 to 7. Slot 0 stays blank, and GetGraphic gives a null
    // picture for 0 and 8, the numbers on either side of the range.
    EXPECT_EQ(t.DL[1].bgcolor, TmyGraphColors::RGB(0xFF, 0xFF, 0xB3));
    EXPECT_EQ(t.DL[4].bgcolor, TmyGraphColors::RGB(0xFF, 0x24, 0x24));
    EXPECT_EQ(t.DL[4].fColor, 0xFFFFFFu);
    EXPECT_EQ(t.DL[6].nr_img, 6);
    // Look 7 has picture number 0, yet the loop below still expects a picture for it, so a zero
    // here does not mean none.
    EXPECT_EQ(t.DL[7].nr_img, 0);
    EXPECT_EQ(t.DL[0].bgcolor, 0u);
    for (int i = 1; i <= 7; ++i)
        EXPECT_FALSE(t.GetGraphic(i).isNull()) << i;
    EXPECT_TRUE(t.GetGraphic(0).isNull());
    EXPECT_TRUE(t.GetGraphic(8).isNull());
    EXPECT_EQ(HBX_RES_DM->ImageList_info_box.size(), 10);
    // The strip is the fill darkened by 20 per cent.
    EXPECT_EQ(t.StripColor(5), TmyGraphColors::RGB(0x8B, 0xAC, 0xCC));
}

TEST(DialogTools, ImageMarkers) {
    // Markers match in either case and take the digit that follows. The tag made here has no
    // attribute name; HBX_HtmlToRichText adds the src= in a second step, so texts with markers
    // have to pass through both.
    EXPECT_EQ(tdialog_tool::ReplaceImgMarkers(QStringLiteral("a IMGX0 b imgx3 c ImGx9")),
              QStringLiteral("a <img \"idx:0\"> b <img \"idx:3\"> c <img \"idx:9\">"));
    EXPECT_EQ(HBX_HtmlToRichText(QStringLiteral("<img \"idx:3\">")),
              QStringLiteral("<img src=\"idx:3\">"));
}

TEST(RichLabel, SnippetToRichText) {
    EXPECT_EQ(HBX_HtmlToRichText(QStringLiteral("<font color =\"clRed\">x</font>")),
              QStringLiteral("<font color=\"#FF0000\">x</font>"));
    // A $ number is in TColor order with red in the low byte, so $000000FF turns into #FF0000.
    // Colour names are matched without regard to case, and an unreadable number ends as black.
    EXPECT_EQ(HBX_HtmlToRichText(QStringLiteral("<font color=\"$000000FF\">x</font>")),
              QStringLiteral("<font color=\"#FF0000\">x</font>"));
    EXPECT_EQ(HBX_HtmlToRichText(QStringLiteral("<font color=\"clgreen\">")),
              QStringLiteral("<font color=\"#008000\">"));
    EXPECT_EQ(HBX_HtmlToRichText(QStringLiteral("<font color=\"$zz\">")),
              QStringLiteral("<font color=\"#000000\">"));
    // An indent has no direct counterpart in rich text, so it becomes an image 25 px wide and 1 px
    // high whose spacer: name carries the width.
    EXPECT_EQ(HBX_HtmlToRichText(QStringLiteral("a<IND x=\"25\">b")),
              QStringLiteral("a<img src=\"spacer:25\" width=\"25\" height=\"1\">b"));
    EXPECT_EQ(HBX_HtmlToRichText(QStringLiteral("<IMG src=\"idx:36\" align=\"top\">")),
              QStringLiteral("<img src=\"idx:36\">"));
}

TEST(RichLabel, SizesItselfAndReportsAnchors) {
    TestApp();
    THBX_HTMLabel l;
    l.SetHTML(QStringLiteral("<b>Linia</b><br>druga <a href=\"go\">link</a>"));
    l.AutoSize();
    EXPECT_GT(l.width(), 20);
    EXPECT_GT(l.height(), 20);
    QString got;
    // The handler writes to a local string that is read right after the click, so the signal has
    // to arrive before ClickAnchor returns.
    QObject::connect(&l, &THBX_HTMLabel::AnchorClick, [&](const QString& a) { got = a; });
    l.show();
    userinput::ClickAnchor(&l, QStringLiteral("go"));
    EXPECT_EQ(got, QStringLiteral("go"));
}

} // namespace
