// The windowed dialog facade: message boxes, questions, the info box, timed messages and
// pop-up menus, each driven through its window.

#include "thbx_dialog_window.h"
#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D_DBOX.h"
#include "uHBX_D_MSG.h"
#include "uHBX_RES_DM.h"

#include "ui_driver.h"
#include "user_input.h"

#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

// The application exists before the facade member is made.
struct TAppFirst {
    // Used as a base class, since C++ constructs bases before any member of the derived class.
    TAppFirst() { TestApp(); }
};

class Dialogs : public ::testing::Test, private TAppFirst {
protected:
    // Each test queues its answers before the call that opens a window. This check fails a test
    // that leaves an answer unused, for instance because a dialog did not appear.
    void TearDown() override { EXPECT_TRUE(AllAnswered()); }
    // The application comes first: the dialog member needs it, and a test may run alone.
    struct App {
        // Members are built in the order they are declared, so app_ must stay above d.
        App() { TestApp(); }
    } app_;
    THBX_DialogWindow d;
};

// Finds the label by its object name, so renaming HTMLabel1 breaks this helper. The ASSERT leaves
// only this function; the caller carries on.
void ClickAnchor(QWidget* w, const QString& href) {
    auto* l = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"));
    ASSERT_NE(l, nullptr);
    userinput::ClickAnchor(l, href);
}

// An action run on the open box, paired with the answer YesNo has to return for it.
struct YesNoCase {
    const char* name;
    std::function<void(QWidget*)> act;
    bool expected;
};

TEST_F(Dialogs, YesNoOutcomes) {
    // Closing with X or Escape counts as no, so a question that is dismissed never confirms
    // anything. A link in the text can stand in for the yes button.
    const YesNoCase cases[] = {
        {"yes button", Click("XiButton1"), true},
        {"Enter", Key(Qt::Key_Return), true},
        {"anchor", [](QWidget* w) { ClickAnchor(w, QStringLiteral("tak")); }, true},
        {"no button", Click("XiButton2"), false},
        {"X", Click("XiButton_close"), false},
        {"Escape", Key(Qt::Key_Escape), false},
    };
    for (const YesNoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.act);
        EXPECT_EQ(d.YesNo(QStringLiteral("Zapisać <a href=\"tak\">zmiany</a> ?")), c.expected);
    }
}

TEST_F(Dialogs, YesNoBLeavesTouchModeAsFound) {
    d.dialog_touch = false;
    bool big = false;
    Answer(
        [&](QWidget* w) {
            // The size flag is read while the box is open. YesNoB asks for the large box by its
            // second argument although dialog_touch is off, and the flag must still be off
            // afterwards or later boxes would be large too.
            big = static_cast<THBX_D_DBOX*>(w)->dset.big_size;
            Key(Qt::Key_Escape)(w);
        },
        QStringLiteral("dbox_yesno_touch"));
    EXPECT_FALSE(d.YesNoB(QStringLiteral("Usunąć rekord<br><b>Maszyna 1</b>"), true));
    EXPECT_TRUE(big);
    EXPECT_FALSE(d.dialog_touch);
}

TEST_F(Dialogs, InfoBoxReturnsTheAnchorInUpperCase) {
    Answer([](QWidget* w) { ClickAnchor(w, QStringLiteral("edit_1")); },
           QStringLiteral("dbox_infobox"));
    // The href is written in lower case and comes back in upper case, so callers have to compare
    // with capitals. The same text is kept in return_anchor.
    EXPECT_EQ(d.InfoBox(QStringLiteral("Zlecenie <b>Z-17</b><br>imgx0 gotowe "
                                       "<a href=\"edit_1\">edytuj</a>")),
              QStringLiteral("EDIT_1"));
    EXPECT_EQ(d.return_anchor, QStringLiteral("EDIT_1"));
    // Without a link the way of closing is reported through return_anchor: ANULUJ for Escape and
    // OK for the Enter key. A link with one of these names could not be told from them.
    Answer(Key(Qt::Key_Escape));
    d.InfoBox(QStringLiteral("x"));
    EXPECT_EQ(d.return_anchor, QStringLiteral("ANULUJ"));
    Answer(Key(Qt::Key_Enter));
    d.InfoBox(QStringLiteral("x"));
    EXPECT_EQ(d.return_anchor, QStringLiteral("OK"));
}

