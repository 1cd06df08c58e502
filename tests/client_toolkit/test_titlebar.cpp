// The title bar of the borderless windows: which buttons it builds for which options, what
// their clicks do, the SQL indicator, the first activation and the window's saved placement
// and lower-panel height.

#include "drawn_texts.h"
#include "program_icon_sight.h"
#include "screenshot.h"
#include "thbx_titlebar.h"
#include "thbx_vcl_ui.h"
#include "toolkit_test_app.h"

#include "platform/inifile.h"
#include "test_dialog.h"
#include "thtmlhelp.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetrics>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QSplitter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// What the info and help buttons asked for.
class BarDialog : public TTestDialog {
public:
    int splash = 0;
    // The two kinds of call add different amounts, so a total of 1 proves exactly one call with
    // asInfo set; a call without it would add 100.
    void SplashShow(bool asInfo) override { splash += asInfo ? 1 : 100; }
};

// A client window: its top panel and, optionally, a lower panel.
struct Window {
    // Must stay declared before the panels, whose initialisers take its address. As their Qt
    // parent it also deletes them, so the struct needs no destructor.
    QWidget w;
    QWidget* top = new QWidget(&w);
    QWidget* down = nullptr;
    explicit Window(bool withDown) {
        w.resize(900, 600);
        top->setGeometry(0, 0, 900, 41);
        if (withDown) {
            down = new QWidget(&w);
            // The bar is never handed this panel; the object name is what marks it as the lower
            // one.
            down->setObjectName(QStringLiteral("panel_down"));
            down->setGeometry(0, 400, 900, 200);
        }
    }
};

// The session base is constructed before the members, so its dialog already exists when dialog_
// copies the pointer.
class TitleBar : public ::testing::Test, protected ToolkitSession<BarDialog> {
protected:
    // The help mode sits in the configuration shared by the whole process, so a value set by one
    // test would give the next one's bars a help button.
    ~TitleBar() override { HBX.CFG->S.help_mode = 0; }

    BarDialog* dialog_ = dialog;
};

struct ButtonsCase {
    const char* name;
    bool tray;
    bool noMinMax;
    uint8_t helpMode;
    std::vector<int> tags; // the tool buttons left to right
};

// Read against the plain row: a non-zero help mode adds tag 8, the tray option adds 3, and
// noMinMax takes away 4, 2 and 1 together. Tags fall from left to right, ending with 0 for the
// close button.
const ButtonsCase kButtons[] = {
    {"Plain", false, false, 0, {7, 6, 4, 2, 1, 0}},
    {"WithTrayAndHelp", true, false, 2, {8, 7, 6, 4, 3, 2, 1, 0}},
    {"NoMinMax", true, true, 0, {7, 6, 3, 0}},
};

// TitleBar already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Buttons : public TitleBar, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(Buttons, BuiltInTableOrder) {
    const ButtonsCase& c = GetParam();
    HBX.CFG->S.help_mode = c.helpMode;
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, QStringLiteral("Raporty"), {});
    // Options are set between construction and Make(), because Make() decides from them which
    // buttons to create.
    bar.use_tray = c.tray;
    bar.no_min_max = c.noMinMax;
    bar.Make();
    std::vector<int> tags;
    for (QPushButton* b : bar.f_panel_tool->findChildren<QPushButton*>()) {
        // A button without the property would read as 0, the tag of the close button, and show up
        // as a surplus entry in the comparison.
        tags.push_back(b->property("Tag").toInt());
        EXPECT_EQ(b->height(), THBX_TitleBar::kHeight);
    }
    // After sorting, only the set of tags is compared, duplicates included. The real positions are
    // checked by the loop over x further down.
    std::sort(tags.begin(), tags.end(), std::greater<>()); // creation order is by tag here
    EXPECT_EQ(tags, c.tags);
    EXPECT_EQ(bar.f_button_tray != nullptr, c.tray);
    EXPECT_EQ(bar.f_button_help != nullptr, c.helpMode != 0);
    EXPECT_EQ(bar.f_button_maxi == nullptr, c.noMinMax);
    ASSERT_NE(bar.f_button_close, nullptr);
    EXPECT_GE(bar.f_button_close->width(), 80);
    EXPECT_EQ(bar.f_button_close->text(), slang(9));
    EXPECT_EQ(bar.f_button_close->property("ColorScheme").toString(), "csNeoRose");
    // Left to right inside the tool panel, close last.
    int lastX = -1;
    for (QPushButton* b :
         {bar.f_button_help, bar.f_button_info, bar.f_button_foto, bar.f_button_size,
          bar.f_button_tray, bar.f_button_min, bar.f_button_maxi, bar.f_button_close}) {
        if (!b)
            continue;
        EXPECT_GT(b->x(), lastX);
        lastX = b->x();
    }
    // QRect::right() is left + width - 1, so this equality means the tool panel touches the right
    // edge with no gap.
    EXPECT_EQ(bar.f_panel_tool->geometry().right(), win.top->width() - 1);
}

