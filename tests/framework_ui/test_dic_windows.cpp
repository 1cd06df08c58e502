// The dictionary windows against an embedded database: picking, adding, editing and deleting
// entries through the pick window and its entry editor, the filters and their colours, the
// query mode and the two-level window.

#include "windows_fixture.h"

#include "UMultiEdit.h"
#include "UMultiFiltr.h"
#include "thbx_dic.h"
#include "uHBX_DIC_Forms.h"
#include "user_input.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

// Drives the dictionary windows with clicks and typed text, then checks the widgets, DicData and
// the rows of zq_dict. The fixture refills the table for each test and builds one THBX_DIC on the
// connection's own query, so the windows and the checks share that query. Answers for windows that
// open during a call are queued with Answer beforehand, in the order in which the windows appear.
// DicData carries data both ways: captions go in before Build, and the picked entry comes back in
// its ret_ fields. The binding tests near the end do without the fixture and the database.
class DicWindows : public fwwin::MainDbTest {
protected:
    void SetUp() override {
        fwwin::MainDbTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would go on to use a connection that may not be there.
        if (HasFatalFailure())
            return;
        dic = std::make_unique<THBX_DIC>();
        dic->SetQuery(&conn->q);
        dic->InstallWindows(std::make_unique<THBX_DIC_WindowsUI>());
        // Dictionary 1 has a caption for the code and dictionary 2 has none; neither has one for
        // the notes. The caption decides whether a field is in use, so the tests of dictionary 1
        // must fill in a code.
        dic->SetDict(1, QStringLiteral("Wydziały"), QStringLiteral("Wydział"), QString(),
                     QStringLiteral("Kod"));
        dic->SetDict(2, QStringLiteral("Stanowiska"), QStringLiteral("Stanowisko"), QString(),
                     QString());
        // Without this the add button and the two-level window's bars stay hidden, and the tests
        // could not click them.
        dic->S.master_edit = true;
        ASSERT_TRUE(conn->Exec(QStringLiteral("delete from zq_dict")));
        // The colour keeps red in its low byte, so 255 is pure red.
        ASSERT_TRUE(conn->Exec(
            QStringLiteral("insert into zq_dict (id, typ, kod, fraza, uwagi, kolor, id_o) values "
                           "(1, 1, 'SP', 'Spawalnia', '', 255, 0)")));
        ASSERT_TRUE(conn->Exec(
            QStringLiteral("insert into zq_dict (id, typ, kod, fraza, uwagi, kolor, id_o) values "
                           "(2, 1, 'LK', 'Lakiernia', '', 0, 0)")));
        // id_o = 1 puts Robot R1 under Spawalnia; Lakiernia (id 2) has no lower entries. The
        // two-level test depends on both.
        ASSERT_TRUE(conn->Exec(
            QStringLiteral("insert into zq_dict (id, typ, kod, fraza, uwagi, kolor, id_o) values "
                           "(3, 2, '', 'Robot R1', '', 0, 1)")));
        // The three rows were inserted with fixed ids, so the generator is moved well past them
        // and a new entry cannot collide with ids 1 to 3.
        ASSERT_TRUE(conn->Exec(QStringLiteral("set generator gen_zq_dict_id to 100")));
    }
    // The form as THBX_DIC opens it for dictionary nr.
    void Prepare(THBX_DIC_FORM1& f, int nr) {
        // The settings are indexed by the dictionary number itself, not by nr - 1.
        const TPK_DICT_SET_D& d = dic->S.D[size_t(nr)];
        DicData.nfraza = d.Fraza;
        DicData.nkod = d.Kod;
        DicData.nuwagi = d.Uwagi;
        f.nrsl = nr;
        f.Build();
    }
    // Runs on the query that the dictionary also uses, so it replaces whatever result was there;
    // read any fields still needed before calling it.
    int Count(int typ) {
        EXPECT_TRUE(
            conn->Exec(QStringLiteral("select count(*) from zq_dict where typ = ?"), {typ}));
        return conn->q.Fields(0).AsInteger();
    }

