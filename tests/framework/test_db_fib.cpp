// The SQL helper against a real embedded database: every operation on a present row, a missing
// row and a failing statement, the identifier check, and the transaction each leaves behind.

#include "test_db_fixture.h"
#include "test_dialog.h"

#include "tsdbconnection.h"
#include "uHBXL.h"
#include "uHBXL_FIB_internal.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QTcpServer>

#include <functional>
#include <optional>

using dbtest::Conn;

namespace {

const char* kScript = R"sql(
CREATE GENERATOR gen_t_case_id;
CREATE TABLE t_case (
    id INTEGER NOT NULL PRIMARY KEY, n INTEGER, f DOUBLE PRECISION, s VARCHAR(100),
    d TIMESTAMP, b BLOB SUB_TYPE BINARY, note BLOB SUB_TYPE TEXT, k INTEGER);
CREATE TABLE t_child (id INTEGER NOT NULL PRIMARY KEY, parent INTEGER REFERENCES t_case (id));
CREATE TABLE t_many (id INTEGER NOT NULL PRIMARY KEY, mark INTEGER);
SET TERM ^ ;
CREATE TRIGGER t_case_bi FOR t_case ACTIVE BEFORE INSERT AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_t_case_id, 1);
END^
EXECUTE BLOCK AS
    DECLARE i INTEGER = 1;
BEGIN
    WHILE (i <= 1500) DO
    BEGIN
        INSERT INTO t_many (id, mark) VALUES (:i, MOD(:i, 3));
        i = i + 1;
    END
END^
SET TERM ; ^
)sql";

const QString kTable = QStringLiteral("t_case");
const QString kNoTable = QStringLiteral("no_such_table");
const QByteArray kBlob = QByteArray("\x00\x01\xff\x7f", 4);
const QString kText = QStringLiteral("żółw");

TDateTime Stamp() {
    return plat::EncodeDateTime(2024, 3, 5, 10, 20, 30, 0);
}

// Records what the framework would have shown.
TTestDialog* Dialog() {
    return dynamic_cast<TTestDialog*>(HBX.D);
}

enum class Kind { Present, Missing, Failing };

const char* KindName(Kind k) {
    return k == Kind::Present ? "present" : k == Kind::Missing ? "missing" : "failing";
}

class DbFib : public ::testing::Test {
protected:
    // One database for the process: the statement-cycle cases are a suite of their own.
    static void SetUpTestSuite() {
        if (!path_)
            path_ = new QString(
                dbtest::MakeDatabase(QStringLiteral("fib.fdb"), QString::fromUtf8(kScript)));
    }

    void SetUp() override {
        ASSERT_FALSE(path_->isEmpty());
        InstallTestDialog();
        c = std::make_unique<Conn>(*path_);
        ASSERT_TRUE(c->db.Connected()) << c->db.LastError().text.toStdString();
        ASSERT_TRUE(c->Exec(QStringLiteral("delete from t_child")));
        ASSERT_TRUE(c->Exec(QStringLiteral("delete from t_case")));
        ASSERT_TRUE(c->Exec(QStringLiteral("insert into t_case (id, n, f, s, d, b, note, k) values "
                                           "(1, 5, 2.5, :s, :d, :b, 'abc', 7)"),
                            {kText, FIB_ToTimestamp(Stamp()), kBlob}));
        ASSERT_TRUE(c->Exec(
            QStringLiteral("insert into t_case (id, n, f, s, k) values (2, 0, 0, 'zero', 7)")));
        ASSERT_TRUE(c->Exec(
            QStringLiteral("insert into t_case (id, n, f, s, k) values (3, 9, 1, 'parent', 0)")));
        ASSERT_TRUE(c->Exec(QStringLiteral("insert into t_child (id, parent) values (1, 3)")));
        ASSERT_TRUE(c->Exec(QStringLiteral("set generator gen_t_case_id to 100")));
        myFib.Hide_error = false;
    }

    // The first value a select gives on a separate connection; invalid when no row came back.
    QVariant Read(const QString& sql, const QVariantList& values = {}) {
        if (!check)
            check = std::make_unique<Conn>(*path_);
        if (!check->Exec(sql, values) || check->q.RecordCount() == 0)
            return QVariant();
        return check->q.Fields(0).Value();
    }
    int Count(const QString& table) {
        return Read(QStringLiteral("select count(*) from ") + table).toInt();
    }

    static QString* path_;
    std::unique_ptr<Conn> c;
    std::unique_ptr<Conn> check;
};

QString* DbFib::path_ = nullptr;

// ---------------------------------------------------------------------------------------------
// Readers

struct ReaderCase {
    const char* op;
    std::function<QVariant(TpFIBQuery*, Kind)> call;
    std::optional<QVariant> present, missing, failing; // nullopt: not applicable
};

QString T(Kind k) {
    return k == Kind::Failing ? kNoTable : kTable;
}
int32_t Id(Kind k) {
    return k == Kind::Present ? 1 : 999;
}

