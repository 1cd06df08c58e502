// The client's trend loader and performance series: loads from a history database whose
// block the station's own encoder wrote, the steps on the station's trend byte, the blocks a
// load refuses (the trend stays byte for byte), the loader thread's stop, readers beside a
// loading thread, and the performance windows and filter.

#include "client_shell_env.h"
#include "test_db_fixture.h"
#include "uMES_TREND_Client.h"

#include "platform/clock.h"
#include "tmessatacjainfo.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

void FillPattern(TSVTernd& rec, int seed) {
    auto* b = reinterpret_cast<unsigned char*>(&rec);
    for (size_t i = 0; i < sizeof(rec); ++i)
        b[i] = static_cast<unsigned char>((i * 7 + i / 251 + size_t(seed)) & 0xFF);
}

QString HistoryDb() {
    static const QString path = dbtest::MakeDatabase(QStringLiteral("trend_history.fdb"),
                                                     HBX_SchemaScript(THBX_Schema::Station));
    return path;
}

class TrendClient : public ::testing::Test {
protected:
    void SetUp() override {
        FreshMes(false);
        path_ = HistoryDb();
        ASSERT_FALSE(path_.isEmpty());
        conn_ = std::make_unique<dbtest::Conn>(path_);
        client_ = std::make_unique<TTRENDClient>();
        client_->databasePath = path_;
        client_->dbParams = dbtest::EmbeddedParams();
        SVTrendClear();
        clock_.Set(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30));
        plat::SetClock(&clock_);
        SvStore(MesStacjaInfo.flag_trend_reload, 0);
    }
    void TearDown() override {
        client_.reset();
        plat::SetClock(nullptr);
    }

    // The block as the station stores it: dat and upd of row 1.
    void Store(const QByteArray& block, int upd = 5) {
        ASSERT_TRUE(conn_->Exec(QStringLiteral("update mapa set dat = ?, upd = ? where id = 1"),
                                {block, upd}));
    }
    void StoreRecord(int seed) {
        expected_ = std::make_unique<TSVTernd>();
        FillPattern(*expected_, seed);
        Store(SVTrendCompress(*expected_, 1));
    }
    bool TrendIs(const TSVTernd& rec) const {
        const TSVTrendReadLock g(SVTrend_Lock());
        return std::memcmp(&SVTrend, &rec, sizeof(TSVTernd)) == 0;
    }
    void NextSecond() { clock_.AdvanceMs(1000); }

    QString path_;
    std::unique_ptr<dbtest::Conn> conn_;
    std::unique_ptr<TTRENDClient> client_;
    std::unique_ptr<TSVTernd> expected_;
    plat::TSimClock clock_;
};

TEST_F(TrendClient, TheFirstStepLoadsAndTheNextOnlyOnANewByte) {
    StoreRecord(1);
    SvStore(MesStacjaInfo.flag_trend_reload, 7);
    EXPECT_EQ(client_->reload_flag.load(), -100);
    EXPECT_FALSE(client_->first_load.load());
    client_->Step();
    EXPECT_TRUE(TrendIs(*expected_));
    EXPECT_EQ(client_->reload_flag.load(), 7);
    EXPECT_EQ(client_->reload_timer.load(), 0);
    EXPECT_TRUE(client_->first_load.load());
    EXPECT_FALSE(client_->inOperation.load());
    EXPECT_FALSE(client_->rozmiarPakietuStr().isEmpty());
    EXPECT_FALSE(client_->rozmiarDBasStr().isEmpty());
    EXPECT_TRUE(client_->last_error().isEmpty()) << client_->last_error().toStdString();

    // Within the same second nothing happens; each new second counts.
    StoreRecord(2);
    client_->Step();
    EXPECT_EQ(client_->reload_timer.load(), 0);
    NextSecond();
    client_->Step();
    NextSecond();
    client_->Step();
    EXPECT_EQ(client_->reload_timer.load(), 2);
    EXPECT_EQ(client_->load_count.load(), 1);

    // The byte wraps from 255 to 0: still a change.
    SvStore(MesStacjaInfo.flag_trend_reload, 255);
    NextSecond();
    client_->Step();
    EXPECT_TRUE(TrendIs(*expected_));
    StoreRecord(3);
    SvStore(MesStacjaInfo.flag_trend_reload, 0);
    NextSecond();
    client_->Step();
    EXPECT_TRUE(TrendIs(*expected_));
    EXPECT_EQ(client_->reload_flag.load(), 0);
    EXPECT_EQ(client_->load_count.load(), 3);
}

