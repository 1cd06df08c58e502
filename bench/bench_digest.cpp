// Time of one password digest at the rounds new digests get (THBX_PassDigest::kIterations),
// beside the 100 ms a digest should cost: a login then takes a noticeable moment for a person
// and makes guessing through stolen digests slow. The older rounds are shown for comparison.

#include "thbx_usr.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Digest(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    const QByteArray salt(64, 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(THBX_PassDigest::Digest(QStringLiteral("Tajne1"), salt, rounds));
    state.counters["rounds"] = rounds;
    state.counters["share_of_100ms"] =
        benchmark::Counter(0.1 * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Digest)
    ->Arg(THBX_PassDigest::kLegacyIterations)
    ->Arg(THBX_PassDigest::kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
