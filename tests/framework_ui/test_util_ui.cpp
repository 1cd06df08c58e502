// The GUI half of the utilities: grey scale, thumbnails, window placement, system colours and
// the memo commands of the resource module. Runs on the offscreen platform.

#include "test_common.h"
#include "uHBXL_ui.h"
#include "uHBX_RES_DM.h"

#include "platform/clock.h"

#include "test_app.h"
#include "user_input.h"
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtGui/QScreen>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

QApplication& App() {
    return TestApp();
}

// The application exists before any widget member of a fixture is built.
class UtilUi : public ::testing::Test {
protected:
    // Done in the constructor because SetUp would be too late: a base constructor runs before the
    // members of a derived fixture are built, and Qt needs the application before the first
    // widget.
    UtilUi() { App(); }
};

struct GrayCase {
    const char* name;
    QRgb in;
    int expected;
};

// The expected values fit weights of 77, 150 and 29 over 256, rounded down. For "mixed", 10*77 +
// 200*150 + 30*29 = 31640, and 31640 / 256 gives 123.
const GrayCase kGray[] = {
    {"red", qRgb(255, 0, 0), 76},  {"green", qRgb(0, 255, 0), 149},
    {"blue", qRgb(0, 0, 255), 28}, {"white", qRgb(255, 255, 255), 255},
    {"black", qRgb(0, 0, 0), 0},   {"mixed", qRgb(10, 200, 30), 123},
};

TEST_F(UtilUi, GrayScale) {
    for (const GrayCase& c : kGray) {
        SCOPED_TRACE(c.name);
        QImage img(2, 1, QImage::Format_ARGB32);
        img.fill(c.in);
        myGraph.GrayScale(img);
        EXPECT_EQ(img.format(), QImage::Format_RGB888);
        // Reads the second of the two pixels, so a conversion that stopped after the first one
        // would fail.
        EXPECT_EQ(img.pixel(1, 0), qRgb(c.expected, c.expected, c.expected));
    }
    // A null image has no pixels to convert and must stay null after the call.
    QImage empty;
    myGraph.GrayScale(empty);
    EXPECT_TRUE(empty.isNull());
}

struct ThumbCase {
    const char* name;
    int w, h, cw, ch;
    // Position and size of the scaled picture inside a canvas of cw by ch.
    QRect expected;
};

// The smaller of the two ratios sets the scale, capped at 1, and the rest is split evenly with
// halves dropped. For 400x300 in 100x50 the height decides: 50/300 gives 66x50, and (100 - 66) / 2
// puts the left edge at 17.
const ThumbCase kThumbs[] = {
    {"wide picture shrinks to the width", 200, 100, 100, 100, QRect(0, 25, 100, 50)},
    {"small picture is not enlarged", 50, 50, 100, 100, QRect(25, 25, 50, 50)},
    {"tall picture shrinks to the height", 100, 400, 100, 100, QRect(37, 0, 25, 100)},
    {"whole pixels, rounded down", 300, 200, 100, 100, QRect(0, 17, 100, 66)},
    {"both too large", 400, 300, 100, 50, QRect(17, 0, 66, 50)},
    {"empty picture", 0, 0, 100, 100, QRect()},
};

TEST_F(UtilUi, ThumbnailGeometry) {
    for (const ThumbCase& c : kThumbs) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TmyGraph::ThumbnailRect(c.w, c.h, c.cw, c.ch), c.expected);
    }
}

TEST_F(UtilUi, ThumbnailDrawing) {
    QImage pic(200, 100, QImage::Format_RGB32);
    pic.fill(qRgb(0, 255, 0));
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    const TColor maroon = TmyGraphColors::RGB(128, 0, 0);
    myGraph.miniaturka(pic, canvas, maroon);
    // The 200x100 picture shrinks to 100x50 and fills rows 25 to 74, so rows 10 and 90 show the
    // background and row 50 the picture.
    EXPECT_EQ(canvas.pixel(50, 10), qRgb(128, 0, 0));
    EXPECT_EQ(canvas.pixel(50, 50), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(50, 90), qRgb(128, 0, 0));

    QLabel label;
    label.resize(40, 20);
    myGraph.miniaturkaBmp(pic, &label, maroon);
    // The pixmap takes the size of the label, not that of the picture or of the scaled thumbnail.
    EXPECT_EQ(label.pixmap().size(), QSize(40, 20));
    myGraph.miniaturka(QImage(), canvas, maroon); // an empty picture leaves the background
    // This pixel was green from the first drawing, so maroon here proves that the canvas is
    // repainted even when there is no picture to draw.
    EXPECT_EQ(canvas.pixel(50, 50), qRgb(128, 0, 0));
}

