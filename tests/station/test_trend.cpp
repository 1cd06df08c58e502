// The 72-hour trend: record layout, sampling, the rolling window, the hourly bars and the
// compressed block in the history database.

#include "station_fixture.h"
#include "tmessatacjainfo.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "tsvternd.h"
#include "uHBXL_FIB.h"
#include "uMES_Shift.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"
#include "uServerTrend.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Valid only for an address inside SVTrend. A pointer before its start would wrap round to a huge
// size_t and fail the comparison.
size_t OffsetOf(const void* p) {
    return size_t(static_cast<const char*>(p) - reinterpret_cast<const char*>(&SVTrend));
}

// Goes byte by byte rather than field by field, so samples, times, bars and their padding fields
// must all be zero for the trend to count as empty.
bool TrendIsEmpty() {
    const auto* b = reinterpret_cast<const unsigned char*>(&SVTrend);
    for (size_t i = 0; i < sizeof(SVTrend); ++i)
        if (b[i] != 0)
            return false;
    return true;
}

// Every byte of the record set from its position, so a shifted or partial copy shows.
void FillPattern(TSVTernd& rec) {
    // The i * 7 term alone repeats after 256 bytes, as 7 * 256 is 0 in the low byte. Adding i /
    // 251 breaks that: byte 0 is 0, while byte 256 is (1792 + 1) & 0xFF = 1, so a copy shifted by
    // 256 bytes no longer matches.
    auto* b = reinterpret_cast<unsigned char*>(&rec);
    for (size_t i = 0; i < sizeof(rec); ++i)
        b[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
}

void SetOperatorAndTask(int sv, int32_t user, int32_t task) {
    // Both ids are set under one write lock, so a reader that takes the lock cannot see the new
    // operator with the old task.
    TSVDataCrrWriteLock lock;
    SVDataCrr[size_t(sv)].UUser[0].id = user;
    SVDataCrr[size_t(sv)].Task.id = task;
}

// The trend, the station state and the configuration are globals shared by the tests of this
// process. SetUp therefore brings them to a known state, because later tests compare exact
// counters and flag values. Tests that need the history database call UseDatabase first.
class Trend : public StationFolder {
protected:
    void SetUp() override {
        StationFolder::SetUp();
        SVTrendClear();
        TRENDServer.Reset();
        // Forgets the database of an earlier test, so a test has one only after it calls
        // UseDatabase.
        TRENDServer.databasePath.clear();
        for (auto& f : TrendsBarFlag)
            f = TTrendsBarFlag();
        for (size_t i = 0; i < SVDataCrr.size(); ++i)
            SetOperatorAndTask(int(i), 0, 0);
        SVDataArraysClear();
        stacja.MERROR.ErrorReset();
        // Tests check the exact value of this byte after a store, so it has to start from 0.
        MesStacjaInfo.flag_trend_reload = 0;
        masterCFG.max_sv = kMaxSV;
    }
    void TearDown() override {
        stacja.MERROR.ErrorReset();
        StationFolder::TearDown();
    }
    // The station's history database of this process, its row 1 reset to "nothing stored".
    void UseDatabase() {
        const TStationDb& db = StationDb();
        ASSERT_TRUE(db.error.isEmpty()) << db.error.toStdString();
        TRENDServer.SetDatabase(db.baza + QStringLiteral("vintu_station.fdb"));
        ASSERT_TRUE(Query());
        // With the mark at 0 a reader treats the block as not valid, whatever bytes an earlier
        // test left in "dat".
        ASSERT_TRUE(myFib.UpdateInt(q_.get(), 1, "mapa", "upd", 0));
    }
    // Opens the test's own connection on the first call and returns the same query afterwards. It
    // returns false instead of asserting, so the caller can put it in its own ASSERT. When opening
    // fails q_ stays null, and the next call starts again with a new database object.
    // TRENDServer.databasePath must be set before.
    bool Query() {
        if (q_)
            return true;
        db_ = HBX.DBTool->createDB();
        db_->DBName = TRENDServer.databasePath;
        if (!db_->Open())
            return false;
        HBX.DBTool->createQT(db_.get(), tr_, q_);
        return true;
    }
    int32_t StoredUpd() { return myFib.GetInteger(q_.get(), 1, "mapa", "upd"); }
    // Puts any bytes into row 1 as if the station had stored them. The mark of 5 is needed too:
    // with 0 a reader would stop at "not valid" and never try to inflate the block.
    void StoreBlock(const QByteArray& block) {
        ASSERT_TRUE(myFib.UpdateBlob(q_.get(), 1, "mapa", "dat", block));
        ASSERT_TRUE(myFib.UpdateInt(q_.get(), 1, "mapa", "upd", 5));
    }

    // The declaration order matters: members are destroyed in reverse, so the query goes before
    // its transaction and the transaction before the database.
    std::unique_ptr<TpFIBDatabase> db_;
    std::unique_ptr<TpFIBTransaction> tr_;
    std::unique_ptr<TpFIBQuery> q_;
};

// Pins the byte layout, since the record is stored and read back as raw bytes. It has three parts:
// 512 * 1081 samples of 16 bytes (8855552), 1081 times of 16 bytes (17296) and 512 * 24 bars of 10
// bytes (122880), together 8995728.
TEST(TrendLayout, ElementsLieWhereReadersLookForThem) {
    struct Case {
        const char* name;
        int sv, i;
    };
    const Case cases[] = {{"first machine slot 0", 1, 0},
                          {"first machine newest", 1, 1080},
                          {"machine 2 slot 1", 2, 1},
                          {"last machine newest", 512, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Machines count from 1 and slots from 0. Machine 2, slot 1 lies at (1 * 1081 + 1) * 16 =
        // 17312.
        EXPECT_EQ(OffsetOf(&SVTrend.d(c.sv, c.i)), size_t((c.sv - 1) * 1081 + c.i) * 16);
        EXPECT_EQ(OffsetOf(&SVTrend.T[c.i]), 8855552u + 16u * size_t(c.i));
        // Brings the slot into the bar range 0 to 23: 1080 gives bar 0 and 1 gives bar 1.
        const int n = c.i % 24;
        EXPECT_EQ(OffsetOf(&SVTrend.bar(c.sv, n)), 8872848u + size_t((c.sv - 1) * 24 + n) * 10);
    }
    EXPECT_EQ(sizeof(TSVTernd), 8995728u);
    EXPECT_EQ(offsetof(TTrendRec, stat), 6u);
    EXPECT_EQ(offsetof(TTrendBar, count), 8u);
}

// The low bits of stat hold a state code and the high bits are flags: 16 and 32 for the two links,
// 64 for input, 128 for the first sample after a start. Statuses 0, 4 and 5 give status + 1.
// Status 6 splits into 7 with a cycle, 8 without one and 9 during a break.
TEST_F(Trend, SampleStateCodeAndFlags) {
    struct Case {
        const char* name;
        uint8_t status;
        bool pt, cycle, input, first;
        uint8_t link1Mode;
        bool link1Active;
        uint8_t link2Mode;
        bool link2Active;
        uint8_t stat;
    };
    const Case cases[] = {
        {"planned stop", 0, false, false, false, false, 0, false, 0, false, 1},
        {"failure", 5, false, false, false, false, 0, false, 0, false, 6},
        {"work in cycle", 6, false, true, false, false, 0, false, 0, false, 7},
        {"work without cycle", 6, false, false, false, false, 0, false, 0, false, 8},
        {"break beats cycle", 6, true, true, false, false, 0, false, 0, false, 9},
        {"first after start", 6, false, true, false, true, 0, false, 0, false, 7 | 128},
        {"input while stopped", 4, false, false, true, false, 0, false, 0, false, 5 | 64},
        {"machine link active", 6, false, false, false, false, 1, true, 0, false, 8 | 16},
        {"assistant link active", 6, false, false, false, false, 0, false, 2, true, 8 | 32},
        {"links inactive", 6, false, false, false, false, 1, false, 2, false, 8},
        {"link mode off ignores activity", 6, false, false, false, false, 3, true, 0, true, 8},
        {"status out of range keeps the flags clear", 15, false, false, false, false, 0, false, 0,
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the marks of the previous case. Without this "work without cycle" would still see
        // the cycle marked by the case before it and give 7 instead of 8.
        TRENDServer.Reset();
        const int sv = 7;
        SVData[sv].NrStatus = c.status;
        if (c.pt)
            TRENDServer.MarkBreak(sv);
        if (c.cycle)
            TRENDServer.MarkCycle(sv);
        if (c.input)
            TRENDServer.MarkInput(sv);
        TRENDServer.first_set = c.first;
        // Link 1 watches the cycles of machine 20 and link 2 watches assistant 30. The mode
        // decides whether that activity counts: mode 1 lets link 1 set 16 and mode 2 lets link 2
        // set 32, while modes 3 and 0 in the table set nothing even with activity.
        cfg_sv[sv].ast[1] = TAsTrendR{c.link1Mode, true, 20, 0};
        cfg_sv[sv].ast[2] = TAsTrendR{c.link2Mode, true, 0, 30};
        if (c.link1Active)
            TRENDServer.MarkCycle(20);
        if (c.link2Active)
            TRENDServer.MarkAssistant(30);
        TRENDServer.SvToTrend(sv);
        EXPECT_EQ(int(SVTrend.d(sv, 1080).stat), int(c.stat));
    }
}

TEST_F(Trend, SampleTakesTaskOperatorAndPerformance) {
    const int sv = 3;
    SVData[sv].NrStatus = 6;
    SVData[sv].wydajnosc = 1234;
    SVCyklParams[sv].podstawa_wydajnosc = 1500;
    // The operator id is wider than 16 bits on purpose: the sample keeps only the low 16, so
    // 0x12345 arrives as 0x2345.
    SetOperatorAndTask(sv, 0x12345, 777);
    TRENDServer.SvToTrend(sv);
    const TTrendRec& r = SVTrend.d(sv, 1080);
    EXPECT_EQ(r.id_zlecenia, 777);
    EXPECT_EQ(r.id_operatora, 0x2345);
    EXPECT_EQ(r.Wydajnosc, 1234.0f);
    EXPECT_EQ(r.WydajnoscBaza, 1500.0f);
    EXPECT_EQ(r.pad, 0);
}

TEST_F(Trend, PerformanceFromSecondsIsTheirRoundedMean) {
    struct Case {
        const char* name;
        std::vector<int32_t> values;
        float expected;
    };
    const Case cases[] = {{"none", {}, 0.0f},
                          {"half rounds to even down", {10, 11}, 10.0f},
                          {"half rounds to even up", {11, 12}, 12.0f},
                          {"plain mean", {100, 200, 300}, 200.0f}};
    const int sv = 4;
    cfg_sv[sv].model = 2;
    // Basis 4 makes the sample take its performance from the collected seconds instead of
    // SVData.wydajnosc.
    cfg_model[2].Time_mp.podstawa_wydajnosci = 4;
    SVData[sv].wydajnosc = 999; // not used for this basis
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t v : c.values)
            ASSERT_TRUE(WydajnoscSrAdd(sv, v));
        TRENDServer.SvToTrend(sv);
        EXPECT_EQ(SVTrend.d(sv, 1080).Wydajnosc, c.expected);
        // Each sample uses up the collected values. The next case relies on this, or its mean
        // would include the values of the case before.
        EXPECT_EQ(svData_wydajnosc_sr_idx[sv].load(), 0) << "the collection restarts";
    }
}

TEST_F(Trend, ActivityFlagsLastFourMinutes) {
    TRENDServer.MarkCycle(5);
    TRENDServer.MarkAssistant(6);
    // Four minutes are 240 ticks. After 239 both flags must still be set, and the tick that
    // follows clears them.
    for (int s = 0; s < 239; ++s)
        TRENDServer.TickSecond(500);
    EXPECT_TRUE(TRENDServer.TRD[5].trendbit);
    EXPECT_TRUE(TRENDServer.TRD[6].tbit_as);
    TRENDServer.TickSecond(500);
    EXPECT_FALSE(TRENDServer.TRD[5].trendbit);
    EXPECT_FALSE(TRENDServer.TRD[6].tbit_as);
    EXPECT_EQ(TRENDServer.TRD[5].timertb, 0);
    TRENDServer.TickSecond(500);
    EXPECT_EQ(TRENDServer.TRD[5].timertb, 0) << "a timer stops at 0";
}

// Each call moves slots 2 to 1080 down by one and writes the new sample at 1080. Slot 0 is never
// filled, so 1080 samples four minutes apart make up the 72 hours. After 1081 calls sample k lies
// in slot k - 1: sample 2 in slot 1, sample 1081 in slot 1080.
TEST_F(Trend, WindowRollsOverTenEightyOfTenEightyOneSlots) {
    // The database warning keeps every store away, so only the memory record moves.
    stacja.MERROR.ErrorNoConnect();
    cfg_sv[1].use = true;
    SVData[1].NrStatus = 6;
    // Machine 2 is not in use: its old samples stay.
    SVTrend.d(2, 1080).id_zlecenia = 42;
    // A slot in the middle of the window: if this machine were rolled too, the value would leave
    // slot 17.
    SVTrend.d(2, 17).stat = 3;
    TRENDServer.first_set = true;
    const TDateTime start = plat::EncodeDateTime(2026, 3, 7, 0, 0, 0);
    // TDateTime counts in days, so four minutes are 4 / 1440.
    const TDateTime step = 4.0 / (24 * 60);
    for (int k = 1; k <= 1081; ++k) {
        clock.Set(start + k * step);
        // The task id carries the number of the sample, which lets the checks below tell which
        // sample ended up in which slot.
        SetOperatorAndTask(1, 0, k);
        TRENDServer.SaveTrends();
        if (k == 1) {
            EXPECT_EQ(SVTrend.d(1, 1080).stat, 8 | 128) << "first sample after a start";
        }
        if (k == 2) {
            EXPECT_EQ(SVTrend.d(1, 1080).stat, 8) << "second sample";
            EXPECT_EQ(SVTrend.d(1, 1079).stat, 8 | 128);
        }
    }
    EXPECT_EQ(SVTrend.d(1, 1080).id_zlecenia, 1081);
    EXPECT_EQ(SVTrend.d(1, 1).id_zlecenia, 2) << "sample 1 has left slot 1";
    EXPECT_EQ(SVTrend.d(1, 1).stat, 8);
    EXPECT_EQ(SVTrend.d(1, 0).id_zlecenia, 0);
    EXPECT_EQ(SVTrend.d(1, 0).stat, 0);
    EXPECT_EQ(SVTrend.T[0].czas, 0.0);
    EXPECT_DOUBLE_EQ(SVTrend.T[1080].czas, start + 1081 * step);
    EXPECT_DOUBLE_EQ(SVTrend.T[1].czas, start + 2 * step);
    EXPECT_EQ(SVTrend.d(2, 1080).id_zlecenia, 42);
    EXPECT_EQ(SVTrend.d(2, 17).stat, 3);
    EXPECT_EQ(TRENDServer.upd_count, 0);
    EXPECT_EQ(TRENDServer.error_count, 0) << "a raised warning is not a failed store";
    EXPECT_EQ(MesStacjaInfo.flag_trend_reload, 0);
}

// Bar 23 is the newest, and each new hour pushes the others down by one. The status times below
// add up to 200, so each share is its time / 200: 25 gives 12.5 % and 17 gives 8.5 %. Halves again
// go to the even number: 12.5 to 12, 8.5 to 8, 1.5 to 2, 77.5 to 78.
TEST_F(Trend, HourlyBarRollsAndClearsTheHour) {
    const int sv = 9;
    cfg_sv[sv].use = true;
    clock.Set(plat::EncodeDateTime(2026, 3, 7, 14, 59, 0));
    mes_shift.SetDef(0);
    // Three marked bars show the move: 23 goes to 22, 1 goes to 0, and the old bar 0 is dropped.
    SVTrend.bar(sv, 23).h = 13;
    SVTrend.bar(sv, 0).h = 99; // the oldest bar leaves
    SVTrend.bar(sv, 1).h = 1;
    TSVCounters& c = SVData[sv].b24_delta;
    c.status_times[6] = 25; // 12.5 % -> 12
    c.status_times[4] = 15; // strat 17 -> 8.5 % -> 8
    c.status_times[5] = 2;
    c.status_times[0] = 1; // 1.5 % -> 2
    c.status_times[1] = 2;
    c.status_times[2] = 100; // setup 155 -> 77.5 % -> 78
    c.status_times[3] = 55;
    c.dt_i[2] = 70000; // cycles, low 16 bits kept
    c.dt_d[0] = 100;
    c.dt_s[0] = 2; // defects 2 %
    TrendsBarFlag[sv].change_task = true;
    TrendsBarFlag[sv].andon = true;
    TRENDServer.InsertAllDataBar();

    const TTrendBar& b = SVTrend.bar(sv, 23);
    EXPECT_EQ(b.h, 14);
    EXPECT_EQ(b.z, 1);
    EXPECT_EQ(b.pecp, 12);
    EXPECT_EQ(b.pstrat, 8);
    EXPECT_EQ(b.ppp, 2);
    EXPECT_EQ(b.psetup, 78);
    // The bar has only 16 bits for the count, so 70000 is kept as 70000 - 65536 = 4464.
    EXPECT_EQ(b.count, 70000 & 0xFFFF);
    EXPECT_EQ(b.bits, TrendBarBits::kDefects | TrendBarBits::kTaskChange | TrendBarBits::kAndon);
    EXPECT_EQ(b.pad, 0);
    EXPECT_EQ(SVTrend.bar(sv, 22).h, 13);
    EXPECT_EQ(SVTrend.bar(sv, 0).h, 1);
    // The event flags belong to one hour. If they stayed set, every later bar would show the same
    // task change.
    EXPECT_FALSE(TrendsBarFlag[sv].change_task);
    EXPECT_FALSE(TrendsBarFlag[sv].andon);
    EXPECT_EQ(SVData[sv].b24_delta.status_times[6], 0) << "the hour's counters restart";

    // The next hour: nothing happened but the andon is still on.
    clock.Set(plat::EncodeDateTime(2026, 3, 7, 15, 59, 0));
    // The andon flag was cleared with the last bar, so the kAndon bit of this hour can only come
    // from the status itself.
    SVData[sv].Andon_status = 2;
    TrendsBarFlag[sv].change_op = true;
    TRENDServer.InsertBarData(sv);
    EXPECT_EQ(SVTrend.bar(sv, 23).h, 15);
    EXPECT_EQ(SVTrend.bar(sv, 23).bits, TrendBarBits::kOperator | TrendBarBits::kAndon);
    EXPECT_EQ(SVTrend.bar(sv, 23).count, 0);
    EXPECT_EQ(SVTrend.bar(sv, 22).h, 14);
    // A machine not in use keeps its bars.
    EXPECT_EQ(SVTrend.bar(10, 23).h, 0);
}

// SaveTrends hands the sample to a worker, so a test has to call WaitStored before it looks at the
// counters or the database.
TEST_F(Trend, TheSampleIsStoredOnTheWorker) {
    UseDatabase();
    cfg_sv[1].use = true;
    const int32_t before = TRENDServer.upd_count;
    TRENDServer.SaveTrends();
    ASSERT_TRUE(TRENDServer.WaitStored(30000));
    EXPECT_EQ(TRENDServer.upd_count, before + 1) << TRENDServer.last_error.toStdString();
    EXPECT_EQ(StoredUpd(), 5);
    // A newer sample taken while one waits replaces it; the worker ends on request.
    TRENDServer.SaveTrends();
    TRENDServer.SaveTrends();
    ASSERT_TRUE(TRENDServer.WaitStored(30000));
    // Both counts are right, depending on timing. If the worker has already taken the first sample
    // when the second arrives, both are stored (+3). If the first is still waiting, it is replaced
    // and only one more store follows (+2).
    EXPECT_GE(TRENDServer.upd_count, before + 2);
    EXPECT_LE(TRENDServer.upd_count, before + 3);
    TRENDServer.StopStoring();
    EXPECT_TRUE(TRENDServer.WaitStored(0));
}

TEST_F(Trend, StoreAndLoadRoundTrip) {
    UseDatabase();
    // The record is almost 9 MB, too large for a usual thread stack, so every copy in these tests
    // lives on the heap.
    auto expected = std::make_unique<TSVTernd>();
    FillPattern(*expected);
    std::memcpy(static_cast<void*>(&SVTrend), expected.get(), sizeof(TSVTernd));
    MesStacjaInfo.flag_trend_reload = 10;

    ASSERT_TRUE(TRENDServer.SaveToDatabase()) << TRENDServer.last_error.toStdString();
    EXPECT_EQ(TRENDServer.upd_count, 1);
    EXPECT_EQ(TRENDServer.stored_count(), 1);
    EXPECT_EQ(TRENDServer.error_count, 0);
    // A successful store adds one to this byte, here 10 to 11.
    EXPECT_EQ(MesStacjaInfo.flag_trend_reload, 11);
    EXPECT_EQ(StoredUpd(), 5);
    EXPECT_FALSE(TRENDServer.rozmiarPakietuStr.isEmpty());
    EXPECT_FALSE(TRENDServer.rozmiarDBasStr.isEmpty());

    // A client's read sees the same record.
    auto client = std::make_unique<TSVTernd>();
    QString why;
    int64_t size = 0;
    EXPECT_EQ(SVTrendReadFromDatabase(q_.get(), *client, &why, &size), TSVTrendRead::Loaded)
        << why.toStdString();
    EXPECT_GT(size, 0);
    EXPECT_EQ(std::memcmp(client.get(), expected.get(), sizeof(TSVTernd)), 0);

    // The station's start-up load.
    SVTrendClear();
    // Cleared so that the check below proves Load itself raises it. The next sample then carries
    // the 128 flag for a start.
    TRENDServer.first_set = false;
    TRENDServer.Load();
    EXPECT_TRUE(TRENDServer.last_error.isEmpty()) << TRENDServer.last_error.toStdString();
    EXPECT_TRUE(TRENDServer.first_set);
    EXPECT_EQ(std::memcmp(&SVTrend, expected.get(), sizeof(TSVTernd)), 0);
}

TEST_F(Trend, FirstStoreOfARunMarksTheBlockValid) {
    UseDatabase();
    EXPECT_EQ(StoredUpd(), 0);
    // Not valid yet: a reader and the load leave the trend alone.
    auto client = std::make_unique<TSVTernd>();
    EXPECT_EQ(SVTrendReadFromDatabase(q_.get(), *client, nullptr), TSVTrendRead::NotValid);
    // A marker in the memory trend: if Load took in or cleared anything while the mark is 0, the 8
    // would be gone.
    SVTrend.d(1, 5).id_zlecenia = 8;
    TRENDServer.Load();
    EXPECT_EQ(SVTrend.d(1, 5).id_zlecenia, 8);

    ASSERT_TRUE(TRENDServer.SaveToDatabase()) << TRENDServer.last_error.toStdString();
    EXPECT_EQ(StoredUpd(), 5);
    EXPECT_TRUE(TRENDServer.st_update);
    // Only the first store of a run writes the mark.
    ASSERT_TRUE(myFib.UpdateInt(q_.get(), 1, "mapa", "upd", 7));
    // The mark was just set to 7 by hand. A store that wrote it again would bring back 5.
    ASSERT_TRUE(TRENDServer.SaveToDatabase());
    EXPECT_EQ(StoredUpd(), 7);
    EXPECT_EQ(TRENDServer.upd_count, 2);
}

// A block is accepted only when its zlib stream is complete, passes its check sum, ends where the
// block ends and inflates to at least one record. The two long cases matter most: a full record
// comes out before the fault at the end of the stream is reached, and they must still be refused.
TEST_F(Trend, BlockThatIsNoWholeStreamOrShorterThanARecordIsRefused) {
    UseDatabase();
    auto rec = std::make_unique<TSVTernd>();
    FillPattern(*rec);
    const QByteArray whole = SVTrendCompress(*rec, 1);
    ASSERT_FALSE(whole.isEmpty());
    QByteArray longer(reinterpret_cast<const char*>(rec.get()), sizeof(TSVTernd));
    longer.append(QByteArray(16, 'x'));
    const QByteArray shorter(reinterpret_cast<const char*>(rec.get()), sizeof(TSVTernd) / 2);
    struct Case {
        const char* name;
        QByteArray block;
    };
    const Case cases[] = {
        {"not zlib", QByteArray("this is not a zlib stream")},
        {"inflates short", qCompress(shorter, 1).mid(4)},
        {"inflates long, bad check sum",
         [&] {
             QByteArray b = qCompress(longer, 1).mid(4);
             // A zlib stream ends with the check sum of its data. XOR with 0x55 always changes the
             // last byte, so only the check fails while the data itself inflates correctly.
             b[b.size() - 1] = char(b[b.size() - 1] ^ 0x55);
             return b;
         }()},
        {"inflates long, cut off", qCompress(longer, 1).mid(4).chopped(8)},
        {"cut off", whole.left(whole.size() / 2)},
        {"bytes after the stream", whole + QByteArray("tail")},
        {"bad check sum",
         [&] {
             QByteArray b = whole;
             b[b.size() - 1] = char(b[b.size() - 1] ^ 0x55);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreBlock(c.block);
        // The direct decompression leaves its target untouched.
        auto target = std::make_unique<TSVTernd>();
        target->d(1, 1).id_zlecenia = 5;
        QString why;
        EXPECT_FALSE(SVTrendDecompress(c.block, *target, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(target->d(1, 1).id_zlecenia, 5);
        // The station starts with an empty trend.
        FillPattern(SVTrend);
        // The trend is full of the pattern here, so an empty result shows that Load cleared it.
        // This differs from a mark of 0, where Load leaves the memory as it is.
        TRENDServer.Load();
        EXPECT_FALSE(TRENDServer.last_error.isEmpty());
        EXPECT_TRUE(TrendIsEmpty());
        EXPECT_TRUE(TRENDServer.first_set);
    }
    // qCompress minus its length prefix is a plain zlib stream: the whole record loads.
    StoreBlock(qCompress(QByteArray(reinterpret_cast<const char*>(rec.get()), sizeof(TSVTernd)), 1)
                   .mid(4));
    TRENDServer.Load();
    EXPECT_TRUE(TRENDServer.last_error.isEmpty()) << TRENDServer.last_error.toStdString();
    EXPECT_EQ(std::memcmp(&SVTrend, rec.get(), sizeof(TSVTernd)), 0);
}

// A record that inflates longer (a station that keeps more) loads its first record's worth:
// the store that follows keeps the 72 hours.
TEST_F(Trend, LongerBlockLoadsItsFirstRecordsWorth) {
    UseDatabase();
    auto rec = std::make_unique<TSVTernd>();
    FillPattern(*rec);
    QByteArray longer(reinterpret_cast<const char*>(rec.get()), sizeof(TSVTernd));
    // The extra 3 MB lie beyond the record, so a reader must go on to the end of the stream and
    // drop them without writing past its target.
    longer.append(QByteArray(3 * 1024 * 1024, 'x'));
    StoreBlock(qCompress(longer, 1).mid(4));
    SVTrendClear();
    TRENDServer.Load();
    EXPECT_TRUE(TRENDServer.last_error.isEmpty()) << TRENDServer.last_error.toStdString();
    EXPECT_EQ(std::memcmp(&SVTrend, rec.get(), sizeof(TSVTernd)), 0);
    // A client's read takes the same bytes.
    auto client = std::make_unique<TSVTernd>();
    QString why;
    EXPECT_EQ(SVTrendReadFromDatabase(q_.get(), *client, &why), TSVTrendRead::Loaded)
        << why.toStdString();
    EXPECT_EQ(std::memcmp(client.get(), rec.get(), sizeof(TSVTernd)), 0);
    // The next store writes the loaded trend back, one record long.
    ASSERT_TRUE(TRENDServer.SaveToDatabase()) << TRENDServer.last_error.toStdString();
    // Cleared so that the comparison below tests what the store wrote, not what was still in
    // memory.
    SVTrendClear();
    TRENDServer.Load();
    EXPECT_EQ(std::memcmp(&SVTrend, rec.get(), sizeof(TSVTernd)), 0);
}

TEST_F(Trend, TrendByteWrapsAndFailedStoresLeaveIt) {
    UseDatabase();
    // The byte wraps: a store at 255 leaves 0, so its value only tells that something changed, not
    // how many stores there were.
    MesStacjaInfo.flag_trend_reload = 255;
    ASSERT_TRUE(TRENDServer.SaveToDatabase()) << TRENDServer.last_error.toStdString();
    EXPECT_EQ(MesStacjaInfo.flag_trend_reload, 0);
    EXPECT_EQ(TRENDServer.upd_count, 1);

    // A database that cannot be opened is a failed store.
    const QString good = TRENDServer.databasePath;
    // The folder does not exist, so opening fails. The store must then raise error_count and leave
    // both upd_count and the reload byte alone.
    TRENDServer.databasePath = home.filePath(QStringLiteral("missing/none.fdb"));
    EXPECT_FALSE(TRENDServer.SaveToDatabase());
    EXPECT_EQ(TRENDServer.error_count, 1);
    EXPECT_EQ(TRENDServer.upd_count, 1);
    EXPECT_EQ(MesStacjaInfo.flag_trend_reload, 0);
    TRENDServer.databasePath = good;

    // The database warning: no store at all.
    stacja.MERROR.ErrorNoConnect();
    // Returns false like a failed store, but error_count stays at 1 because nothing was tried.
    EXPECT_FALSE(TRENDServer.SaveToDatabase());
    EXPECT_EQ(TRENDServer.error_count, 1);
    EXPECT_EQ(MesStacjaInfo.flag_trend_reload, 0);
    stacja.MERROR.ErrorReset();
    EXPECT_TRUE(TRENDServer.SaveToDatabase());
    EXPECT_EQ(MesStacjaInfo.flag_trend_reload, 1);
}

TEST_F(Trend, DatabaseNameFollowsTheDatabaseFolderSetting) {
    ASSERT_NE(HBX.CFG, nullptr);
    // These settings are global, so they are put back at the end. The checks in between are
    // EXPECTs, which carry on after a failure, so the last lines are still reached.
    const QString savedBaza = HBX.CFG->A.path_SerwerDataBase;
    const QString savedExe = HBX.CFG->A.path_exe;
    HBX.CFG->A.path_exe = QStringLiteral("/opt/station/");
    struct Case {
        const char* name;
        QString baza;
        QString expected;
    };
    // A relative or empty folder is placed under path_exe. The server form does not start with a
    // slash either, yet it is kept as it is, since its path belongs to the other host.
    const Case cases[] = {
        {"absolute folder", "/data/db/", "/data/db/vintu_station.fdb"},
        {"folder without separator", "/data/db", "/data/db/vintu_station.fdb"},
        {"relative folder", "db/", "/opt/station/db/vintu_station.fdb"},
        {"program folder", "", "/opt/station/vintu_station.fdb"},
        {"server", "plant-srv/3051:/srv/fb", "plant-srv/3051:/srv/fb/vintu_station.fdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBX.CFG->A.path_SerwerDataBase = c.baza;
        // The folder and name are joined without a separator, as in "/data/dbvintu_station.fdb"
        // for the second case. SetDatabase has to recognise the configured folder at the front and
        // add the slash.
        TRENDServer.SetDatabase(c.baza + QStringLiteral("vintu_station.fdb"));
        EXPECT_EQ(TRENDServer.databasePath, c.expected);
    }
    // A full name of its own is kept.
    HBX.CFG->A.path_SerwerDataBase = QString();
    TRENDServer.SetDatabase(QStringLiteral("/elsewhere/h.fdb"));
    EXPECT_EQ(TRENDServer.databasePath, QStringLiteral("/elsewhere/h.fdb"));
    HBX.CFG->A.path_SerwerDataBase = savedBaza;
    HBX.CFG->A.path_exe = savedExe;
}

} // namespace
