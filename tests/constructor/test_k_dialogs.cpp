// The windows the constructor's system page opens, on the fixture database: fast comments,
// mail lists, the control-script editor and the database manager; and what the station and the
// client read back from what they store.

#include "k_fixture.h"
#include "screenshot.h"

#include "UMultiEdit.h"
#include "thbx_htmlabel.h"
#include "thbx_ldict.h"
#include "thbx_usr.h"
#include "uDef_FastComments.h"
#include "uDef_FastComments_Edit.h"
#include "uHBXC_DSA.h"
#include "uHBXC_dataView.h"
#include "uHBX_CORE_DB_Forms.h"
#include "uHBX_MAIL_Class.h"
#include "uK_DBMenager.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_MList.h"
#include "uMES_Script.h"
#include "uMPO_Factory.h"
#include "uScript_Edit.h"
#include "user_input.h"
#include "window_endings.h"

#include <QtCore/QFileInfo>
#include <QtGui/QTextBlock>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <numeric>

namespace {

using ktest::Screenshot;

// Fixture for tests whose windows work on the program's global database pointer. SetUp points it
// at the test connection and puts the tables used here into a known state, and TearDown hands the
// old pointer back. The base fixture supplies conn, home_ and dialog; dialog records the message
// boxes and answers them from dialog->answer and dialog->answers.
class KDialogs : public ktest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The pointer is saved before it is overwritten, since TearDown has no other way to get it
        // back.
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn->db;
        MES_FillPhraseLists(); // the comment topics, as the program's start fills them
        // Leaves no fast comments and no machine comments, an empty script that is switched off,
        // and row 1 of cfg_ml with eight empty fields. The tests count rows and compare texts
        // against this start. The first statement that fails ends SetUp, and the test body is then
        // not run.
        for (const char* sql :
             {"delete from CFG_COMMENTS_FAST", "delete from SV_COMMENTS",
              "update CFG_CFG set script = '', script_use = 0 where id = 1",
              "update or insert into cfg_ml (id, mlist1, mlist2, mlist3, mlist4, mlist1n, "
              "mlist2n, mlist3n, mlist4n) values (1, '', '', '', '', '', '', '', '') "
              "matching (id)"})
            ASSERT_TRUE(conn->Exec(QString::fromUtf8(sql))) << sql;
    }
    // The global pointer is put back before the base teardown, so it no longer refers to the
    // fixture's connection while that teardown runs.
    void TearDown() override {
        HBX.DB->BaseDataBase = before_;
        Fixture::TearDown();
    }
    // Returns the first column of the first row, with the values bound to the question marks in
    // order. It runs on the shared conn->q, so it replaces the result of an earlier query: read
    // what you need from that one first. A failed statement is recorded but does not stop the
    // test.
    int Count(const QString& sql, const QVariantList& values = {}) {
        EXPECT_TRUE(conn->Exec(sql, values)) << sql.toStdString();
        conn->q.First();
        return conn->q.Fields(0).AsInteger();
    }
    // The questions asked so far.
    QStringList Questions() const {
        QStringList q;
        // The prefix "question: " is 10 characters long, so mid(10) leaves just the question's
        // text. Boxes of other kinds are skipped, and the order in which they were asked is kept.
        for (const QString& s : dialog->shown)
            if (s.startsWith(QStringLiteral("question: ")))
                q << s.mid(10);
        return q;
    }
    // Borrowed, not owned: the database pointer that was in place before SetUp.
    TpFIBDatabase* before_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Fast comments

// The editor shown, as its exec() shows it.
void Shown(QWidget& d) {
    d.show();
    // Delivers the pending show and layout events, so that the clicks that follow meet a widget
    // that is already laid out.
    QApplication::processEvents();
}

// Fills the dialog as a user would: the text, the first topic, the model the picker answers.
void FillComment(TDef_FastComments_Edit& d, const QString& text, int32_t model) {
    // Sets the text and the model but not the topic, which the caller has to choose before
    // pressing OK. Model 0 stands for every model and is reached through the button that clears
    // the field, not through the picker.
    Shown(d);
    d.MultiEdit_text->SetvString(text);
    if (model != 0) {
        // The picker is replaced by a function that answers at once. It captures the number by
        // value because it stays installed in TK_WF after this helper has returned.
        TK_WF.openers.lista_modeli_get = [model] { return model; };
        userinput::ClickButton(d.MultiEdit_model->Fbutton1);
    } else {
        userinput::ClickButton(d.Button_model_x);
    }
}

