// The machine information card on a real embedded database: a row for every machine, the
// editor's stamps per edited text, a refused save that keeps the editor open, a machine
// without a row, the read-only card with its captions, edit lines and escaped texts; and the
// message board: visibility by group and validity, add and edit through the editor with the
// validity counted from the save, the login and permission checks and the delete question.

#include "operator_clicks.h"
#include "operator_db.h"
#include "screenshot.h"

#include "thbx_htmlabel.h"
#include "uMPI_Message.h"
#include "uMPI_SVINFO.h"
#include "uMPO_KInfo.h"

#include "UQXDBGrid.h"
#include "platform/clock.h"
#include "tsvgrupa.h"
#include "uHBXC_dataView.h"
#include "uHBX_CORE_DB.h"
#include "uMES_DB_TUTable.h"

#include <QtGui/QTextLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <memory>

namespace {

// The plain TESTs have no fixture, so they take the start time from here; the fixture tests find
// the member kNow with the same value first. 46091 is the day and 8.0 / 24.0 the hour, so it reads
// 2026-03-10 08:00:00.
constexpr TDateTime kNow = kOperatorDbNow;

// Every test here works on one database file that is made once per program run, so changes left by
// one test are still there for the next. SetUp therefore puts the rows back to a known state
// instead of relying on a new file.
class CardDb : public OperatorDbTest {
protected:
    // The steps build on each other: OpenDb creates conn_, the users are inserted through it, and
    // the user cache is then filled from those rows.
    void SetUp() override {
        OperatorDbTest::SetUp();
        OpenDb("operator_card.fdb", {"MESSAGES", "ZQ_USERS"});
        // SV_KINFO is reset and not emptied, because the card only updates rows that already
        // exist. There is no where clause, so all machines start with null texts, empty names and
        // editor id 0.
        ASSERT_TRUE(conn_->Exec(QStringLiteral(
            "update SV_KINFO set K1 = null, K2 = null, K3 = null, K1N = '', K2N = '', K3N = '', "
            "K1LE = null, K2LE = null, K3LE = null, K1EID = 0, K2EID = 0, K3EID = 0, "
            "DESCRIPTION = null, REGNO = '', LOCALIZATION = ''")));
        // Id 7 is the user the fixture logs in, so a save made by a test carries an editor who is
        // in this table.
        ASSERT_TRUE(conn_->Exec(QStringLiteral(
            "insert into ZQ_USERS (ID, NAZWISKO, IMIE) values (7, 'Nowak', 'Anna')")));
        // The name holds markup characters on purpose: a label that shows it unescaped would lose
        // part of it or draw it as tags.
        ASSERT_TRUE(conn_->Exec(QStringLiteral(
            "insert into ZQ_USERS (ID, NAZWISKO, IMIE) values (9, '<Kowal>', '&Jan')")));
        // The cache reads ZQ_USERS once here, so this has to follow the inserts; users added later
        // would not be in it without another GetUsers.
        MES_DB_TUTable.init(&conn_->db);
        ASSERT_TRUE(MES_DB_TUTable.GetUsers());
        // These are the plant's tab names. SetUp leaves K1N, K2N and K3N empty, so a card shows
        // them unless a test stores a name of its own.
        masterCFG.karta1 = QStringLiteral("Instrukcja");
        masterCFG.karta2 = QStringLiteral("Kontakty");
        masterCFG.karta3 = QStringLiteral("Notatki");
    }

    // The user table was handed the address of conn_->db, so it is initialised again while that
    // connection still exists; the base class then destroys it.
    void TearDown() override {
        MES_DB_TUTable.init();
        OperatorDbTest::TearDown();
    }

    // The events are processed between showing and saving so that layout and painting are done
    // before the picture is taken. A window that is already visible may be passed too.
    static void Shot(QWidget& w, const char* name) {
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(w, OperatorScreensDir() + "/" + name + ".png")) << name;
    }
};

