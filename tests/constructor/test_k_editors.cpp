// The model editors, the definitions and the model list on an embedded database: load and "OK"
// unchanged, the grids' keys and their refusals, the "OK" rules and the notes, profiles, a save
// refused because another constructor saved first and "Anuluj" after it, the definitions' ids,
// the in-use refusals and table cfgv_statusr, renames and mode changes in the list.

#include "button_sight.h"
#include "k_fixture.h"
#include "k_press.h"
#include "user_input.h"

#include "QGridParams.h"
#include "grid_sizes.h"
#include "thbx_htmlabel.h"
#include "uDef_Edit.h"
#include "uGetMachineIcon.h"
#include "uK_defs.h"
#include "uMES_CFG_Rec.h"
#include "uMODEL_0_EDYTOR.h"
#include "uMODEL_0_Keys.h"
#include "uMODEL_1_EDYTOR.h"
#include "uMODEL_2_EDYTOR.h"
#include "uMODEL_Default.h"
#include "uMODEL_LIST_EDIT.h"
#include "uMODEL_LIST_FORM.h"

#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>

#include <algorithm>

namespace {

using ktest::Screenshot;

// Sections of a text without the save stamp.
QStringList WithoutStamp(const TMesIni& ini) {
    // Returns one flat list, each section's name in brackets followed by its key lines, so that
    // two configurations can be compared with a plain ==.
    QStringList out;
    for (const QString& s : ini.ReadSections()) {
        // This section carries the time of the save, which differs after every OK. It is matched
        // without regard to case.
        if (s.compare(QLatin1String("idata"), Qt::CaseInsensitive) == 0)
            continue;
        out << QLatin1Char('[') + s + QLatin1Char(']') << ini.ReadSectionValues(s);
    }
    return out;
}

// Fixture for the editors, which take their settings from the planted configuration text. Stored
// and StoredBytes read back what was saved, and StorePlant puts a given text in place.
class KEditors : public ktest::Fixture {
public:
    // Builds a mode 0 editor and gives it to the caller, who owns it. The number and the mode are
    // set before BuildForm, which builds the controls for that model. The editor is not shown
    // here.
    std::unique_ptr<TMODEL_0_EDYTOR> Editor(int nr) {
        auto e = std::make_unique<TMODEL_0_EDYTOR>();
        e->nr = nr;
        e->mode = 0;
        e->BuildForm();
        return e;
    }
};

// The reason grid's column of the input codes.
constexpr int kSrCode = 6;

// A click on the button a grid shows in cell (c, r), on the page that shows the grid.
void PressCell(QWidget& editor, TQGridParams* g, int c, int r) {
    // The helper takes column then row, while cellWidget wants row then column. A failed assertion
    // here leaves only the helper, and the calling test goes on.
    auto* b = qobject_cast<QPushButton*>(g->cellWidget(r, c));
    ASSERT_NE(b, nullptr) << "no button in cell " << c << "," << r;
    ASSERT_TRUE(ktest::ShowPageOf(editor, g));
    // The cell is scrolled into view before the click, because a mouse click needs a button that
    // is really on screen.
    g->scrollTo(g->model()->index(r, c));
    ASSERT_TRUE(ktest::ShowPageOf(editor, b));
    userinput::ClickButton(b);
}

// A person's edit of cell (c, r) of a grid on the editor's page: a click on the cell, F2 where
// the click opened no editor, then act on the editor and Enter, which stores what it holds.
template <class E>
void EditCell(QWidget& editor, TQGridParams* g, int c, int r, const std::function<void(E*)>& act) {
    ASSERT_TRUE(ktest::ShowPageOf(editor, g));
    // The index is kept because indexWidget answers with the editor while one is open and with
    // null afterwards. The same index thus shows both that the edit began and that it ended.
    const QModelIndex at = g->model()->index(r, c);
    userinput::ClickCell(g, r, c);
    if (!g->indexWidget(at))
        QTest::keyClick(g, Qt::Key_F2);
    // The cast also checks the kind of editor: a drop-down where a text field is expected gives
    // null and fails here.
    auto* e = qobject_cast<E*>(g->indexWidget(at));
    ASSERT_NE(e, nullptr) << "cell " << c << "," << r << " opened no editor of its kind";
    act(e);
    QTest::keyClick(e, Qt::Key_Return);
    // The view commits and closes its editor once the key's event is over.
    ASSERT_TRUE(QTest::qWaitFor([g, &at] { return g->indexWidget(at) == nullptr; }))
        << "Enter left the cell's editor open";
}

// Item index of the drop-down of cell (c, r) picked with the mouse.
void PickInCell(QWidget& editor, TQGridParams* g, int c, int r, int index) {
    // The choice alone does not store anything. EditCell presses Enter afterwards, and that
    // commits the picked item to the grid.
    EditCell<QComboBox>(editor, g, c, r, [index](QComboBox* cb) { ChooseComboItem(cb, index); });
}

// Text typed into cell (c, r).
void TypeInCell(QWidget& editor, TQGridParams* g, int c, int r, const QString& text) {
    EditCell<QLineEdit>(editor, g, c, r, [&text](QLineEdit* e) { userinput::TypeText(e, text); });
}

TEST_F(KEditors, LoadAndOKUnchangedKeepTheTextButItsStampAndCopyIt) {
    const TMesIni before = Stored();
    auto e = Editor(3);
    // Grid rows count from 1 and the keys from 0. Row 4 therefore shows sri3=5 and srin3=4, row 8
    // shows sri7=6, and row 1 of the waste grid shows kbid0=2.
    EXPECT_EQ(e->SrId(4), 5);
    EXPECT_EQ(e->SrCode(4), 4);
    EXPECT_EQ(e->SrId(8), 6);
    EXPECT_EQ(e->KbId(1), 2);
    EXPECT_EQ(e->sgsr->Cell(2, 8), U("Czekanie <b>"));
    EXPECT_EQ(e->sgsr->Cell(3, 8), U("Awaria"));
    ASSERT_TRUE(ktest::PressOK(*e));
    EXPECT_EQ(e->result(), THBX_Dialog::kAccepted);
    const TMesIni after = Stored();
    // An OK without edits must neither add nor lose a key, so everything outside the stamp's
    // section has to match.
    EXPECT_EQ(WithoutStamp(after), WithoutStamp(before));
    EXPECT_TRUE(after.ValueExists(QStringLiteral("idata"), QStringLiteral("stime")));
    EXPECT_EQ(ReadFile(K_LastMapPath()), StoredBytes());
    // Once stamped, a second load and OK leave every byte but the time stamp as they were.
    auto withoutTime = [](QByteArray b) {
        // Cuts from "stime=" up to the line break and leaves the rest in place. A text without a
        // stamp is returned whole.
        const qsizetype at = b.indexOf("stime=");
        return at < 0 ? b : b.remove(at, b.indexOf("\r\n", at) - at);
    };
    // The first OK may still add the stamp section, so bytes are compared only from the second
    // save on. This is stricter than the comparison by sections.
    const QByteArray stamped = StoredBytes();
    auto again = Editor(3);
    ASSERT_TRUE(ktest::PressOK(*again));
    EXPECT_EQ(withoutTime(StoredBytes()), withoutTime(stamped));
}

// Walks through each page as a user would, taking pictures and collecting help numbers, then does
// a smaller round with the editors of the other modes. The geometry checks need real layout, so
// the editors are shown and their events handled before anything is measured.
TEST_F(KEditors, EveryPageAndTheOtherModelEditorsArePictured) {
    auto e = Editor(3);
    const QStringList& pages = K_Model0Pages();
    ASSERT_EQ(e->pages->count(), 11);
    // The help buttons a person sees on each page, and the one of the header.
    QList<int> helps;
    auto clickHelps = [&](QWidget* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->text() != QStringLiteral("?") || !b->isVisible())
                continue;
            // The record is emptied before each click, so a size of 1 means that this very button
            // opened exactly one help text. A number already collected is not added twice, which
            // lets the header's button be clicked again on every page.
            dialog->helps.clear();
            userinput::ClickButton(b);
            if (dialog->helps.size() == 1 && !helps.contains(dialog->helps.at(0)))
                helps << dialog->helps.at(0);
        }
    };
    e->show();
    QApplication::processEvents();
    for (int p = 0; p < pages.size(); ++p) {
        userinput::ClickCell(e->pageList, p, 0);
        if (pages[p] == QStringLiteral("Status rozszerzony")) {
            // The extended-status grid and "Edytor definicji" stand within the page: its
            // scroll area has nothing to scroll sideways.
            QApplication::processEvents();
            auto* scroll = qobject_cast<QScrollArea*>(e->pages->currentWidget());
            ASSERT_NE(scroll, nullptr);
            // Both rectangles are expressed in the viewport's coordinates, so their right edges
            // can be compared directly.
            const QRect room = scroll->viewport()->rect();
            QPushButton* defs = nullptr;
            for (QPushButton* b : scroll->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Edytor definicji"))
                    defs = b;
            ASSERT_NE(defs, nullptr);
            for (QWidget* part : {static_cast<QWidget*>(e->sgsr), static_cast<QWidget*>(defs)}) {
                SCOPED_TRACE(part->objectName().toStdString());
                const QRect at(part->mapTo(scroll->viewport(), QPoint(0, 0)), part->size());
                EXPECT_LE(at.right(), room.right())
                    << "past the page by " << at.right() - room.right();
            }
            // A maximum of 0 means that the content is no wider than the viewport.
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        }
        Screenshot(e.get(),
                   QStringLiteral("TMODEL_0_EDYTOR_%1").arg(p + 1, 2, 10, QLatin1Char('0')));
        clickHelps(e.get());
    }
    // The pages do not have to open the help texts in numeric order, so the numbers are sorted
    // before the comparison.
    std::sort(helps.begin(), helps.end());
    // Expects 40 to 55 and 58, seventeen numbers in all. Because the lists must be equal, a button
    // with another number fails the test just as a missing one does.
    QList<int> want;
    for (int n = 40; n <= 55; ++n)
        want << n;
    want << 58;
    EXPECT_EQ(helps, want);
    // The "ID" button stands in the row of its key.
    auto* id = e->findChild<QPushButton*>(QStringLiteral("ID"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->parentWidget()->objectName(), QStringLiteral("brakonr"));

    TMODEL_1_EDYTOR a;
    a.nr = 4;
    a.mode = 1;
    a.BuildForm();
    a.resize(1000, 760);
    Screenshot(&a, QStringLiteral("TMODEL_1_EDYTOR"));
    // Five named groups, each holding its keys under its caption.
    struct Group {
        const char* caption;
        std::vector<const char*> keys;
    };
    const Group groups[] = {
        {"Filtry sygnalu wejściowego", {"fton", "ftof", "ftb"}},
        {"Czas pracy, mikro postoje", {"timemode", "timett", "mptime"}},
        {"Status - sterowanie", {"stmodet1"}},
        {"Wizualizacja sygnalu we", {"actcolor", "lampt1"}},
        {"Licznik cykli", {"t1ch", "t1cn"}},
    };
    const QList<QGroupBox*> boxes = a.findChildren<QGroupBox*>();
    for (const Group& g : groups) {
        SCOPED_TRACE(g.caption);
        QGroupBox* box = nullptr;
        for (QGroupBox* b : boxes)
            if (b->title() == U(g.caption))
                box = b;
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        for (const char* k : g.keys) {
            // Only direct children are searched, so a key placed in a different group, or nested
            // deeper, is not found.
            QWidget* row = box->findChild<QWidget*>(QLatin1String(k), Qt::FindDirectChildrenOnly);
            ASSERT_NE(row, nullptr) << k;
            // The key has to start below the top edge of its box, where the caption stands.
            EXPECT_GT(row->mapTo(&a, QPoint(0, 0)).y(), box->mapTo(&a, QPoint(0, 0)).y()) << k;
        }
    }
    TMODEL_2_EDYTOR c;
    c.nr = 5;
    c.mode = 2;
    c.BuildForm();
    Screenshot(&c, QStringLiteral("TMODEL_2_EDYTOR"));
    TMODEL_Default d;
    d.show();
    QApplication::processEvents();
    Screenshot(&d, QStringLiteral("TMODEL_Default"));
    EXPECT_EQ(gridsizes::Widths(d.sg1), std::vector<int>({24, 560, 330, 1})) << "the map column";
    TGetMachineIcon icon;
    Screenshot(&icon, QStringLiteral("TGetMachineIcon"));
}

TEST_F(KEditors, AnEmptiedReasonRowDeletesItsKeysAndAnUncodedRowHasNoCode) {
    auto e = Editor(3);
    // The "x" button may ask before it empties a row, so the answer is set to yes beforehand.
    dialog->answer = true;
    PressCell(*e, e->sgsr, 5, 4); // "x"
    EXPECT_EQ(e->SrId(4), 0);
    PickInCell(*e, e->sgsr, kSrCode, 8, 0); // "n.o."
    ASSERT_TRUE(ktest::PressOK(*e));
    const TMesIni ini = Stored();
    // Row 4 belongs to the keys numbered 3. Both the reason and its code must be gone from the
    // text, not stored as 0.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("M3"), QStringLiteral("sri3")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("M3"), QStringLiteral("srin3")));
    // Row 8 keeps its reason, and its missing code is shown by the absence of srin7.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("M3"), QStringLiteral("sri7"), 0), 6);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("M3"), QStringLiteral("srin7")));
}

// A duplicate reason or category is refused, while a duplicate code is accepted with a warning.
TEST_F(KEditors, TheGridsRefuseDuplicatesAndWarnOfSharedCodes) {
    auto e = Editor(3);
    // The picker answers 6, which row 8 of the reason grid already holds, so row 2 must stay
    // empty.
    TK_WF.openers.StatusR_Get = [] { return int32_t(6); };
    TK_WF.openers.KB_Get = [] { return int32_t(4); };
    PressCell(*e, e->sgsr, 4, 2); // "zmień"
    EXPECT_EQ(e->SrId(2), 0);
    EXPECT_TRUE(dialog->logged.join(u'\n').contains(U("Ten status jest już na liście")));
    PressCell(*e, e->sgbraki, 3, 2);
    // The first 4 is new and is accepted in row 2. The same answer for row 3 is then a duplicate
    // and is refused.
    EXPECT_EQ(e->KbId(2), 4);
    EXPECT_EQ(e->sgbraki->Cell(2, 2), U("Pęknięcie"));
    PressCell(*e, e->sgbraki, 3, 3);
    EXPECT_EQ(e->KbId(3), 0);
    EXPECT_TRUE(dialog->logged.join(u'\n').contains(U("Ta kategoria jest już na liście")));
    PickInCell(*e, e->sgsr, kSrCode, 2, 3);
    PickInCell(*e, e->sgsr, kSrCode, 23, 3);
    EXPECT_TRUE(dialog->logged.join(u'\n').contains(U("kod abc użyty więcej niż raz")));
    // The second use of the code stays in the grid, so the warning does not undo the choice.
    EXPECT_EQ(e->SrCode(23), 3);
    auto* id = e->findChild<QPushButton*>(QStringLiteral("ID"));
    ASSERT_NE(id, nullptr);
    ASSERT_TRUE(ktest::ShowPageOf(*e, id));
    userinput::ClickButton(id);
    // The button puts the id from the category picker into the field brakonr, here the 4 that the
    // opener still answers.
    EXPECT_EQ(e->KeyValue(QStringLiteral("brakonr")), 4);
}

// Each case sets two values that contradict each other, for example a low OEE level of 60 over a
// middle one of 50. OK has to name the conflict and leave the stored text untouched.
TEST_F(KEditors, TheOKRulesBlockTheSaveWithTheirTexts) {
    struct Case {
        const char* name;
        std::function<void(TMODEL_0_EDYTOR&)> set;
        const char* text;
    };
    const Case cases[] = {
        {"LowAboveMiddle",
         [](TMODEL_0_EDYTOR& e) {
             ktest::TypeNumber(e, QStringLiteral("oeel1"), 60);
             ktest::TypeNumber(e, QStringLiteral("oeel2"), 50);
         },
         "Niski poziom OEE > Średniego poziomu OEE"},
        {"ChangeoverFromAnOrderWithoutOrders",
         [](TMODEL_0_EDYTOR& e) {
             ktest::PickItem(e, QStringLiteral("tumode"), 2);
             ktest::PickItem(e, QStringLiteral("oeep"), 3);
         },
         "parametr zlecenia mimo wyłączenia obsługi zleceń"},
    };
    const QByteArray before = StoredBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new editor, so the values of one cannot set off the rule of another.
        auto e = Editor(3);
        c.set(*e);
        dialog->logged.clear();
        EXPECT_FALSE(ktest::PressOK(*e));
        EXPECT_NE(e->result(), THBX_Dialog::kAccepted);
        EXPECT_TRUE(dialog->logged.join(u'\n').contains(U(c.text)))
            << dialog->logged.join(u'\n').toStdString();
        // Compares bytes, so even a renewed save stamp would show that something was written.
        EXPECT_EQ(StoredBytes(), before);
    }
}

