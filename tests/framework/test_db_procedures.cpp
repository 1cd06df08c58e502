// The schema's procedures on one small embedded database: the hourly month trend, a tool's use
// in a period, the register sizes, the guarded deletion of one machine's data and the catalogue
// procedures. Each test keeps to machines, tools and products of its own, so they run in any
// order.

#include "test_common.h"
#include "test_db_fixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>

using dbtest::Conn;

namespace {

// The main database of these tests, made on first use.
QString Main() {
    // The static's initialiser runs once per process, so the tests share one file and see each
    // other's rows.
    static const QString path = [] {
        const QString file = dbtest::Folder() + "procedures.fdb";
        QString error;
        // EXPECT, because ASSERT cannot be used in a lambda that returns a value. After a failure
        // the path is still returned, and the tests go on to report their own errors.
        EXPECT_TRUE(THBX_DBTool::CreateDatabaseWithSchema(
            file, "SYSDBA", QString(), HBX_SchemaScript(THBX_Schema::Main), &error))
            << error.toStdString();
        return file;
    }();
    return path;
}

// Runs the statements in order and stops at the first that fails. ASSERT leaves only this helper,
// so the calling test carries on after the reported failure.
void ExecAll(Conn& c, std::initializer_list<const char*> statements) {
    for (const char* sql : statements)
        ASSERT_TRUE(c.Exec(sql)) << sql << ": " << c.q.LastError().text.toStdString();
}

// The text must match the format exactly, without seconds; anything else gives an invalid
// QDateTime.
QDateTime Stamp(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Returns the first column of the first row, or -1 when there is no row, so that a missing result
// cannot pass for a count of 0. The statement replaces whatever result c.q was holding.
int Count(Conn& c, const QString& sql) {
    EXPECT_TRUE(c.Exec(sql)) << sql.toStdString() << ": " << c.q.LastError().text.toStdString();
    return c.q.RecordCount() > 0 ? c.q.Fields(0).AsInteger() : -1;
}

// The rows cover three hours of the month: one with two bars of unequal length, one with a single
// stop and one with two equal bars. The row of machine 2 and the November row of machine 1 would
// spoil the sums if the filter on machine or month were lost.
TEST(DbProcedures, HdTrendMcSumsEachHourOfTheMonthAndNamesItsLongestBar) {
    Conn c(Main());
    // Machine 1 in December 2026; the other machine and month must not count. Bars of every
    // mode (0 the hourly cut, 1 the stop, 2 a change) count.
    ExecAll(
        c,
        {
            "insert into sv_bdata (sv, mode, tyr, tmc, tdy, thr, tbegin, tend, s6, ci2, cd0, cds0, "
            "cd2, id_uop, id_task) values (1, 2, 2026, 12, 1, 0, '2026-12-01 00:00', "
            "'2026-12-01 00:20', 1200, 10, 5, 1, 0.5, 7, 70)",
            "insert into sv_bdata (sv, mode, tyr, tmc, tdy, thr, tbegin, tend, s6, ci2, cd0, cds0, "
            "cd2, id_uop, id_task) values (1, 0, 2026, 12, 1, 0, '2026-12-01 00:20', "
            "'2026-12-01 01:00', 2400, 20, 10, 2, 1.5, 8, 80)",
            "insert into sv_bdata (sv, mode, tyr, tmc, tdy, thr, tbegin, tend, s5, id_uop, "
            "id_task) "
            "values (1, 1, 2026, 12, 2, 3, '2026-12-02 03:00', '2026-12-02 04:00', 3600, 9, 90)",
            // Two bars of one length: the first one names the hour.
            "insert into sv_bdata (sv, tyr, tmc, tdy, thr, tbegin, tend, s0, id_uop, id_task) "
            "values (1, 2026, 12, 31, 23, '2026-12-31 23:00', '2026-12-31 23:30', 1800, 11, 110)",
            "insert into sv_bdata (sv, tyr, tmc, tdy, thr, tbegin, tend, s0, id_uop, id_task) "
            "values (1, 2026, 12, 31, 23, '2026-12-31 23:30', '2027-01-01 00:00', 1800, 12, 120)",
            "insert into sv_bdata (sv, tyr, tmc, tdy, thr, tbegin, tend, s6) "
            "values (2, 2026, 12, 1, 0, '2026-12-01 00:00', '2026-12-01 01:00', 3600)",
            "insert into sv_bdata (sv, tyr, tmc, tdy, thr, tbegin, tend, s6) "
            "values (1, 2026, 11, 1, 0, '2026-11-01 00:00', '2026-11-01 01:00', 3600)",
        });
    // ID numbers the hours of the month from 1: (day - 1) * 24 + hour + 1, so day 2 at hour 3
    // gives 24 + 3 + 1 = 28 and day 31 at hour 23 gives 744. In the first hour s6 is 1200 + 2400 =
    // 3600, d_c is 10 + 20 = 30, product 5 + 10 = 15, braki 1 + 2 = 3 and kwh 0.5 + 1.5 = 2. The
    // operation and task, 8 and 80, come from the 2400 second bar.
    struct Hour {
        int id, od, oh, rc, s0, s5, s6, d_c;
        double product, braki, kwh;
        int opid, taskid;
    } const want[] = {
        {1, 1, 0, 2, 0, 0, 3600, 30, 15, 3, 2, 8, 80},
        {28, 2, 3, 1, 0, 3600, 0, 0, 0, 0, 0, 9, 90},
        {744, 31, 23, 2, 3600, 0, 0, 0, 0, 0, 0, 11, 110},
    };
    ASSERT_TRUE(c.Exec("select * from HD_TREND_MC(?, ?, ?, ?)", {1, 2026, 12, 0}))
        << c.q.LastError().text.toStdString();
    // An hour without bars gives no row, so the month has three rows and not 744. ASSERT stops
    // here, since the loop below steps through the result without checking for its end.
    ASSERT_EQ(c.q.RecordCount(), 3);
    c.q.First();
    // The rows are compared by position, so the procedure must return them in ascending hour
    // order.
    for (const Hour& h : want) {
        SCOPED_TRACE(h.id);
        // Both helpers read the row the query stands on at the time of the call, so they follow
        // c.q.Next().
        auto i = [&](const char* f) { return c.q.FieldByName(f).AsInteger(); };
        auto d = [&](const char* f) { return c.q.FieldByName(f).AsFloat(); };
        EXPECT_EQ(i("ID"), h.id);
        EXPECT_EQ(i("OD"), h.od);
        EXPECT_EQ(i("OH"), h.oh);
        EXPECT_EQ(i("RC"), h.rc);
        EXPECT_EQ(i("S0"), h.s0);
        EXPECT_EQ(i("S5"), h.s5);
        EXPECT_EQ(i("S6"), h.s6);
        EXPECT_EQ(i("S10"), 0);
        EXPECT_EQ(i("D_C"), h.d_c);
        EXPECT_DOUBLE_EQ(d("PRODUCT"), h.product);
        EXPECT_DOUBLE_EQ(d("BRAKI"), h.braki);
        EXPECT_DOUBLE_EQ(d("KWH"), h.kwh);
        EXPECT_EQ(i("OPID"), h.opid);
        EXPECT_EQ(i("TASKID"), h.taskid);
        c.q.Next();
    }
    // A month without any bars gives an empty result, not a row of zeros.
    ASSERT_TRUE(c.Exec("select * from HD_TREND_MC(1, 2026, 10, 0)"));
    EXPECT_EQ(c.q.RecordCount(), 0);
}

// The rows of tool 5 lie on two machines and two days, which lets a shorter period pick out one of
// them. Its third row ends exactly when December begins and must not count, and the row of tool 6
// must stay out of every sum.
TEST(DbProcedures, ToolsDSumsOneToolsUseInThePeriod) {
    Conn c(Main());
    ExecAll(c, {
                   "insert into TOOLS_DATA (ID_T, SV, TIMEB, TIMEE, CX, TX, K_BASE, K_CRR) values "
                   "(5, 1, '2026-12-01 06:00', '2026-12-01 07:00', 100, 3000, 4, 3)",
                   "insert into TOOLS_DATA (ID_T, SV, TIMEB, TIMEE, CX, TX, K_BASE, K_CRR) values "
                   "(5, 2, '2026-12-02 10:00', '2026-12-02 11:00', 50, 1500, 4, 4)",
                   "insert into TOOLS_DATA (ID_T, SV, TIMEB, TIMEE, CX, TX, K_BASE, K_CRR) values "
                   "(5, 1, '2026-11-30 23:00', '2026-12-01 00:00', 7, 60, 4, 4)",
                   "insert into TOOLS_DATA (ID_T, SV, TIMEB, TIMEE, CX, TX, K_BASE, K_CRR) values "
                   "(6, 1, '2026-12-01 08:00', '2026-12-01 09:00', 9, 90, 1, 1)",
               });
    // product is the sum of CX * K_CRR and producto that of CX * K_BASE. For December that is 100
    // * 3 + 50 * 4 = 500 and 100 * 4 + 50 * 4 = 600; the first day alone gives 300 and 400. first
    // is the earliest TIMEB and last the latest TIMEE of the rows counted.
    struct Case {
        const char* name;
        const char *start, *stop;
        int cx, tx;
        double product, producto;
        int svc;
        const char *first, *last;
    } const cases[] = {
        {"december", "2026-12-01 00:00", "2027-01-01 00:00", 150, 4500, 500, 600, 2,
         "2026-12-01 06:00", "2026-12-02 11:00"},
        {"first day", "2026-12-01 00:00", "2026-12-02 00:00", 100, 3000, 300, 400, 1,
         "2026-12-01 06:00", "2026-12-01 07:00"},
        {"nothing", "2025-01-01 00:00", "2025-02-01 00:00", 0, 0, 0, 0, 0, "", ""},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // The times are cut to 16 characters, down to the minute, to match the literals above.
        // With no use in the period they are null, which coalesce turns into an empty string.
        ASSERT_TRUE(c.Exec("select cx, tx, product, producto, ppd, svc, "
                           "coalesce(substring(cast(ufirst as varchar(24)) from 1 for 16), ''), "
                           "coalesce(substring(cast(ulast as varchar(24)) from 1 for 16), '') "
                           "from tools_d(?, ?, ?)",
                           {Stamp(cs.start), Stamp(cs.stop), 5}))
            << c.q.LastError().text.toStdString();
        // One row comes back even for a period without use; its sums are then 0.
        ASSERT_EQ(c.q.RecordCount(), 1);
        EXPECT_EQ(c.q.Fields(0).AsInteger(), cs.cx);
        EXPECT_EQ(c.q.Fields(1).AsInteger(), cs.tx);
        EXPECT_DOUBLE_EQ(c.q.Fields(2).AsFloat(), cs.product);
        EXPECT_DOUBLE_EQ(c.q.Fields(3).AsFloat(), cs.producto);
        // ppd is what was lost against the base count: 600 - 500 = 100 for December.
        EXPECT_DOUBLE_EQ(c.q.Fields(4).AsFloat(), cs.producto - cs.product);
        EXPECT_EQ(c.q.Fields(5).AsInteger(), cs.svc);
        EXPECT_EQ(c.q.Fields(6).AsString(), cs.first);
        EXPECT_EQ(c.q.Fields(7).AsString(), cs.last);
    }
}

// Rows of machines first and first + 1 in every register the deletion clears, and their
// configuration.
void FillRegisters(Conn& c, int first) {
    // Each machine gets two rows in sv_bdata, on different days, and one in each of the other
    // tables. Callers must pass numbers whose pair no other test uses, as the deletion test
    // expects exactly these counts. The neighbour first + 1 shows whether a deletion reaches too
    // far.
    for (int sv : {first, first + 1}) {
        // Every statement below has exactly one placeholder, the machine, so one list serves them
        // all.
        const QVariantList v{sv};
        for (const char* sql : {
                 "insert into sv_bdata (sv, tbegin) values (?, '2026-12-01 06:00')",
                 "insert into sv_bdata (sv, tbegin) values (?, '2026-12-03 06:00')",
                 "insert into sv_ev (sv, mode) values (?, 1)",
                 "insert into SV_ONOFF (SV, CMD) values (?, 1)",
                 "insert into SV_IC (SV, MODE) values (?, 1)",
                 "insert into TOOLS_DATA (ID_T, SV) values (1, ?)",
                 "insert into SV_KD (SV, ID_KD) values (?, 1)",
                 "insert into SV_COMMENTS (SV, NOTE) values (?, 'uwaga')",
                 "insert into TOOLEX_HIST (SV, ID_TEX) values (?, 1)",
                 "insert into task (SV, NAME) values (?, 'ZL')",
             })
            ASSERT_TRUE(c.Exec(sql, v)) << sql << ": " << c.q.LastError().text.toStdString();
    }
    // An update that finds no row succeeds as well, so both rows must already exist in the new
    // database. The deletion test counts them afterwards and would notice if they did not.
    ASSERT_TRUE(c.Exec("update CFG_CFG set ini = '[gbl]' where ID = 1"));
    ASSERT_TRUE(c.Exec("update sv_cfg set e_mail = 1 where id = ?", {first}));
}

// The other tests add rows too: the figures are compared with the registers themselves.
TEST(DbProcedures, DbmDbinfoCountsTheRegisters) {
    Conn c(Main());
    FillRegisters(c, 31);
    // Both sides of the two times are cast to text in the same way, so the strings can be compared
    // directly.
    const char* const figures[][2] = {
        {"svd_rc", "select count(*) from sv_bdata"},
        {"svd_ev", "select count(*) from sv_ev"},
        {"svd_onoff", "select count(*) from SV_ONOFF"},
        {"svd_ic", "select count(*) from SV_IC"},
        {"cast(svd_min as varchar(24))", "select cast(min(tbegin) as varchar(24)) from sv_bdata"},
        {"cast(svd_max as varchar(24))", "select cast(max(tbegin) as varchar(24)) from sv_bdata"},
    };
    for (const auto& [column, direct] : figures) {
        SCOPED_TRACE(column);
        // A column expression cannot be bound as a parameter, so it is put into the text of the
        // statement.
        ASSERT_TRUE(c.Exec(QStringLiteral("select %1 from dbm_dbinfo").arg(column)))
            << c.q.LastError().text.toStdString();
        ASSERT_EQ(c.q.RecordCount(), 1);
        // The value is copied out first, because the next Exec replaces the result in c.q.
        const QString got = c.q.Fields(0).AsString();
        ASSERT_TRUE(c.Exec(direct));
        EXPECT_EQ(got, c.q.Fields(0).AsString());
        // Two empty or zero results would also be equal. FillRegisters has put rows into all four
        // registers, so each figure must hold something.
        EXPECT_FALSE(got.isEmpty());
        EXPECT_NE(got, "0");
    }
}

TEST(DbProcedures, DeletingOneMachinesDataNeedsTheGuardAndKeepsTheConfiguration) {
    Conn c(Main());
    const int sv = 41;
    FillRegisters(c, sv);
    // The programs and the procedure hold the same key.
    EXPECT_TRUE(
        HBX_SchemaScript(THBX_Schema::Main)
            .contains(QStringLiteral("dkey IS DISTINCT FROM %1").arg(HBX_DBM_DELETE_GUARD)));
    // The tables the procedure clears. task is not among them: FillRegisters fills it too, but its
    // row has to survive.
    const char* const registers[] = {"sv_bdata",   "sv_ev", "SV_ONOFF",    "SV_IC",
                                     "TOOLS_DATA", "SV_KD", "SV_COMMENTS", "TOOLEX_HIST"};
    // The table name goes into the text, as an identifier cannot be a parameter. It works only for
    // tables with an sv column.
    auto rowsOf = [&](const char* table, int n) {
        return Count(c, QStringLiteral("select count(*) from %1 where sv = %2").arg(table).arg(n));
    };
    // A wrong key deletes nothing and says why.
    for (int key : {HBX_DBM_DELETE_GUARD + 1, 0, -HBX_DBM_DELETE_GUARD}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(c.Exec("execute procedure DBM_DELETE_ALL_DATA_ONE_SV(?, ?)", {key, sv}));
        // The call must fail with this particular error; a failure for another reason, such as a
        // missing procedure, does not pass.
        EXPECT_TRUE(c.q.LastError().text.contains("DBM_GUARD_REFUSED", Qt::CaseInsensitive))
            << c.q.LastError().text.toStdString();
        // Counted after each refusal, so a partial deletion is caught as well. The std::string
        // makes the comparison one of text and not of pointers; sv_bdata is the table with two
        // rows per machine.
        for (const char* t : registers)
            EXPECT_EQ(rowsOf(t, sv), std::string(t) == "sv_bdata" ? 2 : 1) << t;
    }
    ASSERT_TRUE(
        c.Exec("execute procedure DBM_DELETE_ALL_DATA_ONE_SV(?, ?)", {HBX_DBM_DELETE_GUARD, sv}))
        << c.q.LastError().text.toStdString();
    // Machine 41 must be gone from each register while machine 42 still has its rows, which fails
    // if the procedure clears a table without filtering by machine.
    for (const char* t : registers) {
        SCOPED_TRACE(t);
        EXPECT_EQ(rowsOf(t, sv), 0);
        EXPECT_GT(rowsOf(t, sv + 1), 0);
    }
    // Configuration, tasks and the machine's rows stay.
    EXPECT_EQ(rowsOf("task", sv), 1);
    EXPECT_EQ(Count(c, "select count(*) from CFG_CFG where ini = '[gbl]'"), 1);
    // Each entry ends where the condition on id can follow: the first becomes "select count(*)
    // from sv_cfg where e_mail = 1 and id = 41". The e_mail part shows that the setting made by
    // FillRegisters is kept, not just the row.
    for (const char* t : {"sv_cfg where e_mail = 1 and", "sv_crr where", "cfg_graph where"})
        EXPECT_EQ(Count(c, QStringLiteral("select count(*) from %1 id = %2").arg(t).arg(sv)), 1)
            << t;
}

// Several checks count whole tables, so no other test may add rows to task_product,
// task_product_ix, toolex or toolex_ix.
TEST(DbProcedures, CatalogueProceduresDeleteAndCloneTheirLinks) {
    Conn c(Main());
    ExecAll(c, {
                   "insert into task_product (ID, NAME) values (1, 'A')",
                   "insert into task_product (ID, NAME) values (2, 'B')",
                   "insert into TASK_PRODUCT_SV (IDT, IDSV) values (1, 3)",
                   "insert into TASK_PRODUCT_SV (IDT, IDSV) values (1, 4)",
                   "insert into TASK_PRODUCT_SV (IDT, IDSV) values (2, 4)",
                   "insert into task_product_ix (idt, ids) values (1, 9)",
                   "insert into tools (id, symbol) values (1, 'F1')",
                   "insert into tools (id, symbol) values (2, 'F2')",
                   "insert into tools_ix (idt, idg) values (1, 5)",
                   "insert into tools_ix (idt, idg) values (1, 6)",
                   "insert into toolex (id, symbol) values (1, 'W1')",
                   "insert into toolex_ix (idg, idt) values (1, 1)",
                   "insert into TOOLEX_HIST (ID_TEX, SV) values (1, 1)",
               });
    // The cases run in order on the same rows: a clone has to come before the deletion of its
    // source. A call that appears twice is really executed twice, so it must also succeed when
    // there is nothing left to do. The clones take the target first and the source second: product
    // 1 has machines 3 and 4, product 2 has 4, and the union stays at 2 after the repeat. After
    // TASK_PRODUCT_DELETE(1) the sum is 0 links plus product 2 itself, which makes 1.
    struct Case {
        const char* call;
        const char* check;
        int want;
    } const cases[] = {
        // Product 2 gets product 1's machines; the one it has stays single.
        {"execute procedure TASK_PRODUCT_SV_CLONE(2, 1)",
         "select count(*) from TASK_PRODUCT_SV where IDT = 2", 2},
        {"execute procedure TASK_PRODUCT_SV_CLONE(2, 1)",
         "select count(*) from TASK_PRODUCT_SV where IDT = 2", 2},
        {"execute procedure TASK_PRODUCT_DELETE(1)",
         "select count(*) from TASK_PRODUCT_SV where IDT = 1", 0},
        {"execute procedure TASK_PRODUCT_DELETE(1)",
         "select (select count(*) from task_product_ix) + (select count(*) from task_product)"
         " from rdb$database",
         1},
        {"execute procedure TOOLS_IX_CLONE(2, 1)", "select count(*) from tools_ix where idt = 2",
         2},
        {"execute procedure TOOLS_IX_CLONE(2, 1)", "select count(*) from tools_ix where idt = 2",
         2},
        {"execute procedure TOOLS_DELETE(1)",
         "select (select count(*) from tools_ix where idt = 1) + (select count(*) from tools "
         "where id = 1) from rdb$database",
         0},
        {"execute procedure TOOLSEX_DELETE(1)",
         "select (select count(*) from toolex_ix) + (select count(*) from toolex) from "
         "rdb$database",
         0},
        // The wear history of a consumable tool outlives it.
        {"execute procedure TOOLSEX_DELETE(1)", "select count(*) from TOOLEX_HIST where SV = 1", 1},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.call);
        // A failed call ends the test, since the later cases build on its effect.
        ASSERT_TRUE(c.Exec(cs.call)) << c.q.LastError().text.toStdString();
        EXPECT_EQ(Count(c, cs.check), cs.want);
    }
}

} // namespace
