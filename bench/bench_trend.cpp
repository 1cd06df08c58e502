// The client's trend load and the trend tab's redraw. The load inflates the station's block
// beside the record and swaps it in under the write guard; it is shown beside a plain copy of
// the same 8,995,728 bytes (ratio = load / copy), aim 150 ms. The redraw draws a 20-machine
// group with every strip on, aim 40 ms.

#include "mes_phrases.h"
#include "tsvgrupa.h"
#include "tsvternd.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_MS_D_Trend.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

constexpr int kMachines = 20;

// Twenty machines with a day of changing states, operators and orders: a block about as hard
// to inflate as a plant's.
void FillPlant(TSVTernd& rec) {
    // Clears the whole record, so machines above kMachines and fields not set below are zero and
    // the block does not depend on old memory.
    std::memset(static_cast<void*>(&rec), 0, sizeof(rec));
    // A fixed seed gives the same sequence at each call, so runs compress and inflate the same
    // data. The unsigned arithmetic wraps around by design.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int m = 1; m <= kMachines; ++m)
        for (int i = 1; i <= kTrendSlots; ++i) {
            TTrendRec& r = rec.d(m, i);
            // Integer division holds a state for 37 slots, and the + 1 keeps it within 1 to 11.
            // Machine 1 has state 2 in slots 1 to 36 and state 3 from slot 37.
            r.stat = uint8_t(((i / 37 + m) % 11) + 1);
            r.id_operatora = uint16_t(1 + (i / 120 + m) % 5);
            r.id_zlecenia = 1000 + (i / 300 + m) % 7;
            // The remainder gives whole values from 50 to 89; this noise is what makes the block
            // hard to compress.
            r.Wydajnosc = float(50 + next() % 40);
            r.WydajnoscBaza = 80;
        }
    // Times are in days, with slots 4 minutes apart: slot 15 lies one hour after 46000.
    for (int i = 1; i <= kTrendSlots; ++i)
        rec.T[i].czas = 46000 + i * 4.0 / 1440;
}

// Mean time of one copy over 20 rounds; allocating and filling the records happens before the
// clock starts.
double CopyMs() {
    auto a = std::make_unique<TSVTernd>();
    auto b = std::make_unique<TSVTernd>();
    FillPlant(*a);
    const auto t0 = std::chrono::steady_clock::now();
    constexpr int kRounds = 20;
    for (int n = 0; n < kRounds; ++n) {
        std::memcpy(static_cast<void*>(b.get()), a.get(), sizeof(TSVTernd));
        benchmark::DoNotOptimize(b.get());
        // Changes the source each round, so the compiler cannot treat the copies as repeats of
        // one.
        a->d(1, 1).stat = uint8_t(n);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
               .count() /
           kRounds;
}

void BM_TrendLoad(benchmark::State& state) {
    auto rec = std::make_unique<TSVTernd>();
    FillPlant(*rec);
    // Compressed once, outside the timed loop, so only inflating and swapping in are measured.
    const QByteArray block = SVTrendCompress(*rec, 1);
    const double copy = CopyMs();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QString why;
        if (!SVTrendDecompress(block, SVTrend, &why))
            state.SkipWithError(why.toStdString().c_str());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
    }
    const double load = total / double(state.iterations());
    state.counters["block_kB"] = double(block.size()) / 1024;
    state.counters["copy_ms"] = copy;
    state.counters["ratio"] = copy > 0 ? load / copy : 0;
    state.counters["aim_ms"] = 150;
}

// The library may call this function several times while it settles the iteration count. What may
// exist only once is therefore static, and the rest is set up again at each call.
void BM_TrendRedraw20(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_trend";
    static char* argv[] = {name, nullptr};
    // A platform already set in the environment is kept, so the redraw can also be measured on a
    // real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt allows one application object and keeps referring to argc and argv, which is why those
    // are static too.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    static QTemporaryDir home;
    nlang.Init(home.path());
    MES_LoadPhrases(nullptr);
    SVA.Create();
    auto rec = std::make_unique<TSVTernd>();
    FillPlant(*rec);
    QString why;
    // Fills the global SVTrend by the same route as a real load, before the tab draws from it.
    SVTrendDecompress(SVTrendCompress(*rec, 1), SVTrend, &why);
    TcfgGrupa& g = cfg_grupa[1];
    // Starts from an empty group, so nothing set earlier remains in it.
    g = TcfgGrupa{};
    g.use = true;
    for (int m = 1; m <= kMachines; ++m) {
        g.lsv[size_t(m)].id = m;
        cfg_sv[size_t(m)].use = true;
        cfg_sv[size_t(m)].model = 1;
        cfg_sv[size_t(m)].nazwa = QStringLiteral("Maszyna %1").arg(m);
        cfg_sv[size_t(m)].FC.use_task = true;
        cfg_sv[size_t(m)].ast[1].mode = 1;
        // Points each machine at the next one, and the last back at the first: 1 gives 2, 20 gives
        // 1.
        cfg_sv[size_t(m)].ast[1].nrsv = m % kMachines + 1;
    }
    cfg_model[1].uoperator_use = true;
    SVGrupa.nr = 1;
    SVGrupa.count = kMachines;
    TMES_MS_D_Trend tab;
    tab.FormBuild();
    for (int n : {1, 2, 3, 4, 5})
        tab.CheckBox[size_t(n)]->setChecked(true);
    // Strips and group are chosen before the loop, so the timing covers Draw_Trend alone.
    tab.FormCommand(QStringLiteral("grupa"), 1, 0);
    for (auto _ : state)
        tab.Draw_Trend();
    state.counters["picture_h"] = tab.picture.height();
    state.counters["aim_ms"] = 40;
}

} // namespace

BENCHMARK(BM_TrendLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendRedraw20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
