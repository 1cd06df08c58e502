// Window styling rules and the HTML snippet builder.

#include "thbx_vcl.h"
#include "thbx_vcl_ui.h"
#include "thtmlprocessor.h"
#include "uHBX_RES_DM.h"

#include "test_app.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The values a fresh TCSS must hold after the text was read into it. What the text does not set
// keeps its default, which the rows repeat: fcolor 0, bgcolor 0xFF00000F, fsize 0, not bold,
// border 0.
struct CssCase {
    const char* name;
    const char* text;
    // The low byte of a TColor is red: clRed is 0x0000FF, and $0000FF00 is green.
    TColor fcolor, bgcolor;
    int fsize;
    bool bold;
    // 0 when the text names no border, 1 for "none", 2 for "display".
    uint8_t border;
};

// A value that cannot be read leaves its field at the default. The last row also has its key in
// capitals and no blank after the colon.
const CssCase kCss[] = {
    {"colour, size and bold", "color: clRed; size: 12; bold", 0x0000FF, 0xFF00000F, 12, true, 0},
    {"size that is no integer", "size: 1x2", 0, 0xFF00000F, 0, false, 0},
    {"unknown colour name", "color: clBanana", 0, 0xFF00000F, 0, false, 0},
    {"hex background, no border", "ground: $0000FF00; border: none", 0, 0x00FF00, 0, false, 1},
    {"lowered border", "BORDER:display", 0, 0xFF00000F, 0, false, 2},
};

TEST(Styling, CssText) {
    THBX_VCL v;
    for (const CssCase& c : kCss) {
        SCOPED_TRACE(c.name);
        TCSS s;
        v.CSSSet(s, QString::fromLatin1(c.text));
        EXPECT_EQ(s.fcolor, c.fcolor);
        EXPECT_EQ(s.bgcolor, c.bgcolor);
        EXPECT_EQ(s.fsize, c.fsize);
        EXPECT_EQ(s.bold, c.bold);
        EXPECT_EQ(s.border, c.border);
    }
}

// Colour texts: a cl name, a decimal or a "$" hexadecimal value, read strictly.
struct ColourCase {
    const char* name;
    // A QString knows its length, so the rows with a NUL keep it; a const char* would end the text
    // before it, and "1" would be accepted.
    QString text;
    std::optional<TColor> want; // none: refused, the colour left as it was
};

// The limits are those of 32 bits: 4294967296 is 2^32, one past the largest value, and -16777201
// wraps to 2^32 - 16777201 = 0xFF00000F, the value clBtnFace has as well.
const ColourCase kColourTexts[] = {
    {"name", QStringLiteral("clRed"), 0x0000FF},
    {"name in capitals with blanks", QStringLiteral(" CLSKYBLUE "), 0xF0CAA6},
    {"system colour name", QStringLiteral("clBtnFace"), 0xFF00000F},
    {"default colour name", QStringLiteral("clDefault"), 0x20000000},
    {"decimal", QStringLiteral("1"), 1},
    {"negative decimal", QStringLiteral("-16777201"), 0xFF00000F},
    {"hex", QStringLiteral("$FF"), 0xFF},
    {"hex in small letters", QStringLiteral("$ff00000f"), 0xFF00000F},
    {"decimal with a NUL after it", QString::fromLatin1("1\0", 2), std::nullopt},
    {"hex with a NUL after it", QString::fromLatin1("$1\0", 3), std::nullopt},
    {"blank after the dollar", QStringLiteral("$ FF"), std::nullopt},
    {"blank inside", QStringLiteral("1 2"), std::nullopt},
    {"hex past 32 bits", QStringLiteral("$100000000"), std::nullopt},
    {"decimal past 32 bits", QStringLiteral("4294967296"), std::nullopt},
    {"C hex", QStringLiteral("0xFF"), std::nullopt},
    {"unknown name", QStringLiteral("clBanana"), std::nullopt},
    {"empty", QString(), std::nullopt},
};

TEST(Styling, ColourText) {
    for (const ColourCase& c : kColourTexts) {
        SCOPED_TRACE(c.name);
        // No row expects this colour, so a refused text that still wrote something would show.
        TColor got = 0xABCDEF;
        EXPECT_EQ(HBX_StringToColor(c.text, got), c.want.has_value());
        EXPECT_EQ(got, c.want.value_or(0xABCDEF));
        // The style text reads its colours the same way (after it dropped every blank).
        if (c.text.contains(u' '))
            continue;
        // Rows with a blank are left out because the style text would join their parts: "1 2"
        // would become 12 and be accepted.
        TCSS css;
        // The size behind the colour must still be read: a refused colour does not end the style
        // text.
        THBX_VCL().CSSSet(css, QStringLiteral("color: ") + c.text + QStringLiteral("; size: 3"));
        EXPECT_EQ(css.fcolor, c.want.value_or(0));
        EXPECT_EQ(css.fsize, 3);
    }
    TCSS css;
    // Nine characters: the eight of "size: 12" and the NUL, which makes the number unreadable, so
    // the size stays 0 and not 12.
    THBX_VCL().CSSSet(css, QString::fromLatin1("size: 12\0", 9));
    EXPECT_EQ(css.fsize, 0);
}