// The notes and the cycle caption depend on other keys and must follow them while the editor is
// open, without a save.
TEST_F(KEditors, NotesFollowTheirKeys) {
    auto e = Editor(3);
    EXPECT_EQ(e->Note(5), U("Status rozszerzony nie jest używany"));
    EXPECT_EQ(e->CycleCaption(), U("Tryb cyklu - ustaw minimum"));
    // These three keys are changed together, and the checks below look at the result: the note
    // about the unused extended status is gone, the counting notes have appeared and the caption
    // speaks of a package limit.
    ktest::PickItem(*e, QStringLiteral("stmode"), 2);
    ktest::Tick(*e, QStringLiteral("kodis"), true);
    ktest::PickItem(*e, QStringLiteral("timemode"), 1);
    EXPECT_TRUE(e->Note(5).isEmpty());
    EXPECT_TRUE(e->Note(3).startsWith(U("Parametry z tej zakładki")));
    EXPECT_TRUE(e->Note(2).startsWith(U("Wyłaczone liczenie produktu")));
    EXPECT_TRUE(e->Note(8, 2).startsWith(U("Wyłączone liczenie produktu")));
    // The seven-line note of "Zlecenie" shows whole, without a scroll bar.
    e->resize(1280, 860);
    e->show();
    QApplication::processEvents();
    userinput::ClickCell(e->pageList, 7, 0);
    bool seen = false;
    // The label is found by being visible and by how its text begins. The flag seen makes sure
    // that the size checks ran for at least one label.
    for (THBX_HTMLabel* l : e->findChildren<THBX_HTMLabel*>()) {
        if (!l->isVisible() || !l->HTML().startsWith(U("Wyłączone liczenie produktu")))
            continue;
        seen = true;
        EXPECT_EQ(l->verticalScrollBar()->maximum(), 0);
        // The label must be at least as high as its laid-out document and as seven lines of its
        // font, so a text that wraps further than expected is caught as well.
        EXPECT_GE(l->height(), int(l->document()->size().height()));
        EXPECT_GE(l->height(), 7 * l->fontMetrics().lineSpacing());
    }
    EXPECT_TRUE(seen);
    Screenshot(e.get(), QStringLiteral("TMODEL_0_EDYTOR_notes"));
    EXPECT_EQ(e->CycleCaption(), U("Tryb pakietu - ustaw limit"));
    ktest::Tick(*e, QStringLiteral("evp_sd"), true);
    EXPECT_TRUE(e->Note(9).startsWith(U("Uwaga")));
}