const std::vector<ReaderCase>& ReaderCases() {
    static const std::vector<ReaderCase> cases = {
        {"GetInteger",
         [](TpFIBQuery* q, Kind k) { return QVariant(myFib.GetInteger(q, Id(k), T(k), "n")); }, 5,
         -1, -1},
        {"GetFloat",
         [](TpFIBQuery* q, Kind k) { return QVariant(myFib.GetFloat(q, Id(k), T(k), "f")); }, 2.5f,
         0.0f, 0.0f},
        {"GetDateTime",
         [](TpFIBQuery* q, Kind k) { return QVariant(myFib.GetDateTime(q, Id(k), T(k), "d")); },
         Stamp(), 0.0, 0.0},
        {"GetString",
         [](TpFIBQuery* q, Kind k) { return QVariant(myFib.GetString(q, Id(k), T(k), "s")); },
         kText, QString(), QString()},
        {"GetStrOnID",
         [](TpFIBQuery* q, Kind k) {
             bool ok = false;
             const QString s = myFib.GetStrOnID(q, Id(k), "s", T(k), &ok);
             return QVariant(s + (ok ? "" : "|failed"));
         },
         kText, QString(), QStringLiteral("|failed")},
        {"GetStrOnIDEx",
         [](TpFIBQuery* q, Kind k) {
             bool ok = false;
             const QString s =
                 myFib.GetStrOnIDEx(q, k == Kind::Present ? 5 : 55, T(k), "s", "n", &ok);
             return QVariant(s + (ok ? "" : "|failed"));
         },
         kText, QString(), QStringLiteral("|failed")},
        {"IsIDinTable",
         [](TpFIBQuery* q, Kind k) { return QVariant(myFib.IsIDinTable(q, Id(k), T(k))); }, true,
         false, false},
        {"IsIntInTable",
         [](TpFIBQuery* q, Kind k) {
             return QVariant(myFib.IsIntInTable(q, k == Kind::Present ? 9 : 12345, T(k), "n"));
         },
         true, false, false},
        {"IsIdAndIdInTable",
         [](TpFIBQuery* q, Kind k) {
             return QVariant(
                 myFib.IsIdAndIdInTable(q, 1, k == Kind::Present ? 7 : 8, T(k), "id", "k"));
         },
         true, false, false},
        {"IsTxtInTable",
         [](TpFIBQuery* q, Kind k) {
             return QVariant(myFib.IsTxtInTable(q, T(k), k == Kind::Present ? kText : "nope", "s"));
         },
         true, false, false},
        {"FindID",
         [](TpFIBQuery* q, Kind k) {
             return QVariant(myFib.FindID(q, k == Kind::Present ? "zero" : "nope", T(k), "s"));
         },
         2, 0, -1},
        {"GetBlob",
         [](TpFIBQuery* q, Kind k) {
             QByteArray s("old");
             const bool row = myFib.GetBlob(q, Id(k), T(k), "b", s);
             return QVariant(QByteArray(row ? "row:" : "none:") + s);
         },
         QByteArray("row:") + kBlob, QByteArray("none:old"), QByteArray("none:old")},
        {"GetGenerator",
         [](TpFIBQuery* q, Kind k) {
             return QVariant(qlonglong(
                 myFib.GetGenerator(q, k == Kind::Failing ? "no_such_gen" : "gen_t_case_id", 0)));
         },
         100LL, std::nullopt, -1LL},
        {"AllRecordInTable",
         [](TpFIBQuery* q, Kind k) { return QVariant(myFib.AllRecordInTable(q, T(k))); }, 3,
         std::nullopt, -1},
        {"GetMaxId",
         [](TpFIBQuery* q, Kind k) {
             bool ok = false;
             const int32_t v = myFib.GetMaxId(q, T(k), &ok);
             return QVariant(ok ? v : -100 + v);
         },
         3, std::nullopt, -101},
    };
    return cases;
}

TEST_F(DbFib, ReadersGiveTheirValueForPresentMissingAndFailingRowsAndEndTheirTransaction) {
    for (const ReaderCase& rc : ReaderCases()) {
        for (Kind k : {Kind::Present, Kind::Missing, Kind::Failing}) {
            const std::optional<QVariant>& want = k == Kind::Present   ? rc.present
                                                  : k == Kind::Missing ? rc.missing
                                                                       : rc.failing;
            if (!want)
                continue;
            SCOPED_TRACE(std::string(rc.op) + " " + KindName(k));
            const QVariant got = rc.call(&c->q, k);
            if (want->typeId() == QMetaType::Double || want->typeId() == QMetaType::Float)
                EXPECT_DOUBLE_EQ(got.toDouble(), want->toDouble());
            else
                EXPECT_EQ(got, *want) << got.toString().toStdString();
            // A 24/7 station must not keep a snapshot open between two reads.
            EXPECT_FALSE(c->tr.Active());
        }
    }
}

TEST_F(DbFib, AReadRollsBackWhatAnEarlierStatementLeftOpenAndSeesNewData) {
    ASSERT_TRUE(c->tr.StartTransaction());
    EXPECT_EQ(myFib.GetInteger(&c->q, 1, kTable, "n"), 5);
    EXPECT_EQ(myFib.GetInteger(&c->q, 1, kTable, "n"), 5);
    // Another program changes the row: the next read sees it, no old snapshot is held.
    Conn other(*path_);
    ASSERT_TRUE(other.Exec(QStringLiteral("update t_case set n = 6 where id = 1")));
    EXPECT_EQ(myFib.GetInteger(&c->q, 1, kTable, "n"), 6);
}

// ---------------------------------------------------------------------------------------------
// The statement cycle

