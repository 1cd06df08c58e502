// The engine's acquisition pass over 512 machines whose signals sit on 8 concentrators of 128
// inputs, with 200 assistants of every mode, every machine's cycles recorded and the hourly
// board kept: the 1 ms pass alone, the pass while machines change status every pass (a thread
// standing for the station's main thread applies the changes and hands their rows to the
// database writer, whose journal is on the disk), and the pass that also runs every engine
// part's second. Each prints the median and the 99.9th percentile in microseconds and the heap
// allocations made inside the passes; the 1 ms variants also the median and the 90th
// percentile of the four passes that carry each second's work (second_*), of the passes in
// which a third of the machines' filtered signals rise at once (rising_*), and the 99.9th
// percentile of the passes that carry no second (other_p99.9_us). The passes run at the real-time
// priority the station gives its acquisition thread when the system allows it (counter realtime 1),
// else as an ordinary thread, which a loaded machine preempts at will. References: 1 ms pass median
// 15 us, p99.9 100 us; per-second pass 300 us; allocations 0.

#include "bench_station_db.h"
#include "platform/clock.h"
#include "thpb_engine.h"
#include "tsdbwriter.h"
#include "tsvparamscalc.h"
#include "uMES_BASE.h"
#include "uS_Engine.h"
#include "uS_IC_Engine.h"
#include "uS_Inputs.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {
// Only the pass's own thread counts: the main thread's stand-in allocates as it likes.
thread_local bool g_counting = false;
std::atomic<int64_t> g_allocations{0};
} // namespace

void* operator new(std::size_t n) {
    if (g_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kMachines = 512;
constexpr int kAssistants = 200; // every assistant with a filtered input

void Plant() {
    for (int n = 1; n <= kMachines; ++n) {
        TCFGSV& s = cfg_sv[size_t(n)];
        s.use = true;
        s.model = 1 + n % 4;
        s.we.koncentrator = 1 + n % 8;
        s.we.weG = 1 + (n / 8) % 64;
        s.we.koncentrator2 = 1 + (n + 3) % 8;
        s.we.weA = 65 + n % 20;
        s.we.weB = 86 + n % 20;
        s.we.an1 = 1 + n % 60;
        s.we.anR = 2 + n % 60;
        s.we.pt1 = 100 + n % 10;
        SVData[size_t(n)].NrStatus = 6;
        SVCyklParams[size_t(n)].czas_mp = 5;
        SVCyklParams[size_t(n)].kx = 1;
        SVCyklParams[size_t(n)].czas_cyklu = 10;
    }
    cfg_model[1].andon.mode = 2;
    cfg_model[2].status.tryb = 4;
    cfg_model[3].status.pt1_mode = 1;
    cfg_model[4].Time_mp.time_mode = 1;
    masterCFG.max_sv = kMachines;
    // Assistants of every mode on inputs whose signals change, so their edges run too.
    for (int n = 1; n <= kAssistants; ++n) {
        TcfgAS& a = cfg_as[size_t(n)];
        a.use = true;
        a.sv = n;
        a.mode = n % 9;
        a.koncentrator = 1 + n % 8;
        a.weG = 1 + 3 * (n % 21);
        a.kb_use = true;
        a.kb_nr = 1;
        a.kwin_use = true;
        a.pkwh = 1;
        a.onoff[0].use = true;
        a.onoff[1].use = true;
        a.st_nr = 1;
    }
    masterCFG.max_sva = kAssistants;
    s_inputs.SetPorts(nullptr);
    s_inputs.LoadCfg();
    s_inputs.CopyToF();
    // As in the station: every machine's cycles recorded, the hourly board kept.
    for (int n = 1; n <= kMachines; ++n)
        stacja.LocalSV_CFG[size_t(n)].use_ic = true;
    SIC.Start();
    HPBengine.start();
}

// The pass's own thread time: what the pass costs without the time others (other programs, a
// virtual machine's host) took its processor away.
double ThreadUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Permille p of v (sorted here).
double Percentile(std::vector<double>& v, size_t p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * p / 1000)];
}