TEST_F(KEditors, ADefaultProfileSetsTheControlsAndLeavesTheGrids) {
    auto e = Editor(3);
    // Stands in for the profile window: it fills the map from the profile with index 4 and returns
    // true, which means that a profile was chosen.
    TK_WF.openers.model_default = [](QStringList& map) {
        map = K_ModelProfiles().at(4).map;
        return true;
    };
    ktest::Press(*e, QStringLiteral("Domyślny profil"));
    ASSERT_TRUE(ktest::PressOK(*e));
    const TMesIni ini = Stored();
    QStringList keys = ini.ReadSectionValues(QStringLiteral("M3"));
    // Both lists are sorted because the order of the keys does not matter here.
    keys.sort();
    // The name, the mode, sri3, srin3, sri7 and kbid0 are the model's own and survive. The
    // remaining keys come from the profile, which also turns mptime from 7 into 30.
    QStringList want{"name=Prasa", "mode=0",    "sri3=5",     "srin3=4",  "sri7=6",
                     "kbid0=2",    "mptime=30", "kodis=1",    "stmode=1", "brakm=0",
                     "tumode=2",   "evp_sat=1", "evp_spnt=1", "evp_wz=1", "an_mode=0"};
    want.sort();
    EXPECT_EQ(keys, want);
}

