// The group summary engine over 200 members: a custom-range run (one summary query per member
// through the report data engine) beside the same 200 summary statements run bare in the same
// process (ratio = engine / plain, aim 1.2), on an embedded database with a day of hourly bars
// per machine; a live-range run over the runtime model (no query, aim 5 ms); and the fill and
// sort of the summary and maintenance views' grids over 200 members (aim 30 ms).

#include "bench_report_db.h"
#include "bench_window_main.h"
#include "platform/clock.h"
#include "platform/tdatetime.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMRP_D_Grupa2.h"
#include "uMRP_D_GrupaUR.h"
#include "uMRP_D_Grupa_pp.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kMembers = 200;

struct TBenchDb : TBenchReportDb {
    plat::TSimClock clock;
};

// 24 bars of 25 November 2026 for each of machines 1..200: 4 800 rows made by the server.
const char* const kFill =
    "execute block as declare sv integer = 1; declare h integer; declare t timestamp; begin "
    "while (sv <= 200) do begin h = 0; while (h < 24) do begin "
    "t = dateadd(h hour to timestamp '2026-11-25 00:00:00'); "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s0, s4, s5, s6, "
    "cs4, cs5, ci0, ci1, ci2, cw0, cd0, cd2, cds0) values (gen_id(gen_sv_bdata_id, 1), :sv, "
    ":t, dateadd(3598 second to :t), 2026, 11, 25, :h, 1, 298, 300, 120, 2880, 1, 1, 1, 50, "
    "2, 1, 100, 5, 2); h = h + 1; end sv = sv + 1; end end";

const TDateTime kStart = plat::EncodeDateTime(2026, 11, 25, 0, 0, 0, 0);
const TDateTime kStop = plat::EncodeDateTime(2026, 11, 25, 23, 59, 59, 0);

TBenchDb& Db() {
    static TBenchDb b;
    if (b.ready)
        return b;
    OpenBenchReportDb(b, QStringLiteral("bench_group"), kFill);
    b.clock.Set(plat::EncodeDateTime(2026, 12, 5, 7, 0, 0, 0));
    plat::SetClock(&b.clock);
    for (int i = 1; i <= kMembers; ++i) {
        cfg_sv[size_t(i)].use = true;
        cfg_sv[size_t(i)].nazwa = QStringLiteral("M%1").arg(i);
    }
    return b;
}

double Ms(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<int> Members() {
    std::vector<int> m;
    for (int i = 1; i <= kMembers; ++i)
        m.push_back(i);
    return m;
}

// The engine's full summary statement, run bare once per member.
void PlainSummaries() {
    TBenchDb& b = Db();
    const QString cols = BenchSummaryColumns(false);
    const QString sql = QStringLiteral("select ") + cols +
                        QStringLiteral(" from sv_bdata d where d.sv=? and d.tbegin>=? and "
                                       "d.tend<=?");
    for (int sv = 1; sv <= kMembers; ++sv)
        FIB_Execute(&b.q, {sql, {sv, FIB_ToTimestamp(kStart), FIB_ToTimestamp(kStop)}});
}

void Day(TMRP_HD& hd) {
    hd.RQ.time_start = kStart;
    hd.RQ.time_stop = kStop;
}

void BM_CustomRange200(benchmark::State& state) {
    Db();
    TGD_pp_class g;
    g.onPump = nullptr;
    g.LoadGroup(Members(), QStringLiteral("G"));
    g.Run(kGdppCustomRange, Day); // warm-up: statements prepared, caches filled
    const double plain = Ms(PlainSummaries);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        total += Ms([&] { g.Run(kGdppCustomRange, Day); });
        ++n;
    }
    benchmark::DoNotOptimize(g.sum.st[6]);
    state.counters["plain_ms"] = plain;
    state.counters["ratio"] = n > 0 && plain > 0 ? total / n / plain : 0;
    state.counters["aim_ratio"] = 1.2;
}

void BM_LiveRange200(benchmark::State& state) {
    Db();
    for (int i = 1; i <= kMembers; ++i) {
        TSVCountersClass& cc = SVA[i].CT[1];
        cc.STData.times[0] = 300;
        cc.STData.times[6] = 3000 + i;
        cc.Recalc(false);
        SVA[i].OEE[1].OEE.AsSingle = float(i % 90);
    }
    TGD_pp_class g;
    g.onPump = nullptr;
    g.LoadGroup(Members(), QStringLiteral("G"));
    for (auto _ : state) {
        g.Run(1, nullptr);
        benchmark::DoNotOptimize(g.sum.oee);
    }
    state.counters["aim_ms"] = 5;
}

// The runtime model of 200 members with differing figures, for the grids.
void SeedLive() {
    for (int i = 1; i <= kMembers; ++i) {
        TSVCountersClass& cc = SVA[i].CT[1];
        cc.Reset();
        cc.STData.times[0] = 300;
        cc.STData.times[5] = 10 * ((i * 37) % 200);
        cc.STData.counts[5] = (i * 7) % 5;
        cc.STData.times[6] = 3000 + i;
        cc.Recalc(false);
        SVA[i].OEE[1].OEE.AsSingle = float((i * 13) % 90);
    }
}

// One fill of the view's grid over a live run, sorted by a non-trivial key.
template <class V> void GridFillSort(benchmark::State& state, int sort) {
    Db();
    SeedLive();
    V v;
    v.FormBuild();
    v.dgpp.LoadGroup(Members(), QStringLiteral("G"));
    v.dgpp.Run(1, nullptr);
    v.dataok = true;
    {
        const QSignalBlocker block(v.AdvOfficeComboBox1);
        v.AdvOfficeComboBox1->setCurrentIndex(sort);
    }
    for (auto _ : state)
        v.FillGrid();
    state.counters["aim_ms"] = 30;
}

void BM_SummaryGrid200(benchmark::State& state) {
    GridFillSort<TMRP_D_Grupa2>(state, 5); // failure time, descending
}

void BM_MaintenanceGrid200(benchmark::State& state) {
    GridFillSort<TMRP_D_GrupaUR>(state, 1); // failure time, descending
}

} // namespace

BENCHMARK(BM_CustomRange200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LiveRange200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryGrid200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaintenanceGrid200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return BenchWindowMain(argc, argv);
}
