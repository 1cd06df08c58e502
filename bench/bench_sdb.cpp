// Event rows per second through the station's database writer (the journal thread's group
// commit, the writer thread, one transaction with a savepoint per row), handed in from 1 and
// from 4 threads, beside plain prepared inserts of the same rows in one transaction on the same
// embedded database, printed as a ratio (writer / plain; aim: 0.8 or more). The hand-over
// itself, as the handing thread sees it (aim: median 5 us or less). Then the latency from a
// job handed in to its row committed, median and 99th percentile, at 1 and at 500 jobs per
// second.

#include "bench_station_db.h"
#include "tsdbwriter.h"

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
    std::map<std::string, double> rate;   // rows per second
    std::map<std::string, double> handUs; // hand-over median, microseconds
    std::map<std::string, double> handP99;
    int64_t key = int64_t(1) << 50; // keys of the plain inserts, apart from the writer's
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

double At(std::vector<double>& v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// kRows jobs handed in by state.range(0) threads at once, each hand-over timed.
void BM_Writer(benchmark::State& state) {
    const int threads = int(state.range(0));
    int64_t total = 0;
    Clock::duration elapsed{};
    std::vector<double> hand;
    hand.reserve(size_t(kRows) * 4);
    for (auto _ : state) {
        std::vector<std::vector<double>> us(static_cast<size_t>(threads));
        const auto t0 = Clock::now();
        std::vector<std::thread> ts;
        for (int t = 0; t < threads; ++t)
            ts.emplace_back([t, threads, &us] {
                std::vector<double>& mine = us[size_t(t)];
                mine.reserve(size_t(kRows / threads + 1));
                for (int n = t; n < kRows; n += threads) {
                    TSDBJob j = Event(n);
                    const auto h0 = Clock::now();
                    g->writer.Submit(std::move(j));
                    mine.push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - h0).count());
                }
            });
        for (std::thread& t : ts)
            t.join();
        if (!g->writer.WaitIdle(120000))
            state.SkipWithError("the writer did not finish");
        elapsed += Clock::now() - t0;
        total += kRows;
        for (const auto& v : us)
            hand.insert(hand.end(), v.begin(), v.end());
    }
    state.SetItemsProcessed(total);
    const std::string name = "writer " + std::to_string(threads);
    Record(name, total, elapsed);
    g->handUs[name] = At(hand, 0.5);
    g->handP99[name] = At(hand, 0.99);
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

BENCHMARK(BM_Writer)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);
BENCHMARK(BM_PlainInserts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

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
    const double p = g->rate.count("plain") ? g->rate["plain"] : 0;
    std::printf("\nevent rows per second (embedded engine, forced writes on):\n");
    std::printf("  plain prepared inserts in one transaction %10.0f\n", p);
    for (const char* name : {"writer 1", "writer 4"}) {
        const double w = g->rate.count(name) ? g->rate[name] : 0;
        std::printf("  %s handing thread(s), journal included %10.0f   ratio writer/plain %s "
                    "(aim >= 0.8)   hand-over median %.2f us, p99 %.2f us (aim median <= 5)\n",
                    name, w, p > 0 ? QByteArray::number(w / p, 'f', 2).constData() : "-",
                    g->handUs[name], g->handP99[name]);
    }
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