// A stored name wins over the default; with no stored name the number picks karta1, karta2 or
// karta3. Number 4 has no default, so the result is an empty string and not one of the three.
TEST(CardRules, TabNamesFallBackToThePlantsDefaults) {
    OperatorApp();
    masterCFG.karta1 = QStringLiteral("A");
    masterCFG.karta2 = QStringLiteral("B");
    masterCFG.karta3 = QStringLiteral("C");
    struct Case {
        const char* name;
        int n;
        QString stored;
        QString want;
    } cases[] = {
        {"stored name wins", 2, QStringLiteral("Smarowanie"), QStringLiteral("Smarowanie")},
        {"empty first", 1, QString(), QStringLiteral("A")},
        {"empty second", 2, QString(), QStringLiteral("B")},
        {"empty third", 3, QString(), QStringLiteral("C")},
        {"no such card", 4, QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPO_KInfoTabName(c.n, c.stored), c.want) << c.name;
    // Time 0 stands for "never edited" and gives no text at all, which is what lets a card leave
    // out its edit line.
    EXPECT_EQ(MPO_KInfoDateText(0), QString());
    EXPECT_EQ(MPO_KInfoDateText(kNow), QStringLiteral("2026-03-10 08:00:00"));
}

// The fixture only updates SV_KINFO and never inserts into it, so the 512 rows counted here come
// with the database as it was made.
TEST_F(CardDb, EveryMachineHasItsCardRow) {
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SV_KINFO where ID between 1 and 512"))
                  .AsInteger(),
              512);
}

// Three texts get old stamps from users 9, 9 and 55, the second text is changed in the editor, and
// the row is read back. Only K2, K2LE and K2EID may differ afterwards.
TEST_F(CardDb, EditingTheSecondTextStampsOnlyIt) {
    const TDateTime old = kNow - 3;
    ASSERT_TRUE(
        conn_->Exec(QStringLiteral("update SV_KINFO set K1 = 'jeden', K2 = 'dwa', "
                                   "K3 = 'trzy', K2N = '', K3N = 'Smar', K1LE = ?, "
                                   "K2LE = ?, K3LE = ?, K1EID = 9, K2EID = 9, K3EID = 55 "
                                   "where ID = ?"),
                    {FIB_ToTimestamp(old), FIB_ToTimestamp(old), FIB_ToTimestamp(old), kSV}));
    // The checks sit in a callback that would be skipped silently if no window opened, so this
    // flag proves that they ran.
    bool shown = false;
    // The callback runs from a zero timer inside the window's own event loop, while
    // EdytorKartyInfo below is still waiting. Capturing locals by reference works because that
    // call returns before they go out of scope.
    OnModal([&](QWidget* w) {
        auto* d = static_cast<TMPO_KInfo*>(w);
        shown = true;
        EXPECT_EQ(d->PageControl1->tabText(0), QStringLiteral("Instrukcja"));
        EXPECT_EQ(d->PageControl1->tabText(1), QStringLiteral("Kontakty"));
        EXPECT_EQ(d->PageControl1->tabText(2), QStringLiteral("Smar"));
        EXPECT_EQ(d->Memo[1]->toPlainText(), QStringLiteral("dwa"));
        // The user cache's names, escaped; an unknown user reads "??".
        EXPECT_TRUE(d->HTMLabel[0]->text().contains(QStringLiteral("&lt;Kowal&gt; &amp;Jan")));
        EXPECT_TRUE(d->HTMLabel[2]->text().endsWith(QStringLiteral("??")));
        EXPECT_TRUE(d->HTMLabel[0]->text().contains(MPO_KInfoDateText(old)));
        Shot(*d, "TMPO_KInfo");
        // Half a day later, 20:00, the time of the save differs from both the old stamps and the
        // start time, so the test can tell which one was written.
        clock_.Set(kNow + 0.5);
        // The second memo is on the page with index 1, which must be in front before a person
        // could type into it.
        userinput::ClickTab(d->PageControl1, d->PageControl1->widget(1));
        TypeText(d->Memo[1], QStringLiteral("dwa i pół"));
        userinput::ClickButton(d->XiButton1);
        // Tag tells how the editor ended: 10 after an accepted save, while a refused one leaves it
        // at 0.
        EXPECT_EQ(d->Tag, 10);
    });
    // This returns once the window has closed, so the database below already holds the saved text.
    MPO_Factory.EdytorKartyInfo(kSV);
    EXPECT_TRUE(shown);
    ASSERT_TRUE(conn_->Exec(QStringLiteral("select K1, K2, K3, K1LE, K2LE, K3LE, K1EID, K2EID, "
                                           "K3EID from SV_KINFO where ID = ?"),
                            {kSV}));
    conn_->q.First();
    // The fields are read from the shared query conn_->q. Value() runs on the same query and
    // replaces its row, so all nine columns are checked before it is called.
    const auto f = [this](int i) { return conn_->q.Fields(i); };
    EXPECT_EQ(f(0).AsString(), QStringLiteral("jeden"));
    EXPECT_EQ(f(1).AsString(), QStringLiteral("dwa i pół"));
    EXPECT_EQ(f(2).AsString(), QStringLiteral("trzy"));
    // The tolerance is in days: 1e-6 is about 0.09 seconds, enough for rounding in the timestamp
    // conversion and far below the half day being tested.
    EXPECT_NEAR(f(3).AsDateTime(), old, 1e-6);
    EXPECT_NEAR(f(4).AsDateTime(), kNow + 0.5, 1e-6);
    EXPECT_NEAR(f(5).AsDateTime(), old, 1e-6);
    EXPECT_EQ(f(6).AsInteger(), 9);
    // The second editor id went from 9 to 7, the logged-in user, while its neighbours keep 9 and
    // 55.
    EXPECT_EQ(f(7).AsInteger(), 7);
    EXPECT_EQ(f(8).AsInteger(), 55);
    // Exactly that machine's row changed.
    EXPECT_EQ(
        Value(QStringLiteral("select count(*) from SV_KINFO where K2 is not null")).AsInteger(), 1);
    // Saving a card goes to the database alone; no command reaches the recorder behind the facade.
    EXPECT_TRUE(sent_.empty());
}