// Every colour the colour writer names reads back as that colour.
TEST(Styling, WrittenColoursReadBack) {
    for (const TColor c :
         {0x000000u, 0x000080u, 0x008000u,   0x008080u,   0x800000u,   0x800080u,
          0x808000u, 0x808080u, 0xC0C0C0u,   0x0000FFu,   0x00FF00u,   0x00FFFFu,
          0xFF0000u, 0xFF00FFu, 0xFFFF00u,   0xFFFFFFu,   0xC0DCC0u,   0xF0CAA6u,
          0xF0FBFFu, 0xA4A0A0u, 0x1FFFFFFFu, 0x20000000u, 0xFF00000Fu, 0x123456u}) {
        const QString text = THTMLProcessor::ColorToString(c);
        SCOPED_TRACE(text.toStdString());
        // The first colour is 0 too, so for that one only the returned true tells that the text
        // was read.
        TColor back = 0;
        EXPECT_TRUE(HBX_StringToColor(text, back));
        EXPECT_EQ(back, c);
    }
}

TEST(Styling, GlowButtonColours) {
    const TGlowStyle g = THBX_VCL::GButtonColors(1);
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.normal.color, TmyGraphColors::RGB(255, 0, 0));
    // Both darker shades start from the same red, by 5 and by 8; mirror repeats the first of them.
    EXPECT_EQ(g.normal.colorTo, TmyGraphColors().Darker(TmyGraphColors::RGB(255, 0, 0), 5));
    EXPECT_EQ(g.normal.mirror, g.normal.colorTo);
    EXPECT_EQ(g.normal.mirrorTo, TmyGraphColors().Darker(TmyGraphColors::RGB(255, 0, 0), 8));
    EXPECT_EQ(g.border, TmyGraphColors::RGB(176, 0, 0));
    EXPECT_TRUE(g.whiteFont);
    EXPECT_TRUE(THBX_VCL::GButtonColors(3).hasChecked);
    EXPECT_FALSE(THBX_VCL::GButtonColors(7).valid);
}

TEST(Styling, TabSchemes) {
    const TTabScheme s2 = THBX_VCL::ADVTabScheme(2, true, 0xF0F0F0);
    EXPECT_EQ(s2.defaultFrom, TmyGraphColors::RGB(51, 85, 168));
    EXPECT_FALSE(s2.defaultGradient);
    EXPECT_EQ(s2.marginLeft, 5);
    EXPECT_EQ(s2.marginRight, 10);
    EXPECT_EQ(THBX_VCL::ADVTabScheme(4, false, 0).activeFont, TmyGraphColors::RGB(128, 0, 0));
    EXPECT_EQ(THBX_VCL::ADVTabOldScheme(5, false).marginRight, 45);
    EXPECT_TRUE(THBX_VCL::ADVTabOldScheme(5, false).pageColours);
    // Pages count from 0, so with 3 pages index 3 is already past the end and falls back to the
    // first page. With false as the last argument even 1, which is in range, gives 0.
    EXPECT_EQ(THBX_VCL::PageIndexFor(3, 3, true), 0); // n equal to the page count
    EXPECT_EQ(THBX_VCL::PageIndexFor(1, 3, false), 0);
    EXPECT_EQ(THBX_VCL::PageIndexFor(2, 3, true), 2);

    // The scheme checks above compare plain values; the widgets from here on need the application
    // object first.
    TestApp();
    QTabWidget pc;
    for (int i = 0; i < 3; ++i)
        pc.addTab(new QWidget, QString::number(i));
    THBX_VCLWidgets::ADVTabStyl(&pc, 0, false);
    EXPECT_TRUE(pc.styleSheet().contains(QStringLiteral("QTabBar::tab")));
    // Page 2 comes first because a new QTabWidget stands on page 0: only from another page does
    // the fallback to 0 below show.
    THBX_VCLWidgets::ADVPageControlIndex(&pc, 2);
    EXPECT_EQ(pc.currentIndex(), 2);
    THBX_VCLWidgets::ADVPageControlIndex(&pc, 3);
    EXPECT_EQ(pc.currentIndex(), 0);
    QLabel l;
    TCSS c;
    THBX_VCL().CSSSet(c, QStringLiteral("ground: clYellow"));
    THBX_VCLWidgets::CSS(&l, c);
    // The style text sets only the ground, so c.bold is false and the bold font comes from CSS.
    // The ground clYellow is 0x00FFFF with red in the low byte, hence 255, 255, 0.
    EXPECT_TRUE(l.font().bold());
    EXPECT_EQ(l.palette().color(QPalette::Window), QColor(255, 255, 0));
}