TEST_F(UtilUi, Colours) {
    // A TColor keeps red in the lowest byte and blue in the third, the reverse of a QRgb, so
    // 0x0000FF is red and (1, 2, 3) becomes 0x030201.
    EXPECT_EQ(TColorToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(QColorToTColor(QColor(1, 2, 3)), 0x030201u);
    InstallGuiUtilities();
    const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    // This value is a system colour index rather than a colour, and it must resolve to the button
    // colour of the active palette. Darkening by 0 has to resolve it as well and change nothing
    // else.
    EXPECT_EQ(ColorToRGB(0xFF00000F), QColorToTColor(face));
    EXPECT_EQ(myGraph.Darker(0xFF00000F, 0), QColorToTColor(face));
}

TEST_F(UtilUi, WindowPlacement) {
    EXPECT_EQ(TmySystemUI::TaskBarHeightOf(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)), 40);
    // A bar at the top moves the available area down as well as shortening it; the result is still
    // the lost height, 1080 - 1050 = 30.
    EXPECT_EQ(TmySystemUI::TaskBarHeightOf(QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)), 30);
    EXPECT_EQ(TmySystemUI::TaskBarHeightOf(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)), 0);
    EXPECT_GE(mySystemUI.GetTaskBarHeight(), 0);

    QWidget form;
    form.resize(400, 300);
    // Declared after its parent, so it is destroyed first and the form never tries to delete a
    // child that lives on the stack.
    QWidget panel(&form);
    panel.resize(100, 50);
    mySystemUI.PanelCenterForm(&form, &panel);
    // Half of the free space on each axis: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125.
    EXPECT_EQ(panel.pos(), QPoint(150, 125));

    const QRect g = QGuiApplication::screens().at(0)->geometry();
    mySystemUI.FormCenter(&form, 0);
    EXPECT_EQ(form.frameGeometry().topLeft(),
              QPoint((g.width() - form.frameGeometry().width()) / 2,
                     (g.height() - form.frameGeometry().height()) / 2));
    // Taken after the centring, so one check covers both calls with a monitor that does not exist.
    const QPoint before = form.pos();
    mySystemUI.FormCenter(&form, 99); // no such monitor: nothing moves
    mySystemUI.FormMaxi(&form, 99);
    EXPECT_EQ(form.pos(), before);
    mySystemUI.FormMaxi(&form, 0);
    EXPECT_EQ(form.geometry(), QGuiApplication::screens().at(0)->availableGeometry());
    // Null widgets must be accepted; these calls have no result to check and pass by returning.
    mySystemUI.FormCenter(nullptr, 0);
    mySystemUI.GoPopup(nullptr);
}

class UtilMemo : public UtilUi {
protected:
    void SetUp() override {
        plat::SetClock(&clock_);
        res_ = CreateHBX_RES_DM();
    }
    // The clock is a member of the fixture, so it has to be uninstalled before the fixture goes
    // away, or the global pointer would dangle.
    void TearDown() override { plat::SetClock(nullptr); }
    // The anchor goes to `from` and the caret to `to`. textCursor() returns a copy, so the
    // selection takes effect only with setTextCursor.
    void Select(int from, int to) {
        QTextCursor c = memo_.textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        memo_.setTextCursor(c);
    }
    void Caret(int pos) { Select(pos, pos); }
    // A fixed time with one-digit parts, so the date and time commands give a known text and their
    // zero padding is checked.
    plat::TSimClock clock_{plat::EncodeDateTime(2024, 3, 1, 8, 5, 9)};
    // Not owned: the fixture never deletes it, and a repeated CreateHBX_RES_DM returns the same
    // object.
    THBX_RES_DM* res_ = nullptr;
    QPlainTextEdit memo_;
};

TEST_F(UtilMemo, MenuLayout) {
    const QList<QAction*> items = res_->AdvPopupMenu_For_Memo()->actions();
    // Stops the test on a wrong count, since the loop below indexes the list up to 12.
    ASSERT_EQ(items.size(), 13);
    const char* captions[13] = {"wklej tekst ze schowka",
                                "wstaw date",
                                "wstaw date i czas",
                                "wstaw rozdzielacz ____",
                                "",
                                "oznacz zaznaczony tekst znacznikami ^ ^",
                                "oznacz zaznaczony tekst znacznikami | |",
                                "oznacz zaznaczony tekst znacznikami \" \"",
                                "oznacz zaznaczony tekst znacznikami { }",
                                "wstaw // na początku linii",
                                "",
                                "Drukuj",
                                "Zapisz całość do schowka"};
    // Command numbers by menu position. 0 marks the two separators, and the numbers have gaps, so
    // a position cannot be used as a command.
    const int commands[13] = {1, 2, 3, 4, 0, 8, 9, 10, 11, 12, 0, 13, 14};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->isSeparator(), commands[i] == 0);
        EXPECT_EQ(items[i]->text().toStdString(), std::string(captions[i]));
        EXPECT_EQ(THBX_RES_DM::MemoMenuCommand(i), commands[i]);
    }
    // The first position past the end maps to 0, the same as a separator.
    EXPECT_EQ(THBX_RES_DM::MemoMenuCommand(13), 0);
    EXPECT_EQ(THBX_RES_DM::AlertPosition(1, 3).toStdString(), " 1 of 3");
    EXPECT_EQ(THBX_RES_DM::AlertHints(),
              (QStringList{U("Następny"), U("Poprzedni"), U("zamknij"), U("usuń")}));
    EXPECT_EQ(CreateHBX_RES_DM(), res_);
}

