// The engine's 1 ms pass asks the input image about every machine's andon, status and break
// inputs: six andon checks of 500 machines alone are 3,000 questions a pass. This measures
// one pass's worth of andon checks through the locked accessors (a lock and a copy of the
// machine's settings each) and through the engine thread's own accessors (Pass()); the
// reference is the 1 ms the whole pass has.

#include "uMES_CFG_Rec.h"
#include "uS_Inputs.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kMachines = 500;

std::unique_ptr<TS_Inputs> Image() {
    for (int n = 1; n <= kMachines; ++n) {
        TCFGSV& s = cfg_sv[size_t(n)];
        s.use = true;
        s.model = 1;
        s.we.koncentrator = 1 + n % 8;
        s.we.an1 = 1 + n % 60;
        s.we.anR = 2 + n % 60;
    }
    cfg_model[1].andon.mode = 2;
    masterCFG.max_sv = kMachines;
    auto in = std::make_unique<TS_Inputs>();
    in->SetPorts(nullptr);
    in->LoadCfg();
    in->CopyToF();
    return in;
}

template <class Ask> void AndonChecks(benchmark::State& state, Ask ask) {
    const std::unique_ptr<TS_Inputs> in = Image();
    for (auto _ : state) {
        int on = 0;
        for (int n = 1; n <= kMachines; ++n)
            for (int nr = 1; nr <= 6; ++nr)
                on += ask(*in, n, nr) ? 1 : 0;
        benchmark::DoNotOptimize(on);
    }
    state.counters["share_of_1ms_pass"] =
        benchmark::Counter(double(state.iterations()) * 1e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AndonChecksLocked(benchmark::State& state) {
    AndonChecks(state, [](const TS_Inputs& in, int n, int nr) { return in.GetAndon(n, nr); });
}

void BM_AndonChecksEngineThread(benchmark::State& state) {
    AndonChecks(state,
                [](const TS_Inputs& in, int n, int nr) { return in.Pass().GetAndon(n, nr); });
}

} // namespace

BENCHMARK(BM_AndonChecksLocked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AndonChecksEngineThread)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