// The editor loads from the working database, loses it just for one click on save, and gets it
// back for a second click that must succeed with the same text.
TEST_F(CardDb, ARefusedSaveKeepsTheEditorOpenWithItsTexts) {
    TMPO_KInfo d;
    d.nrsv = kSV;
    d.show();
    QApplication::processEvents();
    TypeText(d.Memo[0], QStringLiteral("nowy tekst"));
    // This database object names a file that does not exist and is never connected, so a save that
    // uses it has to fail.
    TpFIBDatabase closed;
    closed.DBName = dbtest::Folder() + QStringLiteral("no_such.fdb");
    closed.DBParams = dbtest::EmbeddedParams();
    HBX.DB->BaseDataBase = &closed;
    userinput::ClickButton(d.XiButton1);
    // The working database is put back right after the click, before the checks, because the
    // second save needs it and closed is only a local object.
    HBX.DB->BaseDataBase = &conn_->db;
    EXPECT_EQ(d.Tag, 0);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Memo[0]->toPlainText(), QStringLiteral("nowy tekst"));
    // The refusal is reported exactly once, and the next line makes sure the message gives a
    // reason.
    ASSERT_EQ(dialog_->stops.size(), 1);
    EXPECT_FALSE(dialog_->stops[0].isEmpty());
    userinput::ClickButton(d.XiButton1); // the database is back: saved
    EXPECT_EQ(d.Tag, 10);
    EXPECT_EQ(Value(QStringLiteral("select K1 from SV_KINFO where ID = ?"), {kSV}).AsString(),
              QStringLiteral("nowy tekst"));
}

TEST_F(CardDb, AMachineWithoutARowShowsDefaultsAndChangesNothing) {
    TMPO_KInfo d;
    // Rows exist for 1 to 512, so machine 600 has none and the window must fill itself with
    // defaults.
    d.nrsv = 600;
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.PageControl1->tabText(1), QStringLiteral("Kontakty"));
    EXPECT_TRUE(d.Memo[0]->toPlainText().isEmpty());
    TypeText(d.Memo[0], QStringLiteral("x"));
    userinput::ClickButton(d.XiButton1);
    // An update that matches no row is not an error: the editor closes as saved, without a stop
    // message, and the count below shows that no other row took the text.
    EXPECT_EQ(d.Tag, 10);
    EXPECT_TRUE(dialog_->stops.isEmpty());
    EXPECT_EQ(
        Value(QStringLiteral("select count(*) from SV_KINFO where K1 is not null")).AsInteger(), 0);
}