TEST(Styling, StatusBarAndButtons) {
    TestApp();
    QStatusBar sb;
    THBX_VCLWidgets::StatusBarStyl(&sb, true);
    QLabel* date = THBX_VCLWidgets::StatusBarAddPanel(&sb, 90, true, 1);
    QLabel* html = THBX_VCLWidgets::StatusBarAddPanel(&sb, 200, false, 0);
    EXPECT_EQ(date->width(), 90);
    EXPECT_EQ(date->text().size(), 10); // yyyy-mm-dd
    EXPECT_EQ(html->textFormat(), Qt::RichText);
    QWidget parent;
    QPushButton* b = THBX_VCLWidgets::CreateXIButton(&parent, THBX_ButtonScheme::NeoSun, 120, 44, 7,
                                                     4, QStringLiteral("Zapisz"));
    EXPECT_EQ(b->width(), 120);
    // toInt gives 0 for a property that does not exist, so 7 shows that the tag was stored.
    EXPECT_EQ(b->property("Tag").toInt(), 7);
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(THBX_VCLWidgets::SysImageList().size(), THBX_RES_DM::kFrameworkIcons);
}

TEST(HtmlSnippets, ParameterLines) {
    THTMLProcessor ph;
    ph.PSet(100, 0x808080);
    // This colour and pBold hold for one Par call: the second line is back to clBlack and not
    // bold.
    ph.pValueColorOne = 0x0000FF;
    ph.pBold = true;
    EXPECT_EQ(ph.Par(QStringLiteral("Maszyna"), QStringLiteral("M1"), true),
              QStringLiteral("<font color =\"clGray\">Maszyna</font><ind=\"100\"><b>"
                             "<font color =\"clRed\">M1</font></b><br>"));
    EXPECT_EQ(ph.Par(QStringLiteral("Grupa"), QStringLiteral("G"), false),
              QStringLiteral("<font color =\"clGray\">Grupa</font><ind=\"100\">"
                             "<font color =\"clBlack\">G</font>"));
    ph.pAnchor = QStringLiteral("go");
    EXPECT_TRUE(
        ph.Par(QStringLiteral("a"), 5, false).contains(QStringLiteral("<a href=\"go\">5</a>")));
    // The call before used the anchor up, so the same arguments now give no link.
    EXPECT_FALSE(ph.Par(QStringLiteral("a"), 5, false).contains(QStringLiteral("href")));
}

TEST(HtmlSnippets, YesNoLinksAndColours) {
    THTMLProcessor ph;
    // The indent 20 and the colour serve P. YN keeps its own red and green, and PC takes the
    // indent but the colour of its call.
    ph.preset(20, 0x123456);
    EXPECT_EQ(ph.YN(false), QStringLiteral("<font color =\"clRed\">NIE</font>"));
    EXPECT_EQ(ph.YN(true), QStringLiteral("<b><font color =\"clGreen\">TAK</font></b>"));
    // The text for false comes before the one for true.
    EXPECT_EQ(ph.YN(true, QStringLiteral("off"), QStringLiteral("on")),
              QStringLiteral("<b><font color =\"clGreen\">on</font></b>"));
    EXPECT_EQ(THTMLProcessor::Link(QStringLiteral("k1"), QStringLiteral("adres")),
              QStringLiteral("<a href=\"k1\">adres</a>"));
    // A colour without a name is written as a dollar sign and eight hexadecimal digits, a form
    // HBX_StringToColor reads back.
    EXPECT_EQ(THTMLProcessor::ColorToString(0x123456), QStringLiteral("$00123456"));
    EXPECT_EQ(ph.P(QStringLiteral("n"), QStringLiteral("w"), true),
              QStringLiteral("n<ind=\"20\"><b><font color =\"$00123456\">w</font></b>"));
    EXPECT_EQ(ph.P(QStringLiteral("n"), 7, false),
              QStringLiteral("n<ind=\"20\"><font color =\"$00123456\">7</font>"));
    EXPECT_EQ(ph.PC(QStringLiteral("n"), QStringLiteral("w"), 0xFF0000),
              QStringLiteral("n<ind=\"20\"><font color =\"clBlue\">w</font>"));
}

} // namespace
