// The engine's acquisition pass over 512 machines whose signals sit on 8 concentrators of 128
// inputs, with 200 assistants of every mode: the 1 ms pass alone, and the pass that also runs every
// engine part's second. Each prints the median and the 99.9th percentile in microseconds and the
// heap allocations made inside the passes. References: 1 ms pass median 15 us, p99.9 100 us;
// per-second pass 300 us; allocations 0.

#include "platform/clock.h"
#include "tsvparamscalc.h"
#include "uMES_BASE.h"
#include "uS_Engine.h"
#include "uS_Inputs.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_allocations{0};
} // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed))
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
}

void Report(benchmark::State& state, std::vector<double>& us, int64_t allocations) {
    std::sort(us.begin(), us.end());
    if (us.empty())
        return;
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99.9_us"] = us[std::min(us.size() - 1, us.size() * 999 / 1000)];
    state.counters["allocations"] = double(allocations);
}

// perSecond: every pass crosses a wall-clock second.
void Passes(benchmark::State& state, bool perSecond) {
    plat::TSimClock clock(plat::EncodeDateTime(2026, 3, 7, 8, 0, 0));
    plat::SetClock(&clock);
    Plant();
    SEngine.Pass(); // the first second and the first edges
    std::vector<double> us;
    us.reserve(1 << 20);
    g_allocations = 0;
    int64_t i = 0;
    for (auto _ : state) {
        ++i;
        // Machines' signals change every 40 passes so edges keep coming.
        if (i % 40 == 0) {
            const bool on = (i / 40) % 2 == 1;
            for (int k = 1; k <= 8; ++k)
                for (int j = 1; j <= 64; j += 3)
                    s_inputs.SetSimInput(k, j, on);
        }
        clock.AdvanceMs(perSecond ? 1000 : 1);
        g_counting = true;
        const auto t0 = std::chrono::steady_clock::now();
        SEngine.Pass();
        const auto t1 = std::chrono::steady_clock::now();
        g_counting = false;
        if (us.size() < us.capacity())
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    Report(state, us, g_allocations.load());
    plat::SetClock(nullptr);
}

void BM_AcquisitionPass(benchmark::State& state) {
    Passes(state, false);
}

void BM_PassWithSecond(benchmark::State& state) {
    Passes(state, true);
}

} // namespace

BENCHMARK(BM_AcquisitionPass)->Unit(benchmark::kMicrosecond)->Iterations(200000);
BENCHMARK(BM_PassWithSecond)->Unit(benchmark::kMicrosecond)->Iterations(5000);

BENCHMARK_MAIN();