    // Built anew in SetUp, so a setting changed by one test, such as S.master_edit, does not reach
    // the next.
    std::unique_ptr<THBX_DIC> dic;
};

// Three answers are queued because the pick window is handled twice: first to press Add, then,
// once the editor has saved, to accept the new row. The count goes from 2 to 3 between the two
// visits.
TEST_F(DicWindows, AddEditPickThroughThePickWindow) {
    // The pick window: add an entry through the editor, then pick it.
    Answer(
        [](QWidget* w) {
            auto* f = qobject_cast<THBX_DIC_FORM1*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->rows.Count(), 2);
            userinput::ClickButton(f->bAdd);
        },
        QStringLiteral("fw_dic_pick"));
    Answer(
        [](QWidget* w) {
            auto* ed = qobject_cast<THBX_DIC_FORM_EDIT*>(w);
            ASSERT_NE(ed, nullptr);
            ed->eKod->setText(QStringLiteral("MT"));
            ed->eFraza->setText(QStringLiteral("Montaż"));
            userinput::ClickButton(ed->bOK);
        },
        QStringLiteral("fw_dic_edit"));
    Answer([](QWidget* w) {
        auto* f = qobject_cast<THBX_DIC_FORM1*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->rows.Count(), 3);
        userinput::ClickButton(f->bOK); // the saved entry is the current one
    });
    const THBX_DicPick p = dic->Pick(1);
    // An id above 3 shows that the entry is a new row and not one of those inserted by SetUp.
    EXPECT_GT(p.id, 3);
    EXPECT_EQ(p.fraza, QStringLiteral("Montaż"));
    EXPECT_EQ(p.kod, QStringLiteral("MT"));
    EXPECT_EQ(Count(1), 3);
}

// Saving through the editor writes colour 0 even when only the phrase changed: row 1 starts with
// 255 and ends with 0. It also stays the current row after the list is read again.
TEST_F(DicWindows, EditingResetsTheColour) {
    THBX_DIC_FORM1 f(*dic);
    Prepare(f, 1);
    f.SetCurrentId(1);
    ASSERT_EQ(f.CurrentId(), 1);
    EXPECT_EQ(f.grid->item(f.grid->currentRow(), 0)->background().color(), QColor(255, 0, 0));
    Screenshot(&f, QStringLiteral("fw_dic_colours"));
    // Queued before the click, because the editor is opened, answered and closed within the click;
    // the database is checked straight after it.
    Answer([](QWidget* w) {
        auto* ed = qobject_cast<THBX_DIC_FORM_EDIT*>(w);
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->eFraza->text(), QStringLiteral("Spawalnia"));
        ed->eFraza->setText(QStringLiteral("Spawalnia 2"));
        userinput::ClickButton(ed->bOK);
    });
    f.show();
    userinput::ClickButton(f.bEdit);
    EXPECT_TRUE(conn->Exec(QStringLiteral("select fraza, kolor from zq_dict where id = 1")));
    EXPECT_EQ(conn->q.Fields(0).AsString(), QStringLiteral("Spawalnia 2"));
    EXPECT_EQ(conn->q.Fields(1).AsInteger(), 0);
    EXPECT_EQ(f.CurrentId(), 1);
}

// The message is put together from the captions in DicData, here Kod and Wydział. The code is left
// empty while its caption is set, so OK must refuse.
TEST_F(DicWindows, TheEditorRequiresCodeAndPhrase) {
    DicData.nfraza = QStringLiteral("Wydział");
    DicData.nkod = QStringLiteral("Kod");
    DicData.nuwagi.clear();
    THBX_DIC_FORM_EDIT ed;
    ed.Build();
    ed.eFraza->setText(QStringLiteral("X"));
    ed.show();
    userinput::ClickButton(ed.bOK);
    // Tag still 0 means that the editor was not accepted.
    EXPECT_EQ(ed.Tag, 0);
    ASSERT_EQ(dialog->infos.size(), 1);
    EXPECT_EQ(dialog->infos[0], QStringLiteral("Pola Kod i Wydział są wymagane"));
    // The empty caption for the notes hides their field.
    EXPECT_FALSE(ed.eUwagi->isVisibleTo(&ed));
}

