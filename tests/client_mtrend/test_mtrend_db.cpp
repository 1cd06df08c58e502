// The engine's load of a machine-month over HD_TREND_MC, from bars the station's bar writer
// stored in an embedded database: per-hour sums, hours without bars absent, months of 28, 30
// and 31 days, and the operator and order of an hour with several bars.

#include "mtrend_env.h"

#include "tsvdatacrr.h"
#include "uMES_BASE.h"
#include "uS_DB.h"
#include "uS_DB_Bars.h"

#include <QtCore/QTemporaryDir>

namespace {

constexpr int kSv = 11;

class TrendLoad : public mtrend::TrendTest {
protected:
    void SetUp() override {
        TrendTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(journal.isValid());
        SVData = TSVDataArray{};
        {
            TSVDataCrrWriteLock lock;
            for (auto& c : SVDataCrr)
                c = TSVDataCrr();
        }
        Machine(kSv, "Prasa 11");
        Machine(kSv + 1, "Prasa 12");
        TSDBWriterSettings s;
        s.dbname = mtrend::DatabasePath();
        s.user = QStringLiteral("SYSDBA");
        s.folder = journal.path();
        s.retryMs = 200;
        QString error;
        ASSERT_TRUE(db.StartWriter(s, &error)) << error.toStdString();
    }
    void TearDown() override {
        db.Stop(10000);
        TrendTest::TearDown();
    }
    // The period of machine nrsv from its last bar to end: status seconds, cycles, product,
    // defects and energy, by the given operator and order; mode 0 the hour's end, 1 a change.
    void Period(int nrsv, TDateTime end, int mode, int s5, int s6, int cycles, double product,
                float defects, double kwh, int op, int task) {
        {
            TSVDataCrrWriteLock lock;
            SVDataCrr[size_t(nrsv)].UUser[0].id = op;
            SVDataCrr[size_t(nrsv)].Task.id = task;
        }
        {
            std::lock_guard<std::mutex> g(S_BarLock(nrsv));
            TSVCounters& d = SVData[size_t(nrsv)].delta;
            d.status_times[5] = s5;
            d.status_times[6] = s6;
            d.dt_i[2] = cycles;
            d.dt_d[0] = product;
            d.dt_d[2] = kwh;
            d.dt_s[0] = defects;
        }
        ASSERT_TRUE(bars.AddSVData(nrsv, mode, end));
    }
    // Starts the machine's period at t.
    static void From(int nrsv, TDateTime t) { SVData[size_t(nrsv)].svDT.olddata = t; }