// Two windows are opened one after the other with a database change between them, so data kept
// from the first would show up in the second.
TEST_F(CardDb, TheCardShowsFreshDataWithEscapedTextsAndEditLines) {
    cfg_sv[size_t(kSV)].opis = QStringLiteral("Prasa <hydrauliczna>");
    cfg_sv[size_t(kSV)].nazwaA = QStringLiteral("P1");
    ASSERT_TRUE(conn_->Exec(QStringLiteral("update SV_KINFO set DESCRIPTION = 'długi opis', "
                                           "REGNO = '<R&1>', LOCALIZATION = 'Hala 2', "
                                           "K1 = 'a', K2 = 'b', K2N = '', K1N = 'Karta A', "
                                           "K1LE = ?, K1EID = 9 where ID = ?"),
                            {FIB_ToTimestamp(kNow), kSV}));
    int drawn = 0;
    // DrawConfig is static and this lambda refers to the local counter, so it must be cleared
    // before the test returns.
    TMPI_SVINFO::DrawConfig = [&](int nrsv, QImage& pic) {
        ++drawn;
        EXPECT_EQ(nrsv, kSV);
        EXPECT_FALSE(pic.isNull());
    };
    {
        // The inner block destroys the first window before the row is changed, so the second one
        // starts from nothing.
        TMPI_SVINFO w;
        w.nrsv = kSV;
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.AdvMemo1->toPlainText(), QStringLiteral("długi opis"));
        EXPECT_EQ(w.Pages_k->tabText(0), QStringLiteral("Karta A"));
        EXPECT_EQ(w.Pages_k->tabText(1), QStringLiteral("Kontakty"));
        EXPECT_EQ(w.HTMLabel_k[0]->text(),
                  QStringLiteral("ostatnia edycja <b>2026-03-10 08:00:00</b>  edytował  "
                                 "<b>&lt;Kowal&gt; &amp;Jan</b>"));
        EXPECT_TRUE(w.HTMLabel_k[1]->text().isEmpty()); // never edited
        const QString html = w.HTMLabel1->HTML();
        EXPECT_TRUE(html.contains(QStringLiteral("&lt;R&amp;1&gt;")));
        EXPECT_TRUE(html.contains(QStringLiteral("Prasa &lt;hydrauliczna&gt;")));
        EXPECT_TRUE(html.contains(QStringLiteral("Hala 2")));
        EXPECT_EQ(w.Label_andon->text(), QStringLiteral("P1"));
        // This label is compared with the raw name, "Prasa <P1> & Co", whereas the texts placed in
        // the HTML above must arrive escaped.
        EXPECT_EQ(w.Label1->text(), cfg_sv[size_t(kSV)].nazwa);
        Shot(w, "TMPI_SVINFO");
        userinput::ClickTab(w.AdvPageControl1, w.AdvPageControl1->widget(2));
        Shot(w, "TMPI_SVINFO_cards");
    }
    ASSERT_TRUE(conn_->Exec(QStringLiteral("update SV_KINFO set K2 = 'b2' where ID = ?"), {kSV}));
    TMPI_SVINFO again;
    again.nrsv = kSV;
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.AdvMemo_k[1]->toPlainText(), QStringLiteral("b2"));
    // One drawing per window: two windows, two calls.
    EXPECT_EQ(drawn, 2);
    TMPI_SVINFO::DrawConfig = nullptr;
}

// ---- messages