struct ExecCase {
    const char* name;
    TFIBStatement st;
    const char* error; // part of the error; empty when the statement succeeds
    QVariant first;    // the first value of the first row; invalid when none is expected
    const char* check; // a select on another connection after it, and its value
    QVariant checked;
};

const ExecCase kExecCases[] = {
    {"reader_by_position", {"select s from t_case where id = ?", {1}}, "", U("żółw"), "", {}},
    {"reader_by_name",
     TFIBStatement::Named("select id from t_case where k = :k and n > :n", {{"k", 7}, {"N", 0}}),
     "",
     1,
     "",
     {}},
    {"writer_commits",
     {"update t_case set n = ? where id = ?", {42, 2}, true},
     "",
     {},
     "select n from t_case where id = 2",
     42},
    {"insert_returning_gives_the_new_id",
     {"insert into t_case (n, s) values (?, ?) returning id", {8, "r"}, true},
     "",
     101,
     "select s from t_case where id = 101",
     "r"},
    {"too_few_values",
     {"select 1 from t_case where id = ? and n = ?", {1}},
     "parameter count does not match the statement",
     {},
     "",
     {}},
    {"too_many_values",
     {"update t_case set n = ? where id = 2", {1, 2}, true},
     "parameter count does not match the statement",
     {},
     "select n from t_case where id = 2",
     0},
    {"unknown_name",
     TFIBStatement::Named("update t_case set n = :n where id = 2", {{"nope", 1}}, true),
     "the statement has no parameter nope",
     {},
     "select n from t_case where id = 2",
     0},
    {"failing_writer_changes_nothing",
     {"insert into t_case (id, n) values (?, ?)", {1, 3}, true},
     "PRIMARY",
     {},
     "select n from t_case where id = 1",
     5},
    {"failing_reader", {"select nope from t_case", {}}, "NOPE", {}, "", {}},
};

class DbExec : public DbFib, public ::testing::WithParamInterface<ExecCase> {};