TEST_F(KDialogs, FastCommentsAddEditCancelAndDelete) {
    TDef_FastComments list;
    Screenshot(&list, QStringLiteral("TDef_FastComments_empty"));
    ASSERT_TRUE(list.DVS->DSA.NoRecord(1));
    // The topic list must hold more than one entry, because the test picks the entry with index 1.
    ASSERT_GT(HBX.LD->MultieditItems(2, QString()).size(), 1);

    struct Add {
        const char* name;
        const char* text;
        int32_t model;
        const char* shown; // the "Tylko dla modelu" cell
    } const adds[] = {
        {"for model 3 only", "Brak materiału", 3, "Prasa"},
        {"for every model", "Przerwa", 0, ""},
    };
    for (const Add& a : adds) {
        SCOPED_TRACE(a.name);
        list.ExecEditor = [&](TDef_FastComments_Edit& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("dodaj"));
            FillComment(d, QString::fromUtf8(a.text), a.model);
            // The topic is a required field, so without this line the OK below would be refused
            // and the dialog would stay open.
            d.MultiEdit_topic->SetIDSList(1);
            if (a.model != 0)
                Screenshot(&d, QStringLiteral("TDef_FastComments_Edit"));
            userinput::ClickButton(d.Button_ok);
            EXPECT_FALSE(d.isVisible());
        };
        userinput::ClickButton(list.XiButton_add);
        // The same first argument gives the first comment in round one and the second comment in
        // round two, so these checks hold only when the list stands on the row just added.
        EXPECT_EQ(list.DVS->DSA.FBN(1, QStringLiteral("TEXT")), QString::fromUtf8(a.text));
        EXPECT_EQ(list.DVS->DSA.FBNI(1, QStringLiteral("MODEL")), a.model);
        // The model's name is looked up for display: model 3 shows "Prasa", while model 0 leaves
        // the cell empty.
        EXPECT_EQ(list.DVS->DSA.FBN(1, QStringLiteral("SMODEL")), QString::fromUtf8(a.shown));
        EXPECT_EQ(list.DVS->DSA.FBNI(1, QStringLiteral("TOPIC")), 1);
        EXPECT_EQ(list.DVS->DSA.FBN(1, QStringLiteral("STEMAT")), HBX.LD->FN(2, 1));
    }
    Screenshot(&list, QStringLiteral("TDef_FastComments"));

    // The client's comment list of machine 1 (model 3) offers both; the model's own first.
    const std::vector<TMPO_FastComment> offered = MPO_ReadFastComments(1);
    ASSERT_EQ(offered.size(), 2u);
    // Starts from a default record so that the model is the only thing set for machine 2. With
    // model 9 the comment for model 3 drops out and the one for every model remains, which gives
    // 1.
    cfg_sv[2] = TCFGSV{};
    cfg_sv[2].model = 9;
    EXPECT_EQ(MPO_ReadFastComments(2).size(), 1u); // a machine of another model
    cfg_sv[2] = TCFGSV{};

    // A required field left empty keeps the dialog open and writes nothing.
    for (bool withText : {false, true}) {
        // The first round leaves text and topic empty, the second fills in the text alone. Both
        // must be refused, which shows that the topic is required by itself. The hook ends with
        // the cancel button because the refused OK leaves the dialog open.
        list.ExecEditor = [&](TDef_FastComments_Edit& d) {
            if (withText)
                d.MultiEdit_text->SetvString(QStringLiteral("bez tematu"));
            Shown(d);
            userinput::ClickButton(d.Button_ok);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.MultiEdit_topic->Fedit->text().isEmpty());
            EXPECT_EQ(d.idd_out, 0);
            userinput::ClickButton(d.Button_anuluj);
        };
        userinput::ClickButton(list.XiButton_add);
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from CFG_COMMENTS_FAST")), 2);

    // Editing: the model is taken away; cancelling changes nothing and does not reload.
    ASSERT_TRUE(list.DVS->DSA.LocateId(1, offered[0].id) ||
                list.DVS->DSA.LocateId(1, offered[1].id));
    // The row is remembered by its id because its text is about to change, and the reload counter
    // is noted so that the two edits can be told apart.
    const int32_t id = list.DVS->DSA.ID(1);
    const int reloads = list.reloads;
    // Before anything is typed, the editor must show the stored text, topic 1 and that topic's
    // name. The change typed afterwards is then dropped with the cancel button.
    list.ExecEditor = [&](TDef_FastComments_Edit& d) {
        EXPECT_EQ(d.MultiEdit_text->vString(), list.DVS->DSA.FBN(1, QStringLiteral("TEXT")));
        EXPECT_EQ(d.MultiEdit_topic->idd, 1);
        EXPECT_EQ(d.MultiEdit_topic->Fedit->text(), HBX.LD->FN(2, 1));
        Shown(d);
        d.MultiEdit_text->SetvString(QStringLiteral("zmienione"));
        userinput::ClickButton(d.Button_anuluj);
    };
    userinput::ClickButton(list.XiButton_edit);
    EXPECT_EQ(list.reloads, reloads);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from CFG_COMMENTS_FAST where TEXT = ?"),
                    {QStringLiteral("zmienione")}),
              0);
    list.ExecEditor = [&](TDef_FastComments_Edit& d) {
        Shown(d);
        d.MultiEdit_text->SetvString(QStringLiteral("zmienione"));
        // Clearing the model has to reach the table as MODEL = 0, which the query below checks
        // together with the text and the id.
        userinput::ClickButton(d.Button_model_x);
        userinput::ClickButton(d.Button_ok);
        EXPECT_FALSE(d.isVisible());
    };
    userinput::ClickButton(list.XiButton_edit);
    EXPECT_EQ(list.reloads, reloads + 1);
    // The list was read again after the save and must still stand on the edited row.
    EXPECT_EQ(list.DVS->DSA.ID(1), id);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from CFG_COMMENTS_FAST where TEXT = ? and "
                                   "MODEL = 0 and ID = ?"),
                    {QStringLiteral("zmienione"), id}),
              1);

    // Deleting asks with the row's text; a no keeps it.
    dialog->answer = false;
    userinput::ClickButton(list.XiButton_del);
    // The count is still 2 after the refusal. After the yes, the two queries show that the chosen
    // id is gone and that one other row is left, so nothing else was deleted.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from CFG_COMMENTS_FAST")), 2);
    dialog->answer = true;
    userinput::ClickButton(list.XiButton_del);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from CFG_COMMENTS_FAST where ID = ?"), {id}),
              0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from CFG_COMMENTS_FAST")), 1);
}