// The editor is opened before the other save takes place, so it holds an outdated state when OK is
// pressed. The text then stored must win, and the user must not lose the edit.
TEST_F(KEditors, ASaveRefusedForAnotherConstructorsSaveKeepsTheEditAndAnulujRestores) {
    auto e = Editor(3);
    ktest::TypeNumber(*e, QStringLiteral("mptime"), 99);
    // Another constructor saves in the meantime.
    QStringList other = ktest::PlantLines();
    other << QStringLiteral("[M20]") << QStringLiteral("name=Nowy") << QString();
    QString error;
    // Writes to the table directly instead of through the editor, so the program's loaded
    // configuration does not know about the new section M20.
    ASSERT_TRUE(MES_StoreConfigText(&conn->q, TMesIni::EncodeLines(other), &error));
    const QByteArray theirs = StoredBytes();
    EXPECT_FALSE(ktest::PressOK(*e));
    EXPECT_TRUE(e->isVisible() || e->result() != THBX_Dialog::kAccepted);
    EXPECT_TRUE(dialog->stops.join(u'\n').contains(U("inny program")));
    // The refused save must not have overwritten a single byte of the other text.
    EXPECT_EQ(StoredBytes(), theirs);
    EXPECT_EQ(e->KeyValue(QStringLiteral("mptime")), 99); // the edit is still there
    ktest::Press(*e, QStringLiteral("Anuluj"));
    EXPECT_EQ(e->result(), 0);
    // The cancel button has to bring the loaded text and the decoded record back in step. Both
    // hold the planted 7 again and not the typed 99.
    EXPECT_EQ(MES_CFG_Set.masterini.ReadInteger(QStringLiteral("M3"), QStringLiteral("mptime"), 0),
              7);
    EXPECT_EQ(cfg_model[3].Time_mp.mp_time, 7);
}