TEST_P(DbExec, RunsOneStatementInATransactionOfItsOwn) {
    const ExecCase& cs = GetParam();
    const TFIBError e = FIB_Execute(&c->q, cs.st);
    EXPECT_EQ(e.text, c->q.LastError().text);
    if (*cs.error) {
        EXPECT_TRUE(e.text.contains(U(cs.error), Qt::CaseInsensitive)) << e.text.toStdString();
    } else {
        EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
    }
    // Whatever happened, nothing is left open.
    EXPECT_FALSE(c->tr.Active());
    if (cs.first.isValid()) {
        ASSERT_GE(c->q.RecordCount(), 1);
        EXPECT_EQ(c->q.Fields(0).AsString(), cs.first.toString());
    }
    if (*cs.check) {
        EXPECT_EQ(Read(U(cs.check)).toString(), cs.checked.toString());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DbExec, ::testing::ValuesIn(kExecCases),
                         [](const ::testing::TestParamInfo<ExecCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(DbFib, TheStatementCycleRollsBackWhatWasLeftOpen) {
    ASSERT_TRUE(c->tr.StartTransaction());
    c->q.SQL = QStringList{"insert into t_case (id, n) values (50, 1)"};
    ASSERT_TRUE(c->q.ExecQuery());
    const TFIBError e = FIB_Execute(&c->q, {"select count(*) from t_case where id = 50"});
    ASSERT_TRUE(e.IsEmpty()) << e.text.toStdString();
    EXPECT_EQ(c->q.Fields(0).AsInteger(), 0);
    EXPECT_FALSE(Read("select id from t_case where id = 50").isValid());
}

TEST_F(DbFib, TheStatementCycleNeedsAQueryOnATransaction) {
    EXPECT_EQ(FIB_Execute(nullptr, {"select 1 from rdb$database"}).text, "no database query");
    TpFIBQuery alone;
    EXPECT_EQ(FIB_Execute(&alone, {"select 1 from rdb$database"}).text, "query has no transaction");
    EXPECT_EQ(alone.LastError().text, "query has no transaction");
}

// ---------------------------------------------------------------------------------------------
// Writers

struct WriterCase {
    const char* op;
    std::function<bool(TpFIBQuery*, Kind)> call;
    bool present, missing; // failing is always false
    QString check;         // a select whose first value shows it
    QVariant applied;      // that value after the present call
};

const std::vector<WriterCase>& WriterCases() {
    static const std::vector<WriterCase> cases = {
        {"UpdateInt",
         [](TpFIBQuery* q, Kind k) { return myFib.UpdateInt(q, Id(k), T(k), "n", 42); }, true, true,
         "select n from t_case where id = 1", 42},
        {"UpdateTime",
         [](TpFIBQuery* q, Kind k) {
             return myFib.UpdateTime(q, Id(k), T(k), "d",
                                     plat::EncodeDateTime(2025, 1, 2, 3, 4, 5));
         },
         true, true,
         "select extract(year from d) * 100 + extract(second from d) from t_case "
         "where id = 1",
         202505},
        {"UpdateFloat",
         [](TpFIBQuery* q, Kind k) { return myFib.UpdateFloat(q, Id(k), 1.25f, T(k), "f"); }, true,
         true, "select f from t_case where id = 1", 1.25},
        {"UpdateString",
         [](TpFIBQuery* q, Kind k) { return myFib.UpdateString(q, Id(k), "ąę'x", T(k), "s"); },
         true, true, "select s from t_case where id = 1", QStringLiteral("ąę'x")},
        {"UpdateStringOnId",
         [](TpFIBQuery* q, Kind k) {
             return myFib.UpdateStringOnId(q, k == Kind::Present ? 5 : 55, "by n", T(k), "s", "n");
         },
         true, true, "select s from t_case where id = 1", QStringLiteral("by n")},
        {"UpdateNumWithData",
         [](TpFIBQuery* q, Kind k) {
             return myFib.UpdateNumWithData(q, Id(k), 11, T(k), "n", "d");
         },
         true, true,
         "select n * 10 + iif(d = cast(current_date as timestamp), 1, 0) from t_case where id = 1",
         111},
        {"UpdateBlob",
         [](TpFIBQuery* q, Kind k) {
             return myFib.UpdateBlob(q, Id(k), T(k), "b", QByteArray("\x10\x00\x20", 3));
         },
         true, false, "select octet_length(b) from t_case where id = 1", 3},
        {"UpdateBlobRTF",
         [](TpFIBQuery* q, Kind k) {
             return myFib.UpdateBlobRTF(q, Id(k), T(k), "note", {"a", "b"});
         },
         true, false, "select cast(note as varchar(20)) from t_case where id = 1",
         QStringLiteral("a\r\nb\r\n")},
        {"InsertStringAndInteger",
         [](TpFIBQuery* q, Kind k) {
             return myFib.InsertStringAndInteger(q, k == Kind::Present ? 50 : 1, "ins", T(k), "s",
                                                 "id");
         },
         true, false, "select s from t_case where id = 50", QStringLiteral("ins")},
        {"InsertIntegerAndInteger",
         [](TpFIBQuery* q, Kind k) {
             // Missing: the parent row does not exist, so the foreign key refuses the row.
             return myFib.InsertIntegerAndInteger(q, 60, k == Kind::Present ? 1 : 999,
                                                  k == Kind::Failing ? kNoTable : "t_child", "id",
                                                  "parent");
         },
         true, false, "select parent from t_child where id = 60", 1},
        {"DeleteRecords",
         [](TpFIBQuery* q, Kind k) {
             return myFib.DeleteRecords(q, k == Kind::Present ? 2 : 999, T(k));
         },
         true, true, "select count(*) from t_case where id = 2", 0},
        {"DeleteRecordsEx",
         [](TpFIBQuery* q, Kind k) { return myFib.DeleteRecordsEx(q, Id(k), T(k), "id"); }, true,
         true, "select count(*) from t_case where id = 1", 0},
        {"DeleteRecordsIdId",
         [](TpFIBQuery* q, Kind k) {
             return myFib.DeleteRecordsIdId(q, 2, k == Kind::Present ? 7 : 8, T(k), "id", "k");
         },
         true, true, "select count(*) from t_case where id = 2", 0},
        {"CommandSQL",
         [](TpFIBQuery* q, Kind k) {
             return myFib.CommandSQL(q, "update " + T(k) +
                                            " set n = 77 where id = " + QString::number(Id(k)));
         },
         true, true, "select n from t_case where id = 1", 77},
        {"CommandSQL_ID",
         [](TpFIBQuery* q, Kind k) {
             return myFib.CommandSQL_ID(q, "update " + T(k) + " set n = 78 where id = :id", Id(k));
         },
         true, true, "select n from t_case where id = 1", 78},
        {"CommandSQL_ID_ID",
         [](TpFIBQuery* q, Kind k) {
             return myFib.CommandSQL_ID_ID(q, "update " + T(k) + " set n = :a where id = :b", 79,
                                           Id(k));
         },
         true, true, "select n from t_case where id = 1", 79},
        {"InverseValue",
         [](TpFIBQuery* q, Kind k) { return myFib.InverseValue(q, Id(k), T(k), "n"); }, true, false,
         "select n from t_case where id = 1", 0},
    };
    return cases;
}

TEST_F(DbFib, WritersCommitOnSuccessAndChangeNothingOnFailure) {
    for (const WriterCase& wc : WriterCases()) {
        for (Kind k : {Kind::Present, Kind::Missing, Kind::Failing}) {
            SetUp(); // fresh rows for every call
            SCOPED_TRACE(std::string(wc.op) + " " + KindName(k));
            const int rows = Count(kTable) + Count(QStringLiteral("t_child"));
            const QVariant before = Read(QString::fromUtf8(wc.check.toUtf8()));
            const bool want = k == Kind::Present ? wc.present : k == Kind::Missing && wc.missing;
            EXPECT_EQ(wc.call(&c->q, k), want);
            EXPECT_FALSE(c->tr.Active());
            const QVariant after = Read(wc.check);
            if (k == Kind::Present) {
                if (wc.applied.typeId() == QMetaType::Double)
                    EXPECT_DOUBLE_EQ(after.toDouble(), wc.applied.toDouble());
                else
                    EXPECT_EQ(after.toString(), wc.applied.toString());
            } else {
                // A missing row or a failed statement leaves every row as it was.
                EXPECT_EQ(after, before);
                EXPECT_EQ(Count(kTable) + Count(QStringLiteral("t_child")), rows);
            }
        }
    }
}

TEST_F(DbFib, InverseValueTurnsZeroIntoOneAndAnythingElseIntoZero) {
    struct Case {
        int32_t id;
        int32_t after;
    } cases[] = {{1, 0}, {2, 1}, {3, 0}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.id);
        EXPECT_TRUE(myFib.InverseValue(&c->q, cs.id, kTable, "n"));
        EXPECT_EQ(Read("select n from t_case where id = :id", {cs.id}).toInt(), cs.after);
    }
}

// The statement each operation leaves on its query: other programs and the crash report quote
// these texts, blanks included.
TEST_F(DbFib, EveryOperationRunsItsOwnStatementText) {
    struct Case {
        const char* op;
        std::function<void(TpFIBQuery*)> call;
        const char* sql;
    };
    const Case cases[] = {
        {"UpdateInt", [](TpFIBQuery* q) { myFib.UpdateInt(q, 1, kTable, "n", 1); },
         "UPDATE t_case set n= :ss \nWHERE id = :id"},
        {"UpdateTime", [](TpFIBQuery* q) { myFib.UpdateTime(q, 1, kTable, "d", Stamp()); },
         "UPDATE t_case set d= :ss \nWHERE id = :id"},
        {"UpdateFloat", [](TpFIBQuery* q) { myFib.UpdateFloat(q, 1, 1.5f, kTable, "f"); },
         "UPDATE t_case set f= :prz\nWHERE id = :id"},
        {"UpdateString", [](TpFIBQuery* q) { myFib.UpdateString(q, 1, "x", kTable, "s"); },
         "UPDATE t_case set s= :ss \nWHERE id = :id"},
        {"UpdateStringOnId",
         [](TpFIBQuery* q) { myFib.UpdateStringOnId(q, 5, "x", kTable, "s", "n"); },
         "UPDATE t_case set s= :ss \nWHERE n = :id"},
        {"UpdateNumWithData",
         [](TpFIBQuery* q) { myFib.UpdateNumWithData(q, 1, 3, kTable, "n", "d"); },
         "UPDATE t_case set n= :prz, d= :pr\nWHERE id = :id"},
        {"UpdateBlob", [](TpFIBQuery* q) { myFib.UpdateBlob(q, 1, kTable, "b", "x"); },
         "UPDATE t_case set b= :blo\nWhere id= :id"},
        {"InsertStringAndInteger",
         [](TpFIBQuery* q) { myFib.InsertStringAndInteger(q, 70, "x", kTable, "s", "id"); },
         "Insert into t_case (s, id) Values ( :str, :num)"},
        {"InsertIntegerAndInteger",
         [](TpFIBQuery* q) { myFib.InsertIntegerAndInteger(q, 70, 1, "t_child", "id", "parent"); },
         "Insert into t_child (id, parent) Values ( :id1, :id2)"},
        {"DeleteRecords", [](TpFIBQuery* q) { myFib.DeleteRecords(q, 999, kTable); },
         "delete from t_case where id = :id"},
        {"DeleteRecordsEx", [](TpFIBQuery* q) { myFib.DeleteRecordsEx(q, 999, kTable, "k"); },
         "delete from t_case where k = :id"},
        {"DeleteRecordsIdId",
         [](TpFIBQuery* q) { myFib.DeleteRecordsIdId(q, 999, 8, kTable, "id", "k"); },
         "delete from t_case where id = :id1 and k = :id2"},
        {"InverseValue", [](TpFIBQuery* q) { myFib.InverseValue(q, 2, kTable, "n"); },
         "UPDATE t_case set n= :ss \nWHERE id = :id"},
        {"GetInteger", [](TpFIBQuery* q) { myFib.GetInteger(q, 1, kTable, "n"); },
         "select id, n from t_case where id = :id "},
        {"GetString", [](TpFIBQuery* q) { myFib.GetString(q, 1, kTable, "s"); },
         "select id, s from t_case where id = :id "},
        {"GetStrOnID", [](TpFIBQuery* q) { myFib.GetStrOnID(q, 1, "s", kTable); },
         "select s from t_case where id=:id"},
        {"GetStrOnIDEx", [](TpFIBQuery* q) { myFib.GetStrOnIDEx(q, 5, kTable, "s", "n"); },
         "select s from t_case where n=:id"},
        {"GetMaxId", [](TpFIBQuery* q) { myFib.GetMaxId(q, kTable); },
         "select max(id) from t_case"},
        {"GetGenerator", [](TpFIBQuery* q) { myFib.GetGenerator(q, "gen_t_case_id", -2); },
         "select gen_id( gen_t_case_id,-2 ) from rdb$database"},
        {"FindID", [](TpFIBQuery* q) { myFib.FindID(q, "zero", kTable, "s"); },
         "select id  from t_case where s =  :st "},
        {"AllRecordInTable", [](TpFIBQuery* q) { myFib.AllRecordInTable(q, kTable); },
         "select  count(*) from t_case"},
        {"IsIDinTable", [](TpFIBQuery* q) { myFib.IsIDinTable(q, 1, kTable); },
         "select id from t_case where id = :id "},
        {"IsIntInTable", [](TpFIBQuery* q) { myFib.IsIntInTable(q, 9, kTable, "n"); },
         "select n from t_case where n = :id "},
        {"IsIdAndIdInTable",
         [](TpFIBQuery* q) { myFib.IsIdAndIdInTable(q, 1, 7, kTable, "id", "k"); },
         "select id from t_case where id = :id and k = :id2"},
        {"IsTxtInTable", [](TpFIBQuery* q) { myFib.IsTxtInTable(q, kTable, "zero", "s"); },
         "select id from t_case where s = :sx"},
        {"GetBlob",
         [](TpFIBQuery* q) {
             QByteArray s;
             myFib.GetBlob(q, 1, kTable, "b", s);
         },
         "select id,b from t_case\nWhere id= :id"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.op);
        c->q.SQL.clear();
        cs.call(&c->q);
        EXPECT_EQ(c->q.SQL.join(QLatin1Char('\n')), QString::fromUtf8(cs.sql));
        EXPECT_TRUE(c->q.LastError().IsEmpty()) << c->q.LastError().text.toStdString();
    }
}

TEST_F(DbFib, InsertReturningIdGivesTheNewRowsIdAndZeroOnFailure) {
    const QString sql = QStringLiteral("insert into t_case (s, n) values (:s, :n) returning id");
    const int32_t first = myFib.InsertReturningId(&c->q, sql, {QStringLiteral("a"), 1});
    // Another program inserts in between; our ids stay our own rows.
    Conn other(*path_);
    ASSERT_TRUE(other.Exec(QStringLiteral("insert into t_case (s) values ('other')")));
    const int32_t second = myFib.InsertReturningId(&c->q, sql, {QStringLiteral("b"), 2});
    EXPECT_EQ(first, 101);
    EXPECT_EQ(second, 103);
    EXPECT_FALSE(c->tr.Active());
    EXPECT_EQ(Read("select s from t_case where id = :id", {second}).toString(), "b");
    EXPECT_EQ(myFib.InsertReturningId(
                  &c->q, "insert into no_such_table (s) values (:s) returning id", {"x"}),
              0);
    EXPECT_EQ(myFib.InsertReturningId(&c->q, sql, {QStringLiteral("too few")}), 0);
}

TEST_F(DbFib, DeletingAReferencedRowShowsPhrase126OnceAndKeepsTheRow) {
    EXPECT_FALSE(myFib.DeleteRecords(&c->q, 3, kTable));
    ASSERT_EQ(Dialog()->stops.size(), 1);
    EXPECT_EQ(Dialog()->stops[0], slang(126));
    EXPECT_EQ(Count("t_case where id = 3"), 1);
    // Any other failure is silent.
    EXPECT_FALSE(myFib.DeleteRecords(&c->q, 3, kNoTable));
    EXPECT_EQ(Dialog()->stops.size(), 1);
}

TEST_F(DbFib, SplicedNamesThatAreNotPlainIdentifiersRunNothing) {
    const QStringList bad = {QStringLiteral("t_case; delete from t_child"),
                             QStringLiteral("t_case--"),
                             QString(),
                             QStringLiteral("1abc"),
                             QStringLiteral("n = 0, s"),
                             QStringLiteral("t_case t")};
    for (const QString& b : bad) {
        SCOPED_TRACE(b.toStdString());
        EXPECT_FALSE(myFib.UpdateInt(&c->q, 1, b, "n", 0));
        EXPECT_FALSE(myFib.UpdateInt(&c->q, 1, kTable, b, 0));
        EXPECT_FALSE(myFib.UpdateString(&c->q, 1, "x", kTable, b));
        EXPECT_FALSE(myFib.DeleteRecords(&c->q, 1, b));
        EXPECT_FALSE(myFib.DeleteRecordsEx(&c->q, 1, kTable, b));
        EXPECT_EQ(myFib.GetInteger(&c->q, 1, b, "n"), -1);
        EXPECT_EQ(myFib.GetString(&c->q, 1, kTable, b), QString());
        EXPECT_EQ(myFib.FindID(&c->q, "x", b, "s"), -1);
        EXPECT_EQ(myFib.AllRecordInTable(&c->q, b), -1);
        EXPECT_EQ(myFib.GetGenerator(&c->q, b, 1), -1);
        EXPECT_FALSE(myFib.IsTxtInTable(&c->q, kTable, "x", b));
        QByteArray s;
        EXPECT_FALSE(myFib.GetBlob(&c->q, 1, kTable, b, s));
    }
    EXPECT_EQ(Count(kTable), 3);
    EXPECT_EQ(Count("t_child"), 1);
    EXPECT_EQ(Read("select n from t_case where id = 1").toInt(), 5);
    // A trailing blank around a plain name is no reason to refuse it.
    EXPECT_EQ(myFib.GetInteger(&c->q, 1, "t_case ", "n"), 5);
}

TEST_F(DbFib, SelectSqlShowsAndRecordsAFailureUnlessHidden) {
    EXPECT_TRUE(myFib.SelectSQL(&c->q, "select id, s from t_case order by id"));
    EXPECT_EQ(c->q.RecordCount(), 3);
    EXPECT_FALSE(c->tr.Active());
    EXPECT_EQ(c->q.FieldByName("S").AsString(), kText);

    EXPECT_FALSE(myFib.SelectSQL(&c->q, "select nothing from no_such_table"));
    EXPECT_EQ(Dialog()->infos.size(), 1);
    EXPECT_EQ(ESQL.Get(), "select nothing from no_such_table");
    EXPECT_FALSE(EXCPT.isEmpty());
    EXPECT_FALSE(c->tr.Active());

    myFib.Hide_error = true;
    EXPECT_FALSE(myFib.SelectSQL(&c->q, "select broken from no_such_table"));
    EXPECT_EQ(Dialog()->infos.size(), 1);
    EXPECT_EQ(ESQL.Get(), "select nothing from no_such_table");
}

TEST_F(DbFib, DataSetsHoldTheirRowsAndEndTheirReadTransaction) {
    TpFIBTransaction tr(&c->db);
    TpFIBDataSet ds;
    ds.SetTransaction(&tr);
    TmyFibDataBase::DefaultsDataSet(&ds);
    EXPECT_EQ(ds.DateTimeDisplayFormat, "yyyy-mm-dd  hh:mm:ss");
    EXPECT_EQ(ds.NumericDisplayFormat, "#,##0.00");
    EXPECT_EQ(ds.SQLScreenCursor, -17);
    ASSERT_TRUE(myFib.SelectSQL(&ds, "select * from t_case order by id"));
    EXPECT_TRUE(ds.Active());
    EXPECT_FALSE(tr.Active());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_TRUE(TmyFibDataBase::fieldExists(&ds, "note"));
    EXPECT_FALSE(TmyFibDataBase::fieldExists(&ds, "nope"));
    EXPECT_TRUE(TmyFibDataBase::LocateTable(&ds, 2));
    EXPECT_EQ(ds.FieldByName("S").AsString(), "zero");
    EXPECT_FALSE(TmyFibDataBase::LocateTable(&ds, 77));
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST_F(DbFib, ParametersAreNamedOnceEvenWhenUsedTwiceAndNeverInsideQuotes) {
    struct Case {
        const char* sql;
        int params;
    } cases[] = {
        {"select id from t_case where n = :v or k = :v", 1},
        {"select ':x', id from t_case where id = ? and k = ?", 2},
        {"select id /* :c */ from t_case -- :d\n where id = :id", 1},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.sql);
        c->q.SQL = QStringList{cs.sql};
        EXPECT_EQ(c->q.ParamCount(), cs.params);
    }
    ASSERT_TRUE(c->tr.StartTransaction());
    c->q.SQL = QStringList{"select id from t_case where n = :v or k = :v order by id"};
    c->q.ParamByName("V").SetInteger(7);
    ASSERT_TRUE(c->q.ExecQuery());
    EXPECT_EQ(c->q.RecordCount(), 2);
    // An unknown name is an error, not a silent null.
    c->q.ParamByName("nope").SetInteger(1);
    EXPECT_FALSE(c->q.ExecQuery());
    c->tr.Rollback();
}

TEST_F(DbFib, APreparedStatementRunsManyTimesInOneTransaction) {
    ASSERT_TRUE(c->tr.StartTransaction());
    c->q.SQL = QStringList{"insert into t_many (id, mark) values (:id, 9)"};
    for (int i = 2001; i <= 2003; ++i) {
        c->q.ParamByName("id").SetInteger(i);
        ASSERT_TRUE(c->q.ExecQuery()) << c->q.LastError().text.toStdString();
    }
    ASSERT_TRUE(c->tr.Commit());
    EXPECT_EQ(Count("t_many where mark = 9"), 3);
    ASSERT_TRUE(c->Exec("delete from t_many where mark = 9"));
}

TEST_F(DbFib, TimestampsKeepTheZeroDateAndMilliseconds) {
    const TDateTime cases[] = {0, plat::EncodeDateTime(2023, 12, 31, 23, 59, 59, 999),
                               plat::EncodeDate(2024, 2, 29)};
    for (TDateTime dt : cases) {
        SCOPED_TRACE(dt);
        ASSERT_TRUE(myFib.UpdateTime(&c->q, 1, kTable, "d", dt));
        EXPECT_DOUBLE_EQ(myFib.GetDateTime(&c->q, 1, kTable, "d"), dt);
    }
    EXPECT_TRUE(Read("select extract(year from d) from t_case where id = 2").isNull());
}

// ---------------------------------------------------------------------------------------------
// Id list

TEST_F(DbFib, TheIdListCollectsAtMost1000IdsOrOnlyMarkedRows) {
    TpFIBTransaction tr(&c->db);
    TpFIBDataSet ds;
    ds.SetTransaction(&tr);
    ds.SelectSQL = QStringList{"select id, mark from t_many order by id"};
    ASSERT_TRUE(ds.Open());
    struct Case {
        const char* field;
        int count;
        int first, last;
    } cases[] = {{"", 1000, 1, 1000}, {"mark", 1000, 1, 1499}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.field);
        THBX_DBIdList list;
        list.GetIdFromDS(&ds, cs.field);
        EXPECT_EQ(list.count, cs.count);
        EXPECT_TRUE(list.use);
        EXPECT_EQ(list.idarray[0], cs.first);
        EXPECT_EQ(list.idarray[size_t(cs.count - 1)], cs.last);
        EXPECT_EQ(list.idarray[1000], 0);
    }
    THBX_DBIdList list;
    list.GetIdFromDS(&ds, "no_such_field");
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(list.use);
    list.GetIdFromDS(&ds, "");
    list.reset();
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.use);
    EXPECT_EQ(list.idarray[5], 0);
}

