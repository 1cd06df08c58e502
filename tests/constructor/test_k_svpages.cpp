// The pages "Nadzorcy i modele" and "Asystenci" under offscreen: cells and colours of the grid,
// the warnings and groups of the selected supervisor, filters surviving a reload, sv_name in
// the database after an edit, and the assistant editor's reload.

#include "drawn_texts.h"
#include "k_fixture.h"
#include "k_press.h"
#include "ui_driver.h"
#include "user_input.h"

#include "thbx_htmlabel.h"
#include "tmes_info_form.h"
#include "uAsystent_edit.h"
#include "uForm_konstruktor.h"
#include "uHBXL_FIB.h"
#include "uK_SVRules.h"
#include "uK_Windows.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Info_Graph.h"
#include "uMES_info.h"
#include "uk_D_AS_List.h"
#include "uk_D_sv_list.h"
#include "uk_d_system.h"
#include "uk_wf.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>

#include <algorithm>

namespace {

using ktest::Screenshot;

// Adds the entries the page tests rely on to the fixture's common plant. V2 is a container (M12,
// mode=2) with the short name LT and a second concentrator, V3 has a model but is not in use, V505
// lies beyond the loaded 500, and AS1 and AS2 belong to V1 and V2. G1 lists supervisor 1 twice on
// purpose. Changing a value here changes the rows, colours and totals expected below.
QStringList PagesPlant() {
    QStringList l = ktest::PlantLines();
    l << TMesIni::SplitLines(
        QString::fromUtf8("[M12]\nname=Kontener B\nmode=2\n\n"
                          "[V2]\nname=Linia Tłok\nnamea=LT\nmodel=12\nuse=1\ning=128\ningk2=2\n\n"
                          "[V3]\nname=Linia Wolna\nmodel=3\n\n"
                          "[V505]\nname=Poza\nuse=1\n\n"
                          "[AS1]\nuse=1\nname=Licznik\nasv=1\nmode=2\ningk=2\ning=4\n\n"
                          "[AS2]\nuse=1\nname=Zdarzenia\nasv=2\nmode=6\n\n"
                          "[G1]\nuse=1\nname=Tłocznia\nlistax=1,2,1\n\n"));
    return l;
}

// Typed into a list's name filter, the name is shown whole.
void ExpectTheFilterShowsIt(QLineEdit* e, const QString& name) {
    e->clear();
    userinput::ClickAndType(e, name);
    // The room for text is taken from the style and not from the widget's width, because the frame
    // takes part of that width. The text is read back from the field, so what was really typed is
    // measured.
    QStyleOptionFrame o;
    o.initFrom(e);
    const QRect text = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
    EXPECT_GE(text.width(), e->fontMetrics().horizontalAdvance(e->text())) << e->width() << " px";
}

// Gives each page test the plant above, stored before the test body runs, so a page built in the
// test finds it at its first Reload.
class KPages : public ktest::Fixture {
protected:
    // The base fixture has to be set up first, as StorePlant works on what it prepares. A test
    // that needs another plant calls StorePlant again before it reloads its page.
    void SetUp() override {
        ktest::Fixture::SetUp();
        StorePlant(PagesPlant());
    }
    // A cell without an item reads as an empty string, so the isEmpty checks below accept both a
    // cell that was never created and one with no text.
    static QString Text(QTableWidget* sg, int r, int c) {
        return sg->item(r, c) ? sg->item(r, c)->text() : QString();
    }
};

TEST_F(KPages, TheSupervisorListShowsCellsColoursWarningsAndGroups) {
    TKSVList w;
    w.Reload(1);
    // One header row and 512 slots. Row 0 holds the titles, so the row number equals the
    // supervisor's number in the checks that follow.
    ASSERT_EQ(w.sg1->rowCount(), 513);
    EXPECT_EQ(Text(w.sg1, 0, 11), QStringLiteral("Wejścia"));
    EXPECT_EQ(Text(w.sg1, 1, 1), QStringLiteral("Tak"));
    EXPECT_EQ(Text(w.sg1, 1, 6), QStringLiteral("Prasa"));
    // The main input stands in braces, and 0 means that none is set. The same fact gives the
    // warning expected from Details(1) below.
    EXPECT_EQ(Text(w.sg1, 1, 11), QStringLiteral("{0}"));
    EXPECT_EQ(Text(w.sg1, 1, 13), QStringLiteral("1"));
    // V2 sets ingk2=2 and no ingk, so its first concentrator is the default 1 and the cell lists
    // both. The yellow background marks a supervisor with two concentrators.
    EXPECT_EQ(Text(w.sg1, 2, 10), QStringLiteral(" 1, 2"));
    EXPECT_EQ(w.sg1->item(2, 10)->background().color(), QColor(Qt::yellow));
    // The colour number keeps red in its lowest byte: 16707628 is 0xFEF02C, which gives red 2C,
    // green F0 and blue FE. Read the other way round it would swap red and blue.
    EXPECT_EQ(w.sg1->item(2, 6)->background().color(), QColor(0x2C, 0xF0, 0xFE)); // 16707628
    EXPECT_EQ(Text(w.sg1, 3, 1), QStringLiteral("Nie"));
    EXPECT_EQ(Text(w.sg1, 3, 2), QStringLiteral("Linia Wolna"));
    // V3 names model 3 but is not in use, so its model cell stays blank while its name is still
    // shown.
    EXPECT_TRUE(Text(w.sg1, 3, 6).isEmpty());
    EXPECT_EQ(Text(w.sg1, 505, 1), QStringLiteral("Tak")); // listed beyond the loaded 500
    // The three active supervisors are V1, V2 and V505, so the total also counts the one beyond
    // the loaded range. The label's HTML holds non-breaking spaces, hence the entities in the
    // searched text.
    EXPECT_TRUE(
        w.HTMLabel1->HTML().contains(QStringLiteral("Aktywnych&nbsp;nadzorców&nbsp;&nbsp;3")));

    w.Details(1);
    EXPECT_TRUE(w.ri1->toPlainText().contains(QStringLiteral("B: nie ustawiono wejścia głównego")));
    ASSERT_EQ(w.sg2->rowCount(), 3); // listed twice in G1
    EXPECT_EQ(Text(w.sg2, 2, 1), QStringLiteral("Tłocznia"));
    w.Details(2); // a container: no warnings
    EXPECT_TRUE(w.ri1->toPlainText().trimmed().isEmpty());
    Screenshot(&w, QStringLiteral("TKSVList"));
}

// Both container modes read whole in the "Tryb" column, so they are told apart; in a small
// window the name filters still show a name typed into them.
TEST_F(KPages, TheModeColumnTellsTheContainersApartAndTheFiltersKeepTheirRoom) {
    // M13 is a container of mode 3, the counterpart of M12 with mode 2, and V4 uses it. That puts
    // the two modes to compare in rows 2 and 4.
    QStringList plant = PagesPlant();
    plant << TMesIni::SplitLines(QString::fromUtf8("[M13]\nname=Kontener E\nmode=3\n\n"
                                                   "[V4]\nname=Licznik energii\nmodel=13\n"
                                                   "use=1\n\n"));
    // Replaces the plant stored by SetUp. It has to happen before Reload, which is where the page
    // takes its rows from.
    StorePlant(plant);
    TKSVList w;
    w.resize(640, 480);
    w.show();
    w.Reload(1);
    QApplication::processEvents();
    struct Case {
        int row;
        const char* mode;
    } const cases[] = {{2, "Kontener dla asystenta zdarzeń On/Off"},
                       {4, "Kontener dla asystenta energii"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The column may lie outside a window 640 wide, and a cell that is scrolled away is not
        // painted. Events are processed after scrolling so that the rectangle read next matches
        // what is drawn.
        w.sg1->scrollTo(w.sg1->model()->index(c.row, 8));
        QApplication::processEvents();
        const QRect cell = w.sg1->visualRect(w.sg1->model()->index(c.row, 8));
        QStringList drawn;
        // The drawn texts are placed relative to the whole table and the cell relative to its
        // viewport, so the viewport's position is subtracted first. A piece counts when its centre
        // lies in the cell. Pieces are joined with a space, so a mode wrapped onto several lines
        // still compares as one text, while a shortened one fails.
        for (const wcheck::TDrawnText& t : wcheck::DrawnBy(wcheck::Drawing(*w.sg1), *w.sg1))
            if (cell.contains(t.ink.translated(-w.sg1->viewport()->pos()).center().toPoint()))
                drawn << t.text;
        EXPECT_EQ(drawn.join(u' '), QString::fromUtf8(c.mode));
    }
    for (QLineEdit* e : {w.Edit1, w.Edit2}) {
        SCOPED_TRACE(e == w.Edit1 ? "name filter" : "short name filter");
        ExpectTheFilterShowsIt(e, QStringLiteral("Linia Tłok"));
    }
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("X"))
            userinput::ClickButton(b); // clears both filters
    // The loop above left "Linia Tłok" in the short name filter, which V2's short name LT does not
    // match. Row 2 showing again therefore proves that the X buttons emptied the filters and
    // refreshed the list.
    EXPECT_FALSE(w.sg1->isRowHidden(2));
    w.sg1->scrollTo(w.sg1->model()->index(1, 8));
    Screenshot(&w, QStringLiteral("TKSVList_modes"));
}

// Follows one filter through a reload and then replaces it with the other. Lower-case "linia"
// matches "Linia Tłok" and "Linia Wolna", so case does not matter and supervisors not in use are
// filtered like the rest.
TEST_F(KPages, FiltersNarrowTheListClearEachOtherAndSurviveAReload) {
    TKSVList w;
    w.Reload(1);
    QTest::keyClicks(w.Edit1, QStringLiteral("linia"));
    EXPECT_TRUE(w.sg1->isRowHidden(1));
    EXPECT_FALSE(w.sg1->isRowHidden(2));
    EXPECT_FALSE(w.sg1->isRowHidden(3));
    // Activating the tab reloads the list. The text has to stay in the field and also be applied
    // to the new rows, which is why row 1 is checked again.
    w.TabActive();
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("linia"));
    EXPECT_TRUE(w.sg1->isRowHidden(1));
    // Typing in the second filter empties the first, so the two never narrow the list together. V3
    // has no short name and drops out, although the name filter had kept it.
    QTest::keyClicks(w.Edit2, QStringLiteral("LT"));
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_FALSE(w.sg1->isRowHidden(2));
    EXPECT_TRUE(w.sg1->isRowHidden(3));
}