TEST_F(DicWindows, DeleteAsksFirst) {
    THBX_DIC_FORM1 f(*dic);
    Prepare(f, 1);
    f.SetCurrentId(2);
    // The scripted dialog replies no, so the row must survive the first click; the second click
    // gets a yes and the count falls from 2 to 1.
    dialog->answer = false;
    f.show();
    userinput::ClickButton(f.bDelete);
    EXPECT_EQ(Count(1), 2);
    dialog->answer = true;
    userinput::ClickButton(f.bDelete);
    EXPECT_EQ(Count(1), 1);
    // The question names the entry by its phrase, so the user sees what is about to go.
    EXPECT_TRUE(dialog->shown.last().contains(QStringLiteral("Lakiernia")));
    EXPECT_EQ(f.rows.Count(), 1);
}

TEST_F(DicWindows, FiltersIgnoreCaseAndColourTheirBoxes) {
    THBX_DIC_FORM1 f(*dic);
    Prepare(f, 1);
    // Setting the text filters the rows at once, with no further call. The lower-case "spaw" finds
    // Spawalnia.
    f.eFrazaFiltr->setText(QStringLiteral("spaw"));
    ASSERT_EQ(f.rows.Count(), 1);
    // The box has three states: this colour when rows match, 0xA4A4FF when none do, and white when
    // the filter is empty.
    EXPECT_EQ(f.eFrazaFiltr->property("filterColor").toUInt(), 0xA4FFA4u);
    f.eFrazaFiltr->setText(QStringLiteral("zzz"));
    EXPECT_EQ(f.rows.Count(), 0);
    EXPECT_EQ(f.eFrazaFiltr->property("filterColor").toUInt(), 0xA4A4FFu);
    f.show();
    userinput::ClickButton(f.bOK); // nothing to pick: the window stays
    EXPECT_EQ(f.Tag, 0);
    userinput::ClickButton(f.bClearFiltr);
    EXPECT_EQ(f.rows.Count(), 2);
    EXPECT_EQ(f.eFrazaFiltr->property("filterColor").toUInt(), 0xFFFFFFu);
}

TEST_F(DicWindows, WithoutMasterEditNoButtonsShow) {
    dic->S.master_edit = false;
    THBX_DIC_FORM1 f(*dic);
    Prepare(f, 1);
    // isVisibleTo tells whether the button would show if its window were shown, so neither window
    // has to be opened here.
    EXPECT_FALSE(f.bAdd->isVisibleTo(&f));
    THBX_DIC_FORM_DD dd(*dic);
    dd.nrsl1 = 1;
    dd.nrsl2 = 2;
    dd.Build();
    EXPECT_FALSE(dd.barUp->isVisibleTo(&dd));
    EXPECT_FALSE(dd.barDown->isVisibleTo(&dd));
}

// In query mode the window runs the caller's own select, and the # in it marks where the filter
// condition goes. Without the marker "zzz" still leaves both rows; with it the same text leaves
// none.
TEST_F(DicWindows, QueryModeWithoutMarkerIgnoresTheFilters) {
    THBX_DIC_FORM1 f(*dic);
    f.mode = 1;
    f.sql_command = QStringLiteral("select id, fraza, kod from zq_dict where typ = 1 order by id");
    f.filtr_field_kod = QStringLiteral("kod");
    f.filtr_field_fraza = QStringLiteral("fraza");
    DicData.nfraza.clear();
    DicData.nkod = QStringLiteral("kod");
    DicData.nuwagi.clear();
    f.Build();
    // Hidden although S.master_edit is on: query mode offers no adding.
    EXPECT_FALSE(f.bAdd->isVisibleTo(&f));
    f.eFrazaFiltr->setText(QStringLiteral("zzz"));
    EXPECT_EQ(f.rows.Count(), 2);
    f.sql_command =
        QStringLiteral("select id, fraza, kod from zq_dict where typ = 1 # order by id");
    // A changed sql_command takes effect only when the data is read again; the filter box still
    // holds "zzz".
    f.GetData();
    EXPECT_EQ(f.rows.Count(), 0);
}