// ---------------------------------------------------------------------------------------------
// Mail lists

TEST_F(KDialogs, MailListsRoundTrip) {
    const QString three = QStringLiteral("jan@zaklad.pl\nanna@zaklad.pl\nbiuro@firma.com.pl");
    {
        // The window has its own scope, so it is gone before the table is read and before a second
        // window loads what was stored.
        TMES_MList w;
        w.show();
        QApplication::processEvents();
        w.memos[0]->setPlainText(three);
        w.names[0]->setText(QStringLiteral("Utrzymanie ruchu"));
        // The second line is not an address. It is saved all the same and must come back
        // unchanged, so the form of an address does not decide what is stored.
        w.memos[2]->setPlainText(QStringLiteral("kierownik@zaklad.pl\nnie adres"));
        w.names[1]->clear(); // an empty name stays empty
        userinput::ClickTab(w.pgc, w.pgc->widget(2));
        Screenshot(&w, QStringLiteral("TMES_MList"));
        userinput::ClickButton(w.Button_ok);
        // Tag becomes 10 when OK has stored the lists. After the failed write further down it is
        // still 0.
        EXPECT_EQ(w.Tag, 10);
    }
    ASSERT_TRUE(conn->Exec(QStringLiteral("select mlist1, mlist1n, mlist2n, mlist3 from cfg_ml "
                                          "where id = 1")));
    conn->q.First();
    EXPECT_EQ(conn->q.Fields(0).AsString(), three);
    EXPECT_EQ(conn->q.Fields(1).AsString(), QStringLiteral("Utrzymanie ruchu"));
    EXPECT_EQ(conn->q.Fields(2).AsString(), QString());
    // What the station's mail engine takes from the stored list at its start.
    EXPECT_EQ(HBX_MailLines(conn->q.Fields(0).AsString()).size(), 3);

    // A fresh window reads the row just written. The fourth name was never set and must come back
    // empty.
    TMES_MList again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.memos[0]->toPlainText(), three);
    EXPECT_EQ(again.names[0]->text(), QStringLiteral("Utrzymanie ruchu"));
    EXPECT_EQ(again.memos[2]->toPlainText(), QStringLiteral("kierownik@zaklad.pl\nnie adres"));
    EXPECT_TRUE(again.names[3]->text().isEmpty());

    // A failed write is shown and keeps the window open with the edits.
    TpFIBDatabase missing;
    // No database file stands at this path, so the write fails when it tries to connect.
    missing.DBName = home_->path() + QStringLiteral("/missing.fdb");
    missing.DBParams = dbtest::EmbeddedParams();
    again.db = &missing;
    Shown(again);
    userinput::ClickButton(again.Button_ok);
    EXPECT_EQ(again.Tag, 0);
    EXPECT_TRUE(again.isVisible());
    EXPECT_TRUE(dialog->stops.last().contains(QStringLiteral("nie zostały zapisane")));
    // Without a database of its own the window goes back to the program's one, so the Save below
    // reaches the fixture's tables again.
    again.db = nullptr;

    // Row 1 is made when it is missing, rather than the update changing nothing.
    ASSERT_TRUE(conn->Exec(QStringLiteral("delete from cfg_ml")));
    // With cfg_ml emptied, a plain update would match no row and still succeed. The count after
    // Save shows that row 1 was created with the new second list.
    again.memos[1]->setPlainText(QStringLiteral("x@y.pl"));
    EXPECT_TRUE(again.Save());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from cfg_ml where id = 1 and mlist2 = ?"),
                    {QStringLiteral("x@y.pl")}),
              1);
}