INSTANTIATE_TEST_SUITE_P(TitleBar, Buttons, ::testing::ValuesIn(kButtons),
                         [](const auto& i) { return std::string(i.param.name); });

// The bar shows at its left the icon its program gave the application at its start: each
// program's own, drawn, where a bar without one would be flat.
TEST_F(TitleBar, ShowsTheIconOfEachProgramAtItsLeft) {
    QList<QImage> seen;
    for (const iconsight::TProgramIcon& p : iconsight::kPrograms) {
        SCOPED_TRACE(p.name);
        // Has to come before the bar is made, since the bar shows the icon the application holds
        // at that time.
        HBX_UseProgramIcon(p.program);
        Window win(false);
        THBX_TitleBar bar(&win.w, win.top, QStringLiteral("Raporty"), {});
        bar.Make();
        win.w.show();
        QApplication::processEvents();
        EXPECT_EQ(bar.f_image->geometry().left(), 0);
        EXPECT_EQ(bar.f_image->width(), 30);
        const QImage place = iconsight::IconPlace(*win.top);
        // Two checks on the same area: enough pixels in the icon's own ground colour, and not
        // every pixel in the bar's blue. The second fails if the bar's background is all there is.
        EXPECT_GE(iconsight::PixelsOf(place, p.ground), iconsight::kLeast);
        EXPECT_LT(iconsight::PixelsOf(place, QColor(28, 58, 169)), place.width() * place.height())
            << "flat";
        for (const iconsight::TProgramIcon& other : iconsight::kPrograms)
            if (other.program != p.program) {
                // A few pixels may happen to match another program's colour, so up to a fifth of
                // the required amount is let through rather than demanding none.
                EXPECT_LT(iconsight::PixelsOf(place, other.ground), iconsight::kLeast / 5)
                    << other.name;
            }
        shots::SaveAs(*win.top, ScreensDir(), QStringLiteral("THBX_TitleBar"),
                      QStringLiteral("icon_") + QString::fromLatin1(p.name));
    }
    HBX_UseProgramIcon(THBX_Program::Client); // as the test program's start gave it
}

TEST_F(TitleBar, BarLooksAndStyles) {
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, QStringLiteral("Raporty"), {});
    // The constructor alone removes the frame; Make() has not run yet.
    EXPECT_TRUE(win.w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(win.top->height(), 41);
    bar.Make();
    EXPECT_EQ(bar.f_label->text(), QStringLiteral("Raporty"));
    EXPECT_EQ(bar.f_label->x(), 45);
    EXPECT_EQ(bar.f_label->y(), 18);
    EXPECT_EQ(bar.f_label_ver->y(), 3);
    // The blue ground is the look before any SetStyl() call. Style 2 then changes both the panel's
    // palette and second_bar_color, the colour later given to the second bar.
    EXPECT_EQ(win.top->palette().color(QPalette::Window), QColor(28, 58, 169));
    bar.SetStyl(2);
    EXPECT_EQ(win.top->palette().color(QPalette::Window), QColor(20, 101, 45));
    EXPECT_EQ(bar.second_bar_color, Rgb(181, 230, 29));
    bar.SetStyl(7); // no such style: unchanged
    EXPECT_EQ(bar.second_bar_color, Rgb(181, 230, 29));
    // Starts with some text so that the clearing done by SetSecondBar() can be seen.
    QLabel second(QStringLiteral("x"));
    bar.SetSecondBar(&second);
    EXPECT_TRUE(second.text().isEmpty());
    EXPECT_EQ(second.palette().color(QPalette::Window), QColor(181, 230, 29));
    bar.Caption(QStringLiteral("Nowy"));
    EXPECT_EQ(bar.getCaption(), QStringLiteral("Nowy"));
    EXPECT_EQ(bar.f_label->text(), QStringLiteral("Nowy"));
}

