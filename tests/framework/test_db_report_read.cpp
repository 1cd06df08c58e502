// A report's reading against a real embedded database: one snapshot for the scope's reads, each
// statement text prepared once, errors returned by the one statement cycle, writers on their
// own road ending the snapshot, nesting, and the road outside every scope left as it was; the
// reading belongs to its scope's code, not to the events it lets run (whose writes leave its
// moment alone), holds nothing while a loop waits, tells when it read on after a box the events
// opened ended its snapshot, and never runs a statement that may write or lock a row.

#include "test_db_fixture.h"

#include "uHBXL_FIB.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

using dbtest::Conn;

namespace {

const char* kScript = R"sql(
CREATE TABLE t_read (id INTEGER NOT NULL PRIMARY KEY, n INTEGER);
SET TERM ^ ;
CREATE PROCEDURE p_read_add (id INTEGER) AS
BEGIN
    INSERT INTO t_read (id, n) VALUES (:id, -1);
END^
EXECUTE BLOCK AS
    DECLARE i INTEGER = 1;
BEGIN
    WHILE (i <= 100) DO
    BEGIN
        INSERT INTO t_read (id, n) VALUES (:i, :i * 10);
        i = i + 1;
    END
END^
SET TERM ; ^
)sql";

class DbReportRead : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!path_)
            path_ = new QString(dbtest::MakeDatabase(QStringLiteral("report_read.fdb"),
                                                     QString::fromUtf8(kScript)));
    }

    void SetUp() override {
        ASSERT_FALSE(path_->isEmpty());
        c = std::make_unique<Conn>(*path_);
        ASSERT_TRUE(c->db.Connected()) << c->db.LastError().text.toStdString();
        ASSERT_TRUE(c->Exec(QStringLiteral("delete from t_read where id > 100")));
    }

    // The row count as a reader of the statement cycle on c sees it; -1 on failure.
    int Count() {
        const TFIBError e = FIB_Execute(&c->q, {QStringLiteral("select count(*) from t_read")});
        EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
        return e.IsEmpty() && c->q.RecordCount() == 1 ? c->q.Fields(0).AsInteger() : -1;
    }

    // A row inserted and committed by another program: a connection of another thread, which
    // no reading of this thread knows of.
    static void CommitElsewhere(int id) {
        std::thread other([id] {
            Conn o(*path_);
            EXPECT_TRUE(o.Exec(QStringLiteral("insert into t_read (id, n) values (?, 0)"), {id}))
                << o.q.LastError().text.toStdString();
        });
        other.join();
    }

    // The row count as a reader with a transaction of its own on c's database sees it (a
    // timer's reload of another window); -1 on failure.
    int CountOnItsOwn() {
        TpFIBTransaction tr(&c->db);
        TpFIBQuery q;
        q.SetTransaction(&tr);
        const TFIBError e = FIB_Execute(&q, {QStringLiteral("select count(*) from t_read")});
        EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
        return e.IsEmpty() && q.RecordCount() == 1 ? q.Fields(0).AsInteger() : -1;
    }

    // A row inserted and committed by a writer of this thread with a transaction of its own on
    // c's database (another window's save); false on failure.
    bool CommitOnItsOwn(int id) {
        TpFIBTransaction tr(&c->db);
        TpFIBQuery q;
        q.SetTransaction(&tr);
        const TFIBError e = FIB_Execute(
            &q, {QStringLiteral("insert into t_read (id, n) values (?, 0)"), {id}, true});
        EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
        return e.IsEmpty();
    }

    // Row id's value read by a select that locks the row, through the statement cycle on c;
    // -1 on failure.
    int LockedValue(int id) {
        const TFIBError e = FIB_Execute(
            &c->q,
            TFIBStatement::Named(QStringLiteral("select n from t_read where id = :id with lock"),
                                 {{"id", id}}));
        EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
        return e.IsEmpty() && c->q.RecordCount() == 1 ? c->q.Fields(0).AsInteger() : -1;
    }

    // A box of the events let run: a nested loop that waits until its timer closes it.
    static void WaitInABox() {
        QEventLoop box;
        QTimer::singleShot(20, &box, &QEventLoop::quit);
        box.exec();
    }

    // The transaction the thread's reads run in now.
    int64_t ReadingTransaction() {
        const TFIBError e =
            FIB_Execute(&c->q, {QStringLiteral("select current_transaction from rdb$database")});
        EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
        return c->q.RecordCount() == 1 ? c->q.Fields(0).AsInt64() : -1;
    }

    // What another program's attachment sees: whether transaction tx is still alive, and the
    // database's oldest snapshot once that program has committed a transaction of its own.
    struct TMonitor {
        int alive = -1;
        int64_t oldestSnapshot = -1;
    };
    static TMonitor Monitor(int64_t tx) {
        TMonitor m;
        std::thread other([&] {
            Conn o(*path_);
            EXPECT_TRUE(o.Exec(QStringLiteral("select count(*) from t_read")));
            EXPECT_TRUE(o.Exec(QStringLiteral("select (select count(*) from mon$transactions "
                                              "where mon$transaction_id = ?), "
                                              "mon$oldest_snapshot from mon$database"),
                               {qint64(tx)}))
                << o.q.LastError().text.toStdString();
            if (o.q.RecordCount() == 1) {
                m.alive = o.q.Fields(0).AsInteger();
                m.oldestSnapshot = o.q.Fields(1).AsInt64();
            }
        });
        other.join();
        return m;
    }

    static QString* path_;
    std::unique_ptr<Conn> c;
};