TEST_F(KEditors, ACopiedModelPastesItsSettingsAndReasonsIntoAnother) {
    {
        // "Copy" in model 3's row of the model list.
        TMODEL_LIST_FORM l;
        // The list is closed at the end of this block, so the copied model has to outlive the
        // window it was copied in.
        l.Fill();
        ktest::Shown(l);
        auto* copy = qobject_cast<QPushButton*>(l.sg1->cellWidget(3, 6));
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->text(), QStringLiteral("Copy"));
        l.sg1->scrollTo(l.sg1->model()->index(3, 6));
        userinput::ClickButton(copy);
    }
    // Model 9 already has a name and reasons of its own, which shows what a paste replaces and
    // what it leaves alone.
    auto e = Editor(9);
    dialog->answer = true;
    ktest::Press(*e, QStringLiteral("Ze schowka"));
    EXPECT_EQ(e->SrId(4), 5);
    EXPECT_EQ(e->SrId(25), 6); // a slot the copy leaves empty keeps what it showed
    ASSERT_TRUE(ktest::PressOK(*e));
    const TMesIni ini = Stored();
    // The name is not part of the paste: model 9 keeps its own, while the time, the reason with
    // its code and the waste category come from model 3.
    EXPECT_EQ(ini.ReadString(QStringLiteral("M9"), QStringLiteral("name"), QString()),
              U("Wtryskarka"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("M9"), QStringLiteral("mptime"), 0), 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("M9"), QStringLiteral("sri3"), 0), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("M9"), QStringLiteral("srin3"), 0), 4);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("M9"), QStringLiteral("kbid0"), 0), 2);
}

TEST_F(KEditors, TheShortModelsLeaveNoKeyAtTheirDefaults) {
    // Both keys get a value other than the default before the editors load, because otherwise
    // their absence after the save would prove nothing.
    MES_CFG_Set.masterini.WriteInteger(QStringLiteral("M4"), QStringLiteral("stmodet1"), 2);
    MES_CFG_Set.masterini.WriteInteger(QStringLiteral("M5"), QStringLiteral("nas"), 7);
    TMODEL_1_EDYTOR a;
    a.nr = 4;
    a.mode = 1;
    a.BuildForm();
    ktest::PickItem(a, QStringLiteral("stmodet1"), 0);
    ASSERT_TRUE(ktest::PressOK(a));
    TMODEL_2_EDYTOR c;
    c.nr = 5;
    c.mode = 2;
    c.BuildForm();
    QAbstractSpinBox* nas = ktest::KeyControl<QAbstractSpinBox>(c, QStringLiteral("nas"));
    ASSERT_NE(nas, nullptr);
    // Shows that the control loaded the 7, so the later change to 1 is a real one.
    EXPECT_EQ(nas->text(), QStringLiteral("7"));
    ktest::TypeNumber(c, QStringLiteral("nas"), 1);
    ASSERT_TRUE(ktest::PressOK(c));
    const TMesIni ini = Stored();
    // A value set back to its default is removed from the text instead of being written: item 0
    // for stmodet1 and 1 for nas.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("M4"), QStringLiteral("stmodet1")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("M5"), QStringLiteral("nas")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("M4"), QStringLiteral("name"), QString()),
              U("Agregat A"));
}

TEST_F(KEditors, AProfileIsTakenOnlyWhenConfirmed) {
    TMODEL_Default d;
    ktest::Shown(d);
    dialog->answer = false;
    // Row 0 of the grid holds the titles, so row 2 is the profile with index 1, as the comparison
    // after the yes shows.
    userinput::DoubleClickCell(d.sg1, 2, 1);
    EXPECT_TRUE(d.map.isEmpty());
    EXPECT_TRUE(d.isVisible());
    dialog->answer = true;
    userinput::DoubleClickCell(d.sg1, 2, 1);
    EXPECT_EQ(d.map, K_ModelProfiles().at(1).map);
    EXPECT_EQ(d.result(), THBX_Dialog::kAccepted);
}

TEST_F(KEditors, TheDatabaseManagerOpensOnlyAfterAYes) {
    int opened = 0;
    // Counts the openings instead of showing the manager, so the question can be tested alone.
    TK_WF.openers.DBMenager = [&] { ++opened; };
    dialog->answer = false;
    TK_WF.DBMenager();
    EXPECT_EQ(opened, 0);
    dialog->answer = true;
    TK_WF.DBMenager();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(dialog->logged.join(u'\n').contains(U("menadzera baz danych")));
}