TEST_F(TitleBar, MenuButtons) {
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, {}, {});
    // With both menus on, two buttons are built but f_button_menu can point to only one of them.
    // The title starting at 120 or more shows that the left one still takes up room.
    bar.use_menu = true;
    bar.use_menu_right = true;
    bar.menu_right_caption = QStringLiteral("Akcje");
    int menus = 0;
    bar.menu_event = [&] { ++menus; };
    bar.Make();
    ASSERT_NE(bar.f_button_menu, nullptr);
    EXPECT_EQ(bar.f_button_menu->text(), QStringLiteral("Akcje")); // the right one is kept
    EXPECT_GE(bar.f_button_menu->width(), 80);                     // width 0 means 80
    EXPECT_EQ(bar.f_button_menu->geometry().right(), win.top->width() - 1);
    EXPECT_GE(bar.f_label->x(), 120);
    win.w.show();
    userinput::ClickButton(bar.f_button_menu);
    EXPECT_EQ(menus, 1);
    bar.MenuButtonEnable(false);
    EXPECT_FALSE(bar.f_button_menu->isEnabled());
    QWidget popup;
    bar.MenuButtonEnable(true);
    bar.MenuFormPosition(&popup);
    const QPoint at = bar.f_button_menu->mapToGlobal(QPoint(0, bar.f_button_menu->height()));
    // The popup opens under the button's lower left corner, moved up 2 pixels so that it overlaps
    // the button's edge. The corner is mapped to screen coordinates because a top-level widget's
    // pos() is given in those.
    EXPECT_EQ(popup.pos(), at - QPoint(0, 2));
}

// The captions of the bar ("Zamknij", "MENU ", a right-hand menu's) and its two labels are
// shown whole in the font they are drawn in: a button grows past its designed width only when
// its picture and caption need it, and the title starts after the menu button.
TEST_F(TitleBar, CaptionsFitTheirButtonsAndLabels) {
    // Width 0 stands for the default of 80, which is enough for the short caption. Width 40 is too
    // little for "Raporty zmianowe", so that button has to grow.
    struct Case {
        const char* name;
        int32_t rightWidth;
        const char* rightCaption;
    } cases[] = {
        {"designed widths", 0, "Akcje"},
        {"narrow right-hand menu", 40, "Raporty zmianowe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(false);
        THBX_TitleBar bar(&win.w, win.top, QStringLiteral("Zlecenia produkcyjne"), {});
        bar.use_menu = true;
        bar.use_menu_right = true;
        bar.menu_right_width = c.rightWidth;
        bar.menu_right_caption = QString::fromUtf8(c.rightCaption);
        bar.Make();
        win.w.show();
        // No member leads to the left button here, as f_button_menu holds the right one, so it is
        // found by its caption, trailing space included.
        QPushButton* left = nullptr;
        for (QPushButton* b : win.top->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("MENU "))
                left = b;
        ASSERT_NE(left, nullptr);
        for (QPushButton* b : {bar.f_button_close, bar.f_button_menu, left}) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_LE(b->sizeHint().width(), b->width()) << "caption cut";
            EXPECT_EQ(b->height(), THBX_TitleBar::kHeight);
            // As drawn: the whole caption inside the button, at the bar's own size (the
            // button widened for it rather than the caption shrunk).
            const std::vector<wcheck::TDrawnText> drawn = wcheck::DrawnBy(wcheck::Drawing(*b), *b);
            QStringList words;
            for (const wcheck::TDrawnText& t : drawn) {
                words << t.text;
                EXPECT_EQ(t.font.pointSizeF(), THBX_VCLWidgets::kXIButtonFontPt);
                // One pixel of slack on each side keeps glyph edges that just touch the border
                // from failing the test.
                EXPECT_TRUE(QRectF(b->rect()).adjusted(-1, -1, 1, 1).contains(t.ink))
                    << t.ink.left() << ".." << t.ink.right() << " of " << b->width();
            }
            // A caption may be painted in several pieces, so they are joined with spaces before
            // being compared with the button's text.
            EXPECT_EQ(words.join(u' ').trimmed(), b->text().trimmed());
        }
        EXPECT_GE(left->width(), 70);
        // right() is the last column the button covers, so right() + 1 is the first free one and
        // the title may start exactly there.
        EXPECT_GE(bar.f_label->x(), left->geometry().right() + 1);
        // A label lower than its font's height would cut the tops or tails of letters. The next
        // check keeps the title from sinking below the bar.
        for (QLabel* l : {bar.f_label, bar.f_label_ver})
            EXPECT_GE(l->height(), QFontMetrics(l->font()).height());
        EXPECT_LE(bar.f_label->geometry().bottom(), THBX_TitleBar::kHeight - 1);
    }
}