QString* DbReportRead::path_ = nullptr;

TEST_F(DbReportRead, TheScopesReadsAreOfOneMomentAndTheReadsAfterItSeeNewRows) {
    EXPECT_FALSE(TFIBReportRead::Active());
    {
        TFIBReportRead read;
        EXPECT_TRUE(TFIBReportRead::Active());
        EXPECT_EQ(Count(), 100);
        CommitElsewhere(101);
        // Another query on another transaction of the database reads the same moment.
        TpFIBTransaction tr2(&c->db);
        TpFIBQuery q2;
        q2.SetTransaction(&tr2);
        EXPECT_TRUE(FIB_Execute(&q2, {QStringLiteral("select count(*) from t_read")}).IsEmpty());
        EXPECT_EQ(q2.Fields(0).AsInteger(), 100);
        EXPECT_EQ(Count(), 100);
        EXPECT_EQ(read.Counts().snapshots, 1);
        // The query's own transaction is left ended, as its own road leaves it.
        EXPECT_FALSE(c->tr.Active());
        EXPECT_FALSE(tr2.Active());
    }
    EXPECT_FALSE(TFIBReportRead::Active());
    EXPECT_EQ(Count(), 101);
}

TEST_F(DbReportRead, OutsideAScopeEveryReadSeesWhatWasCommittedBeforeIt) {
    EXPECT_FALSE(TFIBReportRead::Active());
    EXPECT_EQ(Count(), 100);
    CommitElsewhere(101);
    EXPECT_EQ(Count(), 101);
    EXPECT_FALSE(c->tr.Active());
}

TEST_F(DbReportRead, EachStatementTextIsPreparedOnceAndRunWithItsNewValues) {
    TFIBReportRead read;
    const QString byId = QStringLiteral("select n from t_read where id = :id");
    for (int id = 1; id <= 50; ++id) {
        const TFIBError e = FIB_Execute(&c->q, TFIBStatement::Named(byId, {{"id", id}}));
        ASSERT_TRUE(e.IsEmpty()) << e.text.toStdString();
        ASSERT_EQ(c->q.RecordCount(), 1);
        EXPECT_EQ(c->q.Fields(0).AsInteger(), id * 10);
    }
    // A statement without parameters is kept prepared as well; another query shares it.
    TpFIBQuery other;
    other.SetTransaction(&c->tr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Count(), 100);
        ASSERT_TRUE(FIB_Execute(&other, {QStringLiteral("select count(*) from t_read")}).IsEmpty());
        EXPECT_EQ(other.Fields(0).AsInteger(), 100);
    }
    // A value in order, and a value not given, which is null on the shared statement too.
    const QString range = QStringLiteral("select count(*) from t_read where id >= ? and id <= ?");
    ASSERT_TRUE(FIB_Execute(&c->q, {range, {10, 19}}).IsEmpty());
    EXPECT_EQ(c->q.Fields(0).AsInteger(), 10);
    const QString two = QStringLiteral("select count(*) from t_read where id = :a or id = :b");
    ASSERT_TRUE(FIB_Execute(&c->q, TFIBStatement::Named(two, {{"a", 1}, {"b", 2}})).IsEmpty());
    EXPECT_EQ(c->q.Fields(0).AsInteger(), 2);
    ASSERT_TRUE(FIB_Execute(&c->q, TFIBStatement::Named(two, {{"a", 1}})).IsEmpty());
    EXPECT_EQ(c->q.Fields(0).AsInteger(), 1);

    const TFIBReportRead::TCounts n = read.Counts();
    EXPECT_EQ(n.executed, 50 + 10 + 1 + 2);
    EXPECT_EQ(n.prepared, 4);
    EXPECT_EQ(n.snapshots, 1);
}