// ---------------------------------------------------------------------------------------------
// Operations without a statement

TEST(DbFibPlain, SqlSrReplacesEveryMarkerWhateverItsCase) {
    struct Case {
        const char* s;
        int v;
        const char* pr;
        const char* want;
    } cases[] = {
        {"where sv = #SV and x = #sv", 7, "#sv", "where sv = 7 and x = 7"},
        {"no marker", 1, "#sv", "no marker"},
        {"#A#a", -2, "#A", "-2-2"},
    };
    for (const Case& cs : cases)
        EXPECT_EQ(TmyFibDataBase::SQL_SR(cs.s, cs.v, cs.pr), cs.want) << cs.s;
    EXPECT_TRUE(TmyFibDataBase::SQLBool(int32_t(2)));
    EXPECT_FALSE(TmyFibDataBase::SQLBool(int32_t(0)));
    EXPECT_EQ(TmyFibDataBase::SQLBool(true), 1);
    EXPECT_EQ(TmyFibDataBase::SQLBool(false), 0);
    EXPECT_EQ(TmyFibDataBase::FiltrEditColor(0, ""), 0xFFFFFFu);
    EXPECT_EQ(TmyFibDataBase::FiltrEditColor(3, "a"), 0xA4FFA4u);
    EXPECT_EQ(TmyFibDataBase::FiltrEditColor(0, "a"), 0xA4A4FFu);
}