TEST_F(TitleBar, EveryToolIconFitsInsideItsButton) {
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, QStringLiteral("Zlecenia produkcyjne"), {});
    bar.use_tray = true;
    bar.Make();
    win.w.show();
    QApplication::processEvents();
    // Buttons without a picture are skipped below, so the count is needed: without it the test
    // would pass even if no icon had loaded.
    int icons = 0;
    for (QPushButton* b : {bar.f_button_info, bar.f_button_foto, bar.f_button_size,
                           bar.f_button_tray, bar.f_button_min, bar.f_button_maxi}) {
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(b->toolTip().toStdString());
        if (b->icon().isNull())
            continue;
        ++icons;
        // The picture lies inside the button's own area, between its neighbours.
        EXPECT_LE(b->iconSize().width() + 4, b->width());
        EXPECT_LE(b->iconSize().height(), b->height());
    }
    EXPECT_GE(icons, 4) << "info, photo, windows and download have their pictures";
    // The folder is created first so that the save has somewhere to write; unlike in the icon
    // test, its result is checked here.
    QDir().mkpath(ScreensDir());
    EXPECT_TRUE(shots::SaveAs(*win.top, ScreensDir(), QStringLiteral("THBX_TitleBar")));
}

TEST_F(TitleBar, CloseAsksWhenTold) {
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, {}, {});
    // A confirmation text makes the close button ask first. The dialog's prepared answer then
    // decides: false leaves the window open, true lets it close.
    bar.close_ack = QStringLiteral("Zamknąć okno?");
    bar.Make();
    win.w.show();
    dialog_->answer = false;
    userinput::ClickButton(bar.f_button_close);
    EXPECT_TRUE(win.w.isVisible());
    EXPECT_EQ(dialog_->shown.back(), QStringLiteral("question: Zamknąć okno?"));
    dialog_->answer = true;
    userinput::ClickButton(bar.f_button_close);
    EXPECT_FALSE(win.w.isVisible());
}

TEST_F(TitleBar, ToolButtonsActions) {
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, {}, {});
    bar.use_tray = true;
    bar.Make();
    win.w.show();
    userinput::ClickButton(bar.f_button_info);
    EXPECT_EQ(dialog_->splash, 1);
    userinput::ClickButton(bar.f_button_foto);
    // The picture has the size of the whole window, not just of the bar that carries the button.
    EXPECT_EQ(bar.last_screenshot()->size(), win.w.size());
    userinput::ClickButton(bar.f_button_maxi);
    EXPECT_TRUE(win.w.isMaximized());
    // The same button both maximises and restores, so the window is back in its normal state
    // before the size button is tried.
    userinput::ClickButton(bar.f_button_maxi);
    EXPECT_FALSE(win.w.isMaximized());
    // One click takes the window from its initial 900 x 600 to 1280 x 720.
    userinput::ClickButton(bar.f_button_size);
    EXPECT_EQ(win.w.size(), QSize(1280, 720));
    // Comes last because it hides the window, and the other buttons with it.
    userinput::ClickButton(bar.f_button_tray);
    EXPECT_FALSE(win.w.isVisible());
}