TEST_F(DbReportRead, AColonInALiteralKeepsTheStatementInTheReading) {
    TFIBReportRead read;
    const QString text =
        QStringLiteral("select count(*) from t_read where cast(id as varchar(10)) <> '1:2'");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(FIB_Execute(&c->q, {text}).IsEmpty()) << c->q.LastError().text.toStdString();
        EXPECT_EQ(c->q.Fields(0).AsInteger(), 100);
    }
    EXPECT_EQ(read.Counts().executed, 3);
    EXPECT_EQ(read.Counts().prepared, 1);
    EXPECT_EQ(read.Counts().snapshots, 1);
}

TEST_F(DbReportRead, ErrorsAreReturnedByTheStatementCycleAndTheReadGoesOn) {
    struct Case {
        const char* name;
        TFIBStatement st;
        const char* says; // a part of the error's text
    };
    const Case cases[] = {
        {"no such table", {QStringLiteral("select n from no_such_table")}, "NO_SUCH_TABLE"},
        {"too few values", {QStringLiteral("select n from t_read where id = ?")}, "count"},
        {"unknown name",
         TFIBStatement::Named(QStringLiteral("select n from t_read where id = :id"), {{"idd", 1}}),
         "IDD"},
        {"no such column", {QStringLiteral("select nn from t_read")}, "NN"},
    };
    TFIBReportRead read;
    EXPECT_EQ(Count(), 100);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const TFIBError e = FIB_Execute(&c->q, k.st);
        ASSERT_FALSE(e.IsEmpty());
        EXPECT_EQ(c->q.LastError().text, e.text);
        EXPECT_TRUE(e.text.contains(QLatin1String(k.says), Qt::CaseInsensitive))
            << e.text.toStdString();
        EXPECT_FALSE(c->q.IsOpen());
        EXPECT_EQ(c->q.RecordCount(), 0);
        // The snapshot outlives a failed statement.
        EXPECT_EQ(Count(), 100);
    }
    EXPECT_EQ(read.Counts().snapshots, 1);
}

TEST_F(DbReportRead, AWriterRunsOnItsOwnRoadAndTheReadsAfterItSeeItsWrite) {
    struct Case {
        const char* name;
        std::function<bool(Conn&)> write; // true when it did what it should
        int adds;                         // rows it adds
    };
    const QString procedure = QStringLiteral("execute procedure p_read_add(203)");
    const Case cases[] = {
        {"writer",
         [](Conn& w) {
             return w.Exec(QStringLiteral("insert into t_read (id, n) values (201, 0)"));
         },
         1},
        {"helper",
         [](Conn& w) {
             return myFib.CommandSQL_ID(&w.q, "insert into t_read (id, n) values (?, 0)", 202);
         },
         1},
        {"own transaction",
         [](Conn& w) {
             w.q.SQL = QStringList{QStringLiteral("insert into t_read (id, n) values (204, 0)")};
             return w.tr.StartTransaction() && w.q.ExecQuery() && w.tr.Commit();
         },
         1},
        {"procedure run as a reader",
         [&](Conn& w) { return FIB_Execute(&w.q, {procedure}).IsEmpty(); }, 1},
        // The row is there already: the text now takes its own road, which tells the failure.
        {"the same procedure again",
         [&](Conn& w) {
             const TFIBError e = FIB_Execute(&w.q, {procedure});
             return !e.IsEmpty() && e.text.contains(QLatin1String("PRIMARY"), Qt::CaseInsensitive);
         },
         0},
    };
    TFIBReportRead read;
    Conn writer(*path_);
    int want = 100;
    EXPECT_EQ(Count(), want);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(k.write(writer)) << writer.q.LastError().text.toStdString();
        want += k.adds;
        EXPECT_FALSE(writer.tr.Active());
        EXPECT_EQ(Count(), want);
        // Committed for every other program at once.
        std::thread other([&] {
            Conn o(*path_);
            EXPECT_TRUE(o.Exec(QStringLiteral("select count(*) from t_read")));
            EXPECT_EQ(o.q.Fields(0).AsInteger(), want);
        });
        other.join();
    }
    // One snapshot at the start and one after each kept write; the procedure, not a select,
    // never ran in a snapshot.
    EXPECT_EQ(read.Counts().snapshots, 5);
    EXPECT_EQ(read.Counts().executed, 6);
}

