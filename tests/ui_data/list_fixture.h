/*
 * Builds the state a list test starts from and gives the test its own way into the same database.
 * Path() creates the database on its first call and returns the same path afterwards; Env::SetUp()
 * then empties both tables and inserts kRows again, so tests don't see each other's changes. Two
 * connections are kept: db is for the code under test, c is for the fixture's own statements and
 * checks. SetUp() also puts a dialog and a settings file into the global HBX object, so TearDown()
 * has to run after it.
 */
#pragma once
// A small catalogue for the list tests: table TOWAR with names that need Polish collation,
// marks, dates and statuses, and table RUCH whose rows keep some TOWAR rows in use. The
// dialog facade is scripted: messages are recorded, questions take the queued answers.

#include "test_db_fixture.h"

#include "platform/inifile.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QTemporaryDir>
#include <deque>

namespace listtest {

// Questions land in shown as well as messages, in call order, so a test can find a question and
// the refusal after it by index.
class ScriptDialog : public THBX_Dialog {
public:
    QStringList shown;
    std::deque<bool> answers;
    int asked = 0;
    double calc = -1;
    QString barcode;
    double MiniCalc(const QString&, double) override { return calc; }
    QString GetBarCode(const QString&) override { return barcode; }
    void OK_Stop(const QString& html) override { shown << html; }
    void OK_Warning(const QString& html) override { shown << html; }
    bool YesNo(const QString& html, bool) override {
        ++asked;
        shown << html;
        // With no answer queued the reply is no, so an unexpected question declines.
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

inline const char* kSchema =
    "create table TOWAR (ID integer not null primary key, SYMBOL varchar(20), "
    "NAZWA varchar(60), ILOSC double precision, DATA_P date, M integer default 0, "
    "STATUS integer, OPIS_DESC varchar(40));\n"
    "create table RUCH (ID integer not null primary key, TOWAR_ID integer references TOWAR(ID));\n";

struct Row {
    int id;
    const char* symbol;
    const char* nazwa;
    double ilosc;
    int status;
    const char* opis;
};

// Expected results in the tests rest on these values: "bc" occurs in names 3 and 4, and status 11
// has no colour entry.
inline const Row kRows[] = {
    {1, "S-01", "Łódź", 2.5, 0, "b"},     {2, "S-02", "Lublin", 10, 1, "a"},
    {3, "S-03", "ąbc", 0, 2, "c"},        {4, "S-04", "abc", 1.25, 11, "d"},
    {5, "S-05", "Zegar 100%", 7, 0, "e"}, {6, "S-06", "O'Brien", 3, 1, "f"},
};

inline QString Path() {
    static const QString p =
        dbtest::MakeDatabase(QStringLiteral("lists.fdb"), QString::fromUtf8(kSchema));
    return p;
}

// Fresh rows, a scripted dialog and a per-user settings file in a folder of the test's own.
struct Env {
    std::unique_ptr<dbtest::Conn> c;
    std::unique_ptr<TpFIBDatabase> db;
    // Borrowed: SetUp() moves the owning pointer into HBX.
    ScriptDialog* dialog = nullptr;
    QTemporaryDir dir;

    void SetUp() {
        const QString path = Path();
        ASSERT_FALSE(path.isEmpty());
        auto d = std::make_unique<ScriptDialog>();
        dialog = d.get();
        HBX.InstallDialog(std::move(d));
        c = std::make_unique<dbtest::Conn>(path);
        ASSERT_TRUE(c->db.Connected()) << c->db.LastError().text.toStdString();
        // RUCH goes first because its TOWAR_ID references TOWAR.
        ASSERT_TRUE(c->Exec(QStringLiteral("delete from RUCH")));
        ASSERT_TRUE(c->Exec(QStringLiteral("delete from TOWAR")));
        // Row 3 gets 1899-12-30, which the lists show as no date; the others get the day equal to
        // their ID, so row 1 has 2026-12-01.
        for (const Row& r : kRows)
            ASSERT_TRUE(c->Exec(
                QStringLiteral("insert into TOWAR (ID, SYMBOL, NAZWA, ILOSC, "
                               "DATA_P, M, STATUS, OPIS_DESC) values "
                               "(?, ?, ?, ?, ?, 0, ?, ?)"),
                {r.id, QString::fromUtf8(r.symbol), QString::fromUtf8(r.nazwa), r.ilosc,
                 r.id == 3 ? QVariant(QDate(1899, 12, 30)) : QVariant(QDate(2026, 12, r.id)),
                 r.status, QString::fromUtf8(r.opis)}));
        // Puts row 2, Lublin, in use, so the foreign key blocks its deletion.
        ASSERT_TRUE(c->Exec(QStringLiteral("insert into RUCH (ID, TOWAR_ID) values (1, 2)")));
        db = std::make_unique<TpFIBDatabase>();
        db->Name = QStringLiteral("lists");
        db->DBName = path;
        db->DBParams = dbtest::EmbeddedParams();
        ASSERT_TRUE(db->Open());
        HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir.path() + QStringLiteral("/u.ini"));
    }
    // HBX outlives the test, so the ini object is released while dir still exists.
    void TearDown() { HBX.CFG->A.AppLIniFile.reset(); }
    // Reads M through c, so the result is what reached the database and not what the list holds.
    int Mark(int id) {
        EXPECT_TRUE(c->Exec(QStringLiteral("select M from TOWAR where ID = ?"), {id}));
        return c->q.Fields(0).AsInteger();
    }
    int Count() {
        EXPECT_TRUE(c->Exec(QStringLiteral("select count(*) from TOWAR")));
        return c->q.Fields(0).AsInteger();
    }
};

inline const QString kSelect = QStringLiteral(
    "select T.ID, T.SYMBOL, T.NAZWA, T.ILOSC, T.DATA_P, T.M, T.STATUS, T.OPIS_DESC from TOWAR T");

} // namespace listtest