TEST(MessageRules, ValidityGroupAndListSelect) {
    OperatorApp();
    // Each row pairs a stored choice with its validity in days. Choice 7 does not exist; it counts
    // as one day but has no text.
    struct Days {
        int w;
        int days;
        const char* text;
    } days[] = {{0, 1, "1"}, {1, 2, "2"}, {2, 7, "7"}, {3, 30, "30"}, {7, 1, ""}};
    for (const Days& d : days) {
        EXPECT_EQ(MPI_MessageDays(d.w), d.days) << d.w;
        EXPECT_EQ(MPI_MessageDaysText(d.w), QString::fromLatin1(d.text)) << d.w;
    }
    // A 300-character note is cut to kMessageNoteMax, and choice 3 moves the end thirty days past
    // the given time. With the group flag set, group 5 is kept.
    const TMPI_MessageRec r = MPI_MessageRecord(QString(300, u'x'), 3, true, 7, 5, kNow);
    EXPECT_EQ(r.idu, 7);
    EXPECT_EQ(r.sv, 5);
    EXPECT_EQ(r.w, 3);
    EXPECT_DOUBLE_EQ(r.ltime, kNow + 30);
    EXPECT_EQ(r.note.size(), kMessageNoteMax);
    // Without the flag the group becomes 0, which addresses the message to everyone, although 5
    // was passed in.
    EXPECT_EQ(MPI_MessageRecord(QStringLiteral("a"), 0, false, 7, 5, kNow).sv, 0);

    // Each option removes a condition: showing expired messages drops the time test, and showing
    // every group drops the :svg parameter.
    struct List {
        const char* name;
        bool expired;
        bool all;
        bool hasTime;
        bool hasGroup;
    } lists[] = {{"current, own group", false, false, true, true},
                 {"with expired", true, false, false, true},
                 {"every group", false, true, true, false},
                 {"everything", true, true, false, false}};
    for (const List& l : lists) {
        const TFIBStatement st = MPI_MessageListSql(l.expired, l.all, 5);
        EXPECT_EQ(st.sql.contains(QLatin1String("current_timestamp < m.ltime")), l.hasTime)
            << l.name;
        EXPECT_EQ(st.sql.contains(QLatin1String(":svg")), l.hasGroup) << l.name;
        // The value is bound only when the placeholder is in the text, so the two have to appear
        // and disappear together.
        EXPECT_EQ(st.named.size(), l.hasGroup ? 1u : 0u) << l.name;
    }
}