TEST_F(DicWindows, TheTwoLevelWindowFollowsTheUpperEntry) {
    THBX_DIC_FORM_DD dd(*dic);
    dd.nrsl1 = 1;
    dd.nrsl2 = 2;
    DicData.nfraza = QStringLiteral("Wydział");
    DicData.nkod = QStringLiteral("Kod");
    DicData.nuwagi.clear();
    dd.Build();
    EXPECT_EQ(dd.lInfo->text(), QStringLiteral("1/2"));
    // Upper rows in phrase order: Lakiernia (2), Spawalnia (1).
    ASSERT_EQ(dd.up.Count(), 2);
    // The first upper row is current from the start. It is Lakiernia, which has nothing below it,
    // so the lower list is empty and OK has nothing to return.
    EXPECT_EQ(dd.UpperId(), 2);
    EXPECT_EQ(dd.down.Count(), 0);
    dd.show();
    userinput::ClickButton(dd.bOK);
    EXPECT_EQ(dd.Tag, 0);
    // Row 1 is Spawalnia; making it current refills the lower list with Robot R1.
    userinput::ClickCell(dd.gridUp, 1, 0);
    EXPECT_EQ(dd.UpperId(), 1);
    ASSERT_EQ(dd.down.Count(), 1);
    Screenshot(&dd, QStringLiteral("fw_dic_two_level"));
    // A lower entry added under the current upper one.
    DicData.nfraza = QStringLiteral("Stanowisko");
    DicData.nkod.clear();
    Answer([](QWidget* w) {
        auto* ed = qobject_cast<THBX_DIC_FORM_EDIT*>(w);
        ASSERT_NE(ed, nullptr);
        ed->eFraza->setText(QStringLiteral("Robot R2"));
        userinput::ClickButton(ed->bOK);
    });
    dd.AddEdit(true, false);
    ASSERT_EQ(dd.down.Count(), 2);
    EXPECT_TRUE(conn->Exec(QStringLiteral("select id_o from zq_dict where fraza = 'Robot R2'")));
    // The new row is tied to the upper entry that was current when it was added, Spawalnia with id
    // 1.
    EXPECT_EQ(conn->q.Fields(0).AsInteger(), 1);
    userinput::ClickButton(dd.bOK);
    EXPECT_EQ(dd.Tag, 10);
    // The added entry became the current lower row, so OK returns it and not Robot R1.
    EXPECT_EQ(DicData.ret_fraza, QStringLiteral("Robot R2"));
}

} // namespace

namespace {

// The scripted menu choice counts from 0, so 1 opens dictionary 2. Its only entry is current when
// the window opens, and OK picks it without a selection.
TEST_F(DicWindows, TheDictionaryMenuOpensTheChosenDictionary) {
    dialog->popups = {1}; // the second defined dictionary
    Answer([](QWidget* w) {
        auto* f = qobject_cast<THBX_DIC_FORM1*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->nrsl, 2);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Stanowiska"));
        userinput::ClickButton(f->bOK);
    });
    dic->AllDicMenu();
    EXPECT_EQ(DicData.ret_fraza, QStringLiteral("Robot R1"));
}

// A pick window that picks the entry it was given, or nothing.
class PickingWindows : public THBX_DIC_Windows {
public:
    explicit PickingWindows(THBX_DicPick pick) : pick_(std::move(pick)) {}
    // Hands the result back through DicData, and records the number so that a test can tell which
    // dictionary was asked for.
    void PickForm(THBX_DIC&, int32_t nr) override {
        picked_from = nr;
        DicData.ret_id = pick_.id;
        DicData.ret_fraza = pick_.fraza;
    }
    int32_t picked_from = 0;

private:
    THBX_DicPick pick_;
};

