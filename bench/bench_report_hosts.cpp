// The full-HD machine host opened with its eight views docked (placeholders) up to the first
// "tabactive" the active view hears, and the five report pictures recorded from one engine's
// figures. Aims: 300 ms for the host, 20 ms for the five pictures together.

#include "mes_phrases.h"
#include "treport.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMRP_HD.h"
#include "uMRP_HostHD_SV.h"
#include "uMRP_tool.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSV = 1;
constexpr int kModel = 1;

// Each benchmark calls this first, because a name filter may run either one alone and main creates
// no application. The statics make the work happen once; argc and argv are static too, since
// QApplication needs them for its whole life.
void Init() {
    static int argc = 1;
    static char name[] = "bench_report_hosts";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    // The lambda runs only on the first call, and home is static so that the folder lasts until
    // the program ends.
    static bool done = [] {
        static QTemporaryDir home;
        nlang.Init(home.path());
        MES_LoadPhrases(nullptr);
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, true);
        cfg_sv[kSV].use = true;
        cfg_sv[kSV].model = kModel;
        cfg_sv[kSV].nazwa = QStringLiteral("Prasa 1");
        cfg_sv[kSV].FC.use_braki_kb = true;
        TCFGModel& m = cfg_model[kModel];
        m.use = true;
        m.status.useSR = true;
        m.status.sr_count = 12;
        for (int i = 0; i < 12; ++i) {
            m.status.sr_name[size_t(i)] = QStringLiteral("Powód %1").arg(i);
            // Twelve reasons share six bases: 0 and 6 both get base 0, 5 and 11 both get base 5.
            m.status.sr_base[size_t(i)] = i % 6;
        }
        m.braki.braki_mode = 3;
        m.braki.kb_pozycji = 20;
        return true;
    }();
    Q_UNUSED(done);
}

// A view placeholder is docked for every view: what the host costs without the views' work.
void BM_OpenFullHDMachineHost(benchmark::State& state) {
    Init();
    for (auto _ : state) {
        // A new host each round, so its construction and destruction are timed along with
        // BuildForm and FormActivate.
        TMRP_HostHD_SV h;
        h.nrsv = kSV;
        h.BuildForm();
        h.FormActivate();
        benchmark::DoNotOptimize(h.PGC);
    }
    state.counters["aim_ms"] = 300;
}

// One title band with a picture memo per panel. Picture_oee goes first, as the benchmark reads
// memos[0] after passing that name to Panel_OEE.
vrep::TReport PictureReport() {
    vrep::TReport r;
    vrep::TBand b(vrep::TBandKind::ReportTitle, 900);
    for (const char* n :
         {"Picture_oee", "Picture_status", "Picture_SR", "Picture_kb", "Picture_kwh"}) {
        vrep::TMemo m;
        m.name = QLatin1String(n);
        m.isPicture = true;
        b.memos.push_back(m);
    }
    r.bands.push_back(b);
    return r;
}

void BM_RecordFivePictures(benchmark::State& state) {
    Init();
    TMRP_HD hd(true);
    hd.RQ.nrsv = kSV;
    // Gives 3, 11, 19 and so on up to 83 for index 10.
    for (int i = 0; i <= 10; ++i)
        hd.cc.ST.procent[size_t(i)] = float(3 + 8 * i);
    for (int i = 0; i < 12; ++i) {
        hd.pareto.pt[size_t(i)] = {uint8_t(i), 100 - i, true};
        hd.cc.STData.sR_times[size_t(i)] = 100 - i;
        // Runs from 8 down to 1 and starts again at 8 for index 8, while the times fall steadily
        // from 100 to 89.
        hd.cc.ST.sR_procent[size_t(i)] = float(8 - i % 8);
    }
    for (int k = 0; k < 20; ++k)
        hd.kb.k[size_t(k)] = {true, k + 1, QStringLiteral("Klasa %1").arg(k), k, "k", 5, "5%"};
    hd.cc.PB.kwh = 500;
    hd.cc.PB.kwh_praca = 300;
    hd.cc.PB.kwh_pracaE = 200;
    hd.cc.PB.kwh_awarie = 50;
    hd.cc.PB.kwh_pp = 70;
    TMRP_HD_Graph g;
    g.HD = &hd;
    // Built once outside the loop, so the time is that of the five panels alone, which are all
    // handed this same report.
    vrep::TReport r = PictureReport();
    for (auto _ : state) {
        g.Panel_OEE(r, QStringLiteral("Picture_oee"));
        g.Panel_Status(r);
        g.Panel_SR(r);
        g.Panel_KB(r);
        g.Panel_KWH(r);
        benchmark::DoNotOptimize(r.bands[0].memos[0].vpicture.size());
    }
    // Shown beside the measured time for comparison; exceeding it does not fail the benchmark.
    state.counters["aim_ms"] = 20;
}

} // namespace

BENCHMARK(BM_OpenFullHDMachineHost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordFivePictures)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