// The check is static, so no database or window is needed. Spaces around the address are
// tolerated. A line is refused when it has no @ or more than one, when no dot follows the @, or
// when a display name stands before the address.
TEST(KMailAddress, LinesThatLookLikeAnAddress) {
    struct Case {
        const char* line;
        bool address;
    } const cases[] = {
        {"jan@zaklad.pl", true},  {"  anna.kowalska@firma.com.pl ", true},
        {"jan zaklad.pl", false}, {"jan@zaklad", false},
        {"a@b@c.pl", false},      {"Jan <jan@zaklad.pl>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMES_MList::LooksLikeAddress(QString::fromUtf8(c.line)), c.address) << c.line;
}

// ---------------------------------------------------------------------------------------------
// Control-script editor

TEST_F(KDialogs, ScriptEditorSkeletonErrorAndSave) {
    // One window goes through opening, a syntax error, completion, the cursor hint and a good
    // save. The order matters: the error has to leave its mark first, so that the good save can be
    // seen to remove it.
    TScript_Edit w;
    w.show();
    QApplication::processEvents();
    // An empty script opens with the skeleton and nothing to save.
    EXPECT_EQ(w.Memo->toPlainText().split(u'\n'), TScript_Edit::Skeleton());
    EXPECT_EQ(TScript_Edit::Skeleton().size(), 11);
    // Putting the skeleton into the memo must not count as an edit, otherwise closing an untouched
    // window would ask about unsaved changes.
    EXPECT_FALSE(w.echanged);
    EXPECT_TRUE(w.Timer.isActive());

    // A syntax error in line 5: the error text, the cursor and the mark stand on it.
    w.Memo->setPlainText(QStringLiteral("Procedure TASK;\nBegin\n  SetKIn(1, 2, true);\n\n"
                                        "  x := := 3;\nEnd;\n\nBegin\nEnd.\n"));
    EXPECT_TRUE(w.echanged);
    userinput::ClickButton(w.Button_save);
    // The change flag stays set after a refused save, so closing would still warn about the text.
    EXPECT_TRUE(w.echanged) << "nothing stored";
    EXPECT_TRUE(dialog->stops.join(QString()).contains(QStringLiteral("Błędy w skrypcie")));
    EXPECT_TRUE(w.Memo_error->toPlainText().startsWith(QStringLiteral("W:5 K:")))
        << w.Memo_error->toPlainText().toStdString();
    EXPECT_TRUE(w.Memo_error->toPlainText().contains(QStringLiteral(" > ")));
    EXPECT_EQ(w.errorpoint.line, 5);
    EXPECT_EQ(w.Memo->textCursor().blockNumber(), 4);
    EXPECT_EQ(w.MarkedLine(), 5);
    // The stored row still has the empty script and the switched-off state from SetUp, so the text
    // with the error did not reach the table.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from CFG_CFG where id = 1 and "
                                   "char_length(script) = 0 and script_use = 0")),
              1);

    // The completion list of the interface, opened at the cursor.
    const QStringList& lines = w.CompletionLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("---wejścia---")));
    // The list also holds headings such as "---wejścia---" besides the routines, so its size is
    // compared with "at least".
    EXPECT_GE(lines.size(), kScriptApiCount);
    w.ShowCompletion();
    Screenshot(&w, QStringLiteral("TScript_Edit_error"));
    // The popup may not be showing, so its picture is saved only when it is visible.
    if (w.Completer->popup()->isVisible())
        shots::SaveFile(*w.Completer->popup(), QStringLiteral(VINTU_SCREENS_DIR) +
                                                   QStringLiteral("/TScript_Edit_completion.png"));
    w.Completer->popup()->hide();

    // The routine under the cursor.
    QTextCursor c(w.Memo->document()->findBlockByNumber(2));
    // Block 2 is the third line, "  SetKIn(1, 2, true);". NextWord skips the two leading spaces to
    // the S, and one more step to the right puts the cursor inside the word.
    c.movePosition(QTextCursor::NextWord);
    c.movePosition(QTextCursor::Right);
    w.Memo->setTextCursor(c);
    EXPECT_EQ(w.WordAtCursor(), QStringLiteral("SetKIn"));
    // The tick is called directly, so the test does not wait for the timer to refresh the hint.
    w.TimerTick();
    EXPECT_TRUE(w.Panel_info->text().startsWith(QStringLiteral(" w pozycji kursora:    ")));
    EXPECT_TRUE(w.Panel_info->text().contains(QStringLiteral("SetKIn(")));
    // A word the interface does not know yields an empty text.
    EXPECT_EQ(w.LineForWord(QStringLiteral("NieMaTakiej")), QString());

    // A correct script is stored with its switch, the window stays open and closes unasked.
    const QString good = QStringLiteral("Procedure TASK;\nBegin\n  SetKIn(1, 2, true);\nEnd;\n\n"
                                        "Begin\nEnd.\n");
    w.Memo->setPlainText(good);
    // The switch was stored as 0, so one click ticks it.
    userinput::ClickButton(w.CheckBox_use);
    ASSERT_TRUE(w.CheckBox_use->isChecked());
    userinput::ClickButton(w.Button_save);
    ASSERT_FALSE(w.echanged) << "stored";
    EXPECT_EQ(w.Memo_error->toPlainText(), QStringLiteral("script_ok"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.echanged);
    EXPECT_EQ(w.MarkedLine(), 0);
    // Reads the configuration back from the database into masterCFG, so the two checks below see
    // what was stored and not what the window holds.
    ASSERT_TRUE(MES_CFG_Set.LoadConfig());
    EXPECT_TRUE(masterCFG.script_use);
    EXPECT_EQ(masterCFG.script, good);

    // The number of boxes is noted before Esc. If it is the same afterwards, the window closed
    // without asking.
    const int boxes = int(dialog->shown.size());
    endings::Esc(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(int(dialog->shown.size()), boxes);
}

// The script is stored before the window is built, because the window reads it on opening. A
// refused close must leave the window usable, so the same window goes on to save.
TEST_F(KDialogs, ScriptEditorCloseQuestionAndSwitchOff) {
    ASSERT_TRUE(conn->Exec(QStringLiteral("update CFG_CFG set script = ?, script_use = 1 where "
                                          "id = 1"),
                           {QByteArray("Begin\nEnd.\n")}));
    TScript_Edit w;
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.CheckBox_use->isChecked());
    EXPECT_EQ(w.Memo->toPlainText(), QStringLiteral("Begin\nEnd.\n"));
    w.Memo->appendPlainText(QStringLiteral("// uwaga"));
    dialog->answer = false; // "no": stays open
    endings::Esc(w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Questions(), QStringList{QStringLiteral("Nie zapisałeś zmian. Wyjść bez zapisu ?")});
    // Unticked and saved with OK: the switch goes off together with the text.
    userinput::ClickButton(w.CheckBox_use);
    ASSERT_FALSE(w.CheckBox_use->isChecked());
    // Unlike Button_save, which leaves the window open, this button stores and then closes. The
    // query below matches script and switch in one row, so both must have been written.
    userinput::ClickButton(w.Button_ok);
    ASSERT_FALSE(w.echanged) << "stored";
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from CFG_CFG where id = 1 and script_use = 0 "
                                   "and script like '%uwaga%'")),
              1);
    ASSERT_TRUE(MES_CFG_Set.LoadConfig());
    EXPECT_FALSE(masterCFG.script_use);
}