TEST_F(DbReportRead, AStatementThatMayWriteNeverRunsInTheSnapshot) {
    struct Case {
        const char* name;
        QString sql;
        int id; // the row it inserts
    };
    const Case cases[] = {
        {"selectable block",
         QStringLiteral("execute block returns (n integer) as begin "
                        "insert into t_read (id, n) values (301, 0); n = 1; suspend; end"),
         301},
        {"block behind a comment",
         QStringLiteral("/* select */ execute block returns (n integer) as begin\n"
                        "insert into t_read (id, n) values (302, 0); n = 1; suspend; end"),
         302},
        {"procedure", QStringLiteral("execute procedure p_read_add(303)"), 303},
    };
    TFIBReportRead read;
    int want = 100;
    EXPECT_EQ(Count(), want);
    const int64_t tx = ReadingTransaction();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int executed = read.Counts().executed;
        const TFIBError e = FIB_Execute(&c->q, {k.sql});
        ASSERT_TRUE(e.IsEmpty()) << e.text.toStdString();
        ++want;
        EXPECT_EQ(read.Counts().executed, executed);
        EXPECT_FALSE(c->tr.Active());
        // Committed for every other program as the call returns: no snapshot kept it.
        std::thread other([&] {
            Conn o(*path_);
            EXPECT_TRUE(o.Exec(QStringLiteral("select count(*) from t_read where id = ?"), {k.id}));
            EXPECT_EQ(o.q.Fields(0).AsInteger(), 1);
        });
        other.join();
        EXPECT_EQ(Count(), want);
    }
    // The first snapshot ended with the first write, never holding it.
    EXPECT_EQ(Monitor(tx).alive, 0);
}

TEST_F(DbReportRead, WhatEventsLetRunWithinAScopeReadSeesWhatWasCommittedBeforeIt) {
    struct Case {
        const char* name;
        std::function<int()> read; // what an event delivered within the scope reads
        bool reportActive;         // the report's reading is active there
    };
    const Case cases[] = {
        {"a reader with a transaction of its own", [&] { return CountOnItsOwn(); }, false},
        {"a window with a reading of its own",
         [&] {
             TFIBReportRead own;
             const int n = Count();
             EXPECT_EQ(own.Counts().snapshots, 1);
             return n;
         },
         false},
        {"a reader of the statement cycle on the report's query", [&] { return Count(); }, false},
    };
    int id = 400;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TFIBReportRead read;
        const int before = Count();
        CommitElsewhere(++id);
        int seen = -1;
        bool active = true;
        QObject context;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                active = TFIBReportRead::Active();
                seen = k.read();
            },
            Qt::QueuedConnection);
        TFIBReportRead::ProcessEvents();
        EXPECT_EQ(active, k.reportActive);
        EXPECT_EQ(seen, before + 1);
        // The report reads its own moment on.
        EXPECT_TRUE(TFIBReportRead::Active());
        EXPECT_EQ(Count(), before);
        EXPECT_EQ(read.Counts().snapshots, 1);
    }
}

