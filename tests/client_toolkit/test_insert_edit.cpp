// The record editor over value editors: inserts with ids from the database or the caller,
// edits with a join binding and a bar code, required editors, and names that are refused.

#include "screenshot.h"
#include "toolkit_db.h"

#include "UMultiEdit.h"
#include "thbxc_dbinsertedit.h"
#include "uHBXL.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// An edit window with the editors of PRODUKT.
struct Form {
    // Declared first and so destroyed last. The editors are its children and are deleted with it,
    // while DIE, the last member, goes before them.
    QWidget w;
    TMultiEdit* name = new TMultiEdit(&w);
    TMultiEdit* qty = new TMultiEdit(&w);
    TMultiEdit* waga = new TMultiEdit(&w);
    TMultiEdit* active = new TMultiEdit(&w);
    TMultiEdit* dt = new TMultiEdit(&w);
    TMultiEdit* grupa = new TMultiEdit(&w);
    QPlainTextEdit* note = new QPlainTextEdit(&w);
    std::unique_ptr<THBXC_DBInsertEdit> DIE;

    explicit Form(TpFIBDatabase* db) {
        w.resize(420, 260);
        int y = 10;
        // The editors stand 30 px apart, from y = 10 to y = 160. The memo follows at 190 and ends
        // at 240, inside the height of 260.
        for (TMultiEdit* e : {name, qty, waga, active, dt, grupa}) {
            e->setGeometry(120, y, 200, 20);
            y += 30;
        }
        note->setGeometry(120, y, 200, 50);
        // The mode decides which kind of value an editor holds. The name and the group stay in the
        // default text mode.
        qty->SetMeMode(meInteger);
        waga->SetMeMode(meFloat);
        active->SetMeMode(meBool);
        dt->SetMeMode(meDateTime);
        DIE = std::make_unique<THBXC_DBInsertEdit>(&w, db);
    }
    // Binds the editors to columns of PRODUKT. The tests use mode 0 to insert, 1 to update the
    // record idd, and 2 to insert a copy of the record read.
    void Bind(int mode, int idd) {
        DIE->mode = mode;
        DIE->idd = idd;
        DIE->tabela = QStringLiteral("PRODUKT");
        DIE->barcode_field = QStringLiteral("CODE_NR");
        // The order of these calls gives the index in C: the name is 0, the memo 6 and TOOL_ID 7.
        // A call added in between would shift the entry that a test reads as C[6].
        DIE->AddME(name, QStringLiteral("NAME"), QStringLiteral("Nazwa"), QStringLiteral("szt."));
        DIE->AddME(qty, QStringLiteral("QTY"), QStringLiteral("Ilość"), QString());
        DIE->AddME(waga, QStringLiteral("WAGA"), QStringLiteral("Waga"), QString());
        DIE->AddME(active, QStringLiteral("ACTIVE"), QStringLiteral("Aktywny"), QString());
        DIE->AddME(dt, QStringLiteral("DT"), QStringLiteral("Data"), QString());
        // Two columns for one editor: GRUPA is the text shown, ID_G the id that is stored.
        DIE->AddME_join(grupa, QStringLiteral("GRUPA"), QStringLiteral("ID_G"),
                        QStringLiteral("Grupa"));
        DIE->AddADVMemo(note, QStringLiteral("NOTE"));
        // A value without an editor, set and read by its column name.
        DIE->AddVint(QStringLiteral("TOOL_ID"));
    }
};

class InsertEdit : public ::testing::Test {
protected:
    tkdb::Env env;
    void SetUp() override { env.SetUp(); }
};