TEST_F(KEditors, TheHeaderEscapesTheModelsName) {
    cfg_model[7].nazwa = QStringLiteral("<b>Prasa & co");
    // The characters of the name are escaped, while the line break added by the header remains
    // real markup. Without the escaping the name would turn the rest of the header bold.
    EXPECT_EQ(K_Model_header(7, 1), U("Model nr 7  &lt;b&gt;Prasa &amp; co<br>model: Agregat"));
}

TEST_F(KEditors, DefinitionsWithoutTheirMarkAreListedAndKept) {
    QStringList lines = ktest::PlantLines();
    lines << QStringLiteral("[dsr]");
    TMesIni ini;
    ini.SetLines(lines);
    // Removes the mark of the second definition and leaves its other keys, so the list has to
    // recognise the row without it.
    ini.DeleteKey(QStringLiteral("dsr"), QStringLiteral("nr2"));
    StorePlant(ini.Lines());
    TDefEdit_StatusR r;
    ASSERT_EQ(r.Rows().size(), 2u);
    ASSERT_TRUE(ktest::PressOK(r));
    // Opening and confirming the list must not drop the unmarked definition, which keeps its id 6.
    EXPECT_EQ(Stored().ReadInteger(QStringLiteral("dsr"), QStringLiteral("id2"), 0), 6);
}

// ---------------------------------------------------------------------------------------------
// Definitions

TEST_F(KEditors, NewReasonsTakeTheNextIdsAndTheTableEqualsTheGrid) {
    TDefEdit_StatusR w;
    Screenshot(&w, QStringLiteral("TDefEdit_StatusR"));
    ktest::Press(w, QStringLiteral("Dodaj"));
    ktest::Press(w, QStringLiteral("Dodaj"));
    std::vector<TDefRow> rows = w.Rows();
    ASSERT_EQ(rows.size(), 4u);
    // The planted list holds the ids 5 and 6, yet the new rows get 13 and 14. The ids come from a
    // stored counter and not from the highest one in the list, and the counter stands at 14 after
    // OK.
    EXPECT_EQ(rows[2].id, 13);
    EXPECT_EQ(rows[3].id, 14);
    // Row 3 is the first new reason, below the two planted ones. It is stored under n3, so the
    // keys count the definitions from 1.
    TypeInCell(w, w.grid, 1, 3, QStringLiteral("Brak materiału"));
    PickInCell(w, w.grid, 3, 3, 4);
    ASSERT_TRUE(ktest::PressOK(w));
    const TMesIni ini = Stored();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("dsrID"), QStringLiteral("id"), 0), 14);
    EXPECT_EQ(ini.ReadString(QStringLiteral("dsr"), QStringLiteral("n3"), QString()),
              U("Brak materiału"));
    ASSERT_TRUE(conn->Exec(QStringLiteral("select sr_id, base, name, b_name from cfgv_statusr "
                                          "order by sr_id")));
    QStringList table;
    for (conn->q.First(); !conn->q.Eof(); conn->q.Next())
        table << conn->q.Fields(0).AsString() + u'|' + conn->q.Fields(1).AsString() + u'|' +
                     conn->q.Fields(2).AsString() + u'|' + conn->q.Fields(3).AsString();
    // Each entry reads id, base, name and base name. Reason 14 was left as it was added and is
    // still written, with an empty name and base 0.
    EXPECT_EQ(table, (QStringList{U("5|2|Nastawa|Przezbrajanie"), U("6|5|Czekanie <b>|Awaria"),
                                  U("13|4|Brak materiału|Postój nieplanowany"),
                                  U("14|0||Postój planowany")}));
}

// The table is replaced as a whole, so a failure halfway must bring the earlier rows back.
TEST_F(KEditors, TheReasonTableIsRewrittenWholeOrNotAtAll) {
    auto count = [this] {
        EXPECT_TRUE(conn->Exec(QStringLiteral("select count(*) from cfgv_statusr")));
        return conn->q.Fields(0).AsInteger();
    };
    QString error;
    ASSERT_TRUE(
        K_StoreStatusRTable(&conn->q, {{5, U("Nastawa"), 2}, {6, U("Czekanie"), 5}}, &error))
        << error.toStdString();
    EXPECT_EQ(count(), 2);
    // The second row does not fit the table's name column.
    EXPECT_FALSE(
        K_StoreStatusRTable(&conn->q, {{7, U("A"), 0}, {8, QString(250, u'x'), 0}}, &error));
    // Row 7 would fit by itself, but it must go together with the failing row 8. The count of 2
    // shows that the deletion of the old rows was undone as well.
    EXPECT_TRUE(error.startsWith(QStringLiteral("cfgv_statusr: ")));
    EXPECT_EQ(count(), 2);
}

TEST_F(KEditors, DefinitionsInUseAreNotDeleted) {
    TDefEdit_StatusR r;
    ktest::Shown(r);
    userinput::ClickCell(r.grid, 2, 1); // id 6: slot 25 of model 9
    ktest::Press(r, QStringLiteral("Usuń"));
    // Both rows are still there, so the reason used by model 9 was not removed.
    EXPECT_EQ(r.Rows().size(), 2u);
    EXPECT_TRUE(dialog->warnings.join(u'\n').contains(
        U("Status jest używany w modelu i nie można go usunąć")));
    TDef_KB_Edit k;
    Screenshot(&k, QStringLiteral("TDef_KB_Edit"));
    ktest::Shown(k);
    userinput::ClickCell(k.grid, 2, 1); // id 4: the waste category of model 9
    ktest::Press(k, QStringLiteral("Usuń"));
    EXPECT_EQ(k.Rows().size(), 2u);
    // The deletion of an unused reason may ask first, so the answer is set to yes. Adding a row
    // makes it the current one, and the next click on delete therefore removes that row and not a
    // planted one.
    dialog->answer = true;
    ktest::Press(r, QStringLiteral("Dodaj"));
    ktest::Press(r, QStringLiteral("Usuń")); // a new reason is used nowhere
    EXPECT_EQ(r.Rows().size(), 2u);
}

