// The framework icon list: every index the windows name holds a picture of its own at both
// sizes; buttons built from an index show it.

#include "hbx_program_face.h"
#include "screenshot.h"
#include "thbx_vcl_ui.h"
#include "uHBX_RES_DM.h"

#include "test_app.h"
#include "ui_driver.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

namespace {

struct IconCase {
    int index;
    const char* use;
};

// The order counts: this table is compared as a list with FrameworkIconIndices(), so a new picture
// must be entered at the same place in both. An index absent here is expected to have no picture
// in ImageList_icob.
const IconCase kIcons[] = {
    {0, "delete, reset, close"},
    {3, "mark"},
    {4, "summary report"},
    {6, "find"},
    {7, "up, prior"},
    {8, "down, next, pop-up"},
    {9, "next page"},
    {10, "previous page"},
    {11, "add"},
    {12, "edit"},
    {13, "meeting board"},
    {14, "refresh"},
    {15, "menu"},
    {16, "photo"},
    {17, "hide the side list"},
    {18, "filter"},
    {19, "add or change"},
    {20, "products"},
    {21, "urgent"},
    {22, "machines, set-up"},
    {24, "information panel"},
    {25, "help"},
    {26, "about"},
    {27, "dictionary"},
    {28, "clone"},
    {30, "list"},
    {32, "time axis"},
    {34, "operator"},
    {35, "separator"},
    {36, "clipboard"},
    {42, "drop-down"},
    {43, "auto size"},
    {44, "print"},
    {45, "calculator"},
    {54, "first"},
    {55, "last, menu"},
    {65, "home"},
    {66, "PDF export"},
    {67, "export"},
    {68, "to tray"},
    {71, "chart"},
    {72, "window size"},
    {74, "zoom in"},
    {75, "zoom out"},
    {77, "check list"},
    {78, "minimise"},
    {79, "maximise"},
};

// Pixels that are not transparent: a picture that rendered to nothing has none.
int Painted(const QIcon& icon, int size) {
    // The loops run over the size of the image received, which may differ from the one asked for.
    // A null icon gives an image of width and height 0, so the count is 0.
    const QImage img = icon.pixmap(size, size).toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

} // namespace

TEST(FrameworkIcons, EveryNamedIndexHoldsAPictureAtBothSizes) {
    TestApp();
    THBX_RES_DM* res = CreateHBX_RES_DM();
    // These stop the test when a list is short, since at() below needs an index inside the list.
    ASSERT_EQ(res->ImageList_icob.size(), THBX_RES_DM::kFrameworkIcons);
    ASSERT_EQ(res->ImageList_sico.size(), THBX_RES_DM::kFrameworkIcons);
    for (const IconCase& c : kIcons) {
        SCOPED_TRACE(c.use);
        // The limits are low on purpose of scale: more than 10 of 24 x 24 = 576 pixels, and more
        // than 4 of 16 x 16 = 256, so a thin line drawing passes and an empty one does not.
        EXPECT_GT(Painted(res->ImageList_icob.at(c.index), 24), 10) << c.index;
        EXPECT_GT(Painted(res->ImageList_sico.at(c.index), 16), 4) << c.index;
    }
}

TEST(FrameworkIcons, IndicesWithoutPictureAreNullAndTheListMatchesTheTable) {
    TestApp();
    THBX_RES_DM* res = CreateHBX_RES_DM();
    QList<int> expected;
    for (const IconCase& c : kIcons)
        expected.append(c.index);
    // Comparing lists checks order and duplicates as well as membership.
    EXPECT_EQ(THBX_RES_DM::FrameworkIconIndices(), expected);
    for (int i = 0; i < THBX_RES_DM::kFrameworkIcons; ++i) {
        // For example 1 and 2 are not in the table and must be null, while 0 and 3 are skipped
        // here because the test above covers them.
        if (!expected.contains(i)) {
            EXPECT_TRUE(res->ImageList_icob.at(i).isNull()) << i;
        }
    }
    EXPECT_TRUE(HBX_SvgPixmap(QStringLiteral("f1"), 16).isNull());
}

TEST(FrameworkIcons, PicturesDifferFromOneAnother) {
    TestApp();
    THBX_RES_DM* res = CreateHBX_RES_DM();
    QList<QImage> seen;
    for (const IconCase& c : kIcons) {
        const QImage img = res->ImageList_icob.at(c.index).pixmap(24, 24).toImage();
        // Each picture is compared with all earlier ones, which covers every pair once. One image
        // is appended per entry, so k is also the entry's place in kIcons and names the twin in
        // the message.
        for (qsizetype k = 0; k < seen.size(); ++k)
            EXPECT_NE(img, seen.at(k)) << c.index << " looks like " << kIcons[k].index;
        seen.append(img);
    }
}

TEST(FrameworkIcons, ButtonsShowTheirIndexAndASheetIsWritten) {
    TestApp();
    QWidget parent;
    QPushButton* print = THBX_VCLWidgets::CreateXIButton(&parent, THBX_ButtonScheme::NeoSun, 80, 44,
                                                         6, 0, QStringLiteral("Drukuj"));
    EXPECT_FALSE(print->icon().isNull());
    // Index 1 lies inside the list but has no picture, so the button is still made and its icon
    // stays null.
    QPushButton* none = THBX_VCLWidgets::CreateXIButton(&parent, THBX_ButtonScheme::NeoSun, 80, 1,
                                                        6, 0, QStringLiteral("x"));
    EXPECT_TRUE(none->icon().isNull());
    QPushButton plain;
    // This sets the picture on a button that already exists, here with the last index of the
    // table.
    THBX_VCLWidgets::GButtonImgList(&plain, 79);
    EXPECT_FALSE(plain.icon().isNull());

    // The whole list on one sheet, eight a row, for a reviewer to look at.
    constexpr int kCell = 34;
    // Adding 7 rounds up: the 47 entries give 54 / 8 = 6 rows, the last one with a free cell.
    const int rows = int((std::size(kIcons) + 7) / 8);
    QPixmap sheet(8 * kCell, rows * kCell);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int n = 0;
    for (const IconCase& c : kIcons) {
        // Entry n goes to column n % 8 and row n / 8: entry 10 is in column 2 of row 1, at x = 68
        // and y = 34.
        const int x = (n % 8) * kCell, y = (n / 8) * kCell;
        // A 24 pixel picture in a 34 pixel cell leaves 5 on either side; the index is written in
        // the 10 pixels at the bottom.
        p.drawPixmap(x + 5, y + 1, CreateHBX_RES_DM()->ImageList_icob.at(c.index).pixmap(24, 24));
        p.setFont(HBX_Font(THBX_Face::Sans, 6));
        p.drawText(QRect(x, y + 24, kCell, 10), Qt::AlignCenter, QString::number(c.index));
        ++n;
    }
    // Painting has to end before the pixmap is turned into an image.
    p.end();
    EXPECT_TRUE(shots::SaveImage(sheet.toImage(), ui_driver::ScreensDir(),
                                 QStringLiteral("THBX_RES_DM"), QStringLiteral("ImageList_icob")));
}

TEST(FrameworkIcons, ButtonGlyphIsTheIconOnePixelDown) {
    TestApp();
    const QPixmap g = THBX_VCLWidgets::XiButtonGlyph(44);
    // The loops below read fixed coordinates up to 23, so a glyph of another size must stop the
    // test here.
    ASSERT_EQ(g.size(), QSize(24, 24));
    const QImage glyph = g.toImage();
    const QImage icon = CreateHBX_RES_DM()->ImageList_icob.at(44).pixmap(24, 24).toImage();
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(qAlpha(glyph.pixel(x, 0)), 0) << x; // the top row stays clear
    // Row y of the icon is row y + 1 of the glyph. Only 23 rows are compared, because the icon's
    // row 23 would fall on glyph row 24, outside the picture. The first difference ends the test
    // instead of reporting hundreds of pixels.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(glyph.pixel(x, y + 1), icon.pixel(x, y)) << x << "," << y;
    // An index without a picture and a negative one both give a null pixmap, so callers may pass
    // either.
    EXPECT_TRUE(THBX_VCLWidgets::XiButtonGlyph(1).isNull());
    EXPECT_TRUE(THBX_VCLWidgets::XiButtonGlyph(-1).isNull());
    QPushButton b;
    THBX_VCLWidgets::XiButtonImgList(&b, 67);
    EXPECT_EQ(b.iconSize(), QSize(24, 24));
    EXPECT_FALSE(b.icon().isNull());
}

TEST(FrameworkIcons, TabsAndMenuItemsTakeTheirImageIndex) {
    TestApp();
    QTabWidget pc;
    pc.addTab(new QWidget, QStringLiteral("Raporty"));
    pc.addTab(new QWidget, QStringLiteral("Bez obrazu"));
    pc.addTab(new QWidget, QStringLiteral("Brak w liście"));
    // The image index travels in the tab's data. Tab 1 has none, and an unset value would read as
    // 0, which is a real picture, so "not set" has to be told apart from 0. Tab 2 names an index
    // that has no picture.
    pc.tabBar()->setTabData(0, 44);
    pc.tabBar()->setTabData(2, 1);
    THBX_VCLWidgets::ADVPageCAddImages(&pc);
    EXPECT_FALSE(pc.tabIcon(0).isNull());
    EXPECT_TRUE(pc.tabIcon(1).isNull());
    EXPECT_TRUE(pc.tabIcon(2).isNull());

    QMenu m;
    QAction* print = m.addAction(QStringLiteral("Drukuj"));
    // Menu items carry the index in a dynamic property. The second item has none and must stay
    // without an icon, not get picture 0.
    print->setProperty("ImageIndex", 44);
    QAction* plain = m.addAction(QStringLiteral("Inne"));
    m.addSeparator()->setProperty("ImageIndex", 67);
    THBX_VCLWidgets::AddBImgToPopUp(&m);
    EXPECT_FALSE(print->icon().isNull());
    EXPECT_TRUE(plain->icon().isNull());
}