    QTemporaryDir journal;
    Ts_db db;
    Ts_db_bars bars{&db};
};

TEST_F(TrendLoad, HoursSumTheirBarsAndTakeTheLongestBarsOperatorAndOrder) {
    struct Month {
        const char* name;
        int year, mc, days;
    } const months[] = {
        {"February, 28 days", 2026, 2, 28},
        {"April, 30 days", 2026, 4, 30},
        {"January, 31 days", 2026, 1, 31},
    };
    for (const Month& m : months) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(conn->Exec("delete from SV_BDATA"));
        const TDateTime day1 = plat::EncodeDate(m.year, m.mc, 1);
        // Day 1, 00:00-01:00: one hourly bar.
        From(kSv, day1);
        Period(kSv, day1 + plat::EncodeTime(0, 59, 58), 0, 0, 3590, 120, 60, 1, 2.5, 55, 900);
        // Day 2, 10:00-11:00: a failure change after 20 minutes, then work by another operator
        // on another order for the rest of the hour (the longest bar).
        const TDateTime d2 = day1 + 1;
        From(kSv, d2 + plat::EncodeTime(10, 0, 0));
        Period(kSv, d2 + plat::EncodeTime(10, 20, 0), 1, 1200, 0, 0, 0, 0, 0.5, 55, 900);
        Period(kSv, d2 + plat::EncodeTime(10, 59, 58), 0, 0, 2398, 30, 15, 2, 1.25, 56, 901);
        // The last hour of the month, and the first hour of the next one.
        const TDateTime last = day1 + m.days - 1;
        From(kSv, last + plat::EncodeTime(23, 0, 0));
        Period(kSv, last + plat::EncodeTime(23, 59, 58), 0, 0, 100, 1, 0, 0, 0, 57, 902);
        From(kSv, last + 1);
        Period(kSv, last + 1 + plat::EncodeTime(0, 59, 58), 0, 0, 3000, 9, 9, 9, 9, 58, 903);
        // Another machine in the same hour.
        From(kSv + 1, day1);
        Period(kSv + 1, day1 + plat::EncodeTime(0, 59, 58), 0, 700, 0, 5, 5, 5, 5, 60, 904);
        ASSERT_TRUE(db.Writer().WaitIdle(20000));

        ASSERT_TRUE(MPI_Trend_pp.GetData(0, kSv, m.year, m.mc).IsEmpty());
        EXPECT_FALSE(MPI_Trend_pp.Loading());
        const TTrendSet& s = MPI_Trend_pp.td[0];
        const TTD& h1 = s[1];
        EXPECT_EQ(h1.rc, 1);
        EXPECT_EQ(h1.stime[6], 3590);
        EXPECT_EQ(h1.cykli, 120);
        EXPECT_FLOAT_EQ(h1.produkt, 60);
        EXPECT_EQ(h1.braki, 1);
        EXPECT_FLOAT_EQ(h1.kwg, 2.5f);
        EXPECT_EQ(h1.id_operator, 55);
        EXPECT_EQ(h1.id_task, 900);
        const TTD& h35 = s[35]; // day 2, hour 10
        EXPECT_EQ(h35.rc, 2);
        EXPECT_EQ(h35.stime[5], 1200);
        EXPECT_EQ(h35.stime[6], 2398);
        EXPECT_EQ(h35.cykli, 30);
        EXPECT_EQ(h35.braki, 2);
        EXPECT_FLOAT_EQ(h35.kwg, 1.75f);
        EXPECT_EQ(h35.id_operator, 56) << "the operator of the longest bar";
        EXPECT_EQ(h35.id_task, 901);
        EXPECT_EQ(s[size_t(m.days * 24)].rc, 1);
        EXPECT_EQ(s[size_t(m.days * 24)].id_operator, 57);
        int withData = 0;
        for (int i = 1; i <= kMTrendHours; ++i)
            withData += s[size_t(i)].rc != 0 ? 1 : 0;
        EXPECT_EQ(withData, 3) << "hours without bars stay absent, the next month too";
        for (int i = m.days * 24 + 1; i <= kMTrendHours; ++i)
            EXPECT_EQ(s[size_t(i)].rc, 0) << i;
    }
}

TEST_F(TrendLoad, ALoadClearsTheSetAndAFailedReadLeavesItEmpty) {
    const TDateTime day1 = plat::EncodeDate(2026, 3, 1);
    From(kSv, day1);
    Period(kSv, day1 + plat::EncodeTime(0, 59, 58), 0, 0, 3000, 10, 1, 0, 0, 55, 900);
    ASSERT_TRUE(db.Writer().WaitIdle(20000));
    ASSERT_TRUE(MPI_Trend_pp.GetData(3, kSv, 2026, 3).IsEmpty());
    EXPECT_EQ(MPI_Trend_pp.td[3][1].rc, 1);
    ASSERT_TRUE(MPI_Trend_pp.GetData(3, kSv, 2026, 4).IsEmpty());
    EXPECT_EQ(MPI_Trend_pp.td[3][1].rc, 0) << "another month replaces the set";
    ASSERT_TRUE(MPI_Trend_pp.GetData(3, kSv, 2026, 3).IsEmpty());
    HBX.DB->BaseDataBase = nullptr;
    EXPECT_FALSE(MPI_Trend_pp.GetData(3, kSv, 2026, 3).IsEmpty());
    EXPECT_EQ(MPI_Trend_pp.td[3][1].rc, 0);
    HBX.DB->BaseDataBase = &conn->db;
    EXPECT_FALSE(MPI_Trend_pp.GetData(101, kSv, 2026, 3).IsEmpty()) << "no data set 101";
    EXPECT_FALSE(MPI_Trend_pp.GetData(0, kSv, 2026, 13).IsEmpty());
    // Nothing stays open: the table can be emptied by another connection right away.
    dbtest::Conn other(mtrend::DatabasePath());
    EXPECT_TRUE(other.Exec("delete from SV_BDATA"));
}

} // namespace