// Another window saves while a report lets events run: the report's reading was set aside and
// began before that write, so it reads its moment on; the reads after the scope see both rows.
TEST_F(DbReportRead, AWriteOfTheEventsLetRunLeavesTheReadingSetAsideItsMoment) {
    struct Case {
        const char* name;
        std::function<void(int id)> event; // what the event delivered within the scope does
    };
    const Case cases[] = {
        {"a writer with a transaction of its own", [&](int id) { CommitOnItsOwn(id); }},
        {"a window with a reading of its own that writes and reads on",
         [&](int id) {
             TFIBReportRead own;
             const int n = Count();
             ASSERT_TRUE(CommitOnItsOwn(id));
             // The write was made in this reading: its reads after it see it.
             EXPECT_EQ(Count(), n + 1);
             EXPECT_EQ(own.Counts().snapshots, 2);
         }},
    };
    int id = 500;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(c->Exec(QStringLiteral("delete from t_read where id > 100")));
        int after = -1;
        {
            TFIBReportRead read;
            EXPECT_EQ(Count(), 100);
            CommitElsewhere(++id);
            bool ran = false;
            QObject context;
            const int mine = ++id;
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    k.event(mine);
                    ran = true;
                },
                Qt::QueuedConnection);
            TFIBReportRead::ProcessEvents();
            EXPECT_TRUE(ran);
            EXPECT_EQ(Count(), 100);
            EXPECT_EQ(read.Counts().snapshots, 1);
            EXPECT_FALSE(read.Interrupted());
        }
        after = Count();
        EXPECT_EQ(after, 102);
    }
}