// The help button opens the window's help topic the way the program's help mode gives: mode 2
// the topic's page of the help table, mode 3 the program's own help with the topic's number.
TEST_F(TitleBar, TheHelpButtonOpensTheWindowsTopic) {
    THtmlHelp& help = HBX.D->HHelp;
    help.lt[42] = QStringLiteral("raporty.html");
    help.www_link = QStringLiteral("https://help.example/");
    // With local help off, the page address is www_link followed directly by the topic's page
    // name, so the link must end with a slash.
    help.local = false;
    QStringList pages;
    // Replaces the viewer so that no real help window opens; the addresses are collected for the
    // check at the end.
    help.Viewer = [&pages](const QString& address, const QString&) { pages << address; };
    QList<int> topics;
    HBX.CFG->S.help_run_execute = [&topics](int32_t i) { topics << i; };
    // The two callbacks refer to local lists but are kept in global objects. The guard is declared
    // after the lists, so it runs before they are destroyed, also when the ASSERT in the loop
    // leaves the test early.
    const auto back = qScopeGuard([&help] {
        help.Viewer = nullptr;
        help.lt[42].clear();
        HBX.CFG->S.help_run_execute = nullptr;
    });
    for (const uint8_t mode : {2, 3}) {
        SCOPED_TRACE(int(mode));
        HBX.CFG->S.help_mode = mode;
        Window win(false);
        THBX_TitleBar bar(&win.w, win.top, QStringLiteral("Raporty"), {});
        bar.nr_help = 42;
        bar.Make();
        win.w.show();
        ASSERT_NE(bar.f_button_help, nullptr);
        userinput::ClickButton(bar.f_button_help);
    }
    // Both lists are compared after both modes have run. One entry in each shows that mode 2 did
    // not call the program's own help and mode 3 opened no page.
    EXPECT_EQ(pages, QStringList{QStringLiteral("https://help.example/raporty.html")});
    EXPECT_EQ(topics, QList<int>{42});
}

TEST_F(TitleBar, SqlIndicatorKeepsItsFirstText) {
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, {}, {});
    bar.Make();
    // The window is never shown in this test, so isVisible() would be false throughout. isHidden()
    // tells whether the widget itself was hidden, whatever its parent's state.
    EXPECT_TRUE(bar.f_image_sql->isHidden());
    bar.SqlConnectMSG();
    EXPECT_FALSE(bar.f_image_sql->isHidden());
    EXPECT_EQ(bar.f_label_sql->text(), QStringLiteral("SQL Connect"));
    bar.SQLGetDataMSG(); // already showing: unchanged
    EXPECT_EQ(bar.f_label_sql->text(), QStringLiteral("SQL Connect"));
    bar.SQLHideMSG();
    EXPECT_TRUE(bar.f_label_sql->isHidden());
    // The text changes only from the hidden state: the same call was ignored while "SQL Connect"
    // was showing and takes effect after SQLHideMSG().
    bar.SQLGetDataMSG();
    EXPECT_EQ(bar.f_label_sql->text(), QStringLiteral("Get SQL Data"));
}

TEST_F(TitleBar, PlacementAndLowerPanelAreSavedAndRestored) {
    {
        // The inner block destroys the first bar and window before the second pair is made, so the
        // only thing carried over is what was written to the ini file.
        Window win(true);
        THBX_TitleBar bar(&win.w, win.top, {}, QStringLiteral("f_raport"));
        bar.Make();
        EXPECT_EQ(win.down->height(), 200); // nothing saved yet: the design height
        win.w.show();
        EXPECT_TRUE(bar.AfterActive());
        // The first activation returns true and later ones false, so a window can tell when to do
        // its one-time work.
        EXPECT_FALSE(bar.AfterActive());
        // Geometry and panel height are changed only after the activation, which applies the saved
        // placement, and before BeforeClose(), which writes the current values.
        win.w.setGeometry(50, 60, 700, 500);
        win.down->resize(900, 150);
        bar.BeforeClose();
    }
    EXPECT_EQ(Ini().ReadInteger(QStringLiteral("f_raport"), QStringLiteral("panel_gd"), 0), 150);
    // The default of -1 separates a missing entry from a stored 0, the state of a window that is
    // not maximised.
    EXPECT_EQ(Ini().ReadInteger(QStringLiteral("f_raport"), QStringLiteral("FormState"), -1), 0);
    Window again(true);
    THBX_TitleBar bar(&again.w, again.top, {}, QStringLiteral("f_raport"));
    // The lower panel gets its height back in the constructor already. The window's own size is
    // checked only after AfterActive().
    EXPECT_EQ(again.down->height(), 150);
    bar.Make();
    again.w.show();
    EXPECT_TRUE(bar.AfterActive());
    EXPECT_EQ(again.w.geometry().size(), QSize(700, 500));
}