void Report(benchmark::State& state, std::vector<double>& us, std::vector<double>& cpu,
            int64_t allocations) {
    if (us.empty() || cpu.empty())
        return;
    state.counters["median_us"] = Percentile(us, 500);
    state.counters["p99.9_us"] = Percentile(us, 999);
    state.counters["cpu_p99.9_us"] = Percentile(cpu, 999);
    state.counters["allocations"] = double(allocations);
}

// The database writer the status changes hand their rows to, on an embedded database in a
// temporary folder with its journal beside it.
struct TWriterSide {
    QTemporaryDir dir;
    TSDBWriter writer;
    QString error;
    bool Start() {
        QString path;
        TSDBWriterSettings s;
        return MakeBenchDatabase(dir, QStringLiteral("bench_engine"), &path, &s, &error) &&
               writer.Start(s, &error);
    }
};
TWriterSide* g_writer = nullptr;

constexpr int kChangingPerPass = 4; // machines whose status changes in each pass
constexpr int kSecondPasses = 4;    // the passes a second's work is spread over

// The station's main thread as far as status changes go: for every machine the passes marked
// changed, an sv_ev row and the machine's current-state status, handed to the writer.
class TMainThread {
public:
    explicit TMainThread(TSDBWriter& w) : w_(w), t_([this] { Run(); }) {}
    ~TMainThread() {
        stop_ = true;
        t_.join();
    }
    void Changed(int nrsv) { changed_[size_t(nrsv)].store(true, std::memory_order_release); }
    int64_t Handed() const { return handed_; }

private:
    void Run() {
        while (!stop_) {
            for (int n = 1; n <= kMachines; ++n) {
                if (!changed_[size_t(n)].exchange(false, std::memory_order_acquire))
                    continue;
                TSDBJob j;
                j.data.kind = int32_t(TSDBJobKind::Event);
                j.data.i[sdbslot::kEvSv] = n;
                j.data.i[sdbslot::kEvMode] = 1;
                j.data.i[sdbslot::kEvNewSt] = SvLoad(SVData[size_t(n)].NrStatus);
                j.data.t[sdbslot::kEvCtime] = plat::Clock().Now();
                w_.Submit(std::move(j));
                TSDBCrrRow r;
                r.status = SvLoad(SVData[size_t(n)].NrStatus);
                r.status_change = plat::Clock().Now();
                w_.SetCrr(n, kCrrStatus, r);
                handed_ += 2;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    TSDBWriter& w_;
    std::array<std::atomic<bool>, kMachines + 1> changed_{};
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> handed_{0};
    std::thread t_;
};

// perSecond: every pass crosses a wall-clock second. statusChanges: kChangingPerPass machines
// change status before every pass (as the main thread applies them) and their rows go to the
// writer meanwhile.
void Passes(benchmark::State& state, bool perSecond, bool statusChanges = false) {
    plat::TSimClock clock(plat::EncodeDateTime(2026, 3, 7, 8, 0, 0));
    plat::SetClock(&clock);
    Plant();
    SEngine.Pass(); // the first second and the first edges
    // One more second in full: the hourly board makes its texts at its first second, once.
    clock.AdvanceMs(1000);
    SEngine.Pass();
    SEngine.FinishSecond();
    std::unique_ptr<TMainThread> main;
    if (statusChanges) {
        if (!g_writer) {
            state.SkipWithError("no writer");
            return;
        }
        main = std::make_unique<TMainThread>(g_writer->writer);
    }
    // The acquisition thread's priority in the station, while the passes run.
    sched_param rt{};
    rt.sched_priority = sched_get_priority_max(SCHED_FIFO) - 1;
    const bool realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt) == 0;
    std::vector<double> us, cpu, second, other, rising;
    us.reserve(1 << 20);
    cpu.reserve(1 << 20);
    second.reserve(1 << 16);
    other.reserve(1 << 20);
    rising.reserve(1 << 16);
    TDateTime last_second = SEngine.gwpOldtime();
    int since_second = kSecondPasses;
    g_allocations = 0;
    int64_t i = 0;
    int next = 1;
    for (auto _ : state) {
        ++i;
        if (main) {
            for (int k = 0; k < kChangingPerPass; ++k, next = next % kMachines + 1) {
                {
                    std::lock_guard<std::mutex> g(SVData_Lock(next));
                    SvStore(SVData[size_t(next)].NrStatus,
                            SvLoad(SVData[size_t(next)].NrStatus) == 6 ? 3 : 6);
                }
                setool.cTime.AfterStatusChange(next);
                main->Changed(next);
            }
        }
        // Machines' signals change every 40 passes so edges keep coming.
        if (i % 40 == 0) {
            const bool on = (i / 40) % 2 == 1;
            for (int k = 1; k <= 8; ++k)
                for (int j = 1; j <= 64; j += 3)
                    s_inputs.SetSimInput(k, j, on);
        }
        clock.AdvanceMs(perSecond ? 1000 : 1);
        // Machine kMachines's signal is among those that change: its edge marks the pass.
        const bool was_up = SEngine.f_udflag[kMachines];
        const double c0 = ThreadUs();
        g_counting = true;
        const auto t0 = std::chrono::steady_clock::now();
        SEngine.Pass();
        const auto t1 = std::chrono::steady_clock::now();
        g_counting = false;
        const double c1 = ThreadUs();
        if (us.size() < us.capacity()) {
            const double pass = std::chrono::duration<double, std::micro>(t1 - t0).count();
            us.push_back(pass);
            cpu.push_back(c1 - c0);
            // The passes that carry a second's work apart from the others.
            if (SEngine.gwpOldtime() != last_second) {
                last_second = SEngine.gwpOldtime();
                since_second = 0;
            } else if (since_second < kSecondPasses) {
                ++since_second;
            }
            (since_second < kSecondPasses ? second : other).push_back(pass);
            if (!was_up && SEngine.f_udflag[kMachines] && rising.size() < rising.capacity())
                rising.push_back(pass);
        }
    }
    if (realtime) {
        sched_param normal{};
        pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    }
    state.counters["realtime"] = realtime ? 1 : 0;
    Report(state, us, cpu, g_allocations.load());
    if (!perSecond) {
        state.counters["second_p50_us"] = Percentile(second, 500);
        state.counters["second_p90_us"] = Percentile(second, 900);
        state.counters["other_p99.9_us"] = Percentile(other, 999);
        state.counters["rising_p50_us"] = Percentile(rising, 500);
        state.counters["rising_p90_us"] = Percentile(rising, 900);
    }
    if (main) {
        state.counters["jobs_handed"] = double(main->Handed());
        main.reset();
        g_writer->writer.WaitIdle(120000);
    }
    plat::SetClock(nullptr);
}

void BM_AcquisitionPass(benchmark::State& state) {
    Passes(state, false);
}

void BM_AcquisitionPassWithStatusChanges(benchmark::State& state) {
    Passes(state, false, true);
}

void BM_PassWithSecond(benchmark::State& state) {
    Passes(state, true);
}

} // namespace

BENCHMARK(BM_AcquisitionPass)->Unit(benchmark::kMicrosecond)->Iterations(200000);
BENCHMARK(BM_AcquisitionPassWithStatusChanges)->Unit(benchmark::kMicrosecond)->Iterations(200000);
BENCHMARK(BM_PassWithSecond)->Unit(benchmark::kMicrosecond)->Iterations(5000);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto writer = std::make_unique<TWriterSide>();
    if (writer->Start())
        g_writer = writer.get();
    else
        std::fprintf(stderr, "bench_engine: no writer: %s\n",
                     writer->error.toLocal8Bit().constData());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_writer = nullptr;
    writer->writer.Stop(10000);
    return 0;
}
