// The minute-59 write of 500 machines' bars: the time the main thread spends building the
// batch and handing it over, and the time until the writer has committed it (journal flush,
// one transaction, a savepoint per row), beside the same rows as plain prepared inserts in
// one transaction (aim: the whole hour written in 1 s or less). Then the 4-minute trend
// sample on the main thread and the store its worker runs.

#include "platform/clock.h"
#include "bench_station_db.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uS_DB.h"
#include "uS_DB_Bars.h"
#include "uServerTrend.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Machines are numbered from 1 to this count; index 0 of cfg_sv and SVData is left alone.
constexpr int kMachines = 500;

using Clock = std::chrono::steady_clock;

// Member order matters: members are destroyed in reverse, so bars goes before the db it points to,
// and db before the directory holding its file.
struct Bench {
    QTemporaryDir dir;
    QString path;
    Ts_db db;
    Ts_db_bars bars{&db};
    // Keyed by the names given to Record; the two trend entries are per sample and per store
    // instead. A name never recorded reads as 0 in main.
    std::map<std::string, double> ms; // milliseconds per hour of bars
    // Numbers the plain inserts' rows and is never reset, so no two of them share a key across
    // iterations.
    int64_t key = int64_t(1) << 50;
    bool historyReady = false;
};

// Benchmark functions receive only their state, so they reach the shared fixture here; main sets
// it before Prepare, which already writes through it.
Bench* g = nullptr;

// Succeeds or fails with the bar database and its writer. A history database that cannot be
// created only clears historyReady, and BM_TrendStore then skips itself.
bool Prepare(QString* error) {
    TSDBWriterSettings s;
    if (!MakeBenchDatabase(g->dir, QStringLiteral("bench_bars"), &g->path, &s, error))
        return false;
    masterCFG.max_sv = kMachines;
    for (int n = 1; n <= kMachines; ++n) {
        cfg_sv[size_t(n)].use = true;
        SVData[size_t(n)].NrStatus = 6;
    }
    const QString history = g->dir.filePath(HBX_SchemaFileName(THBX_Schema::Station));
    g->historyReady = THBX_DBTool::CreateDatabaseWithSchema(
        history, QStringLiteral("SYSDBA"), QString(), HBX_SchemaScript(THBX_Schema::Station),
        error);
    if (g->historyReady)
        TRENDServer.SetDatabase(history);
    return g->db.StartWriter(s, error);
}

// Gives every machine its own known values before each hour: machine 500 gets 3500, 500 and 750.0.
// Both bar benchmarks call it before taking their start time.
void Fill() {
    for (int n = 1; n <= kMachines; ++n) {
        TSVData& r = SVData[size_t(n)];
        r.delta.status_times[6] = 3000 + n;
        r.delta.dt_i[2] = n;
        r.delta.dt_d[0] = n * 1.5;
    }
}

// Stores the average per round: 4000 ms over 5 hours gives 800. With no rounds nothing is stored,
// which avoids dividing by zero.
void Record(const std::string& name, int hours, Clock::duration elapsed) {
    if (hours > 0)
        g->ms[name] = std::chrono::duration<double, std::milli>(elapsed).count() / hours;
}

// Both spans start at t0: main ends when AddSVDataLoop returns, whole only when the writer is
// idle, so whole includes main.
void BM_HourlyLoop(benchmark::State& state) {
    int hours = 0;
    Clock::duration main{}, whole{};
    TDateTime tend = plat::EncodeDateTime(2026, 3, 7, 10, 59, 58, 0);
    for (auto _ : state) {
        Fill();
        const auto t0 = Clock::now();
        g->bars.AddSVDataLoop(tend);
        const auto t1 = Clock::now();
        if (!g->db.Writer().WaitIdle(120000))
            state.SkipWithError("the writer did not finish");
        whole += Clock::now() - t0;
        main += t1 - t0;
        ++hours;
        // TDateTime counts days, so 1/24 moves the bar's end on by one hour: 10:59:58, then
        // 11:59:58.
        tend += 1.0 / 24;
    }
    Record("main thread", hours, main);
    Record("writer", hours, whole);
}