TEST_F(KEditors, AFullListTakesNoMoreReasons) {
    QStringList lines = ktest::PlantLines();
    lines << QStringLiteral("[dsr]");
    TMesIni ini;
    ini.SetLines(lines);
    // Fills the list to its limit with ids counting from 1 and leaves the names empty, since only
    // the number of rows matters here.
    std::vector<TDefRow> rows(static_cast<size_t>(kDefReasonsMax));
    for (int i = 0; i < kDefReasonsMax; ++i)
        rows[size_t(i)].id = i + 1;
    K_WriteDefs(ini, TDefKind::Reason, rows);
    // The full list is stored before the window is built, because the window loads its rows on
    // opening.
    StorePlant(ini.Lines());
    TDefEdit_StatusR r;
    ASSERT_EQ(r.Rows().size(), size_t(kDefReasonsMax));
    ktest::Press(r, QStringLiteral("Dodaj"));
    EXPECT_EQ(r.Rows().size(), size_t(kDefReasonsMax));
    // The refused addition gives exactly one warning and leaves the number of rows unchanged.
    EXPECT_EQ(dialog->warnings.size(), 1);
}

TEST_F(KEditors, ThePickersOfferWhatTheTextHolds) {
    TDef_StatusR_Get p;
    EXPECT_EQ(p.grid->rowCount(), 2);
    ktest::Shown(p);
    ktest::Choose(p.filter, 6); // "Awaria"
    // "Awaria" is base 5 but item 6 of the filter, so the items stand one place behind the base
    // numbers. Of the two planted reasons only id 6 has this base.
    ASSERT_EQ(p.grid->rowCount(), 1);
    EXPECT_EQ(p.grid->item(0, 0)->text(), QStringLiteral("6"));
    // "Status nadrzędny" whole in its title, and the column within the grid.
    QHeaderView* h = p.grid->horizontalHeader();
    // The first check makes sure that the title is not cut short, the second that widening the
    // column has not pushed it past the right edge of the grid.
    EXPECT_GE(h->sectionSize(2), h->sectionSizeHint(2));
    EXPECT_LE(h->sectionViewportPosition(2) + h->sectionSize(2), p.grid->viewport()->width());
    Screenshot(&p, QStringLiteral("TDef_StatusR_Get"));
    // No row is clicked first: OK takes the row that the filter has left.
    EXPECT_TRUE(ktest::PressOK(p));
    EXPECT_EQ(p.outid, 6);
    TDef_KB_Get k;
    ktest::Shown(k);
    Screenshot(&k, QStringLiteral("TDef_KB_Get"));
    userinput::ClickCell(k.grid, 1, 1);
    EXPECT_TRUE(ktest::PressOK(k));
    // This grid has no title row among its cells, so row 1 is the second category, with id 4.
    EXPECT_EQ(k.outid, 4);
}

// ---------------------------------------------------------------------------------------------
// The model list

TEST_F(KEditors, TheListShowsButtonsByModeAndThePickerNone) {
    TMODEL_LIST_FORM l;
    l.Fill();
    l.show();
    QApplication::processEvents();
    Screenshot(&l, QStringLiteral("TMODEL_LIST_FORM"));
    EXPECT_EQ(gridsizes::Widths(l.sg1, 7), std::vector<int>({33, 271, 277, 75, 85, 18, 51}));
    EXPECT_EQ(l.sg1->item(3, 2)->text(), U("[ 0 ] Maszyna"));
    EXPECT_EQ(l.sg1->item(7, 2)->text(), U("model nieaktywny"));
    // ButtonAt takes column and then row, the reverse of cellWidget below. Model 3 has both the
    // edit and the copy button, model 4 has the edit button without the copy one, and model 5 has
    // neither.
    EXPECT_EQ(l.ButtonAt(4, 3), U("Edytuj"));
    EXPECT_EQ(l.ButtonAt(6, 3), U("Copy"));
    EXPECT_EQ(l.ButtonAt(4, 4), U("Edytuj"));
    EXPECT_TRUE(l.ButtonAt(6, 4).isEmpty());
    EXPECT_TRUE(l.ButtonAt(4, 5).isEmpty());
    EXPECT_TRUE(l.ButtonAt(6, 5).isEmpty());
    EXPECT_EQ(l.ButtonAt(3, 50), U("Nazwa/Tryb"));
    // Each cell button shows its caption whole in its column.
    for (const auto& [col, row] : std::vector<std::pair<int, int>>{{3, 3}, {4, 3}, {6, 3}}) {
        auto* b = qobject_cast<QPushButton*>(l.sg1->cellWidget(row, col));
        ASSERT_NE(b, nullptr) << col;
        sight::ExpectRoomOnBothSides(b, qPrintable(b->text()), 3);
    }
    userinput::ClickCell(l.sg1, 3, 2);
    // A click on a model lists the machines that use it, each as its number, a tab and its name.
    EXPECT_EQ(l.svList->toPlainText(), U("1\tPrasa 1"));
    TMODEL_LIST_FORM p;
    // The flag has to be set before Fill, which decides about the cell buttons. In the picker the
    // cells have none, and OK returns the number of the clicked model.
    p.asSelect = true;
    p.Fill();
    Screenshot(&p, QStringLiteral("TMODEL_LIST_FORM_picker"));
    EXPECT_TRUE(p.ButtonAt(3, 3).isEmpty());
    EXPECT_TRUE(p.ButtonAt(4, 3).isEmpty());
    EXPECT_TRUE(p.ButtonAt(6, 3).isEmpty());
    ktest::Shown(p);
    userinput::ClickCell(p.sg1, 9, 0);
    EXPECT_TRUE(ktest::PressOK(p));
    EXPECT_EQ(p.nrModelu, 9);
}