TEST_F(KPages, AnEditCopiesTheNameIntoTheDatabase) {
    // Stands in for the supervisor editor: it writes a new name under the section made of prefix
    // and number, saves the configuration and returns true, as the editor does after OK. Copying
    // the name into sv_crr is left to the page, which is the step under test.
    TK_WF.openers.sv_edit = [this](int32_t nr, const QString& prefix) {
        MES_CFG_Set.masterini.WriteString(prefix + QString::number(nr), QStringLiteral("name"),
                                          QStringLiteral("Nowa nazwa"));
        QString error;
        EXPECT_TRUE(TK_WF.SaveConfig(MES_CFG_Set, &error)) << error.toStdString();
        return true;
    };
    TKSVList w;
    // The page needs a query to write sv_name. It is the fixture's own query, the one the check
    // below reads the column with.
    w.query = &conn->q;
    w.Reload(2);
    w.show();
    QApplication::processEvents();
    userinput::DoubleClickCell(w.sg1, 2, 2);
    // FIB_Execute returns an error text that is empty on success. The assertion stops the test
    // before a field of a failed query is read.
    ASSERT_TRUE(FIB_Execute(&conn->q, {QStringLiteral("select sv_name from sv_crr where id = 2")})
                    .IsEmpty());
    EXPECT_EQ(conn->q.FieldByName(QStringLiteral("sv_name")).AsString(),
              QStringLiteral("Nowa nazwa"));
    // The grid has to show the new name without a further Reload from the test, and the selection
    // has to remain on the edited row.
    EXPECT_EQ(Text(w.sg1, 2, 2), QStringLiteral("Nowa nazwa"));
    EXPECT_EQ(w.sg1->currentRow(), 2);
}