// A box or a menu opened by an event the report lets run waits on a person: the report's
// snapshot ends before it waits. Reading on after it would be reading a second moment, which
// the scope tells; a scope that read nothing after it, or whose events opened no box, is of one
// moment.
TEST_F(DbReportRead, AReadingThatReadsOnAfterABoxOfItsEventsEndedItsSnapshotIsInterrupted) {
    struct Case {
        const char* name;
        std::function<void()> event; // what the event delivered within the scope does
        bool readsAfter;             // the report reads after its pump
        bool interrupted;
        int snapshots;
    };
    const Case cases[] = {
        {"a box, then the report reads on", [] { WaitInABox(); }, true, true, 2},
        {"a box after the report's last read", [] { WaitInABox(); }, false, false, 1},
        {"an event that reads and writes", [&] { CountOnItsOwn(), CommitOnItsOwn(601); }, true,
         false, 1},
        {"a window of its own reading in a box",
         [&] {
             QEventLoop box;
             QTimer::singleShot(0, &box, [&] {
                 TFIBReportRead own;
                 Count();
                 box.quit();
             });
             box.exec();
         },
         true, true, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(c->Exec(QStringLiteral("delete from t_read where id > 100")));
        TFIBReportRead read;
        EXPECT_EQ(Count(), 100);
        CommitElsewhere(602);
        QObject context;
        QMetaObject::invokeMethod(&context, k.event, Qt::QueuedConnection);
        TFIBReportRead::ProcessEvents();
        if (k.readsAfter)
            Count();
        EXPECT_EQ(read.Interrupted(), k.interrupted);
        EXPECT_EQ(read.Counts().snapshots, k.snapshots);
        // A scope that joined the reading leaves its code's run to the outermost one.
        TFIBReportRead inner;
        EXPECT_FALSE(inner.Interrupted());
    }
}

// A select that locks its row holds the lock until its transaction ends: run in the snapshot it
// would hold it for the rest of the reading, and another program's update of the row would wait
// for the report. It takes its own road, which ends at once.
TEST_F(DbReportRead, ASelectWithLockTakesItsOwnRoadAndHoldsNoLockInTheReading) {
    const QString locks[] = {
        QStringLiteral("select n from t_read where id = :id with lock"),
        QStringLiteral("select n from t_read where id = :id\nWITH\n  LOCK"),
        QStringLiteral("with r as (select id, n from t_read) select n from t_read "
                       "where id = :id with lock"),
    };
    int n = 1000;
    for (const QString& sql : locks) {
        SCOPED_TRACE(sql.toStdString());
        std::optional<TFIBReportRead> read(std::in_place);
        EXPECT_EQ(Count(), 100);
        const int executed = read->Counts().executed;
        const TFIBError e = FIB_Execute(&c->q, TFIBStatement::Named(sql, {{"id", 7}}));
        ASSERT_TRUE(e.IsEmpty()) << e.text.toStdString();
        ASSERT_EQ(c->q.RecordCount(), 1);
        EXPECT_EQ(read->Counts().executed, executed);
        EXPECT_FALSE(c->tr.Active());
        // Another program updates the row right after the call.
        ++n;
        std::future<bool> update = std::async(std::launch::async, [n] {
            Conn o(*path_);
            return o.Exec(QStringLiteral("update t_read set n = ? where id = 7"), {n});
        });
        const bool done = update.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        read.reset(); // ends a lock the reading held, so a waiting update goes on
        EXPECT_TRUE(done) << "the update waited for the report's reading";
        EXPECT_TRUE(update.get());
        EXPECT_EQ(FIB_Execute(&c->q, TFIBStatement::Named(sql, {{"id", 7}})).text, QString());
        EXPECT_EQ(c->q.Fields(0).AsInteger(), n);
    }
    // The words inside a quoted text lock nothing: the select stays in the reading.
    TFIBReportRead read;
    const QString quoted =
        QStringLiteral("select count(*) from t_read where cast(id as varchar(20)) <> 'with lock'");
    ASSERT_TRUE(FIB_Execute(&c->q, {quoted}).IsEmpty());
    EXPECT_EQ(c->q.Fields(0).AsInteger(), 100);
    EXPECT_EQ(read.Counts().executed, 1);
    ASSERT_TRUE(c->Exec(QStringLiteral("update t_read set n = 70 where id = 7")));
}

// A locking select is no read of the report's moment: one that comes first begins no snapshot,
// so the reading's moment is that of its first plain read, after what others committed before.
TEST_F(DbReportRead, ALockingSelectBeginsNoSnapshot) {
    TFIBReportRead read;
    EXPECT_EQ(LockedValue(7), 70);
    EXPECT_EQ(read.Counts().snapshots, 0);
    EXPECT_EQ(read.Counts().prepared, 0);
    CommitElsewhere(700);
    EXPECT_EQ(Count(), 101);
    EXPECT_EQ(read.Counts().snapshots, 1);
}

// A locking select writes its row's lock as an update would: once its own transaction commits,
// the reading reads on at a new moment, as after any write of this thread.
TEST_F(DbReportRead, ALockingSelectEndsTheReadingsMomentAsAWriteDoes) {
    TFIBReportRead read;
    EXPECT_EQ(Count(), 100);
    CommitElsewhere(701);
    EXPECT_EQ(Count(), 100);
    EXPECT_EQ(LockedValue(7), 70);
    EXPECT_FALSE(c->tr.Active());
    EXPECT_EQ(Count(), 101);
    EXPECT_EQ(read.Counts().snapshots, 2);
}

TEST_F(DbReportRead, EventsLetRunOtherwiseEndTheSnapshotFirst) {
    TFIBReportRead read;
    EXPECT_EQ(Count(), 100);
    CommitElsewhere(101);
    int seen = -1;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&] { seen = CountOnItsOwn(); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, 101);
    // The report reads on in a new snapshot.
    EXPECT_EQ(Count(), 101);
    EXPECT_EQ(read.Counts().snapshots, 2);
}

TEST_F(DbReportRead, ANestedLoopWithinAScopeHoldsNoSnapshotWhileItRuns) {
    TFIBReportRead read;
    EXPECT_EQ(Count(), 100);
    const int64_t tx = ReadingTransaction();
    ASSERT_GT(tx, 0);
    TMonitor during;
    int seen = -1;
    bool active = true;
    QEventLoop loop;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        CommitElsewhere(101);
        during = Monitor(tx);
        active = TFIBReportRead::Active();
        seen = Count();
        loop.quit();
    });
    probe.start(100);
    loop.exec();
    // While the loop ran, the report's transaction was over and the database's oldest
    // snapshot went past it; a reader there saw what was committed before it read.
    EXPECT_EQ(during.alive, 0);
    EXPECT_GT(during.oldestSnapshot, tx);
    EXPECT_FALSE(active);
    EXPECT_EQ(seen, 101);
    // After the loop the report reads on in a new snapshot.
    EXPECT_TRUE(TFIBReportRead::Active());
    EXPECT_EQ(Count(), 101);
    EXPECT_GT(ReadingTransaction(), tx);
    EXPECT_EQ(read.Counts().snapshots, 2);
}