TEST_F(InsertEdit, InsertTakesTheIdFromTheDatabaseAndWritesTheBarCode) {
    Form f(env.db.get());
    // Mode 0 with id 0 and no generator: the database has to give the id.
    f.Bind(0, 0);
    // One more column that only the insert writes, here the owner's id 77.
    f.DIE->id_key_field = QStringLiteral("OWNER_ID");
    f.DIE->id_key = 77;
    f.name->SetvString(QStringLiteral("Wkręt M6"));
    f.qty->SetvInt(12);
    f.waga->SetvFloat(2.5f);
    f.active->SetvBool(true);
    // The half is part of the value, so it checks that the time of day is stored as well as the
    // date.
    f.dt->SetvDateTime(46000.5);
    // The group's id travels in the editor's tag. The text of the editor stays empty and ID_G must
    // still become 2.
    HBXC_SetEditorTag(f.grupa, 2);
    f.note->setPlainText(QStringLiteral("uwaga"));
    EXPECT_EQ(f.DIE->GetIntByName(QStringLiteral("TOOL_ID")), 0); // mode 0: no database
    // Lower case here and upper case in Bind: names are matched in either case.
    f.DIE->SetIntByName(QStringLiteral("tool_id"), 9);
    // Answers true when a required editor is empty, so false means the record may be written.
    ASSERT_FALSE(f.DIE->ME_NotNullTest());
    const int32_t id1 = f.DIE->OK();
    ASSERT_GT(id1, 0) << f.DIE->LastError.toStdString();
    EXPECT_EQ(env.Value(id1, QStringLiteral("NAME")).AsString(), QStringLiteral("Wkręt M6"));
    EXPECT_EQ(env.Value(id1, QStringLiteral("QTY")).AsInteger(), 12);
    EXPECT_DOUBLE_EQ(env.Value(id1, QStringLiteral("WAGA")).AsFloat(), 2.5);
    EXPECT_EQ(env.Value(id1, QStringLiteral("ACTIVE")).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(env.Value(id1, QStringLiteral("DT")).AsDateTime(), 46000.5);
    EXPECT_EQ(env.Value(id1, QStringLiteral("ID_G")).AsInteger(), 2);
    EXPECT_EQ(env.Value(id1, QStringLiteral("NOTE")).AsString(), QStringLiteral("uwaga"));
    EXPECT_EQ(env.Value(id1, QStringLiteral("TOOL_ID")).AsInteger(), 9);
    EXPECT_EQ(env.Value(id1, QStringLiteral("OWNER_ID")).AsInteger(), 77);
    // The bar code is computed from the record's id, so it can be written only once the id is
    // known.
    EXPECT_EQ(env.Value(id1, QStringLiteral("CODE_NR")).AsString(), Code_Ean.Ean13Create(id1));

    // Another client's row between two inserts does not change whose id comes back.
    ASSERT_TRUE(env.c->Exec(QStringLiteral("insert into PRODUKT (NAME) values ('obcy')")));
    f.name->SetvString(QStringLiteral("Wkręt M8"));
    const int32_t id2 = f.DIE->OK();
    ASSERT_GT(id2, id1);
    EXPECT_EQ(env.Value(id2, QStringLiteral("NAME")).AsString(), QStringLiteral("Wkręt M8"));
    // The two inserts made here and the one of the other client.
    EXPECT_EQ(env.Count(QStringLiteral("PRODUKT")), 3);
    // The id comes back from the insert statement itself. Asking for the highest id afterwards
    // could answer another client's row.
    EXPECT_TRUE(f.DIE->InsertText().endsWith(QStringLiteral("RETURNING ID")));
    QDir().mkpath(ScreensDir());
    shots::SaveAs(f.w, ScreensDir(), QStringLiteral("THBXC_DBInsertEdit"), QStringLiteral("form"));
}

TEST_F(InsertEdit, GeneratorIdIsWrittenAndAFailedInsertAnswersZero) {
    Form f(env.db.get());
    // With use_generator the caller supplies the id, 500, and the insert writes it instead of
    // leaving it to the database.
    f.Bind(0, 500);
    f.DIE->use_generator = true;
    f.name->SetvString(QStringLiteral("z generatora"));
    EXPECT_EQ(f.DIE->OK(), 500);
    EXPECT_EQ(env.Value(500, QStringLiteral("NAME")).AsString(), QStringLiteral("z generatora"));
    EXPECT_EQ(env.Value(500, QStringLiteral("CODE_NR")).AsString(), Code_Ean.Ean13Create(500));
    // The same id again breaks the primary key: 0, nothing shown, nothing more written.
    EXPECT_EQ(f.DIE->OK(), 0);
    EXPECT_FALSE(f.DIE->LastError.isEmpty());
    EXPECT_TRUE(env.dialog->stops.isEmpty());
    EXPECT_EQ(env.Count(QStringLiteral("PRODUKT")), 1);
}

TEST_F(InsertEdit, EditReadsJoinAndSizesThenUpdatesAndRewritesTheBarCode) {
    // The bar code starts as 'x', so the check at the end shows that the update rewrote it. The
    // date is bound as a parameter, converted to the database's timestamp.
    ASSERT_TRUE(env.c->Exec(
        QStringLiteral("insert into PRODUKT (ID, NAME, QTY, WAGA, DT, ID_G, ACTIVE, NOTE, "
                       "CODE_NR, TOOL_ID) values (42, 'Stary', 3, 1.5, ?, 1, 1, 'n', 'x', 4)"),
        {FIB_ToTimestamp(46001.25)}));
    Form f(env.db.get());
    f.Bind(1, 42);
    // The caller's own query: the join supplies GRUPA, a column that PRODUKT does not have and
    // that a select over the table alone could not read.
    f.DIE->DS->SelectSQL = {QStringLiteral(
        "select P.*, G.NAZWA as GRUPA from PRODUKT P left join GRUPA G on G.ID = P.ID_G "
        "where P.ID = :id")};
    f.DIE->DS->SQL = f.DIE->DS->SelectSQL;
    // The text must be set before its parameter, and the parameter before Open.
    f.DIE->DS->ParamByName(QStringLiteral("id")).SetInteger(42);
    ASSERT_TRUE(f.DIE->DS->Open());
    // With true the values are taken from the dataset opened above, and the editors also get the
    // column sizes.
    ASSERT_TRUE(f.DIE->GetData(true)) << f.DIE->LastError.toStdString();
    EXPECT_EQ(f.name->vString(), QStringLiteral("Stary"));
    // The length of the NAME column becomes the limit of the line edit.
    EXPECT_EQ(f.name->Fedit->maxLength(), 40);
    EXPECT_EQ(f.qty->vInt(), 3);
    EXPECT_FLOAT_EQ(f.waga->vFloat(), 1.5f);
    EXPECT_TRUE(f.active->vBool());
    EXPECT_DOUBLE_EQ(f.dt->vDateTime(), 46001.25);
    EXPECT_EQ(f.grupa->vString(), QStringLiteral("Wkręty"));
    // The tag receives ID_G, so a save without a new pick would write the same group again.
    EXPECT_EQ(HBXC_EditorTag(f.grupa), 1);
    EXPECT_EQ(f.note->toPlainText(), QStringLiteral("n"));
    // A plain text edit has no length limit of its own, so the size of NOTE is kept here and
    // applied when the record is written.
    EXPECT_EQ(f.DIE->C[6].advmemo_maxlength, 200);
    EXPECT_EQ(f.DIE->GetIntByName(QStringLiteral("tool_id")), 4);
    EXPECT_EQ(f.DIE->GetStrByName(QStringLiteral("NAME")), QStringLiteral("Stary"));
    // An unknown name answers an empty text, not an error.
    EXPECT_EQ(f.DIE->GetStrByName(QStringLiteral("none")), QString());

    f.name->SetvString(QStringLiteral("Nowy"));
    // The text and the tag are changed separately: only the tag reaches the table, as ID_G = 2.
    f.grupa->SetvString(QStringLiteral("tekst, który nie jest zapisywany"));
    HBXC_SetEditorTag(f.grupa, 2);
    // 250 characters for a column of 200: the text must be cut to 200, not make the update fail.
    f.note->setPlainText(QString(250, QLatin1Char('a')));
    EXPECT_EQ(f.DIE->OK(), 42) << f.DIE->LastError.toStdString();
    EXPECT_EQ(env.Value(42, QStringLiteral("NAME")).AsString(), QStringLiteral("Nowy"));
    EXPECT_EQ(env.Value(42, QStringLiteral("ID_G")).AsInteger(), 2);
    EXPECT_EQ(env.Value(42, QStringLiteral("NOTE")).AsString().size(), 200);
    // Nobody set this value after the read, so the update must write back the 4 it had.
    EXPECT_EQ(env.Value(42, QStringLiteral("TOOL_ID")).AsInteger(), 4);
    EXPECT_EQ(env.Value(42, QStringLiteral("CODE_NR")).AsString(), Code_Ean.Ean13Create(42));
    // Still one row: mode 1 changed the record and did not add one.
    EXPECT_EQ(env.Count(QStringLiteral("PRODUKT")), 1);
}

TEST_F(InsertEdit, OwnSelectReadsTheBoundColumns) {
    ASSERT_TRUE(env.c->Exec(QStringLiteral(
        "insert into PRODUKT (ID, NAME, SYMBOL, QTY) values (7, 'Siedem', 'S7', 70)")));
    QWidget w;
    auto* name = new TMultiEdit(&w);
    auto* qty = new TMultiEdit(&w);
    qty->SetMeMode(meInteger);
    THBXC_DBInsertEdit die(&w, env.db.get());
    die.mode = 2;
    die.idd = 7;
    die.tabela = QStringLiteral("PRODUKT");
    die.AddME(name, QStringLiteral("NAME"), QString(), QString());
    die.AddME(qty, QStringLiteral("QTY"), QString(), QString());
    die.AddVStr(QStringLiteral("SYMBOL"));
    // The columns stand in the order they were bound, and the value without an editor is read with
    // the others.
    EXPECT_EQ(die.SelectText(), QStringLiteral("select NAME,QTY,SYMBOL from PRODUKT where id=:id"));
    // With false the editor runs its own select for idd; no dataset has to be opened first.
    ASSERT_TRUE(die.GetData(false));
    EXPECT_EQ(name->vString(), QStringLiteral("Siedem"));
    EXPECT_EQ(qty->vInt(), 70);
    EXPECT_EQ(die.C[2].vstr, QStringLiteral("S7"));
    // A record that is not there reads nothing and says why.
    die.idd = 8;
    name->SetvString(QStringLiteral("wpisany"));
    EXPECT_FALSE(die.GetData(false));
    EXPECT_FALSE(die.LastError.isEmpty());
    // A failed read leaves the typed text alone, so the user loses nothing.
    EXPECT_EQ(name->vString(), QStringLiteral("wpisany"));
    // Reads record 7 again, since the name editor still holds the text typed above and would
    // otherwise be copied into the new record.
    die.idd = 7;
    ASSERT_TRUE(die.GetData(false));
    // Mode 2 makes a new record from the one read.
    const int32_t id = die.OK();
    ASSERT_GT(id, 0);
    EXPECT_NE(id, 7);
    // The symbol has no editor, so it reaches the copy only through the value that the read had
    // kept.
    EXPECT_EQ(env.Value(id, QStringLiteral("SYMBOL")).AsString(), QStringLiteral("S7"));
}

TEST_F(InsertEdit, RequiredEditorsAreMarkedAndTheWarningShows) {
    Form f(env.db.get());
    f.Bind(0, 0);
    f.name->Setdbi_notnull(true);
    f.qty->Setdbi_notnull(true); // an integer editor is never empty
    f.dt->Setdbi_notnull(true);
    // A required date that is filled in, so it must not be marked. The empty name is the one
    // editor that fails.
    f.dt->SetvDateTime(46000);
    EXPECT_TRUE(f.DIE->ME_NotNullTest());
    // This colour is the mark of a missing value. The two checks below make sure that the filled
    // editors do not get it.
    EXPECT_TRUE(f.name->Fedit->styleSheet().contains(QStringLiteral("#ff8c8c")));
    EXPECT_FALSE(f.qty->Fedit->styleSheet().contains(QStringLiteral("#ff8c8c")));
    EXPECT_FALSE(f.dt->Fedit->styleSheet().contains(QStringLiteral("#ff8c8c")));
    ASSERT_EQ(env.dialog->Count(QStringLiteral("message")), 1);
    EXPECT_TRUE(env.dialog->logged.last().contains(QStringLiteral("zaznaczone pola są wymagane")));
    f.name->SetvString(QStringLiteral("jest"));
    EXPECT_FALSE(f.DIE->ME_NotNullTest());
    // The count is still 1: a check that passes shows no second message.
    EXPECT_EQ(env.dialog->Count(QStringLiteral("message")), 1);
    QDir().mkpath(ScreensDir());
    shots::SaveAs(f.w, ScreensDir(), QStringLiteral("THBXC_DBInsertEdit"),
                  QStringLiteral("required"));
}

// The names put into one statement, each entry with a single wrong one, so a refusal can be traced
// to that name.
struct BadName {
    const char* name;
    const char* table;
    const char* field;
    const char* barcode;
    const char* key;
    bool insertOnly; // the key column is written by inserts only
};

// A name is meant to be one plain identifier. A space, a bracket, a comma, a semicolon or a digit
// at the start is enough to refuse it.
const BadName kBadNames[] = {
    {"Table", "PRODUKT; delete from GRUPA", "NAME", "", "", false},
    {"Field", "PRODUKT", "NAME) values ('x'); --", "", "", false},
    {"BarCodeField", "PRODUKT", "NAME", "CODE_NR = 'x' --", "", false},
    {"KeyField", "PRODUKT", "NAME", "", "OWNER_ID, QTY", true},
    {"LeadingDigit", "1PRODUKT", "NAME", "", "", false},
};

TEST_F(InsertEdit, RefusedIdentifiersSendNothing) {
    // Record 5 really exists, so an update that got through would change its name and show up in
    // the last check.
    ASSERT_TRUE(env.c->Exec(QStringLiteral("insert into PRODUKT (ID, NAME) values (5, 'pięć')")));
    for (const BadName& b : kBadNames) {
        SCOPED_TRACE(b.name);
        for (int mode : {0, 1}) {
            // An update does not write the key column, so a wrong name there would not be noticed
            // and the case proves nothing.
            if (mode == 1 && b.insertOnly)
                continue;
            QWidget w;
            auto* e = new TMultiEdit(&w);
            e->SetvString(QStringLiteral("zmieniony"));
            THBXC_DBInsertEdit die(&w, env.db.get());
            die.mode = mode;
            die.idd = 5;
            die.tabela = QString::fromUtf8(b.table);
            die.barcode_field = QString::fromUtf8(b.barcode);
            die.id_key_field = QString::fromUtf8(b.key);
            die.AddME(e, QString::fromUtf8(b.field), QString(), QString());
            // The dialog is shared by the whole loop, so the stops are compared with the count
            // before this call.
            const int stops = int(env.dialog->stops.size());
            EXPECT_EQ(die.OK(), 0);
            // The update tells why; the insert only answers 0.
            EXPECT_EQ(env.dialog->stops.size(), stops + (mode == 1 ? 1 : 0));
            // The bar code column is written but is not part of the select, so a wrong name there
            // does not stop a read. For the other cases the read must be refused too.
            if (mode == 1 && b.barcode[0] == 0) {
                EXPECT_FALSE(die.GetData(false));
            }
        }
    }
    EXPECT_EQ(env.Count(QStringLiteral("PRODUKT")), 1);
    // The two groups are still there, so the "delete from GRUPA" in the first case never ran.
    EXPECT_EQ(env.Count(QStringLiteral("GRUPA")), 2);
    EXPECT_EQ(env.Value(5, QStringLiteral("NAME")).AsString(), QStringLiteral("pięć"));
}

TEST_F(InsertEdit, FailedUpdateIsReported) {
    // Record 9 is not in the table (another client deleted it after the window read it), and
    // the second write also names a column the table lacks: neither is reported as stored.
    for (const bool unknownColumn : {false, true}) {
        SCOPED_TRACE(unknownColumn ? "unknown column" : "record gone");
        Form f(env.db.get());
        f.Bind(1, 9);
        // Added after Bind, so the column joins the others in the same update.
        if (unknownColumn)
            f.DIE->AddVint(QStringLiteral("NO_SUCH_COLUMN"));
        f.name->SetvString(QStringLiteral("wpisany"));
        const size_t stops = env.dialog->stops.size();
        // An update that matches no row is no error to the database, so the number of changed rows
        // has to be checked before the id may be answered.
        EXPECT_EQ(f.DIE->OK(), 0);
        EXPECT_EQ(env.dialog->stops.size(), stops + 1);
        EXPECT_FALSE(f.DIE->LastError.isEmpty());
        // The form keeps what was typed, so the user can still copy it or try again.
        EXPECT_EQ(f.name->vString(), QStringLiteral("wpisany"));
    }
    // The failed update must not turn into an insert of record 9.
    EXPECT_EQ(env.Count(QStringLiteral("PRODUKT")), 0);
}

TEST_F(InsertEdit, DictionaryButtonFillsTheEditorAndItsId) {
    tkdb::ScopedPick pick;
    Form f(env.db.get());
    f.DIE->mode = 0;
    f.DIE->tabela = QStringLiteral("PRODUKT");
    // The last argument is the dictionary that the editor's button opens: 7 for the name and 8 for
    // the group.
    f.DIE->AddMEwithDict(f.name, QStringLiteral("NAME"), QStringLiteral("Nazwa"), 7);
    f.DIE->AddME_join_withDict(f.grupa, QStringLiteral("GRUPA"), QStringLiteral("ID_G"),
                               QStringLiteral("Grupa"), 8);
    EXPECT_EQ(f.name->dbi_sl, 7);
    pick.w->id = 0; // nothing picked: the editor stays
    f.name->SetvString(QStringLiteral("bez zmian"));
    // The window has to be visible before its buttons can be clicked as a user would.
    f.w.show();
    userinput::ClickButton(f.name->Fbutton1);
    EXPECT_EQ(f.name->vString(), QStringLiteral("bez zmian"));
    pick.w->id = 2;
    pick.w->fraza = QStringLiteral("Nakrętki");
    userinput::ClickButton(f.grupa->Fbutton1);
    // The 7 is there although nothing was picked: the dictionary was asked, and only its answer
    // was ignored.
    EXPECT_EQ(pick.w->asked, (QList<int32_t>{7, 8}));
    EXPECT_EQ(f.grupa->vString(), QStringLiteral("Nakrętki"));
    // For a joined editor the pick sets both the text shown and the tag, and the tag is what OK
    // stores as ID_G below.
    EXPECT_EQ(HBXC_EditorTag(f.grupa), 2);
    const int32_t id = f.DIE->OK();
    ASSERT_GT(id, 0) << f.DIE->LastError.toStdString();
    EXPECT_EQ(env.Value(id, QStringLiteral("ID_G")).AsInteger(), 2);
    EXPECT_EQ(env.Value(id, QStringLiteral("NAME")).AsString(), QStringLiteral("bez zmian"));
}

TEST_F(InsertEdit, LabelsSitBesideTheEditor) {
    QWidget w;
    auto* e = new TMultiEdit(&w);
    e->setGeometry(150, 40, 100, 20);
    QLabel* l = THBXC_DBInsertEdit::LabelForME(e, QStringLiteral("Nazwa"), QStringLiteral("kg"));
    ASSERT_NE(l, nullptr);
    // QRect's right() is the last pixel inside, so 1 is added to get the edge. The label ends at
    // 146, 4 px before the editor.
    EXPECT_EQ(l->geometry().right() + 1, 150 - 4);
    EXPECT_EQ(l->y(), 47);
    QLabel* right = nullptr;
    // Only the left label is returned, so the one with the unit is looked up by its text.
    for (QLabel* x : w.findChildren<QLabel*>())
        if (x->text() == QStringLiteral("kg"))
            right = x;
    ASSERT_NE(right, nullptr);
    // The editor's left edge 150, its width 100 and the gap of 4 make 254.
    EXPECT_EQ(right->x(), 254);
}

// An editor a layout places is labelled by its row: the writer adds no label of its own (it would
// stand where the editor was before the layout moved it) and answers the row's label.
TEST_F(InsertEdit, AnEditorALayoutPlacesKeepsItsRowsLabelOnly) {
    QWidget w;
    auto* form = new QFormLayout(&w);
    auto* e = new TMultiEdit(&w);
    auto* rowLabel = new QLabel(QStringLiteral("Nazwa"), &w);
    auto* unit = new QLabel(QStringLiteral("kg"), &w);
    // The editor sits in a layout inside the form's row, next to its unit, so the label is not
    // found by looking for the editor directly in the form.
    auto* row = new QHBoxLayout;
    row->addWidget(e);
    row->addWidget(unit);
    form->addRow(rowLabel, row);
    // Counted before the calls: the row's label and the unit. The same number afterwards shows
    // that no label was added, not even for the unit passed in.
    const int labels = int(w.findChildren<QLabel*>().size());
    EXPECT_EQ(THBXC_DBInsertEdit::LabelForME(e, QStringLiteral("Nazwa"), QStringLiteral("kg")),
              rowLabel);
    EXPECT_EQ(int(w.findChildren<QLabel*>().size()), labels);
    // The memo variant follows the same rule and answers the same label.
    EXPECT_EQ(THBXC_DBInsertEdit::LabelForMemo(e, QStringLiteral("Nazwa")), rowLabel);
    EXPECT_EQ(int(w.findChildren<QLabel*>().size()), labels);
}

} // namespace