TEST_F(TrendClient, ARefusedBlockLeavesTheTrendByteForByte) {
    auto rec = std::make_unique<TSVTernd>();
    FillPattern(*rec, 5);
    const QByteArray whole = SVTrendCompress(*rec, 1);
    // A stream of zeros far longer than a record and its allowed extra.
    const QByteArray bomb = [] {
        QByteArray zeros(int(3 * kSVTrendSize + 1000), '\0');
        return qCompress(zeros, 9).mid(4);
    }();
    struct Case {
        const char* name;
        QByteArray block;
        int upd;
        bool error; // the loader reports why
    };
    const Case cases[] = {
        {"upd not 5", whole, 4, false},
        {"short", qCompress(QByteArray(1000, 'x'), 1).mid(4), 5, true},
        {"corrupt", whole.left(whole.size() / 2) + QByteArray(64, '\x5a'), 5, true},
        {"oversized", QByteArray(int(kSVTrendMaxBlock + 1), '\x78'), 5, true},
        {"bomb", bomb, 5, true},
    };
    int flag = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = std::make_unique<TSVTernd>();
        FillPattern(*before, flag);
        {
            TSVTrendWriteLock g(SVTrend_Lock());
            std::memcpy(static_cast<void*>(&SVTrend), before.get(), sizeof(TSVTernd));
        }
        Store(c.block, c.upd);
        SvStore(MesStacjaInfo.flag_trend_reload, ++flag);
        NextSecond();
        client_->Step();
        EXPECT_TRUE(TrendIs(*before));
        EXPECT_EQ(client_->reload_flag.load(), flag);
        EXPECT_TRUE(client_->first_load.load());
        EXPECT_EQ(client_->last_error().isEmpty(), !c.error) << client_->last_error().toStdString();
    }
    EXPECT_EQ(client_->load_count.load(), 0);
    // The next good block loads.
    Store(whole);
    SvStore(MesStacjaInfo.flag_trend_reload, ++flag);
    NextSecond();
    client_->Step();
    EXPECT_TRUE(TrendIs(*rec));
}

TEST_F(TrendClient, AFailedFirstAttemptStillCountsAsTheFirstLoad) {
    client_->databasePath = dbtest::Folder() + QStringLiteral("no_such_history.fdb");
    SvStore(MesStacjaInfo.flag_trend_reload, 3);
    client_->Step();
    EXPECT_TRUE(client_->first_load.load());
    EXPECT_EQ(client_->reload_flag.load(), 3);
    EXPECT_FALSE(client_->last_error().isEmpty());
    EXPECT_FALSE(client_->last_error().contains(QStringLiteral("password")));
    EXPECT_EQ(client_->load_count.load(), 0);
}

// The close never waits for a load longer than a second: a load held by the test keeps the
// thread, which ends once the load is let go.
TEST_F(TrendClient, StopWaitsAtMostASecondForALoad) {
    plat::SetClock(nullptr);
    StoreRecord(4);
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    client_->beforeLoad = [&] {
        entered = true;
        while (!release)
            QThread::msleep(5);
    };
    client_->Start();
    QElapsedTimer t;
    t.start();
    while (!entered && t.elapsed() < 10000)
        QThread::msleep(5);
    ASSERT_TRUE(entered.load());
    EXPECT_TRUE(client_->inOperation.load());
    EXPECT_FALSE(client_->Stop());
    release = true;
    // The load goes on to its end, and the thread with it.
    while (client_->Running() && t.elapsed() < 20000)
        QThread::msleep(5);
    EXPECT_FALSE(client_->Running());
    EXPECT_TRUE(TrendIs(*expected_));
    EXPECT_TRUE(client_->first_load.load());
}

TEST_F(TrendClient, TheThreadLoadsOnItsOwnAndStops) {
    plat::SetClock(nullptr);
    StoreRecord(6);
    SvStore(MesStacjaInfo.flag_trend_reload, 40);
    client_->Start();
    QElapsedTimer t;
    t.start();
    while (client_->reload_flag.load() != 40 && t.elapsed() < 15000)
        QThread::msleep(10);
    EXPECT_EQ(client_->reload_flag.load(), 40);
    EXPECT_TRUE(client_->Stop());
    EXPECT_FALSE(client_->Running());
    EXPECT_TRUE(TrendIs(*expected_));
}