TEST_F(TitleBar, WithoutKeyOrLowerPanelNothingIsWritten) {
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, {}, {});
    bar.Make();
    win.w.show();
    EXPECT_TRUE(bar.AfterActive());
    bar.BeforeClose();
    // An empty key means there is no section to write to, so BeforeClose() leaves the ini file
    // without a single entry.
    EXPECT_TRUE(Ini().ReadSections().isEmpty());
    Window plain(false);
    THBX_TitleBar bar2(&plain.w, plain.top, {}, QStringLiteral("f_plain"));
    bar2.Make();
    bar2.BeforeClose();
    // With a key but no lower panel, the placement is still saved and only the panel's height is
    // left out.
    EXPECT_FALSE(Ini().ValueExists(QStringLiteral("f_plain"), QStringLiteral("panel_gd")));
    EXPECT_TRUE(Ini().ValueExists(QStringLiteral("f_plain"), QStringLiteral("FormSize")));
}

TEST_F(TitleBar, SavedMaximisedOpensOverTheWorkArea) {
    Ini().WriteString(QStringLiteral("f_max"), QStringLiteral("FormSize"),
                      QStringLiteral("10,10,610,410"));
    // State 2 is maximised, against the 0 saved for a normal window above.
    Ini().WriteInteger(QStringLiteral("f_max"), QStringLiteral("FormState"), 2);
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, {}, QStringLiteral("f_max"));
    bar.Make();
    win.w.show();
    EXPECT_TRUE(bar.AfterActive());
    EXPECT_TRUE(win.w.isMaximized());
    // availableGeometry() leaves out space reserved by the desktop, such as a taskbar, so the
    // borderless window must not spread over the full screen.
    EXPECT_EQ(win.w.geometry(), win.w.screen()->availableGeometry());
}

TEST_F(TitleBar, LowerPanelInASplitterTakesItsSavedShare) {
    // Written before the bar is constructed, because the constructor is what reads the panel's
    // height.
    Ini().WriteInteger(QStringLiteral("f_split"), QStringLiteral("panel_gd"), 120);
    // Built by hand instead of with Window, as the lower panel has to be a child of the splitter
    // here.
    QWidget w;
    w.resize(800, 600);
    QWidget* top = new QWidget(&w);
    auto* sp = new QSplitter(Qt::Vertical, &w);
    sp->setGeometry(0, 41, 800, 559);
    sp->addWidget(new QWidget);
    QWidget* down = new QWidget;
    down->setObjectName(QStringLiteral("panel_down"));
    sp->addWidget(down);
    w.show();
    THBX_TitleBar bar(&w, top, {}, QStringLiteral("f_split"));
    // The bar's constructor makes the window frameless, and Qt hides a visible window when its
    // flags change, so it has to be shown a second time.
    w.show();
    // Index 1 is the lower panel, added second. Inside a splitter the height is governed by the
    // splitter's sizes, so those are read and not the panel's own geometry.
    EXPECT_EQ(sp->sizes().at(1), 120);
    EXPECT_EQ(bar.Panel_Down, down);
}

TEST_F(TitleBar, WindowWithoutFrameKeepsAGrip) {
    Window win(false);
    THBX_TitleBar bar(&win.w, win.top, {}, {});
    bar.Make();
    win.w.show();
    // Resized after it is shown, to prove that the grip follows the corner. QRect's bottom right
    // is inclusive, so 640 x 480 ends at (639, 479).
    win.w.resize(640, 480);
    auto* grip = win.w.findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(639, 479));
}

TEST_F(TitleBar, Screenshot) {
    QDir().mkpath(ScreensDir());
    Window win(true);
    THBX_TitleBar bar(&win.w, win.top, QStringLiteral("Raport wydajności"), {});
    bar.use_menu = true;
    bar.use_tray = true;
    bar.Make();
    // Switched on so that the saved picture also contains the SQL indicator.
    bar.SqlConnectMSG();
    win.w.show();
    EXPECT_TRUE(shots::SaveAs(win.w, ScreensDir(), QStringLiteral("THBX_TitleBar"),
                              QStringLiteral("window")));
}

} // namespace
