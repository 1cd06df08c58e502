// The full-HD information panel: one 300 ms tick on its busiest page (the shift comparison
// with energy bars, plus the header strip) and a performance-chart redraw over the 72-hour
// window, each beside a plain fill of the same pictures (ratio = work / fill). Aim: 30 ms per
// tick.

#include "mes_phrases.h"
#include "tsvternd.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uMPI_PanelHD1.h"
#include "uMPI_PerfChart.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

// Times two pieces of the panel's drawing work on made-up figures for one machine, with no
// database. Init prepares the application, settings, counters and trend once per process, and each
// benchmark then builds its own panel. Both measure a plain white fill of equally large pictures
// before their loop and report the work as a multiple of it, which makes results from different
// computers easier to compare.
constexpr int kSV = 1;

// Both benchmarks call this, and the library may run each several times to settle its iteration
// count, so everything sits in statics and happens once. argc and argv are static because
// QApplication keeps using them after its constructor returns.
void Init() {
    static int argc = 1;
    static char name[] = "bench_info_panel";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    static bool done = [] {
        static QTemporaryDir home;
        nlang.Init(home.path());
        MES_LoadPhrases(nullptr);
        SVA.Create();
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, true);
        cfg_sv[kSV].use = true;
        cfg_sv[kSV].model = 1;
        cfg_sv[kSV].nazwa = QStringLiteral("Prasa 1");
        cfg_sv[kSV].use_a_kwh = true;
        cfg_sv[kSV].FC.use_material = true;
        cfg_sv[kSV].FC.use_odpad = true;
        cfg_model[1].use = true;
        for (int r = 0; r < kRanges; ++r) {
            TSVCountersClass& c = SVA[kSV].CT[size_t(r)];
            // The parts 300, 40, 60, 50 and 50 add up to the 500 in kwh; kwh_pracaE is not part of
            // that sum.
            c.PB.kwh = 500;
            c.PB.kwh_praca = 300;
            c.PB.kwh_pracaE = 120;
            c.PB.kwh_awarie = 40;
            c.PB.kwh_pnp = 60;
            c.PB.kwh_piu = 50;
            c.PB.kwh_pp = 50;
            c.PB.produkt = 12345;
            c.PB.braki = 12;
        }
        for (int i = 1; i <= kTrendSlots; ++i) {
            TTrendRec& t = SVTrend.d(kSV, i);
            // The status runs through 1 to 7 and changes at every slot, while the performance runs
            // from 50 to 89, on both sides of the base of 80. Slot 30, for example, gets status 3
            // and performance 80.
            t.stat = uint8_t(i % 7 + 1);
            t.Wydajnosc = float(50 + i % 40);
            t.WydajnoscBaza = 80;
        }
        return true;
    }();
    Q_UNUSED(done);
}

// Returns the mean time of one round, in which every given picture is filled once, painter set-up
// included.
double FillMs(std::initializer_list<QImage*> imgs) {
    const auto t0 = std::chrono::steady_clock::now();
    constexpr int kRounds = 50;
    for (int n = 0; n < kRounds; ++n)
        for (QImage* i : imgs) {
            QPainter p(i);
            p.fillRect(i->rect(), Qt::white);
        }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
               .count() /
           kRounds;
}

void BM_TickBusiestPage(benchmark::State& state) {
    Init();
    TMPI_PanelHD1 w;
    w.nrsv = kSV;
    w.show();
    w.SelectPage(TMPI_PanelBase::kSummary);
    const double fill = FillMs({&w.bmp_shifts, &w.bmp_svinfo});
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The tick is called directly, so the measurement needs no running event loop.
        w.Timer1Timer();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
    }
    const double tick = total / double(state.iterations());
    state.counters["fill_ms"] = fill;
    state.counters["ratio"] = fill > 0 ? tick / fill : 0;
    state.counters["aim_ms"] = 30;
    w.reject();
}

void BM_PerformanceChartRedraw(benchmark::State& state) {
    Init();
    TMPI_PanelHD1 w;
    w.nrsv = kSV;
    w.show();
    // Chart, target picture and reference fill share one size, so the ratio compares equal areas.
    w.ch1->resize(1440, 300);
    QImage img = TMesCanvas::NewImage(1440, 300);
    const double fill = FillMs({&img});
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w.PIPP->PerformanceChart(3, false);
        w.ch1->Render(img);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
    }
    const double redraw = total / double(state.iterations());
    state.counters["points"] = w.ch1->Points();
    state.counters["fill_ms"] = fill;
    state.counters["ratio"] = fill > 0 ? redraw / fill : 0;
    w.reject();
}

} // namespace

BENCHMARK(BM_TickBusiestPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerformanceChartRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
