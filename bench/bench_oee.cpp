// The station's 990 ms model refresh recomputes, for every machine, six counters objects and
// six OEE objects. This measures that work for 512 machines and prints it as a share of the
// 990 ms period it runs in (aim: 10 ms, about 1 %). The texts are formatted when first read;
// the other benchmarks measure a reader that then asks for every text of every machine once,
// over unchanged records and over records that all changed.

#include "mes_phrases.h"
#include "tmesoee.h"
#include "tmestool.h"
#include "tsvcountersclass.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kMachines = 512;
constexpr int kRanges = 6;
constexpr double kPeriodMs = 990.0;

// A busy shift, varied per machine and range so no two records are alike; `reasons` of the 25
// extended reason slots carry time.
TSVCounters Record(int machine, int range, int reasons) {
    TSVCounters c{};
    const int k = machine * 7 + range * 13;
    const int32_t times[13] = {1800 + k % 600,
                               600,
                               1500 + k % 300,
                               900,
                               1200 + k % 900,
                               2400 - k % 700,
                               16200 + k % 1000,
                               1800,
                               1200,
                               600,
                               600,
                               300,
                               100};
    for (int i = 0; i < 13; ++i)
        c.status_times[i] = times[i] * (range == 0 ? 20 : 1);
    for (int i = 0; i < 11; ++i)
        c.status_counts[i] = uint16_t(1 + (k + i) % 9);
    for (int i = 0; i < reasons; ++i) {
        c.status_R_times[i] = (k * (i + 1)) % 1800;
        c.status_R_counts[i] = uint16_t(i % 4);
    }
    c.dt_i[0] = 5200 + k;
    c.dt_i[1] = 10400 + k;
    c.dt_i[2] = 5000 + k;
    c.dt_i[3] = 5400 + k;
    for (int i = 4; i < 12; ++i)
        c.dt_i[i] = 60 * i + k % 100;
    c.dt_w[0] = uint16_t(k % 5);
    c.dt_d[0] = 20000 + k;
    c.dt_d[1] = 20800 + k;
    c.dt_d[2] = 1500.5 + k;
    c.dt_d[3] = 1500000 + k * 10;
    c.dt_d[4] = 25000 + k;
    for (int i = 0; i < 8; ++i)
        c.dt_s[i] = float(40 * (i + 1) + k % 17);
    return c;
}

struct TMachine {
    std::array<TSVCountersClass, kRanges> CT;
    std::array<TMesOEE, kRanges> OEE;
};

using TMachines = std::vector<std::unique_ptr<TMachine>>;

TMachines MakeMachines(int reasons) {
    nlang.Init(QString());
    MES_LoadPhrases();
    for (int n = 1; n <= kMachines; ++n)
        for (int r = 0; r < 7; ++r)
            SVData[size_t(n)].ct[r] = Record(n, r, reasons);
    TMachines machines;
    for (int n = 0; n <= kMachines; ++n) {
        machines.push_back(std::make_unique<TMachine>());
        for (int r = 0; r < kRanges; ++r) {
            TMesOEE& o = machines.back()->OEE[size_t(r)];
            o.dwe.status_time = &machines.back()->CT[size_t(r)];
            o.dwe.przezbrajanie_tryb = uint8_t(n % 4);
            o.dwe.ustawianie_tryb = uint8_t((n / 4) % 4);
            o.dwe.cv_in_w = n % 3 == 0;
            o.dwe.mp_notloss = n % 5 == 0;
        }
    }
    return machines;
}

void Refresh(TMachines& machines) {
    for (int n = 1; n <= kMachines; ++n) {
        TMachine& m = *machines[size_t(n)];
        for (int r = 0; r < kRanges; ++r) {
            m.CT[size_t(r)].LoadData(n, r);
            m.OEE[size_t(r)].calc();
        }
    }
}