TEST_F(DbReportRead, AScopeOpenedInANestedLoopHasAReadingOfItsOwn) {
    TFIBReportRead outer;
    EXPECT_EQ(Count(), 100);
    int seen = -1;
    int snapshots = -1;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        CommitElsewhere(101);
        {
            TFIBReportRead inner;
            EXPECT_TRUE(TFIBReportRead::Active());
            seen = Count();
            snapshots = inner.Counts().snapshots;
        }
        EXPECT_FALSE(TFIBReportRead::Active());
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(seen, 101);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(outer.Counts().snapshots, 1);
    EXPECT_EQ(Count(), 101);
}

TEST_F(DbReportRead, WhatWaitsForTheReadingRunsOnceItsOutermostScopeEnded) {
    std::vector<bool> told; // whether a reading was active when each ran
    const auto tell = [&] { told.push_back(TFIBReportRead::Active()); };
    {
        TFIBReportRead read;
        EXPECT_EQ(Count(), 100);
        {
            TFIBReportRead inner;
            TFIBReportRead::AfterRead(tell);
        }
        TFIBReportRead::AfterRead(tell);
        EXPECT_TRUE(told.empty());
    }
    EXPECT_EQ(told, std::vector<bool>({false, false}));
    TFIBReportRead::AfterRead(tell);
    EXPECT_EQ(told.size(), 3u);
}

TEST_F(DbReportRead, AReadOnItsOwnRoadKeepsTheSnapshot) {
    TFIBReportRead read;
    EXPECT_EQ(Count(), 100);
    CommitElsewhere(101);
    // A data set opens in its own transaction and commits it: it read, it wrote nothing.
    TpFIBDataSet ds;
    ds.SetTransaction(&c->tr);
    ds.SelectSQL = QStringList{QStringLiteral("select count(*) from t_read")};
    ASSERT_TRUE(ds.Open()) << ds.LastError().text.toStdString();
    EXPECT_EQ(ds.Fields(0).AsInteger(), 101);
    EXPECT_FALSE(c->tr.Active());
    EXPECT_EQ(Count(), 100);
    EXPECT_EQ(read.Counts().snapshots, 1);
}

TEST_F(DbReportRead, AnInnerScopeJoinsTheOuterOnesSnapshot) {
    TFIBReportRead outer;
    EXPECT_EQ(Count(), 100);
    {
        TFIBReportRead inner;
        CommitElsewhere(101);
        EXPECT_EQ(Count(), 100);
        EXPECT_EQ(inner.Counts().snapshots, 1);
    }
    EXPECT_TRUE(TFIBReportRead::Active());
    EXPECT_EQ(Count(), 100);
    EXPECT_EQ(outer.Counts().snapshots, 1);
    EXPECT_EQ(outer.Counts().executed, 3);
}

TEST_F(DbReportRead, AScopeBelongsToItsThread) {
    TFIBReportRead read;
    EXPECT_EQ(Count(), 100);
    std::thread other([] {
        EXPECT_FALSE(TFIBReportRead::Active());
        Conn o(*path_);
        EXPECT_TRUE(o.Exec(QStringLiteral("insert into t_read (id, n) values (101, 0)")));
        EXPECT_TRUE(o.Exec(QStringLiteral("select count(*) from t_read")));
        EXPECT_EQ(o.q.Fields(0).AsInteger(), 101);
    });
    other.join();
    EXPECT_EQ(Count(), 100);
}

TEST_F(DbReportRead, RowsReadInTheScopeStayWithTheQueryAfterIt) {
    std::shared_ptr<const TFIBRows> rows;
    {
        TFIBReportRead read;
        ASSERT_TRUE(FIB_Execute(&c->q, {QStringLiteral("select id, n from t_read where id <= 3 "
                                                       "order by id")})
                        .IsEmpty());
        rows = c->q.Rows();
    }
    ASSERT_EQ(c->q.RecordCount(), 3);
    EXPECT_EQ(c->q.FieldName(1), QStringLiteral("N"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(c->q.ValueAt(r, 1).toInt(), (r + 1) * 10);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->count, 3u);
}

} // namespace
