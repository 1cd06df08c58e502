// The standard client: one tick of the point-of-production page with an order and a new trend
// load (its worst tick), and the reports page's rebuild of a 100-member group, whole (a group
// change) and every second with one machine changed, each with the painting of the rows on
// screen, beside a plain fill of the same grid texts into a table. Aims: 20 ms per tick, 50 ms per
// rebuild. And the machine list's pure fill with its summary strip for the same group, sorted
// by the worst OEE, beside sorting the same rows alone in the same run. Aim: 10 ms, so the
// list refresh never stalls its 400 ms timer.

#include "mes_phrases.h"
#include "tsvgrupa.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_HBX.h"
#include "uMES_MS_D_POP.h"
#include "uMES_MS_D_Reports.h"
#include "uMES_MS_D_SVLista.h"
#include "uMES_SVARRAY.h"
#include "uMES_TREND_Client.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kMembers = 100;

void Init() {
    static int argc = 1;
    static char name[] = "bench_std";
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
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, false);
        cfg_grupa[1].use = true;
        cfg_grupa[1].nazwa = QStringLiteral("Hala");
        for (int m = 1; m <= kMembers; ++m) {
            cfg_sv[size_t(m)].use = true;
            cfg_sv[size_t(m)].model = 1;
            cfg_sv[size_t(m)].nazwa = QStringLiteral("Prasa %1").arg(m);
            cfg_sv[size_t(m)].opis = QStringLiteral("Hala 1");
            cfg_sv[size_t(m)].cmms.mid = m % 3;
            cfg_grupa[1].lsv[size_t(m)].id = m;
            TSVARRAYClass& a = SVA[m];
            a.State.Status.nr = 6;
            a.State.Status.nazwaFull = QStringLiteral("PRACA");
            a.Task.active = m % 2 == 0;
            a.Task.p.id = 1000 + m;
            a.Task.p.nazwa = QStringLiteral("ZL/2026/%1").arg(m);
            a.Task.p.product_id = m % 4;
            a.Task.p.product_name = QStringLiteral("Korpus %1").arg(m);
            a.Task.p.tool_id = m % 5;
            a.Task.p.tool_name = QStringLiteral("Forma %1").arg(m);
            a.User.operatorID = m % 3;
            a.User.operatorStr = QStringLiteral("Nowak %1").arg(m);
        }
        cfg_model[1].use = true;
        SVGrupa.Init();
        SVGrupa.change(1);
        MES_Client_Setup.pop_sv = 2;
        return true;
    }();
    Q_UNUSED(done);
}

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PopTick(benchmark::State& state) {
    Init();
    TMES_MS_D_POP page;
    page.link = nullptr;
    page.FormBuild();
    page.FormCommand(QStringLiteral("start"), 0, 0);
    double total = 0;
    for (auto _ : state) {
        TRENDClient.reload_flag += 1; // a new load: the trend and the bars are redrawn too
        const auto t0 = std::chrono::steady_clock::now();
        page.Timer1Timer();
        total += Ms(t0);
    }
    state.counters["tick_ms"] = total / double(state.iterations());
    state.counters["aim_ms"] = 20;
}

// The grid's texts put into a table of the same size, one plain item per cell, and painted.
double PlainFill(const std::vector<TMES_MS_D_Reports::TStdRow>& rows) {
    QTableWidget t(int(rows.size()), TMES_MS_D_Reports::kCols);
    t.resize(1600, 860);
    t.show();
    constexpr int kRounds = 5;
    const auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < kRounds; ++n) {
        t.clearContents();
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 1; c < TMES_MS_D_Reports::kCols; ++c)
                if (!rows[size_t(r)].text[size_t(c)].isEmpty())
                    t.setItem(r, c, new QTableWidgetItem(rows[size_t(r)].text[size_t(c)]));
        benchmark::DoNotOptimize(t.grab());
    }
    return Ms(t0) / kRounds;
}

void Rebuild(benchmark::State& state, bool whole) {
    Init();
    TMES_MS_D_Reports page(nullptr, TMesLayout::Standard);
    page.resize(1600, 900);
    page.show();
    page.FormBuild();
    const double fill = PlainFill(page.rows);
    double total = 0;
    int k = 0;
    for (auto _ : state) {
        // One machine's order changes between two rebuilds.
        const int m = 1 + (k++ % kMembers);
        SVA[m].Task.p.nazwa = QStringLiteral("ZL/%1").arg(k);
        const auto t0 = std::chrono::steady_clock::now();
        page.FillGrid(whole);
        benchmark::DoNotOptimize(page.sg1->grab()); // the rows on screen with their buttons
        total += Ms(t0);
    }
    const double rebuild = total / double(state.iterations());
    state.counters["rebuild_ms"] = rebuild;
    state.counters["fill_ms"] = fill;
    state.counters["ratio"] = fill > 0 ? rebuild / fill : 0;
    state.counters["aim_ms"] = 50;
}

void BM_ReportsRebuildWhole(benchmark::State& state) {
    Rebuild(state, true);
}

void BM_ReportsRebuildEverySecond(benchmark::State& state) {
    Rebuild(state, false);
}

void BM_ListFill(benchmark::State& state) {
    Init();
    for (int m = 1; m <= kMembers; ++m)
        for (TMesOEE& o : SVA[m].OEE)
            o.OEE.AsSingle = float((m * 37) % 100);
    const std::vector<int> members = SVGrupa.GetMembersByNr(SVGrupa.nr);
    using Lista = TMES_MS_D_SVLista;
    const Lista::TStdFill base = Lista::FillGrid(members, 0, 1);
    double fill = 0, sort = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const Lista::TStdFill f = Lista::FillGrid(members, 5, 1);
        benchmark::DoNotOptimize(Lista::SummaryStrip(f.stsum, 700, 33));
        fill += Ms(t0);
        std::vector<Lista::TStdRow> rows = base.rows;
        t0 = std::chrono::steady_clock::now();
        std::stable_sort(
            rows.begin(), rows.end(),
            [](const Lista::TStdRow& x, const Lista::TStdRow& y) { return x.oee < y.oee; });
        sort += Ms(t0);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["fill_strip_ms"] = fill / double(state.iterations());
    state.counters["sort_only_ms"] = sort / double(state.iterations());
    state.counters["aim_ms"] = 10;
}

} // namespace

BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportsRebuildWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportsRebuildEverySecond)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