// Adds two groups and makes group 5 the current one, as the board filters by it and the editor
// offers it for new messages.
class MessageDb : public CardDb {
protected:
    void SetUp() override {
        CardDb::SetUp();
        cfg_grupa[5].nazwa = QStringLiteral("Tłocznia <A>");
        cfg_grupa[6].nazwa = QStringLiteral("Spawalnia");
        SVGrupa.nr = 5;
        SVGrupa.nazwa = cfg_grupa[5].nazwa;
    }
    // The group tables and the current group are globals that outlive the test, so they are
    // cleared here for the tests that follow.
    void TearDown() override {
        cfg_grupa[5] = TcfgGrupa{};
        cfg_grupa[6] = TcfgGrupa{};
        SVGrupa.nr = 0;
        SVGrupa.nazwa.clear();
        CardDb::TearDown();
    }
    // A message valid until now + days (the database's own clock decides what has expired).
    int32_t Message(const char* note, int sv, double days) {
        // A negative number of days gives a message that has already expired: -1 ends it a day
        // ago. W is stored as 0 regardless of days.
        const TDateTime now = plat::TRealClock().Now();
        EXPECT_TRUE(conn_->Exec(
            QStringLiteral("insert into MESSAGES (IDU, ATIME, LTIME, NOTE, "
                           "SV, W) values (7, ?, ?, ?, ?, 0) returning ID"),
            {FIB_ToTimestamp(now), FIB_ToTimestamp(now + days), QString::fromUtf8(note), sv}));
        // The insert returns the new ID as a one-row result, so it is read like a select.
        conn_->q.First();
        return conn_->q.Fields(0).AsInteger();
    }
    // Sorting makes the comparison independent of the list's order, so the expected lists can be
    // written in the order of insertion as long as new ids grow.
    static QList<int32_t> Ids(const TMPI_Message& b) {
        QList<int32_t> ids;
        for (int r = 0; r < b.RowCount(); ++r)
            ids << b.DV->DSA.ValueAt(1, r, QStringLiteral("ID")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(MessageDb, VisibilityFollowsTheGroupAndTheValidity) {
    const int32_t all = Message("dla wszystkich", 0, 1);
    const int32_t own = Message("dla tłoczni", 5, 1);
    const int32_t other = Message("dla spawalni", 6, 1);
    // Valid for everyone but expired yesterday, so it tests the time condition apart from the
    // group condition.
    const int32_t old = Message("stary", 0, -1);
    TMPI_Message b;
    b.show();
    QApplication::processEvents();
    struct Case {
        const char* name;
        bool expired;
        bool allGroups;
        QList<int32_t> ids;
    } cases[] = {
        {"own group, valid", false, false, {all, own}},
        {"every group", false, true, {all, own, other}},
        {"with expired", true, false, {all, own, old}},
        {"everything", true, true, {all, own, other, old}},
    };
    for (const Case& c : cases) {
        // The boxes keep their state from the previous case, so each is clicked only when it
        // differs; a click too many would undo the wanted setting.
        if (b.CheckBox1->isChecked() != c.expired)
            userinput::ClickButton(b.CheckBox1);
        if (b.CheckBox2->isChecked() != c.allGroups)
            userinput::ClickButton(b.CheckBox2);
        EXPECT_EQ(Ids(b), c.ids) << c.name;
    }
    // The calculated columns: days and the group's name.
    ASSERT_TRUE(b.DV->DSA.LocateId(1, other));
    // FBN reads the current row, which is why the record is located first. The last case shows
    // everything, so the message of group 6 is in the list.
    EXPECT_EQ(b.DV->DSA.FBN(1, QStringLiteral("CG")), QStringLiteral("Spawalnia"));
    // W is 0, whose text is "1" day.
    EXPECT_EQ(b.DV->DSA.FBN(1, QStringLiteral("CW")), QStringLiteral("1"));
    Shot(b, "TMPI_Message");
}

// The lines a cell of the grid shows its text in, wrapped at word breaks as the grid wraps
// it: whole when every line is within the cell and no more lines are needed than it holds.
bool ShowsWhole(const TQXDBGrid& g, int row, int column, QString* why) {
    const QModelIndex i = g.model()->index(row, column);
    const TQXColumn* c = g.ColumnAt(column);
    const QString text = c ? TQXCellDelegate::CellText(*c, i) : i.data().toString();
    // The margins of 3 pixels at the sides and 1 above and below are taken off before measuring,
    // so text that touches the cell's edge does not count as fitting.
    const QRect r = g.visualRect(i).adjusted(3, 1, -3, -1);
    const QFontMetrics fm(g.font());
    // The lines that fit are at least one and at most the grid's own limit. For a height of 31 and
    // a line spacing of 15, 31 / 15 gives 2, provided lines_count allows two.
    const int fit = std::clamp(r.height() / std::max(1, fm.lineSpacing()), 1, g.lines_count);
    QTextLayout layout(text, g.font());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    layout.beginLayout();
    int lines = 0;
    bool inside = true;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        // The width decides where the line breaks, so it must be set before the line's start and
        // length are read.
        l.setLineWidth(r.width());
        ++lines;
        // Word wrap never splits a word, so one that is too long stays whole and sticks out; this
        // check catches it. The blank left at a break is trimmed because it needs no room.
        inside = inside && fm.horizontalAdvance(
                               text.mid(l.textStart(), l.textLength()).trimmed()) <= r.width();
    }
    layout.endLayout();
    *why = QStringLiteral("\"%1\" in %2 x %3 px, %4 lines of %5")
               .arg(text)
               .arg(r.width())
               .arg(r.height())
               .arg(lines)
               .arg(fit);
    // An empty text counts as a failure, so a column that shows nothing cannot pass.
    return !text.isEmpty() && inside && lines <= fit;
}

TEST_F(MessageDb, TheTimesShowWholeInTheListsOwnFont) {
    Message("Przegląd prasy o 14:00", 0, 1);
    TMPI_Message b;
    // A fixed window size keeps the column widths from depending on the default size.
    b.resize(1100, 700);
    b.show();
    QApplication::processEvents();
    const TQXDBGrid& g = *b.DV->dbgrid;
    ASSERT_EQ(g.model()->rowCount(), 1);
    EXPECT_EQ(g.font().pointSize(), 9); // the list view's own size
    const char* const times[] = {"ATIME", "LTIME"};
    for (const char* field : times) {
        int column = -1;
        // The column is looked up by field name, so the test does not depend on column order; -1
        // remains when no column has the field.
        for (int k = 0; k < g.model()->columnCount(); ++k)
            if (g.ColumnAt(k) &&
                g.ColumnAt(k)->field.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                column = k;
        ASSERT_GE(column, 0) << field;
        QString why;
        EXPECT_TRUE(ShowsWhole(g, 0, column, &why)) << field << ": " << why.toStdString();
    }
}

TEST_F(MessageDb, AddedAndEditedMessagesCountTheirValidityFromTheSave) {
    // The database's clock decides what has expired, so the saves happen at its time.
    const TDateTime now = plat::TRealClock().Now();
    clock_.Set(now);
    TMPI_Message b;
    b.show();
    QApplication::processEvents();
    // beforeEdit gets the editor before it runs, so the work is put on a zero timer that fires
    // once the editor's event loop has started.
    b.beforeEdit = [&](TMPI_Message_Add* d) {
        QTimer::singleShot(0, d, [this, d] {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Dodaj "));
            EXPECT_EQ(d->GroupBox1->title(),
                      QStringLiteral("Komunikat tylko dla grupy Tłocznia <A>"));
            EXPECT_EQ(d->RadioGroup1->checkedId(), 1);
            TypeText(d->Memo1, QStringLiteral("Przegląd o 12:00"));
            // Choice 3 means thirty days, in place of the preselected choice 1, which means two.
            userinput::ClickButton(d->RadioGroup1->button(3));
            // The tick limits the message to the current group, hence the 5 expected in SV below.
            ClickGroupBoxTick(d->GroupBox1);
            Shot(*d, "TMPI_Message_Add");
            userinput::ClickButton(d->XiButton1);
        });
    };
    userinput::ClickButton(b.XiButton_add);
    ASSERT_EQ(b.RowCount(), 1);
    // After the add, the new message is the list's current row, so its id can be taken from there.
    const int32_t id = b.DV->DSA.ID(1);
    EXPECT_NE(id, 0);
    ASSERT_TRUE(conn_->Exec(QStringLiteral("select IDU, ATIME, LTIME, NOTE, SV, W from MESSAGES "
                                           "where ID = ?"),
                            {id}));
    conn_->q.First();
    EXPECT_EQ(conn_->q.Fields(0).AsInteger(), 7);
    EXPECT_NEAR(conn_->q.Fields(1).AsDateTime(), now, 1e-6);
    EXPECT_NEAR(conn_->q.Fields(2).AsDateTime(), now + 30, 1e-6);
    EXPECT_EQ(conn_->q.Fields(3).AsString(), QStringLiteral("Przegląd o 12:00"));
    EXPECT_EQ(conn_->q.Fields(4).AsInteger(), 5);
    EXPECT_EQ(conn_->q.Fields(5).AsInteger(), 3);

    // Day 10 of the thirty: the edit makes it valid thirty days from the edit.
    clock_.Set(now + 10);
    // A second user makes the edit, so the test can see that IDU changes from 7 to 9.
    LogIn(9);
    b.beforeEdit = [](TMPI_Message_Add* d) {
        QTimer::singleShot(0, d, [d] {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Edytuj "));
            EXPECT_EQ(d->Memo1->toPlainText(), QStringLiteral("Przegląd o 12:00"));
            EXPECT_EQ(d->RadioGroup1->checkedId(), 3);
            EXPECT_TRUE(d->GroupBox1->isChecked());
            TypeText(d->Memo1, QStringLiteral("Przegląd o 13:00"));
            userinput::ClickButton(d->XiButton1);
        });
    };
    userinput::ClickButton(b.XiButton_edit);
    // The same id and a count of one show that the edit updated the row and did not add a second
    // one.
    EXPECT_EQ(b.DV->DSA.ID(1), id);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MESSAGES")).AsInteger(), 1);
    ASSERT_TRUE(
        conn_->Exec(QStringLiteral("select IDU, LTIME, NOTE from MESSAGES where ID = ?"), {id}));
    conn_->q.First();
    EXPECT_EQ(conn_->q.Fields(0).AsInteger(), 9);
    // The edit took place at now + 10 and thirty days are added to that, giving now + 40 and not
    // the earlier now + 30.
    EXPECT_NEAR(conn_->q.Fields(1).AsDateTime(), now + 40, 1e-6);
    EXPECT_EQ(conn_->q.Fields(2).AsString(), QStringLiteral("Przegląd o 13:00"));
}

TEST_F(MessageDb, ChangesNeedALoginAndThePermission) {
    const int32_t id = Message("<b>uwaga</b> & koniec", 0, 1);
    TMPI_Message b;
    b.show();
    QApplication::processEvents();
    int editors = 0;
    // Any editor that opens is counted and cancelled at once, so a check that lets a click through
    // shows up in the count without changing data.
    b.beforeEdit = [&](TMPI_Message_Add* d) {
        ++editors;
        QTimer::singleShot(0, d, [d] { userinput::ClickButton(d->XiButton2); });
    };
    // The user is still logged in here, so the two refusals below come from the missing
    // permission, with one warning each.
    HBX.USR->CU.uprawnienia.fill(false);
    userinput::ClickButton(b.XiButton_add);
    userinput::ClickButton(b.XiButton_del);
    EXPECT_EQ(editors, 0);
    EXPECT_EQ(dialog_->warnings.size(), 2);

    HBX.USR->wyloguj(); // the timed login is asked and fails: no password given
    userinput::ClickButton(b.XiButton_edit);
    EXPECT_EQ(editors, 0);

    LogIn(7);
    userinput::ClickButton(b.XiButton_edit); // cancelled: nothing saved, nothing reloaded
    EXPECT_EQ(editors, 1);
    // The test dialog will now answer the delete question with yes.
    dialog_->answer = true;
    userinput::ClickButton(b.XiButton_del);
    // The question quotes the note, so its markup must be escaped in the text shown.
    ASSERT_FALSE(dialog_->shown.isEmpty());
    EXPECT_TRUE(
        dialog_->shown.last().contains(QStringLiteral("&lt;b&gt;uwaga&lt;/b&gt; &amp; koniec")));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MESSAGES where ID = ?"), {id}).AsInteger(),
              0);
    EXPECT_EQ(b.RowCount(), 0);
}

TEST_F(MessageDb, ARefusedOrLostSaveLocatesNothing) {
    const int32_t id = Message("do poprawy", 0, 1);
    TMPI_Message b;
    b.show();
    QApplication::processEvents();
    // The click waits until the grid is laid out and makes this message the current row, which the
    // edit button then acts on.
    ClickRowOf(*b.DV, id);
    TpFIBDatabase closed;
    closed.DBName = dbtest::Folder() + QStringLiteral("no_such.fdb");
    closed.DBParams = dbtest::EmbeddedParams();
    // The database goes away while the editor is open: the reason shows, the text stays.
    b.beforeEdit = [&](TMPI_Message_Add* d) {
        QTimer::singleShot(0, d, [&, d] {
            // The swap happens after the editor has loaded, so the save is the step that fails.
            HBX.DB->BaseDataBase = &closed;
            TypeText(d->Memo1, QStringLiteral("poprawiony"));
            userinput::ClickButton(d->XiButton1);
            HBX.DB->BaseDataBase = &conn_->db;
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->Tag, 0);
            EXPECT_EQ(d->Memo1->toPlainText(), QStringLiteral("poprawiony"));
            // A refused save leaves the editor open and its caller waiting, so it is cancelled
            // here to let the test go on.
            userinput::ClickButton(d->XiButton2);
        });
    };
    userinput::ClickButton(b.XiButton_edit);
    EXPECT_EQ(dialog_->stops.size(), 1);
    // The message is deleted elsewhere meanwhile: the update writes nothing, nothing is found.
    b.beforeEdit = [&](TMPI_Message_Add* d) {
        QTimer::singleShot(0, d, [&, d] {
            // The row disappears while the editor still shows it, so the following update matches
            // nothing.
            ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from MESSAGES where ID = ?"), {id}));
            userinput::ClickButton(d->XiButton1);
            // An id of 0 tells the board that there is no record to locate after the save.
            EXPECT_EQ(d->idd_out, 0);
        });
    };
    userinput::ClickButton(b.XiButton_edit);
    // The save must not bring the deleted message back as a new row.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MESSAGES")).AsInteger(), 0);
}

} // namespace