// Every text group of every object once.
size_t ReadAllTexts(const TMachines& machines) {
    size_t chars = 0;
    for (int n = 1; n <= kMachines; ++n) {
        const TMachine& m = *machines[size_t(n)];
        for (int r = 0; r < kRanges; ++r) {
            const TSVCountersClass& c = m.CT[size_t(r)];
            const TMesOEE& o = m.OEE[size_t(r)];
            chars += size_t(c.STText().time_str[6].size() + c.PBText().produktStr.size() +
                            c.CyklText().cykleStr.size() + c.AndonText()[0].timeStr.size());
            chars += size_t(o.COPText().SecTXT.size() + o.DText().SecTXT.size() +
                            o.WText().SecTXT.size() + o.JText().ProcentTXT.size() +
                            o.URText().MTBFStr.size() + o.OEEText().AsString.size() +
                            o.CAVText().asString.size());
        }
    }
    return chars;
}

// Runs pass once per iteration on a fresh set of machines and reports its mean time as a share
// of the refresh period.
template <typename F> void Measure(benchmark::State& state, const char* what, F pass) {
    const int reasons = int(state.range(0));
    TMachines machines = MakeMachines(reasons);
    // The refresh before: a running program has made its texts once already.
    pass(machines);
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pass(machines);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                  .count();
    }
    const double per = state.iterations() ? ms / double(state.iterations()) : 0;
    state.counters["ms"] = per;
    state.counters["period_%"] = per * 100.0 / kPeriodMs;
    state.SetLabel(QStringLiteral("%1, 512 machines x 6 ranges, %2 reason slots in use; "
                                  "reference: the 990 ms refresh period (aim 10 ms)")
                       .arg(QString::fromUtf8(what))
                       .arg(reasons)
                       .toStdString());
}

void BM_Refresh512Machines(benchmark::State& state) {
    Measure(state, "figures", [](TMachines& machines) {
        Refresh(machines);
        benchmark::DoNotOptimize(machines[kMachines]->OEE[5].OEE.AsSingle);
    });
}

// A reader (a screen or an HTTP page) asks for every text after each refresh.
void BM_RefreshAndReadEveryText(benchmark::State& state) {
    Measure(state, "figures and one read of every text", [](TMachines& machines) {
        Refresh(machines);
        benchmark::DoNotOptimize(ReadAllTexts(machines));
    });
}

// The same with every record changed since the previous refresh (one more second of work in
// every range), so that every text is made anew: the most a refresh can cost its readers.
// Unchanged records (the previous shifts, stopped machines) keep the texts already made.
void BM_RefreshChangedAndReadEveryText(benchmark::State& state) {
    Measure(state, "every record changed, figures and one read of every text",
            [](TMachines& machines) {
                for (int n = 1; n <= kMachines; ++n)
                    for (int r = 0; r < kRanges; ++r)
                        ++SVData[size_t(n)].ct[r].status_times[6];
                Refresh(machines);
                benchmark::DoNotOptimize(ReadAllTexts(machines));
            });
}

// The whole model refresh of the station: state, six ranges, task and people per machine.
void BM_ModelDataReload512Machines(benchmark::State& state) {
    const int reasons = int(state.range(0));
    MakeMachines(reasons);
    CreateMesToolAfterHBXInit();
    cfg_model[1].use = true;
    for (int n = 1; n <= kMachines; ++n) {
        cfg_sv[size_t(n)].use = true;
        cfg_sv[size_t(n)].model = 1;
    }
    SVA.Create();
    Measure(state, "whole model refresh (svaProvider.DataReload)", [](TMachines&) {
        for (int n = 1; n <= kMachines; ++n)
            svaProvider.DataReload(n);
        benchmark::DoNotOptimize(SVA[kMachines].OEE[5].OEE.AsSingle);
    });
}

} // namespace

// A typical plant uses a handful of reasons per model; 25 is the worst case.
BENCHMARK(BM_Refresh512Machines)->Arg(5)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelDataReload512Machines)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshAndReadEveryText)->Arg(5)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshChangedAndReadEveryText)->Arg(5)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