void BM_PlainInserts(benchmark::State& state) {
    TSDBConnection c;
    TSDBError err;
    const int ins = OpenPlainInsert(c, g->path, TSDBJobKind::Bar, err);
    if (ins < 0) {
        state.SkipWithError(err.text.toStdString().c_str());
        return;
    }
    int hours = 0;
    Clock::duration elapsed{};
    for (auto _ : state) {
        Fill();
        std::vector<TSDBJob> jobs;
        // The jobs are built before t0, so the plain figure covers only the transaction and its
        // inserts.
        for (int n = 1; n <= kMachines; ++n)
            g->bars.MakeBarJobs(n, 0, plat::EncodeDateTime(2026, 3, 7, 9, 59, 58, 0), jobs);
        const auto t0 = Clock::now();
        c.Start(err);
        for (TSDBJob& j : jobs) {
            // The statement was prepared for bar rows alone; jobs of another kind do not fit it.
            if (j.data.kind != int32_t(TSDBJobKind::Bar))
                continue;
            j.data.key = g->key++;
            TSDBRow out;
            if (!c.Exec(ins, TSDBWriter::RowValues(j), &out, err)) {
                state.SkipWithError(err.text.toStdString().c_str());
                break;
            }
        }
        // The commit lies inside the timed span, as it does in the writer's figure it is compared
        // with.
        c.Commit(err);
        elapsed += Clock::now() - t0;
        ++hours;
    }
    Record("plain", hours, elapsed);
}

// One sample is a round over all the machines, so the figure is not per machine.
void BM_TrendSample(benchmark::State& state) {
    int samples = 0;
    Clock::duration elapsed{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int n = 1; n <= kMachines; ++n)
            TRENDServer.SvToTrend(n);
        elapsed += Clock::now() - t0;
        ++samples;
    }
    Record("trend sample", samples, elapsed);
}

// The store the worker runs after each sample: the whole 72-hour record compressed and written
// as one block into the history database.
void BM_TrendStore(benchmark::State& state) {
    if (!g->historyReady) {
        state.SkipWithError("no history database");
        return;
    }
    int stores = 0;
    Clock::duration elapsed{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Called directly, so the whole store is timed here. A failed one leaves the loop before
        // it is counted, keeping it out of the average.
        if (!TRENDServer.SaveToDatabase()) {
            state.SkipWithError(TRENDServer.last_error.toStdString().c_str());
            break;
        }
        elapsed += Clock::now() - t0;
        ++stores;
    }
    Record("trend store", stores, elapsed);
}

// Real time is used because the writer's work happens off this thread, where its CPU time would
// not show. The fixed iteration count avoids calibration runs, so each run writes 5 hours.
BENCHMARK(BM_HourlyLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainInserts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TrendSample)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_TrendStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Bench b;
    g = &b;
    QString error;
    if (!Prepare(&error)) {
        std::fprintf(stderr, "bench_bars: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nminute-59 write of %d machines (embedded engine), ms per hour:\n", kMachines);
    // The ratio is guarded because plain stays 0 when that benchmark was filtered out or skipped;
    // 800 against 400 prints 2.00.
    std::printf("  main thread %8.2f   committed by the writer %8.2f (aim 1000)   plain prepared "
                "inserts %8.2f   writer / plain %5.2f\n",
                b.ms["main thread"], b.ms["writer"], b.ms["plain"],
                b.ms["plain"] > 0 ? b.ms["writer"] / b.ms["plain"] : 0.0);
    std::printf("4-minute trend sample of %d machines on the main thread: %8.3f ms\n", kMachines,
                b.ms["trend sample"]);
    std::printf("its store on the worker (compress and write the 72-hour block): %8.3f ms\n",
                b.ms["trend store"]);
    // Stops the writer while its database directory still exists; b removes that directory when
    // main returns.
    b.db.Stop(10000);
    benchmark::Shutdown();
    return 0;
}
