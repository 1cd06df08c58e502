// The report data engine's summary on an embedded database of 50 machines with a month of
// hourly bars each: one machine-month (full engine) and a 50-machine group (one simple engine
// per machine), each beside one plain "select sum(...)" of the same columns run the same way
// in the same process, on the engine's plan (ratio = engine / plain, aim 1.5; the group aim
// 1 s). The group's first pass, which attaches every engine's own transaction, is shown apart
// (first_ms); so is the plain statement left to the optimiser (optimiser_ms), which, with the
// empty index statistics of a database filled after its indexes were made, reads the bars of
// every machine from the range's start on.

#include "bench_report_db.h"
#include "platform/tdatetime.h"
#include "uMRP_HD.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr int kMachines = 50;

// The month's bars are made by the server in one block: 36 000 rows.
const char* const kFill =
    "execute block as declare sv integer = 1; declare h integer; declare t timestamp; begin "
    "while (sv <= 50) do begin h = 0; while (h < 720) do begin "
    "t = dateadd(h hour to timestamp '2026-11-01 00:00:00'); "
    "insert into sv_bdata (id, sv, tbegin, tend, tshift, s0, s4, s6, cs4, ci0, ci1, ci2, ci3, "
    "cw0, cd0, cd2, cds0, cds3) values (gen_id(gen_sv_bdata_id, 1), :sv, :t, "
    "dateadd(3598 second to :t), 1, 298, 300, 3000, 1, 1, 50, 2, 3, 1, 100, 5, 2, 3); "
    "h = h + 1; end sv = sv + 1; end end";

TBenchReportDb& Db() {
    static TBenchReportDb b;
    OpenBenchReportDb(b, QStringLiteral("bench_reports"), kFill);
    return b;
}

TDateTime MonthStart() {
    return plat::EncodeDateTime(2026, 11, 1, 0, 0, 0, 0) - 2.0 / 1440;
}
TDateTime MonthStop() {
    return plat::EncodeDateTime(2026, 12, 1, 0, 0, 0, 0);
}

void Range(TMRP_HD& hd, int sv) {
    hd.RQ.nrsv = sv;
    hd.RQ.time_start = MonthStart();
    hd.RQ.time_stop = MonthStop();
}

// The same sums as the engine's statement, as one plain statement: on the engine's plan, or
// on the optimiser's own.
double PlainSum(int sv, bool simple, bool enginePlan = true) {
    TBenchReportDb& b = Db();
    const QString cols = BenchSummaryColumns(simple);
    const TFIBError e = FIB_Execute(
        &b.q,
        {QStringLiteral("select ") + cols +
             QStringLiteral(" from sv_bdata d where d.sv=? and d.tbegin>=? and d.tend<=?") +
             (enginePlan ? QStringLiteral(" PLAN (D INDEX (SV_BDATA_SV_TBEGIN))") : QString()),
         {sv, FIB_ToTimestamp(MonthStart()), FIB_ToTimestamp(MonthStop())}});
    return e.IsEmpty() ? b.q.Fields(0).AsFloat() : -1;
}

void BM_GetAllDataMachineMonth(benchmark::State& state) {
    Db();
    TMRP_HD hd(false);
    Range(hd, 1);
    const double plain = BenchMs([] { benchmark::DoNotOptimize(PlainSum(1, false)); }, 20);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        hd.GetAllData(false);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        ++n;
        benchmark::DoNotOptimize(hd.cc.STData.times[0]);
    }
    state.counters["plain_ms"] = plain;
    state.counters["ratio"] = n > 0 && plain > 0 ? total / n / plain : 0;
}

void BM_GetAllDataGroup50(benchmark::State& state) {
    Db();
    std::vector<std::unique_ptr<TMRP_HD>> engines;
    for (int sv = 1; sv <= kMachines; ++sv) {
        engines.push_back(std::make_unique<TMRP_HD>(true));
        Range(*engines.back(), sv);
    }
    // Each engine's first query attaches its slot's transaction; that is timed apart.
    const double attach = BenchMs(
        [&] {
            for (auto& e : engines)
                e->GetAllData(true);
        },
        1);
    const double plain = BenchMs(
        [] {
            for (int sv = 1; sv <= kMachines; ++sv)
                benchmark::DoNotOptimize(PlainSum(sv, true));
        },
        3);
    const double optimiser = BenchMs(
        [] {
            for (int sv = 1; sv <= kMachines; ++sv)
                benchmark::DoNotOptimize(PlainSum(sv, true, false));
        },
        1);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& e : engines) {
            e->OEE_Podstawa();
            e->GetAllData(true);
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        ++n;
    }
    state.counters["plain_ms"] = plain;
    state.counters["optimiser_ms"] = optimiser;
    state.counters["first_ms"] = attach;
    state.counters["ratio"] = n > 0 && plain > 0 ? total / n / plain : 0;
}

} // namespace

BENCHMARK(BM_GetAllDataMachineMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAllDataGroup50)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv) {
    return BenchMain(argc, argv);
}
