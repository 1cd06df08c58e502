// The user and task name caches.

#include "mes_db_env.h"

#include "uMES_DB_TUTable.h"

#include <QtCore/QStringList>

using namespace mesdb;

namespace {

// Four users are written before each test: 1, 2 and 30002 with status 0 and 4 with status 1.
// GetUsers takes the status 0 rows, so it ends with three entries. The task table starts empty,
// which lets the tests expect exact entry counts.
class NameCache : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(Exec(QStringLiteral("delete from zq_users")));
        const char* rows[] = {
            "insert into zq_users (id, nazwisko, imie, status) values (1, 'Kowalski', 'Jan', 0)",
            "insert into zq_users (id, nazwisko, imie, status) values (2, 'Nowak', 'Anna', 0)",
            "insert into zq_users (id, nazwisko, imie, status) values (4, 'Zwolniony', 'Ed', 1)",
            "insert into zq_users (id, nazwisko, imie, status) values (30002, 'Serwis', 'X', 0)",
        };
        for (const char* r : rows)
            ASSERT_TRUE(Exec(QString::fromUtf8(r)));
        ASSERT_TRUE(Exec(QStringLiteral("delete from task")));
    }
    void TearDown() override {
        // The delete runs before the base tear-down, while the database that DbTest prepared is
        // still there to take it.
        Exec(QStringLiteral("delete from task"));
        DbTest::TearDown();
    }
};

TEST_F(NameCache, UserNamesByIdIncludingTheStationItself) {
    ASSERT_TRUE(MES_DB_TUTable.GetUsers());
    EXPECT_EQ(MES_DB_TUTable.uidx, 3); // active users only
    struct Case {
        const char* name;
        int32_t id;
        const char* expected;
    } cases[] = {
        {"nobody", 0, ""},
        {"station user", 30001, "VINTU MES"},
        {"active user", 1, "Kowalski Jan"},
        {"second active user", 2, "Nowak Anna"},
        {"special active user", 30002, "Serwis X"},
        {"inactive user", 4, "??"},
        {"unknown user", 999, "??"},
        {"negative id", -1, "??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MES_DB_TUTable.FindUserAsString(c.id), U(c.expected));
    }
}

TEST_F(NameCache, UsersAreRefilledFromTheFirstEntry) {
    ASSERT_TRUE(MES_DB_TUTable.GetUsers());
    // The row goes from the table, not from the cache, so the second GetUsers has to drop it. A
    // refill that appended would leave uidx at 3 + 2 = 5 instead of 2.
    ASSERT_TRUE(Exec(QStringLiteral("delete from zq_users where id = 2")));
    ASSERT_TRUE(MES_DB_TUTable.GetUsers());
    EXPECT_EQ(MES_DB_TUTable.uidx, 2);
    EXPECT_EQ(MES_DB_TUTable.FindUserAsString(2), "??");
    // The cache holds just the active users left, in the table's own order (which the rows'
    // earlier updates may have changed).
    QStringList names;
    for (const auto& u : MES_DB_TUTable.Users())
        names << u.uname;
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("Kowalski Jan"), QStringLiteral("Serwis X")}));
}

TEST_F(NameCache, RecentTasksAndATaskReadOnce) {
    const int64_t older =
        Scalar(QStringLiteral("insert into task (NAME, PRODUCT, SV) values ('A-1', 'Śruba', 1) "
                              "returning ID"));
    const int64_t newer =
        Scalar(QStringLiteral("insert into task (NAME, PRODUCT, SV) values ('A-2', 'Nit', 2) "
                              "returning ID"));
    ASSERT_GT(older, 0);
    ASSERT_TRUE(MES_DB_TUTable.GetTask());
    EXPECT_EQ(MES_DB_TUTable.tidx, 2);
    const std::vector<ttaskrec> tasks = MES_DB_TUTable.Tasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].id, newer); // newest first
    EXPECT_EQ(tasks[1].product, U("Śruba"));
    EXPECT_EQ(MES_DB_TUTable.FindTaskAsString(int32_t(older), false), "A-1");

    // This row arrives after GetTask, so the cache does not hold it. With false the lookup stays
    // in the cache and gives an empty text. With true it reads the row and keeps it, which moves
    // tidx from 2 to 3.
    const int64_t later =
        Scalar(QStringLiteral("insert into task (NAME, SV) values ('B-7', 3) returning ID"));
    EXPECT_EQ(MES_DB_TUTable.FindTaskAsString(int32_t(later), false), "");
    EXPECT_EQ(MES_DB_TUTable.FindTaskAsString(int32_t(later), true), "B-7");
    EXPECT_EQ(MES_DB_TUTable.tidx, 3);
    // From now on the cache answers, also when the row is gone.
    ASSERT_TRUE(Exec(QStringLiteral("delete from task where ID = ?"), {qlonglong(later)}));
    EXPECT_EQ(MES_DB_TUTable.FindTaskAsString(int32_t(later), true), "B-7");
    EXPECT_EQ(MES_DB_TUTable.tidx, 3);
    // An id without a row gives an empty text and adds no entry, so tidx stays at 3.
    EXPECT_EQ(MES_DB_TUTable.FindTaskAsString(987654, true), "");
    EXPECT_EQ(MES_DB_TUTable.tidx, 3);
}

} // namespace