// Changing the name alone keeps the settings. A new mode or an empty name clears the section,
// after which only the new name and mode are checked for.
TEST_F(KEditors, ARenameKeepsTheModelAndANewModeOrAnEmptiedNameWipesIt) {
    struct Case {
        const char* name;
        const char* newName;
        int mode;
        bool wiped;
    };
    const Case cases[] = {{"Rename", "Prasa duża", 0, false},
                          {"NewMode", "Prasa", 1, true},
                          {"EmptiedName", "", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The planted text is put back in each round, since an earlier round may have wiped model
        // 3.
        StorePlant(ktest::PlantLines());
        TMODEL_LIST_EDIT e;
        e.section = QStringLiteral("M3");
        e.nr = 3;
        e.Fill();
        if (std::string(c.name) == "Rename")
            Screenshot(&e, QStringLiteral("TMODEL_LIST_EDIT"));
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Model nr 3"));
        EXPECT_TRUE(dialog->infos.join(u'\n').contains(U("UWAGA")));
        ktest::Shown(e);
        userinput::ClickAndType(e.nazwa, U(c.newName));
        // The mode is chosen by its item, whose number shows in bold.
        auto* item = e.findChild<QLabel*>(QStringLiteral("trybLabel%1").arg(c.mode));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->text().startsWith(QStringLiteral("<b>[%1]</b>").arg(c.mode)));
        EXPECT_EQ(item->textFormat(), Qt::RichText);
        // The other mode first, so that the click on the item changes it.
        auto* other = e.findChild<QLabel*>(QStringLiteral("trybLabel%1").arg(c.mode == 0 ? 1 : 0));
        ASSERT_NE(other, nullptr);
        QTest::mouseClick(other, Qt::LeftButton);
        EXPECT_NE(e.tryb->checkedId(), c.mode);
        QTest::mouseClick(item, Qt::LeftButton);
        EXPECT_EQ(e.tryb->checkedId(), c.mode);
        ASSERT_TRUE(ktest::PressOK(e));
        const TMesIni& ini = MES_CFG_Set.masterini;
        EXPECT_EQ(ini.ReadString(QStringLiteral("M3"), QStringLiteral("name"), QStringLiteral("?")),
                  U(c.newName));
        // The fallbacks "?" and -1 differ from every expected value, so a key that is missing is
        // not mistaken for an empty name or for mode 0.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("M3"), QStringLiteral("mode"), -1), c.mode);
        // The short-stop time and the first reason serve as samples of the model's settings: both
        // survive a rename and both are gone after a wipe.
        EXPECT_EQ(ini.ValueExists(QStringLiteral("M3"), QStringLiteral("mptime")), !c.wiped);
        EXPECT_EQ(ini.ValueExists(QStringLiteral("M3"), QStringLiteral("sri3")), !c.wiped);
    }
}

TEST_F(KEditors, TheCommandObjectOpensTheEditorOfTheModelsMode) {
    QList<int> opened;
    // Records the number and the mode of each request instead of opening a window, and answers as
    // if the editor had been confirmed.
    TK_WF.openers.model_editor = [&](int32_t nr, int32_t mode) {
        opened << nr << mode;
        return true;
    };
    MES_CFG_Set.masterini.WriteInteger(QStringLiteral("M30"), QStringLiteral("mode"), 3);
    MES_CFG_Set.masterini.WriteInteger(QStringLiteral("M31"), QStringLiteral("mode"), 4);
    // Modes 3 and 4 have no editor, so the call gives false and the opener is not reached. The
    // list checked below therefore holds only the pairs 40, 0 and 4, 1.
    EXPECT_FALSE(TK_WF.EdytorModelu(30));
    EXPECT_FALSE(TK_WF.EdytorModelu(31));
    EXPECT_TRUE(TK_WF.EdytorModelu(40)); // no mode key: a machine
    EXPECT_TRUE(TK_WF.EdytorModelu(4));
    EXPECT_EQ(opened, (QList<int>{40, 0, 4, 1}));
    // Clears all the openers. The calls then have to behave like a cancelled window, giving false
    // or 0, instead of failing on an empty function.
    TK_WF.openers = {};
    EXPECT_FALSE(TK_WF.EdytorModelu(3)); // not installed: cancelled
    EXPECT_EQ(TK_WF.lista_modeli_get(), 0);
}

TEST_F(KEditors, TheIconPickerAnswersThePicturesNumber) {
    TGetMachineIcon w;
    ASSERT_EQ(w.icons->count(), 42);
    ktest::Shown(w);
    int row = -1;
    // The picture's number is kept in the item's user data and need not equal its row, so the row
    // of picture 11 has to be searched for.
    for (int i = 0; i < w.icons->count(); ++i)
        if (w.icons->item(i)->data(Qt::UserRole).toInt() == 11)
            row = i;
    ASSERT_GE(row, 0);
    userinput::DoubleClickCell(w.icons, row, 0);
    // The dialog's result carries the picture's number itself instead of the usual accepted code.
    EXPECT_EQ(w.result(), 11);
}

} // namespace