TEST_F(Dialogs, OkBoxesInEveryLookWithScreenshots) {
    // The shot name does three jobs: it names the screenshot, labels the failure trace and picks
    // out the question box in the last check.
    struct Box {
        const char* shot;
        std::function<void()> call;
        QColor fill;
    };
    const Box boxes[] = {
        {"dbox_info", [&] { d.OK_Info(QStringLiteral("Zapisano <b>5</b> rekordów")); },
         QColor(0xFF, 0xFF, 0xB3)},
        {"dbox_note", [&] { d.OK_Note(QStringLiteral("Notatka: imgx5 zmiana o 14:00")); },
         QColor(0xF3, 0xF3, 0xF3)},
        {"dbox_warning", [&] { d.OK_Warning(QStringLiteral("Brak połączenia z bazą")); },
         QColor(0xFF, 0xCE, 0xCE)},
        {"dbox_stop", [&] { d.OK_Stop(QStringLiteral("Hasło nieprawidłowe ! ")); },
         QColor(0xFF, 0x24, 0x24)},
        {"dbox_question", [&] { d.YesNo(QStringLiteral("Zamknąć stację ")); },
         QColor(0xAE, 0xD7, 0xFF)},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.shot);
        QColor seen;
        bool oneButton = false;
        Answer(
            [&](QWidget* w) {
                const QImage img = w->grab().toImage();
                // The probe sits 20 px from the right edge and 40 px down, where only the fill may
                // show. A layout that puts text or a button there makes the colour check fail.
                seen = img.pixelColor(img.width() - 20, 40);
                // Visibility is asked while the box is still open, before the key closes it. Only
                // the question shows its second button.
                oneButton = !w->findChild<QPushButton*>(QStringLiteral("XiButton2"))->isVisible();
                Key(Qt::Key_Return)(w);
            },
            QString::fromLatin1(b.shot));
        b.call();
        EXPECT_EQ(seen, b.fill);
        EXPECT_EQ(oneButton, QLatin1String(b.shot) != QLatin1String("dbox_question"));
    }
}

TEST_F(Dialogs, TouchSizeBox) {
    d.dialog_touch = true;
    QSize size;
    Answer(
        [&](QWidget* w) {
            // The size is taken before the closing key. Only lower limits are checked, so a longer
            // text may make the box larger.
            size = w->size();
            Key(Qt::Key_Return)(w);
        },
        QStringLiteral("dbox_touch"));
    d.OK_Info(QStringLiteral("Duży"));
    d.dialog_touch = false;
    EXPECT_GE(size.width(), 450);
    EXPECT_GE(size.height(), 260);
}

TEST_F(Dialogs, TimedMessageCountsTicks) {
    // The look number comes second and the number of ticks third, as the call with the unknown
    // look 7 below confirms.
    d.MSG_Show(QStringLiteral("Zalogowany <b>Kowalski</b>"), 3, 3);
    THBX_D_MSG* m = HBX_D_MSG();
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->size(), QSize(457, 80));
    Screenshot(m, QStringLiteral("msg_login"));
    EXPECT_EQ(m->fill, TmyGraphColors::RGB(0x2F, 0xFF, 0x2F));
    // The timer handler is called directly, so the count goes down without waiting for real time.
    // Two of three ticks leave the window open.
    m->Timer1Timer();
    m->Timer1Timer();
    EXPECT_TRUE(m->isVisible());
    d.MSG_Note(QStringLiteral("nie masz uprawnień"), 2); // restarts the count, same window
    EXPECT_EQ(HBX_D_MSG(), m);
    EXPECT_EQ(m->count, 2);
    // This call also sets a fresh count of 2, which is why one tick below leaves the window
    // visible and the second one hides it.
    d.MSG_Show(QStringLiteral("inny"), 7, 2); // unknown look keeps the previous one
    EXPECT_EQ(m->fill, TmyGraphColors::RGB(0xF3, 0xF3, 0xF3));
    m->Timer1Timer();
    EXPECT_TRUE(m->isVisible());
    m->Timer1Timer();
    EXPECT_FALSE(m->isVisible());
    EXPECT_FALSE(m->Timer1.isActive());
    d.MSG_Info(QStringLiteral("krótko"), 0); // at least one tick
    EXPECT_TRUE(m->isVisible());
    m->Timer1Timer();
    EXPECT_FALSE(m->isVisible());
    d.MSG_Warning(QStringLiteral("X zamyka"), 10);
    // Closing by hand has to stop the timer as well, or it would go on ticking for a hidden
    // window.
    userinput::ClickButton(m->XiButton_close);
    EXPECT_FALSE(m->isVisible());
    EXPECT_FALSE(m->Timer1.isActive());
}