// The page's menu as the program wires it: each item opens its window, the configuration
// information on the selected machine.
TEST_F(KPages, EachMenuItemOpensItsWindow) {
    // Answers the page's popup menu without showing it: returns the item set in pick and records
    // the texts offered. The list is cleared at each call, so after several menus it holds the
    // items of the last one.
    class MenuDialog final : public TTestDialog {
    public:
        int pick = -1;
        QStringList items;
        int TagPopUpEx(const TTagPUPTable& t, const QString&) override {
            items.clear();
            for (const QString& n : t.ItemNames)
                if (!n.isEmpty())
                    items << n;
            return pick;
        }
    };
    // Ownership of the dialog passes to HBX, so a plain pointer is kept for setting pick between
    // the presses. The fixture's own pointer is moved to the new dialog as well.
    auto owned = std::make_unique<MenuDialog>();
    MenuDialog* menu = owned.get();
    HBX.InstallDialog(std::move(owned));
    dialog = menu;
    K_InstallWindows();
    TKSVList w;
    w.Reload(1);
    ktest::Shown(w);
    userinput::ClickCell(w.sg1, 1, 2);
    const struct {
        int item;
        const char* window;
    } cases[] = {{1, "TMES_info_FORM"}, {2, "TGKIN_Opis"}, {3, "TNADZORCA_SERIA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        menu->pick = c.item;
        QString opened, text;
        // The answer is registered before the menu is pressed, because the window opens and has to
        // be closed while Press is still running. The window's class name and text are copied out
        // before close, as the checks run after it is gone.
        ui_driver::Answer([&](QWidget* m) {
            opened = QString::fromLatin1(m->metaObject()->className());
            if (auto* e = m->findChild<QPlainTextEdit*>())
                text = e->toPlainText();
            m->close();
        });
        ktest::Press(w, QStringLiteral("Menu"));
        EXPECT_TRUE(ui_driver::AllAnswered());
        EXPECT_EQ(opened, QString::fromLatin1(c.window));
        if (c.item == 1) {
            // Every text contains an empty string, so without this assertion a supervisor with no
            // name would make the next check pass for nothing.
            ASSERT_FALSE(cfg_sv[1].nazwa.isEmpty());
            EXPECT_TRUE(text.contains(cfg_sv[1].nazwa)) << text.left(300).toStdString();
        }
    }
    EXPECT_EQ(menu->items, (QStringList{U("Informacja o konfiguracji"),
                                        U("Funkcje przypisane do wejść koncentratorów"),
                                        U("Seryjne dodawanie nadzorców")}));
    // No later test opens the real windows.
    TK_WF.openers = {};
    // The openers are globals that outlive the test. They are emptied so that a later test which
    // triggers one does not stop in a real modal window.
    K_SystemOpeners = {};
    TMES_Config_Info::ViewConfigWindow = nullptr;
}

TEST_F(KPages, TheAssistantListReloadsAfterTheEditorAndKeepsItsFilter) {
    TKASList w;
    int opened = 0;
    // Takes the place of the assistant editor: counts its calls, renames the assistant and saves.
    // The list must then reload by itself, as the test does not call Reload again.
    w.editor = [&opened](int nr) {
        ++opened;
        MES_CFG_Set.masterini.WriteString(QStringLiteral("AS%1").arg(nr), QStringLiteral("name"),
                                          QStringLiteral("Licznik nowy"));
        QString error;
        EXPECT_TRUE(TK_WF.SaveConfig(MES_CFG_Set, &error));
        return 10;
    };
    w.Reload(1);
    EXPECT_EQ(Text(w.sg1, 0, 6), QStringLiteral("Wejście"));
    // AS1 has asv=1, so its supervisor column shows V1's name. Its ingk=2 and ing=4 make the input
    // text "[2]  4", concentrator first.
    EXPECT_EQ(Text(w.sg1, 1, 3), QStringLiteral("Prasa 1"));
    EXPECT_EQ(Text(w.sg1, 1, 5), QStringLiteral("Liczy kWh"));
    EXPECT_EQ(Text(w.sg1, 1, 6), QStringLiteral("[2]  4"));
    EXPECT_EQ(Text(w.sg1, 3, 1), QStringLiteral("Nie"));
    EXPECT_TRUE(Text(w.sg1, 3, 5).isEmpty());
    // This filter works on the supervisor's name: AS1 belongs to "Prasa 1" and stays, AS2 belongs
    // to "Linia Tłok" and is hidden. Row 2 is checked again after the edit to show that the reload
    // applied the filter anew.
    QTest::keyClicks(w.Edit2, QStringLiteral("prasa"));
    EXPECT_FALSE(w.sg1->isRowHidden(1));
    EXPECT_TRUE(w.sg1->isRowHidden(2));
    w.show();
    QApplication::processEvents();
    userinput::DoubleClickCell(w.sg1, 1, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Text(w.sg1, 1, 2), QStringLiteral("Licznik nowy"));
    EXPECT_TRUE(w.sg1->isRowHidden(2));
    EXPECT_FALSE(w.Image1->pixmap().isNull());
    Screenshot(&w, QStringLiteral("TKASList"));
}

// The assistants page at its own size keeps its name filters wide enough for a name, as the
// supervisors page does.
TEST_F(KPages, TheAssistantsPagesFiltersKeepTheirRoom) {
    // FormBuild creates the view and tabactive fills it, so both come before the size is set and
    // the view's filters are used.
    Tk_D_AS_List as;
    as.FormBuild();
    EXPECT_EQ(as.FormCommand(QStringLiteral("tabactive"), 0, 0), 0);
    as.resize(533, 400);
    as.show();
    QApplication::processEvents();
    for (QLineEdit* e : {as.view->Edit1, as.view->Edit2}) {
        SCOPED_TRACE(e == as.view->Edit1 ? "assistant filter" : "supervisor filter");
        ExpectTheFilterShowsIt(e, QStringLiteral("Zdarzenia"));
    }
    Screenshot(&as, QStringLiteral("Tk_D_AS_List_filters"));
}

// Checks that both constructor pages pass the tabactive command on to the list they host: the rows
// are read from the inner view after the command and hold the stored names.
TEST_F(KPages, TheConstructorsPagesHostTheLists) {
    Tk_D_sv_list sv;
    sv.FormBuild();
    Tk_D_AS_List as;
    as.FormBuild();
    EXPECT_EQ(sv.FormCommand(QStringLiteral("tabactive"), 0, 0), 0);
    EXPECT_EQ(as.FormCommand(QStringLiteral("tabactive"), 0, 0), 0);
    EXPECT_EQ(Text(sv.view->sg1, 2, 2), QStringLiteral("Linia Tłok"));
    EXPECT_EQ(Text(as.view->sg1, 2, 2), QStringLiteral("Zdarzenia"));
    Screenshot(&sv, QStringLiteral("Tk_D_sv_list"));
    Screenshot(&as, QStringLiteral("Tk_D_AS_List"));
}

// The map's picture is as large as its place and never smaller than the map: in a small window
// the whole map is drawn and scrolls, in a window larger than the map the picture fills it.
TEST_F(KPages, TheMapFollowsTheSizeOfTheWindow) {
    TKSVList w;
    w.resize(900, 600);
    w.show();
    w.Reload(1);
    w.Details(1);
    QApplication::processEvents();
    const QSize need = w.gmap->SVMapSize(1);
    // The right column (control input, andon, order, maintenance) ends at x 930, the
    // assistants below y 440.
    ASSERT_GT(need.width(), 930);
    ASSERT_GT(need.height(), 565);
    // Checks the picture, the scroll bars and the far corner for the current window size and
    // returns the viewport's size, so that the sizes of different windows can be compared
    // afterwards.
    auto whole = [&](const char* where) {
        SCOPED_TRACE(where);
        const QImage shown = w.Image_map->pixmap().toImage();
        const QSize room = w.Scroll_map->viewport()->size();
        // expandedTo takes the larger value for width and height separately, so a picture can
        // follow the map in one direction and the window in the other.
        EXPECT_EQ(shown.size(), need.expandedTo(room));
        EXPECT_EQ(w.Image_map->size(), shown.size());
        EXPECT_EQ(shown.pixel(929, 200), qRgb(0, 0, 0)) << "the andon block's right edge";
        // Scrolled to the end, the picture's far corner stands in the place's far corner.
        QScrollBar* h = w.Scroll_map->horizontalScrollBar();
        QScrollBar* v = w.Scroll_map->verticalScrollBar();
        // The scroll range is exactly the part of the picture that does not fit, and 0 when it
        // fits.
        EXPECT_EQ(h->maximum(), std::max(0, shown.width() - room.width()));
        EXPECT_EQ(v->maximum(), std::max(0, shown.height() - room.height()));
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        const QPoint corner(shown.width() - 1, shown.height() - 1);
        EXPECT_EQ(w.Image_map->mapTo(w.Scroll_map->viewport(), corner),
                  QPoint(room.width() - 1, room.height() - 1));
        // Scrolls back to the origin so that the next size and the screenshots start from the
        // map's upper left corner.
        h->setValue(0);
        v->setValue(0);
        return room;
    };
    const QSize small = whole("900 x 600");
    EXPECT_LT(small.width(), need.width()) << "the small window scrolls";

    w.resize(1900, 1060);
    QApplication::processEvents();
    const QSize large = whole("1900 x 1060");
    EXPECT_GT(large.width(), small.width());
    EXPECT_GT(large.height(), small.height());
    Screenshot(&w, QStringLiteral("TKSVList_large"));

    w.resize(2600, 1600);
    QApplication::processEvents();
    const QSize wide = whole("2600 x 1600");
    // Makes sure the window really exceeds the map both ways. Otherwise the equality below would
    // not show that the picture grows to fill its place.
    ASSERT_GT(wide.width(), need.width());
    ASSERT_GT(wide.height(), need.height());
    EXPECT_EQ(w.Image_map->pixmap().size(), wide) << "the picture fills its place";

    w.resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(whole("900 x 600 again"), small);
    // After shrinking, the picture must return to the map's own size. Keeping the enlarged one
    // would leave empty space to scroll through.
    EXPECT_EQ(w.Image_map->pixmap().size(), need);
}

TEST_F(KPages, AnulujInTheAssistantEditorLeavesTheStoredAssistant) {
    // The assistant is copied both from the database and from the configuration in memory, since a
    // cancelled edit must leave neither changed.
    const QStringList stored = Stored().ReadSectionValues(QStringLiteral("AS1"));
    const QStringList inMemory = MES_CFG_Set.masterini.ReadSectionValues(QStringLiteral("AS1"));
    // Guards the comparisons at the end: two empty sections would also be equal.
    ASSERT_TRUE(stored.contains(QStringLiteral("name=Licznik")));
    TAsystent_edit e;
    e.nr = 1;
    e.Build();
    // Changes a text, a list choice, a number, a check box and the supervisor, so that each kind
    // of field has something to discard.
    e.SetValue("name", [](TSEditValue& v) { v.text = QStringLiteral("Inny licznik"); });
    e.SetValue("mode", [](TSEditValue& v) { v.index = 6; });
    e.SetValue("kwhp", [](TSEditValue& v) { v.real = 0.5; });
    e.SetValue("on1", [](TSEditValue& v) { v.checked = false; });
    e.SetSV(2);
    auto* anuluj = e.findChild<QPushButton*>(QStringLiteral("Anuluj"));
    ASSERT_NE(anuluj, nullptr);
    e.show();
    QApplication::processEvents();
    userinput::ClickButton(anuluj);
    EXPECT_EQ(e.result(), THBX_Dialog::kAccepted); // the assistants page reloads after any close
    EXPECT_EQ(Stored().ReadSectionValues(QStringLiteral("AS1")), stored);
    EXPECT_EQ(MES_CFG_Set.masterini.ReadSectionValues(QStringLiteral("AS1")), inMemory);
    EXPECT_TRUE(dialog->stops.isEmpty());
}

} // namespace