// Readers copy the trend under the read guard while the loader swaps two records: every copy
// is one record or the other, never a mix.
TEST_F(TrendClient, ReadersNeverSeeAHalfLoadedTrend) {
    auto a = std::make_unique<TSVTernd>();
    auto b = std::make_unique<TSVTernd>();
    std::memset(static_cast<void*>(a.get()), 0x11, sizeof(TSVTernd));
    std::memset(static_cast<void*>(b.get()), 0x22, sizeof(TSVTernd));
    const QByteArray blocks[2] = {SVTrendCompress(*a, 1), SVTrendCompress(*b, 1)};
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            std::vector<unsigned char> copy(sizeof(TSVTernd));
            while (!done) {
                {
                    const TSVTrendReadLock g(SVTrend_Lock());
                    std::memcpy(copy.data(), &SVTrend, copy.size());
                }
                const unsigned char first = copy[0];
                for (size_t i = 0; i < copy.size(); i += 4093)
                    if (copy[i] != first) {
                        ++torn;
                        break;
                    }
                if (copy.back() != first)
                    ++torn;
                ++reads;
            }
        });
    for (int n = 0; n < 12; ++n) {
        QString why;
        ASSERT_TRUE(SVTrendDecompress(blocks[n % 2], SVTrend, &why)) << why.toStdString();
    }
    done = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

// ---------------------------------------------------------------------------------------------

class TrendPerformance : public ::testing::Test {
protected:
    static constexpr int kSV = 9;
    void SetUp() override {
        FreshMes(false);
        SVTrendClear();
        TSVTrendWriteLock g(SVTrend_Lock());
        for (int i = 1; i <= kTrendSlots; ++i) {
            // A slow rise with a jump every 100 samples; base performance flat at 50.
            SVTrend.d(kSV, i).Wydajnosc = float(i % 100 == 0 ? 200 : 20 + (i % 7));
            SVTrend.d(kSV, i).WydajnoscBaza = 50;
            SVTrend.T[i].czas = plat::EncodeDateTime(2026, 3, 4, 8, 0, 0) + (i * 4.0) / 1440;
        }
    }
};

TEST_F(TrendPerformance, EachWindowTakesItsSamplesAndFigures) {
    struct Case {
        int baza;
        int start;
    };
    const Case cases[] = {{0, 960}, {1, 720}, {2, 361}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baza);
        TREND_performance.calculate(kSV, c.baza, false);
        const TTrendPerfBlock& b = TREND_performance.PData[kSV];
        EXPECT_EQ(b.start, c.start);
        EXPECT_FLOAT_EQ(b.maxA, 200);
        EXPECT_FLOAT_EQ(b.maxB, 50);
        EXPECT_FLOAT_EQ(b.minA, 20);
        EXPECT_FLOAT_EQ(b.scale, 210);
        EXPECT_FLOAT_EQ(b.A[c.start], SVTrend.d(kSV, c.start).Wydajnosc);
        EXPECT_FLOAT_EQ(b.B[kTrendSlots], 50);
    }
    // Another window number keeps the last start.
    TREND_performance.calculate(kSV, 7, false);
    EXPECT_EQ(TREND_performance.PData[kSV].start, 1);
    EXPECT_FALSE(TREND_performance.ptime[1].isEmpty());
    EXPECT_EQ(TREND_performance.ptime[1080], myTime.CzasToStr(SVTrend.T[1080].czas, 2));
}

TEST_F(TrendPerformance, TheFilterHoldsSmallChangesFlatAndLeavesTheEnds) {
    TREND_performance.calculate(kSV, 1, true);
    const TTrendPerfBlock& b = TREND_performance.PData[kSV];
    // Untouched: the first ten samples of the window and the last two.
    for (int i = 720; i <= 729; ++i)
        EXPECT_FLOAT_EQ(b.A[i], SVTrend.d(kSV, i).Wydajnosc) << i;
    for (int i = 1079; i <= 1080; ++i)
        EXPECT_FLOAT_EQ(b.A[i], SVTrend.d(kSV, i).Wydajnosc) << i;
    // Changes below a tenth of the maximum (20) are held; the jumps to 200 stay.
    EXPECT_FLOAT_EQ(b.A[731], b.A[730]);
    EXPECT_FLOAT_EQ(b.A[1078], b.A[1077]);
    EXPECT_FLOAT_EQ(b.A[800], 200);
    EXPECT_NE(SVTrend.d(kSV, 731).Wydajnosc, SVTrend.d(kSV, 730).Wydajnosc);
}

TEST_F(TrendPerformance, AnAllZeroSeriesHasNoFigures) {
    TREND_performance.calculate(kSV + 1, 3, true);
    const TTrendPerfBlock& b = TREND_performance.PData[kSV + 1];
    EXPECT_EQ(b.maxA, 0);
    EXPECT_EQ(b.minA, 0);
    EXPECT_EQ(b.scale, 0);
    // A machine outside the table changes nothing.
    TREND_performance.calculate(0, 3, true);
    TREND_performance.calculate(kTrendMachines + 1, 3, true);
}

} // namespace