// Clicks the action with that caption in the open pop-up menu (or leaves it with Esc on
// nullptr or a disabled one).
std::function<void(QWidget*)> Choose(const char* caption, QStringList* seen = nullptr) {
    // The lambda keeps both pointers, not copies, so the caption and the list must still exist
    // when the menu opens. Literals and locals of the test meet this.
    return [caption, seen](QWidget* w) {
        auto* m = qobject_cast<QMenu*>(w);
        ASSERT_NE(m, nullptr);
        QAction* pick = nullptr;
        for (QAction* a : m->actions()) {
            // Every action is noted before one is chosen, with "(off)" after a disabled one, so a
            // test can check the whole menu in one pass.
            if (seen)
                seen->append(a->text() + (a->isEnabled() ? QString() : QStringLiteral("(off)")));
            if (caption && a->text() == QLatin1String(caption))
                pick = a;
        }
        // The menu runs its own loop, so it must be closed on both paths; otherwise the call that
        // opened it would not return.
        if (pick && pick->isEnabled())
            userinput::ClickMenuItem(m, pick);
        else
            QTest::keyClick(m, Qt::Key_Escape);
    };
}

TEST_F(Dialogs, PopUpFromTexts) {
    QStringList items;
    for (int i = 0; i < 40; ++i)
        items << QStringLiteral("p%1").arg(i);
    // An emptied slot is left out of the menu but keeps its number: p3 is the third entry shown
    // and still returns 3. Of the 40 texts only slots 0 to 31 are used.
    items[2].clear();
    QStringList seen;
    Answer(Choose("p3", &seen), QStringLiteral("popup"));
    EXPECT_EQ(d.TagPopUp(items), 3);
    EXPECT_EQ(seen.size(), 31); // 32 slots, one empty
    EXPECT_EQ(seen.first(), QStringLiteral("p0"));
    EXPECT_EQ(seen.last(), QStringLiteral("p31"));
    Answer(Choose(nullptr));
    // Leaving the menu gives -1, as does a list with nothing but empty texts; 0 is a valid choice,
    // so callers must test for a negative value.
    EXPECT_EQ(d.TagPopUp(items), -1);
    Answer(Choose(nullptr));
    EXPECT_EQ(d.TagPopUp({QString(), QString()}), -1);
}

TEST_F(Dialogs, PopUpFromTable) {
    TTagPUPTable t;
    d.TagPUAdd(t, QStringLiteral("Edytuj"), 1, true);
    d.TagPUAdd(t, QStringLiteral("Usuń"), 2, false);
    d.TagPUAdd(t, QStringLiteral("Kopiuj"), -1, true);
    // idx counts the slots filled so far, so it is also the number the next one will get. The menu
    // returns the position from 0, which makes the third entry 2.
    EXPECT_EQ(t.idx, 3);
    QStringList seen;
    Answer(Choose("Usuń", &seen));
    EXPECT_EQ(d.TagPopUpEx(t), -1); // a disabled slot is never chosen
    EXPECT_EQ(seen, QStringList({QStringLiteral("Edytuj"), QStringLiteral("Usuń(off)"),
                                 QStringLiteral("Kopiuj")}));
    Answer(Choose("Kopiuj"));
    EXPECT_EQ(d.TagPopUpEx(t), 2);

    TTagPUPTable full;
    // The table takes 101 entries and ignores further ones without an error: 105 calls end with
    // idx at 101.
    for (int i = 0; i < 105; ++i)
        d.TagPUAdd(full, QStringLiteral("x"), 0, true);
    EXPECT_EQ(full.idx, 101);
}