struct MemoCase {
    const char* name;
    int command;
    const char* text;
    // Anchor and caret as positions between characters; equal values mean a bare caret. In "a bc
    // d", 2 to 4 selects "bc".
    int from, to; // selection
    const char* expected;
};

// In the comment case, caret 6 stands inside "two", whose line begins at 4, so the slashes go in
// at 4 and not at the caret. Commands without an action, 0 among them, must leave the text as it
// is.
const MemoCase kMemo[] = {
    {"date and a blank", 2, "ab", 1, 1, "a2024-03-01 b"},
    {"date, time and a blank", 3, "", 0, 0, "2024-03-01  08:05:09 "},
    {"separator line", 4, "x", 1, 1, "x__________________________________________________"},
    {"carets around an empty selection", 8, "ab", 1, 1, "a^^b"},
    {"carets", 8, "a bc d", 2, 4, "a ^bc^ d"},
    {"bars", 9, "a bc d", 2, 4, "a |bc| d"},
    {"quotes", 10, "a bc d", 2, 4, "a \"bc\" d"},
    {"braces", 11, "a bc d", 2, 4, "a {bc} d"},
    {"marks keep line breaks", 8, "a\nb", 0, 3, "^a\nb^"},
    {"comment at the start of the caret's line", 12, "one\ntwo\nthree", 6, 6, "one\n//two\nthree"},
    {"unknown command", 5, "ab", 1, 1, "ab"},
    {"zero", 0, "ab", 1, 1, "ab"},
};

TEST_F(UtilMemo, Commands) {
    for (const MemoCase& c : kMemo) {
        SCOPED_TRACE(c.name);
        memo_.setPlainText(U(c.text));
        // Has to follow setPlainText, which resets the cursor.
        Select(c.from, c.to);
        res_->ADVMEMOEdit(c.command, &memo_);
        EXPECT_EQ(memo_.toPlainText().toStdString(), std::string(c.expected));
    }
    res_->ADVMEMOEdit(2, nullptr); // no memo: nothing happens
}

TEST_F(UtilMemo, ClipboardAndPrint) {
    QClipboard* cb = QGuiApplication::clipboard();
    // Nothing is selected here, so the copy must take the whole text, with its line break as \n
    // and its Polish letters intact.
    memo_.setPlainText(U("zażółć\ngęślą"));
    res_->ADVMEMOEdit(14, &memo_);
    EXPECT_EQ(cb->text().toStdString(), std::string("zażółć\ngęślą"));

    cb->setText(U("[wklejone]"));
    memo_.setPlainText(U("ab"));
    Caret(1);
    res_->ADVMEMOEdit(1, &memo_);
    EXPECT_EQ(memo_.toPlainText().toStdString(), std::string("a[wklejone]b"));

    QPlainTextEdit* printed = nullptr;
    // The handler captures a local variable by reference, so it must be cleared before this test
    // ends; the reset below does that and also sets up the case without a handler.
    res_->OnPrintMemo = [&](QPlainTextEdit* m) { printed = m; };
    res_->ADVMEMOEdit(13, &memo_);
    EXPECT_EQ(printed, &memo_);
    res_->OnPrintMemo = nullptr;
    res_->ADVMEMOEdit(13, &memo_); // no printing installed: nothing happens
}

TEST_F(UtilMemo, MenuRunsOnTheMemoThatOpenedIt) {
    res_->AdvMemoSet(&memo_, true);
    res_->AdvMemoSet(&memo_, true); // a second set-up does not double the commands
    EXPECT_EQ(memo_.contextMenuPolicy(), Qt::CustomContextMenu);
    memo_.setPlainText(U("x"));
    Caret(1);
    // The click goes to the viewport, the child widget that receives the mouse events of a text
    // edit. It is also what tells the shared menu which memo to work on, so it must come before
    // the menu item is chosen.
    userinput::RightClick(memo_.viewport(), QPoint(1, 1));
    QMenu* menu = res_->AdvPopupMenu_For_Memo();
    userinput::ClickMenuItem(menu, menu->actions().at(3));
    menu->close();
    // Position 3 is command 4, the line of 50 underscores. Commands connected twice would insert
    // 100.
    EXPECT_EQ(memo_.toPlainText().toStdString(), "x" + std::string(50, '_'));

    // Applying only the style must not switch the memo to the custom context menu.
    QPlainTextEdit styleOnly;
    res_->AdvMemoSetOnlyStyle(&styleOnly, false);
    EXPECT_NE(styleOnly.contextMenuPolicy(), Qt::CustomContextMenu);
}

} // namespace