// An empty pick has id 0, and then the old text "przed" and tag 3 must remain. The field is bound
// to dictionary 4 and the chip to 5, so a mixed-up number would show.
TEST(DicBindings, APickFillsTheFieldOrTheChipAndNothingLeavesThemAsTheyWere) {
    TestApp();
    struct Case {
        const char* name;
        THBX_DicPick pick;
        const char* text; // of the field and the chip afterwards
        int tag;
    } cases[] = {
        {"a pick", {7, 0, QStringLiteral("Spawalnia"), QString()}, "Spawalnia", 7},
        {"nothing picked", {}, "przed", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the field, so it outlives the field whose button calls into it.
        THBX_DIC dic;
        auto w = std::make_unique<PickingWindows>(c.pick);
        // The dictionary takes ownership in InstallWindows; this plain pointer is valid as long as
        // dic lives.
        PickingWindows* windows = w.get();
        dic.InstallWindows(std::move(w));
        TMultiEdit field;
        field.SetvString(QStringLiteral("przed"));
        field.setProperty("Tag", 3);
        THBX_DIC_Bind::ToMultiEditBind(dic, 4, &field);
        field.show();
        userinput::ClickButton(field.Fbutton1);
        EXPECT_EQ(windows->picked_from, 4) << "the bound dictionary";
        EXPECT_EQ(field.vString(), QString::fromUtf8(c.text));
        EXPECT_EQ(field.property("Tag").toInt(), c.tag);

        TMultiFiltr chip;
        chip.set_filtr(QStringLiteral("przed"), 3);
        // The return value is the picked id, so it is 0 when nothing was picked even though the
        // chip keeps its 3.
        EXPECT_EQ(THBX_DIC_Bind::ToMultiFiltr(dic, 5, &chip), c.pick.id);
        EXPECT_EQ(windows->picked_from, 5);
        EXPECT_EQ(chip.idd, c.tag);
        EXPECT_EQ(chip.filtr_txt(), QString::fromUtf8(c.text));
    }
}

TEST(PhraseListBindings, ComboBoxValueListAndLabel) {
    TestApp();
    THBX_LDICT ld;
    // The first colour is the text and the second the background, both with red in the low byte:
    // 0x0000FF gives red text on 0x00FF00, green.
    ld.AddC(3, QStringLiteral("Praca"), 0x0000FF, 0x00FF00);
    ld.AddC(3, QStringLiteral("Postój"), 0x000000, 0xFFFFFF);
    QComboBox combo;
    combo.addItem(QStringLiteral("stare"));
    THBX_LDICT_Bind::ToComboBox(ld, 3, &combo, QStringLiteral("wszystkie"), false);
    // One first entry and two phrases; the old item "stare" is gone because the list is replaced,
    // not extended.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("wszystkie"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Postój"));
    THBX_LDICT_Bind::ToComboBox(ld, 3, &combo, QString(), true);
    EXPECT_EQ(combo.count(), 2) << "an empty first entry adds nothing";

    TMultiEdit field;
    THBX_LDICT_Bind::ToMultiedit(ld, 3, &field, QStringLiteral("-"));
    EXPECT_EQ(field.MeMode(), meStringList);
    EXPECT_EQ(field.VList(), (QStringList{"-", "Praca", "Postój"}));

    QLabel label;
    THBX_LDICT_Bind::ToLabel(ld, &label, 3, 0);
    EXPECT_EQ(label.text(), QStringLiteral("Praca"));
    EXPECT_TRUE(label.autoFillBackground()) << "not transparent";
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(0, 0xFF, 0));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    // Phrases count from 0, so with two of them index 2 is past the end and the label shows
    // question marks.
    THBX_LDICT_Bind::ToLabel(ld, &label, 3, 2);
    EXPECT_EQ(label.text(), QStringLiteral("????"));
}

} // namespace