// A menu that names no image list takes the framework's own; a program's lists come from the
// program; an unknown name gives none.
TEST_F(Dialogs, ThePopUpsImagesComeFromTheListNamed) {
    THBX_RES_DM* dm = CreateHBX_RES_DM();
    const QList<QIcon> program{QIcon(QPixmap(4, 4)), QIcon(QPixmap(5, 5))};
    // The hook captures the local list by reference, which is fine as long as it is called only
    // within this test.
    d.ProgramImages = [&program](const QString& name) {
        return name == QLatin1String("ImageList_wfm") ? program : QList<QIcon>();
    };
    // QIcon has no comparison operator, so the lists are compared by cache key. Copies of an icon
    // share the key, while separately made icons differ.
    const auto keys = [](const QList<QIcon>& icons) {
        QList<qint64> k;
        for (const QIcon& i : icons)
            k << i.cacheKey();
        return k;
    };
    // If the built-in list were empty, the cases for it would also pass with no images at all, so
    // the test stops here.
    ASSERT_FALSE(dm->ImageList_icob.isEmpty());
    const struct {
        const char* name;
        QList<QIcon> want;
    } cases[] = {
        {"", dm->ImageList_icob},
        {"ImageList_icob", dm->ImageList_icob},
        {"ImageList_sico", dm->ImageList_sico},
        {"ImageList_wfm", program},
        {"ImageList_none", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys(d.ImageList(QString::fromLatin1(c.name))), keys(c.want)) << c.name;
}

TEST(DialogFacade, ListToHtmlAndHeadlessDefaults) {
    // The first entry is left out, so a list of one gives an empty text. Each of the others is
    // followed by a break, the last one too.
    EXPECT_EQ(THBX_Dialog::SListToHtml({QStringLiteral("a")}), QString());
    EXPECT_EQ(
        THBX_Dialog::SListToHtml({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
        QStringLiteral("b<br>c<br>"));
    // The plain facade opens no window. It answers as if the user had cancelled: the start value
    // comes back, a menu gives -1 and a question gives false.
    THBX_Dialog h;
    h.SetLogSink([](const QString&, const QString&) {});
    EXPECT_EQ(h.MiniCalc(QString(), 2.5), 2.5);
    EXPECT_EQ(h.bigCalcInt(QString(), 7), 7);
    EXPECT_EQ(h.GetText(QStringLiteral("start"), QString(), 10, false), QStringLiteral("start"));
    EXPECT_EQ(h.TagPopUp({QStringLiteral("a")}), -1);
    // Set to true on purpose, to show that CheckList clears an acceptance left over from an
    // earlier call.
    h.check_list_set.accept = true;
    EXPECT_FALSE(h.CheckList(100, 100));
    EXPECT_FALSE(h.check_list_set.accept);
    EXPECT_FALSE(h.YesNoB(QStringLiteral("?")));
}

} // namespace

namespace {

TEST_F(Dialogs, LayerBehindTheBox) {
    QWidget main;
    main.setGeometry(100, 100, 600, 400);
    main.show();
    d.use_Layer = 1;
    QColor layerColour;
    int layers = 0;
    Answer([&](QWidget* w) {
        // The layer is recognised by elimination: a visible top-level window that is neither the
        // box nor the main window and has an opacity below 0.6. It has to be looked for while the
        // box is open.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != w && t != &main && t->isVisible() && t->windowOpacity() < 0.6) {
                ++layers;
                layerColour = t->palette().color(QPalette::Window);
            }
        Key(Qt::Key_Return)(w);
    });
    d.OK_Info(QStringLiteral("nad warstwą"));
    d.use_Layer = 0;
    EXPECT_EQ(layers, 1);
    EXPECT_EQ(layerColour, QColor(0xC0, 0xC0, 0xC0));
    // Pending events are handled first, so that a layer still on its way out is gone before the
    // check.
    QApplication::processEvents();
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(t->isVisible() && t->windowOpacity() < 0.6);
}

} // namespace