// The words are tried in lower case. Names of routines such as setkin, and the procedure name
// task, are ordinary identifiers and must not count as reserved.
TEST(KScriptStyler, ReservedWordsOfTheScriptLanguage) {
    for (const char* w : {"begin", "end", "procedure", "function", "var", "if", "then", "while"})
        EXPECT_TRUE(TPascalScriptStyler::IsReserved(QString::fromLatin1(w))) << w;
    for (const char* w : {"setkin", "task", "x"})
        EXPECT_FALSE(TPascalScriptStyler::IsReserved(QString::fromLatin1(w))) << w;
}

// ---------------------------------------------------------------------------------------------
// Database manager

TEST(KDBMenager, BackupLocationFollowsTheDatabaseLayersRule) {
    // A fixed time, handed to the plan as well, makes the file name predictable. The half in the
    // number is half a day, so the time is noon.
    const TDateTime now = 46000.5;
    const QString stamp = myTime.DateFileName(now, false);
    struct Case {
        const char* name;
        const char* database;
        const char* server;
        const char* folder;
    } const cases[] = {
        {"a local path: the local engine", "/srv/vintu/vintu_mes.fdb", "", "/srv/vintu/"},
        {"a server before the path", "fbhost:/data/vintu_mes.fdb", "fbhost", "/data/"},
        {"a server with its port", "fbhost/3051:/data/vintu_mes.fdb", "fbhost/3051", "/data/"},
        {"localhost is a server too", "localhost:/d/v.fdb", "localhost", "/d/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text before the colon that precedes the path is the server, port included, and a
        // plain path has none. "fbhost/3051:/data/vintu_mes.fdb" gives server "fbhost/3051" and a
        // backup named /data/VintuDB_, then the stamp, then .gbk. The database string keeps its
        // server part.
        const TK_BackupPlan p = TK_DBMenager::BackupPlan(QString::fromUtf8(c.database),
                                                         QStringLiteral("VintuDB_"), now);
        EXPECT_EQ(p.server, QString::fromUtf8(c.server));
        EXPECT_EQ(p.database, QString::fromUtf8(c.database));
        EXPECT_EQ(p.file, QString::fromUtf8(c.folder) + QStringLiteral("VintuDB_") + stamp +
                              QStringLiteral(".gbk"));
    }
}

// Makes a real backup, restores it under another name and opens the result. It is skipped where
// gbak is not installed, since the test runs that program.
TEST_F(KDialogs, DBMenagerBackupRestoresIntoADatabaseThatOpens) {
    if (THBX_Gbak::Program().isEmpty())
        GTEST_SKIP() << "gbak is not installed";
    TK_DBMenager w;
    w.show();
    QApplication::processEvents();
    userinput::ClickTab(w.pgc, w.pgc->widget(1));
    bool enabledWhileRunning = false;
    // The log changes while the backup is running, so every change is used to look at the button.
    // Once it has been seen enabled the flag stays true, so a single lapse is enough to fail.
    QObject::connect(w.Memo_log, &QPlainTextEdit::textChanged, &w, [&] {
        enabledWhileRunning = enabledWhileRunning || w.Button_backup->isEnabled();
    });
    userinput::ClickButton(w.Button_backup);
    ASSERT_FALSE(w.lastBackupFile.isEmpty()) << w.Memo_log->toPlainText().toStdString();
    EXPECT_TRUE(w.Label_backup->text().isEmpty()) << "no failure shown";
    EXPECT_FALSE(enabledWhileRunning);
    EXPECT_TRUE(w.Button_backup->isEnabled());
    const QFileInfo made(w.lastBackupFile);
    EXPECT_TRUE(made.exists());
    // The backup goes into the folder of the database itself.
    EXPECT_EQ(made.absolutePath(), QFileInfo(conn->db.DBName).absolutePath());
    EXPECT_TRUE(made.fileName().startsWith(QStringLiteral("VintuDB_")));
    EXPECT_TRUE(made.fileName().endsWith(QStringLiteral(".gbk")));
    EXPECT_TRUE(w.Label_backup_file->text().startsWith(QStringLiteral("Plik kopii :")));
    EXPECT_FALSE(w.Memo_log->toPlainText().isEmpty());
    Screenshot(&w, QStringLiteral("TK_DBMenager_copies"));

    const QString restored = home_->path() + QStringLiteral("/restored.fdb");
    THBX_Gbak gbak;
    QString error;
    ASSERT_TRUE(gbak.Restore(w.lastBackupFile, restored, &error)) << error.toStdString();
    // The backup has served its purpose once it is restored, and nothing below reads it.
    QFile::remove(w.lastBackupFile);
    dbtest::Conn r(restored);
    ASSERT_TRUE(r.Exec(QStringLiteral("select db_nr from cfg_ver where id = 1")));
    r.q.First();
    // A restored file may exist and still be unusable. Reading the structure number from cfg_ver
    // shows that it opens and carries the data.
    EXPECT_EQ(r.q.Fields(0).AsInteger(), HBX_DB_NR);
}

TEST_F(KDialogs, DBMenagerInformationPages) {
    TK_DBMenager w;
    Shown(w);
    // The two pages are filled by their buttons, so both must be clicked before the labels are
    // read.
    userinput::ClickButton(w.Button_registers);
    userinput::ClickButton(w.Button_dbinfo);
    const QString regs = w.HTMLabel_registers->HTML();
    EXPECT_TRUE(regs.contains(QStringLiteral("główny rejestr - ilość rekordów<ind=\"230\">")));
    EXPECT_TRUE(regs.contains(QStringLiteral("rejestr inspektora cykli")));
    const QString info = w.HTMLabel_dbinfo->HTML();
    EXPECT_TRUE(info.contains(QStringLiteral("Lokalizacja bazy: ")));
    EXPECT_TRUE(info.contains(QStringLiteral(" bajtów")));
    EXPECT_TRUE(info.contains(QStringLiteral("Serwer: <ind=\"230\">3.")));
    EXPECT_TRUE(info.contains(QStringLiteral("Klient: <ind=\"230\">3.")));
    EXPECT_TRUE(
        info.contains(QStringLiteral("Ilość programów podłączonych do bazy: <ind=\"230\">")));
    EXPECT_FALSE(info.contains(QStringLiteral("------")));
    Screenshot(&w, QStringLiteral("TK_DBMenager_info"));
}

TEST_F(KDialogs, DBMenagerDeletions) {
    // Machine 2 gets two rows, machine 3 gets one as a neighbour that must survive the single
    // deletion, and 512 is the last number the full wipe has to reach.
    for (int sv : {2, 2, 3, 512})
        ASSERT_TRUE(conn->Exec(QStringLiteral("insert into SV_COMMENTS (ID, SV, NOTE) values "
                                              "(gen_id(GEN_SV_COMMENTS_ID, 1), ?, 'x')"),
                               {sv}));
    TK_DBMenager w;
    Shown(w);
    userinput::ClickTab(w.pgc, w.pgc->widget(2)); // "Kasowanie danych"
    std::vector<int32_t> calls;
    // Called once for each machine handled, so the vector records both which machines were deleted
    // and in what order.
    w.OnDeleted = [&calls](int32_t sv, bool ok) {
        EXPECT_TRUE(ok) << sv;
        calls.push_back(sv);
    };
    const auto comments = [this](int sv) {
        return Count(QStringLiteral("select count(*) from SV_COMMENTS where SV = ?"), {sv});
    };

    // The spin at 0 asks nothing.
    w.Spin_sv->setValue(0);
    userinput::ClickButton(w.Button_delete_sv);
    EXPECT_TRUE(dialog->shown.isEmpty());
    // One machine, after two questions: only its rows go, the spin returns to 0.
    w.Spin_sv->setValue(2);
    dialog->answer = false;
    userinput::ClickButton(w.Button_delete_sv);
    EXPECT_EQ(comments(2), 2);
    dialog->answer = true;
    userinput::ClickButton(w.Button_delete_sv);
    // The first click asked one question and was refused. The second asked the same question and
    // then the confirmation, which makes three in all.
    ASSERT_EQ(Questions().size(), 3);
    EXPECT_EQ(Questions()[0], Questions()[1]); // the no at the first question
    EXPECT_TRUE(Questions()[1].startsWith(
        QStringLiteral("Usunąć wszystkie rekordy dla nadzorcy SV 2  [ ")));
    EXPECT_TRUE(Questions()[2].startsWith(QStringLiteral("Potwierdz jeszcze raz!")));
    EXPECT_EQ(comments(2), 0);
    EXPECT_EQ(comments(3), 1);
    EXPECT_EQ(w.Spin_sv->value(), 0);
    EXPECT_EQ(calls, std::vector<int32_t>{2});

    // A failed call is counted and shown, never silent.
    {
        TpFIBDatabase missing;
        missing.DBName = home_->path() + QStringLiteral("/missing.fdb");
        missing.DBParams = dbtest::EmbeddedParams();
        // A separate window takes the failure, so the counter of w stays at 0 for the check after
        // the full wipe.
        TK_DBMenager bad;
        bad.db = &missing;
        Shown(bad);
        userinput::ClickTab(bad.pgc, bad.pgc->widget(2));
        bad.Spin_sv->setValue(5);
        userinput::ClickButton(bad.Button_delete_sv);
        EXPECT_EQ(bad.failures, 1);
        EXPECT_TRUE(dialog->stops.last().contains(QStringLiteral("nie zostały usunięte")));
        // The spin returns to 0 after a failure as well, so a second click would not repeat the
        // deletion.
        EXPECT_EQ(bad.Spin_sv->value(), 0);
    }

    // A wrong word deletes nothing; so does a no.
    calls.clear();
    // The same word in lower case is refused, so the comparison depends on case.
    dialog->answers = {QStringLiteral("wipeboard")};
    userinput::ClickButton(w.Button_delete_all);
    EXPECT_TRUE(dialog->stops.last().contains(QStringLiteral("złe haslo kasowania")));
    dialog->answers = {QStringLiteral("WIPEBOARD")};
    dialog->answer = false;
    userinput::ClickButton(w.Button_delete_all);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(comments(512), 1);
    Screenshot(&w, QStringLiteral("TK_DBMenager_wipe"));

    // The word and two yeses: every machine 1..512, in order.
    dialog->answers = {QStringLiteral("WIPEBOARD")};
    dialog->answer = true;
    userinput::ClickButton(w.Button_delete_all);
    // Builds 1, 2, 3 and so on up to kMaxSV. Comparing whole vectors catches a machine that was
    // skipped, repeated or taken out of order.
    std::vector<int32_t> all(TK_DBMenager::kMaxSV);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(calls, all);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from SV_COMMENTS")), 0);
    EXPECT_EQ(w.failures, 0);
    EXPECT_EQ(w.Label_status->text(), QStringLiteral("Usunięte dane nadzorcy 512"));
    // Configuration stays.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from sv_cfg")), 512);
}

TEST_F(KDialogs, DBMenagerHiddenLabels) {
    TK_DBMenager w;
    Shown(w);
    // The page is found through the label's parent, so the test does not depend on the position of
    // the tab.
    userinput::ClickTab(w.pgc, w.Label_sm->parentWidget());
    struct Case {
        const char* name;
        QString digest;
        const char* typed;
        bool reports;
    } const cases[] = {
        {"no password set: refused", QString(), "", false},
        {"a wrong password", THBX_PassDigest::MakeSettingDigest(QStringLiteral("serwis"), 1000),
         "SERWIS1", false},
        {"the right one", THBX_PassDigest::MakeSettingDigest(QStringLiteral("serwis"), 1000),
         "serwis", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes of the round before are dropped, so the size checked below belongs to this
        // case alone.
        dialog->infos.clear();
        // With an empty digest even an empty password is refused, so leaving the setting out does
        // not open the report.
        w.maintenanceDigest = c.digest;
        dialog->answers = {QString::fromUtf8(c.typed)};
        userinput::DoubleClick(w.Label_sm, w.Label_sm->rect().center());
        EXPECT_EQ(dialog->infos.size(), c.reports ? 1 : 0);
        if (c.reports) {
            EXPECT_TRUE(dialog->infos[0].startsWith(QStringLiteral("gggg")));
            EXPECT_TRUE(dialog->infos[0].contains(QStringLiteral("[1 ] scrip blog text")));
        }
    }
    EXPECT_EQ(w.SubTypeNote(), QStringLiteral("[1 ] scrip blog text"));
}

} // namespace