TEST(DbFibPlain, OnlyPlainIdentifiersMaySpliceIntoSql) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"sv_crr", true}, {"CFG$X", true}, {"a", true},    {"_a", false},
                 {"1a", false},    {"a b", false},  {"a;b", false}, {"a\"b", false},
                 {"", false},      {"ą", false},    {"a.b", false}};
    for (const Case& cs : cases)
        EXPECT_EQ(FIB_IsSafeIdentifier(QString::fromUtf8(cs.name)), cs.ok) << cs.name;
    EXPECT_TRUE(FIB_IsSafeIdentifier(QString(63, QLatin1Char('a'))));
    EXPECT_FALSE(FIB_IsSafeIdentifier(QString(64, QLatin1Char('a'))));
}

// ---------------------------------------------------------------------------------------------
// Time-outs

TEST(DbFibTimeOuts, OnlyNamesOfAServerAreReachedFirst) {
    struct Case {
        const char* name;
        bool server;
    } cases[] = {{"/data/mes.fdb", false},
                 {"mes.fdb", false},
                 {"C:/data/mes.fdb", false},
                 {"host:/data/mes.fdb", true},
                 {"10.0.0.5/3051:/data/m.fdb", true},
                 {"inet://host/data/mes.fdb", true}};
    for (const Case& cs : cases)
        EXPECT_EQ(fib::NamesServer(QString::fromUtf8(cs.name)), cs.server) << cs.name;
}

