// Storing waiting orders: every column, the id the database gave the row, concurrent writers
// and a failed insert.

#include "mes_db_env.h"

#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_DB.h"

#include <map>
#include <set>
#include <thread>
#include <vector>

using namespace mesdb;

namespace {

// The table is emptied before and after each test because the tests count its rows, and a leftover
// row would spoil the totals.
class TaskWaiting : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(Exec(QStringLiteral("delete from TASK_WAITING")));
        // The insert takes the operator from this global user, not from the task record. It is
        // expected back in OP_ID and must be cleared again afterwards.
        HBX.USR->CU.id = 42;
    }
    void TearDown() override {
        HBX.USR->CU.id = 0;
        // Has to run before the base class tears down, while the database can still be used.
        Exec(QStringLiteral("delete from TASK_WAITING"));
        DbTest::TearDown();
    }
};

TEST_F(TaskWaiting, EveryFieldLandsInItsColumn) {
    TMesTaskRec t;
    t.sv = 12;
    t.plan_end_time = plat::EncodeDateTime(2024, 5, 12, 14, 30, 0);
    t.nazwa = U("ZL/2024/ąę");
    t.product_name = "Obudowa";
    t.product_mode = 2;
    t.product_id = 77;
    t.snote = "pilne";
    t.tool_id = 5;
    t.target = 1500;
    t.krotnosc = 2.5f;
    t.operacje = 3;
    t.occ = 7.25f;
    t.owyd = 480;
    t.pakiet = 40;
    t.gramatura = 12.5f;
    t.opt_p = 45;
    t.opt_u = 15;
    t.opt_kr = 4;
    t.detal_nr = "D-1";
    t.program_nr = "P-9";
    t.technologia = "tech";
    MesDbc.init();
    // The second argument ends up in the MODE column. The result is the id the row received, and
    // the query below searches by it.
    const int32_t id = MesDbc.InsertTaskIntoTW(t, 3);
    ASSERT_GT(id, 0);

    // The row is read back through a separate transaction and query, so the check does not depend
    // on what MesDbc holds in memory.
    TpFIBTransaction tr(HBX.DB->BaseDataBase);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    ASSERT_TRUE(tr.StartTransaction());
    q.SQL = QStringList{"select * from TASK_WAITING where ID = :id"};
    q.ParamByName("id").SetInteger(id);
    ASSERT_TRUE(q.ExecQuery()) << q.LastError().text.toStdString();
    ASSERT_EQ(q.RecordCount(), 1);
    struct Col {
        const char* name;
        // The type of the value picks the comparison below, so a fractional column needs a literal
        // such as 40.0 even for a whole number.
        QVariant want;
    } cols[] = {
        {"ID_OPP", 0},
        {"SV", 12},
        {"STATUS", 0},
        {"MODE", 3},
        {"TORDER", 0},
        {"TUSED", 0},
        {"THIDE", 0},
        {"NAME", U("ZL/2024/ąę")},
        {"PRODUCT", "Obudowa"},
        {"PRODUCT_M", 2},
        {"PRODUCT_ID", 77},
        {"SNOTE", "pilne"},
        {"OP_ID", 42},
        {"TOOL_ID", 5},
        {"TARGET", 1500},
        {"KR", 2.5},
        {"OP", 3},
        {"OCC", 7.25},
        {"OWYD", 480},
        {"PAKIET", 40.0},
        {"GRAM", 12.5},
        {"OPT_P", 45},
        {"OPT_U", 15},
        {"OPT_KR", 4},
        {"DETAIL_NR", "D-1"},
        {"CODE_NR", "P-9"},
        {"TECHNOLOGY", "tech"},
    };
    for (const Col& c : cols) {
        SCOPED_TRACE(c.name);
        const TFIBValue v = q.FieldByName(c.name);
        // Exact comparison works although the task fields are floats, because 2.5, 7.25 and 12.5
        // have exact binary forms. A value like 0.1 would fail here.
        if (c.want.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.AsFloat(), c.want.toDouble());
        else if (c.want.typeId() == QMetaType::Int)
            EXPECT_EQ(v.AsInteger(), c.want.toInt());
        else
            EXPECT_EQ(v.AsString(), c.want.toString());
    }
    EXPECT_DOUBLE_EQ(q.FieldByName("TPLAN").AsDateTime(), t.plan_end_time);
    tr.Commit();
}

TEST_F(TaskWaiting, ConcurrentWritersEachGetTheIdOfTheirOwnRow) {
    constexpr int kThreads = 6;
    constexpr int kEach = 20;
    // One map per writer, created before the threads start. Each thread writes only to its own
    // map, so no lock is needed.
    std::vector<std::map<int32_t, QString>> got(kThreads);
    std::vector<std::thread> threads;
    for (int w = 0; w < kThreads; ++w) {
        // The writer's number is captured by value because the loop goes on changing it. The maps
        // are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([w, &got] {
            // A writer's connection belongs to the thread that uses it.
            TMES_CLient_DB writer;
            writer.init(HBX.DB->BaseDataBase);
            for (int i = 0; i < kEach; ++i) {
                TMesTaskRec t;
                t.sv = w + 1;
                t.nazwa = QStringLiteral("W%1-%2").arg(w).arg(i);
                // The id is the key, so an id returned twice to the same writer would overwrite an
                // entry and leave fewer than 20.
                got[size_t(w)][writer.InsertTaskIntoTW(t, 0)] = t.nazwa;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();

    std::set<int32_t> ids;
    for (const auto& m : got) {
        EXPECT_EQ(m.size(), size_t(kEach)); // no id twice within a writer
        for (const auto& [id, name] : m) {
            EXPECT_GT(id, 0);
            // The shared set catches an id handed to two different writers, which the sizes of the
            // separate maps cannot show.
            EXPECT_TRUE(ids.insert(id).second) << id;
        }
    }
    // 6 writers with 20 rows each must leave 120 rows.
    EXPECT_EQ(Scalar("select count(*) from TASK_WAITING"), kThreads * kEach);
    TpFIBTransaction tr(HBX.DB->BaseDataBase);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    ASSERT_TRUE(tr.StartTransaction());
    q.SQL = QStringList{"select ID, NAME from TASK_WAITING"};
    ASSERT_TRUE(q.ExecQuery());
    std::map<int32_t, QString> stored;
    for (q.First(); !q.Eof(); q.Next())
        stored[q.Fields(0).AsInteger()] = q.Fields(1).AsString();
    tr.Commit();
    for (const auto& m : got) {
        // Unique ids alone would not prove that a writer got its own row, so the names are
        // compared too. An id absent from the table yields an empty name and fails.
        for (const auto& [id, name] : m)
            EXPECT_EQ(stored[id], name) << id;
    }
}

TEST_F(TaskWaiting, AFailedInsertAnswersZeroAndStoresNothing) {
    MesDbc.init();
    TMesTaskRec ok;
    ok.nazwa = "pierwsze";
    // A successful insert comes first, so that an id left over from it would be noticed if the
    // failing call returned it instead of zero.
    ASSERT_GT(MesDbc.InsertTaskIntoTW(ok, 0), 0);
    TMesTaskRec bad;
    bad.nazwa = QString(300, QLatin1Char('x')); // longer than the column
    EXPECT_EQ(MesDbc.InsertTaskIntoTW(bad, 0), 0);
    // The one row is the first insert: the failed one added nothing and did not undo the earlier
    // one.
    EXPECT_EQ(Scalar("select count(*) from TASK_WAITING"), 1);
}

} // namespace
