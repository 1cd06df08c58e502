// Event rows per second through the station's database writer (journal and its flush, the
// writer thread, one transaction with a savepoint per row) beside plain prepared inserts of
// the same rows in one transaction on the same embedded database, printed as a ratio
// (writer / plain; aim: 0.8 or more). Then the latency from a job handed in to its row
// committed, median and 99th percentile, at 1 and at 500 jobs per second.

#include "tsdbwriter.h"
#include "bench_station_db.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRows = 3000;

using Clock = std::chrono::steady_clock;

struct Bench {
    QTemporaryDir dir;
    QString path;
    TSDBWriter writer;
    std::map<std::string, double> rate; // rows per second
    int64_t key = int64_t(1) << 50;     // keys of the plain inserts, apart from the writer's
};

Bench* g = nullptr;

bool Prepare(QString* error) {
    TSDBWriterSettings s;
    if (!MakeBenchDatabase(g->dir, QStringLiteral("bench_sdb"), &g->path, &s, error))
        return false;
    return g->writer.Start(s, error);
}

// An event row as the builders make it.
TSDBJob Event(int n) {
    TSDBJob j;
    j.data.kind = int32_t(TSDBJobKind::Event);
    int32_t* i = j.data.i;
    i[sdbslot::kEvSv] = 1 + n % 50;
    i[sdbslot::kEvMode] = 20;
    i[sdbslot::kEvModeg] = 16;
    i[sdbslot::kEvTyr] = 2026;
    i[sdbslot::kEvTmc] = 3;
    i[sdbslot::kEvTdy] = 7;
    i[sdbslot::kEvThr] = 8;
    i[sdbslot::kEvTshift] = 1;
    i[sdbslot::kEvIdTask] = 900;
    i[sdbslot::kEvIdOp] = 55;
    i[sdbslot::kEvIdU] = 30001;
    i[sdbslot::kEvOldSt] = 6;
    i[sdbslot::kEvNewSt] = 6;
    i[sdbslot::kEvPar1] = n;
    i[sdbslot::kEvP] = 1;
    i[sdbslot::kEvMT] = 1;
    i[sdbslot::kEvMD] = 81;
    i[sdbslot::kEvMW] = 72;
    i[sdbslot::kEvMJ] = 99;
    i[sdbslot::kEvMOee] = 58;
    i[sdbslot::kEvMSc] = 3600;
    i[sdbslot::kEvMarkUid] = 33;
    j.data.f[sdbslot::kEvMP] = 12.5;
    j.data.t[sdbslot::kEvCtime] = 46088.33;
    return j;
}

void Record(const std::string& name, int64_t rows, Clock::duration elapsed) {
    const double s = std::chrono::duration<double>(elapsed).count();
    if (s > 0)
        g->rate[name] = double(rows) / s;
}

void BM_Writer(benchmark::State& state) {
    int64_t total = 0;
    Clock::duration elapsed{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int n = 0; n < kRows; ++n)
            g->writer.Submit(Event(n));
        if (!g->writer.WaitIdle(120000))
            state.SkipWithError("the writer did not finish");
        elapsed += Clock::now() - t0;
        total += kRows;
    }
    state.SetItemsProcessed(total);
    Record("writer", total, elapsed);
}

void BM_PlainInserts(benchmark::State& state) {
    TSDBConnection c;
    TSDBError err;
    const int ins = OpenPlainInsert(c, g->path, TSDBJobKind::Event, err);
    if (ins < 0) {
        state.SkipWithError(err.text.toStdString().c_str());
        return;
    }
    int64_t total = 0;
    Clock::duration elapsed{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        c.Start(err);
        for (int n = 0; n < kRows; ++n) {
            TSDBJob j = Event(n);
            j.data.key = g->key++;
            TSDBRow out;
            if (!c.Exec(ins, TSDBWriter::RowValues(j), &out, err)) {
                state.SkipWithError(err.text.toStdString().c_str());
                break;
            }
        }
        c.Commit(err);
        elapsed += Clock::now() - t0;
        total += kRows;
    }
    state.SetItemsProcessed(total);
    Record("plain", total, elapsed);
}

BENCHMARK(BM_Writer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainInserts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Jobs handed in at a steady rate; the latency of each is taken when its row is committed.
void Latency(double perSecond, int jobs) {
    std::mutex m;
    std::vector<double> ms;
    const auto step = std::chrono::duration<double>(1.0 / perSecond);
    const auto start = Clock::now();
    for (int n = 0; n < jobs; ++n) {
        std::this_thread::sleep_until(start +
                                      std::chrono::duration_cast<Clock::duration>(step * n));
        const auto t0 = Clock::now();
        g->writer.Submit(Event(n), [&m, &ms, t0](const TSDBJob&, int32_t, bool) {
            const double d = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            std::lock_guard<std::mutex> lock(m);
            ms.push_back(d);
        });
    }
    g->writer.WaitIdle(120000);
    std::lock_guard<std::mutex> lock(m);
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) {
        return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
    };
    std::printf("  %6.0f jobs/s: %5zu jobs   median %8.2f ms   p99 %8.2f ms\n", perSecond,
                ms.size(), at(0.5), at(0.99));
}

void PrintResults() {
    const double w = g->rate.count("writer") ? g->rate["writer"] : 0;
    const double p = g->rate.count("plain") ? g->rate["plain"] : 0;
    std::printf("\nevent rows per second (embedded engine, forced writes on):\n");
    std::printf("  writer (journal included) %10.0f   plain prepared inserts %10.0f   "
                "ratio writer/plain %s (aim >= 0.8)\n",
                w, p, p > 0 ? QByteArray::number(w / p, 'f', 2).constData() : "-");
    std::printf("latency from a job handed in to its row committed:\n");
    Latency(1, 30);
    Latency(500, 2500);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto bench = std::make_unique<Bench>();
    g = bench.get();
    QString error;
    if (!Prepare(&error)) {
        std::fprintf(stderr, "bench_sdb: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    PrintResults();
    benchmark::Shutdown();
    g->writer.Stop(10000);
    return 0;
}