// A server that takes the connection and never answers, and a port nobody listens on: the
// attach fails after the connect time-out at the latest (the client's own limit is minutes),
// and the database is not connected.
TEST(DbFibTimeOuts, AnAttachToAServerThatDoesNotAnswerEndsWithinTheConnectTimeOut) {
    dbtest::TheEnv();
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    quint16 closed = 0;
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        closed = gone.serverPort();
    }
    for (const quint16 port : {silent.serverPort(), closed}) {
        TpFIBDatabase db;
        db.DBName = QStringLiteral("127.0.0.1/%1:/nowhere/mes.fdb").arg(port);
        db.DBParams = dbtest::EmbeddedParams() << QStringLiteral("connect_timeout=1");
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(db.Open()) << port;
        EXPECT_LT(t.elapsed(), 15000) << port;
        EXPECT_FALSE(db.Connected());
        EXPECT_FALSE(db.LastError().text.isEmpty());
    }
}

// A row another attachment holds: a writer with a lock time-out gives up after it with a
// passing conflict, and writes once the row is free.
TEST(DbFibTimeOuts, AWriterWaitsForALockedRowAtMostTheLockTimeOut) {
    const QString path = dbtest::MakeDatabase(
        QStringLiteral("locks.fdb"),
        QStringLiteral("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, n INTEGER);"
                       "INSERT INTO t VALUES (1, 0);"));
    ASSERT_FALSE(path.isEmpty());
    TSDBError err;
    TSDBConnection holder;
    ASSERT_TRUE(holder.Open(path, QStringLiteral("SYSDBA"), QString(), QStringLiteral("UTF8"), err))
        << err.text.toStdString();
    const QString update = QStringLiteral("update t set n = ? where id = 1");
    int h = -1;
    ASSERT_TRUE(holder.Start(err));
    ASSERT_GE(h = holder.Prepare(update, err), 0) << err.text.toStdString();
    ASSERT_TRUE(holder.Exec(h, {TSDBValue::Int(1)}, nullptr, err)) << err.text.toStdString();

    TSDBConnection writer;
    writer.lock_timeout_s = 1;
    ASSERT_TRUE(writer.Open(path, QStringLiteral("SYSDBA"), QString(), QStringLiteral("UTF8"), err))
        << err.text.toStdString();
    ASSERT_TRUE(writer.Start(err));
    const int w = writer.Prepare(update, err);
    ASSERT_GE(w, 0) << err.text.toStdString();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(writer.Exec(w, {TSDBValue::Int(2)}, nullptr, err));
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(err.fault, TSDBFault::Busy) << err.text.toStdString();
    writer.Rollback();

    holder.Rollback();
    ASSERT_TRUE(writer.Start(err));
    const int again = writer.Prepare(update, err);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(writer.Exec(again, {TSDBValue::Int(2)}, nullptr, err)) << err.text.toStdString();
    EXPECT_TRUE(writer.Commit(err)) << err.text.toStdString();
}

} // namespace
