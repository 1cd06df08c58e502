// The dashboard tabs over a group of 100 machines: one 400 ms tick of the board tab (its
// trend strip and hourly bars redrawn too), of the group tab (with its hourly bar table
// rebuilt) and of a floor plan with 100 objects, each beside a plain fill of the same
// pictures (ratio = tick / fill). Aim: 20 ms per tick.

#include "mes_phrases.h"
#include "tsvgrupa.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_MS_D_Board.h"
#include "uMES_MS_D_Grupa.h"
#include "uMES_MS_D_Plan.h"
#include "uMES_Plan.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

constexpr int kMachines = 100;

// Every benchmark calls this first, but the static locals make the work happen once per process;
// later calls return with the same plant still in place.
void Init() {
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must
    // outlive this call.
    static int argc = 1;
    static char name[] = "bench_tabs";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that; a value already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    static bool done = [] {
        static QTemporaryDir home;
        nlang.Init(home.path());
        MES_LoadPhrases(nullptr);
        SVA.Create();
        cfg_model[1].use = true;
        cfg_model[1].task.zamowienie = true;
        TcfgGrupa& g = cfg_grupa[1];
        g.use = true;
        g.puse = true;
        QStringList key;
        for (int m = 1; m <= kMachines; ++m) {
            TCFGSV& v = cfg_sv[size_t(m)];
            v.use = true;
            v.model = 1;
            v.nazwa = QStringLiteral("Maszyna %1").arg(m);
            v.nazwaA = QStringLiteral("M%1").arg(m);
            v.FC.use_task = true;
            v.FC.use_task_target = true;
            g.lsv[size_t(m)].id = m;
            TSVARRAYClass& a = SVA[m];
            a.sv_data_ready = true;
            a.State.Status.nr = uint8_t(m % 7);
            // Even machines run an order whose id is their own number; odd ones are inactive with
            // id 0, so both cases are in every tick.
            a.Task.active = m % 2 == 0;
            a.Task.p.id = m % 2 == 0 ? m : 0;
            a.Task.p.nazwa = QStringLiteral("ZL/%1").arg(m);
            // Types cycle through 1..9 and the objects sit on a grid with steps of 150 across and
            // 110 down. Machine 12 gives type 4 and "id4012 x300 y110e"; machine 100 gives "id2100
            // x0 y1100e", still inside the 1600 x 1200 plan window.
            const int type = m % 9 + 1;
            key << QStringLiteral("id%1 x%2 y%3e")
                       .arg(type * 1000 + m)
                       .arg(m % 10 * 150)
                       .arg(m / 10 * 110);
        }
        g.pkey = key.join(QLatin1Char(','));
        SVGrupa.nr = 1;
        SVGrupa.count = kMachines;
        return true;
    }();
    Q_UNUSED(done);
}

// Returns the average time of one round over all the pictures, with the painter's set-up and end
// for each picture included. It paints into the images passed in and leaves them white, so callers
// run it before the measured ticks.
double FillMs(const std::vector<QImage*>& imgs) {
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

// Keeps its own clock around tick and reports the mean as counters next to fill. A tick of 6 ms
// over a fill of 2 ms gives ratio 3; a fill of 0 gives ratio 0 instead of a division by zero.
// aim_ms is only printed for comparison and fails nothing.
void Measure(benchmark::State& state, double fill, const std::function<void()>& tick) {
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tick();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
    }
    const double ms = total / double(state.iterations());
    state.counters["tick_ms"] = ms;
    state.counters["fill_ms"] = fill;
    state.counters["ratio"] = fill > 0 ? ms / fill : 0;
    state.counters["aim_ms"] = 20;
}

// The form is built and given group 1, the one Init filled, before the reference fill, because
// FillMs takes its sizes from the tab's own images. The reload flag is reset inside the callback
// so that each tick, not just the first, carries the redraw.
void BM_BoardTick(benchmark::State& state) {
    Init();
    TMES_MS_D_Board w;
    w.link = nullptr;
    w.resize(1600, 800);
    w.FormBuild();
    w.FormCommand(QStringLiteral("start"), 0, 0);
    w.FormCommand(QStringLiteral("grupa"), 1, 0);
    w.FormCommand(QStringLiteral("tabactive"), 0, 0);
    w.HTMListBox1Click(false);
    const double fill = FillMs({&w.board, &w.bars24, &w.trend});
    Measure(state, fill, [&] {
        w.local_reload_flag = -1; // the trend strip too, as after a new load
        w.Timer1Timer();
    });
}

void BM_GroupTick(benchmark::State& state) {
    Init();
    TMES_MS_D_Grupa w;
    w.FormBuild();
    w.FormCommand(QStringLiteral("start"), 0, 0);
    w.FormCommand(QStringLiteral("grupa"), 1, 0);
    w.FormCommand(QStringLiteral("tabactive"), 0, 0);
    const double fill = FillMs({&w.chart, &w.bars24, &w.ranges});
    Measure(state, fill, [&] {
        w.local_reload_flag = -1; // the hourly bar table too
        w.Timer1Timer();
    });
}

// The plan's objects are labels, not images the fill could paint into, so the reference uses blank
// images of the same sizes.
void BM_PlanTick100(benchmark::State& state) {
    Init();
    TMES_MS_D_Plan w;
    w.resize(1600, 1200);
    w.FormCommand(QStringLiteral("start"), 0, 0);
    w.FormCommand(QStringLiteral("grupa"), 1, 0);
    w.FormCommand(QStringLiteral("tabactive"), 0, 0);
    std::vector<QImage> same;
    for (QLabel* l : w.MESPlan->Objects())
        same.push_back(QImage(l->size(), QImage::Format_RGB32));
    // Pointers are collected only after same has all its elements, since a push_back that grows
    // the vector would move the images and leave earlier pointers dangling.
    std::vector<QImage*> imgs;
    for (QImage& i : same)
        imgs.push_back(&i);
    const double fill = FillMs(imgs);
    // Shows how many objects the plan really made from the key, so a tick over fewer than 100 can
    // be noticed in the output.
    state.counters["objects"] = double(w.MESPlan->Objects().size());
    Measure(state, fill, [&] { w.Timer1Timer(); });
}

} // namespace

BENCHMARK(BM_BoardTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanTick100)->Unit(benchmark::kMillisecond);
// The stock main is enough here because Init creates the QApplication itself.
BENCHMARK_MAIN();
