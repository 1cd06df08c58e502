// The monthly trend engine: one machine-month (four bars an hour) and a 30-machine group month
// (three bars an hour each) loaded through HD_TREND_MC from an embedded database, each beside a
// plain count over the same rows (ratio = load / count), aims 150 ms and 3 s; one repaint of
// the full-HD machine chart (3750 x 665), aim 30 ms.

#include "mes_phrases.h"
#include "tmescanvas.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMGUI.h"
#include "uMPI_TrendHD_MC.h"
#include "uMPI_Trend_pp.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Measures loading and drawing of the monthly trend on generated rows. The first call of TheEnv
// creates the application, the database and its rows; later calls return the same Env. The two
// load benchmarks time GetData and set it against a count over the same rows, while the repaint
// benchmark loads one month and then times only the drawing. All three check Env::error first and
// skip themselves if the set-up failed.
constexpr int kGroup = 30;
// Has to stay outside 1..kGroup. Inside it, this machine would get both fills, seven bars an hour
// instead of four, and the group count would include the extra rows.
constexpr int kMachine = 100; // the machine-month, besides machines 1..30

struct Env {
    QTemporaryDir dir;
    TpFIBDatabase db;
    TpFIBTransaction tr;
    TpFIBQuery q;
    QString error;
};

// BENCHMARK_MAIN creates no QApplication, so a benchmark must call this before it touches a
// widget. The Env is never deleted, which keeps the shared database pointer valid until the
// process ends.
Env& TheEnv() {
    static Env* env = [] {
        static int argc = 1;
        static char name[] = "bench_mtrend";
        static char* argv[] = {name, nullptr};
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        auto* e = new Env;
        nlang.Init(e->dir.path());
        MES_LoadPhrases(nullptr);
        SVA.Create();
        const QString root = e->dir.path() + QLatin1Char('/');
        const QString path = root + QStringLiteral("bench_mtrend.fdb");
        if (!HBX_PrepareFirebirdRoot(root, &e->error) ||
            !THBX_DBTool::CreateDatabaseWithSchema(path, QStringLiteral("SYSDBA"), QString(),
                                                   HBX_SchemaScript(THBX_Schema::Main), &e->error))
            return e;
        e->db.DBName = path;
        e->db.DBParams = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                          QStringLiteral("lc_ctype=UTF8")};
        e->db.Open();
        e->tr.SetDefaultDatabase(&e->db);
        e->q.SetTransaction(&e->tr);
        // Bars made inside the database: machines first..last, every hour of March 2026,
        // bars rows an hour.
        const QString fill = QStringLiteral(
            "insert into sv_bdata (sv, mode, tyr, tmc, tdy, thr, tbegin, tend, s5, s6, ci2, cd0, "
            "cds0, cd2, id_uop, id_task) "
            "with recursive m as (select %1 as v from rdb$database union all select v + 1 from m "
            "where v < %2), d as (select 0 as v from rdb$database union all select v + 1 from d "
            "where v < 30), h as (select 0 as v from rdb$database union all select v + 1 from h "
            "where v < 23), b as (select 0 as v from rdb$database union all select v + 1 from b "
            "where v < %3) "
            "select m.v, 0, 2026, 3, d.v + 1, h.v, "
            "dateadd((d.v * 24 + h.v) hour to timestamp '2026-03-01 00:00'), "
            "dateadd((d.v * 24 + h.v) * 60 + 10 * b.v + 5 minute to timestamp '2026-03-01 00:00'), "
            "mod(h.v * 97 + d.v, 900), 3000 - mod(h.v * 97 + d.v, 900), 40 + mod(h.v, 13), 20.5, "
            "mod(h.v, 3), 1.25, 50 + mod(h.v / 8, 4), 900 + d.v from m, d, h, b");
        // Each arg() replaces the lowest marker left: first machine, last machine, last bar index
        // counted from 0. The group gets 30 * 31 * 24 * 3 = 66,960 rows and the single machine 31
        // * 24 * 4 = 2,976. Bars of one hour differ only in tend, at 5, 15, 25 and 35 minutes
        // past. For d = 4 and h = 10, s5 is 974 mod 900 = 74 and s6 is 2926, so the two always add
        // up to 3000.
        for (const QString& st :
             {fill.arg(1).arg(kGroup).arg(2), fill.arg(kMachine).arg(kMachine).arg(3)}) {
            const TFIBError err = FIB_Execute(&e->q, {st, {}, true});
            if (!err.IsEmpty())
                e->error = err.text;
        }
        // GetData is given no database, so the program's shared one is pointed at this file.
        HBX.DB->BaseDataBase = &e->db;
        return e;
    }();
    return *env;
}

// Gives the mean time of one count; the condition must select the same rows as the load it is
// compared with.
double CountMs(const QString& where, int rounds) {
    Env& e = TheEnv();
    const auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < rounds; ++n)
        FIB_Execute(&e.q, {QStringLiteral("select count(*) from sv_bdata where ") + where});
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
               .count() /
           rounds;
}

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_MachineMonth(benchmark::State& state) {
    if (!TheEnv().error.isEmpty()) {
        state.SkipWithError(TheEnv().error.toStdString().c_str());
        return;
    }
    const double count =
        CountMs(QStringLiteral("sv = %1 and tyr = 2026 and tmc = 3").arg(kMachine), 5);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const TFIBError e = MPI_Trend_pp.GetData(0, kMachine, 2026, 3);
        // Time is taken before the error check, so handling the result does not count.
        total += Ms(t0);
        if (!e.IsEmpty())
            state.SkipWithError(e.text.toStdString().c_str());
    }
    const double load = total / double(state.iterations());
    state.counters["count_ms"] = count;
    state.counters["ratio"] = count > 0 ? load / count : 0;
    state.counters["aim_ms"] = 150;
}

void BM_GroupMonth30(benchmark::State& state) {
    if (!TheEnv().error.isEmpty()) {
        state.SkipWithError(TheEnv().error.toStdString().c_str());
        return;
    }
    const double count =
        CountMs(QStringLiteral("sv between 1 and %1 and tyr = 2026 and tmc = 3").arg(kGroup), 2);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int m = 1; m <= kGroup; ++m) {
            // Machine m goes into slot m - 1, so the whole group stays loaded side by side. The
            // hourly calculation is timed too, unlike in the single-machine benchmark.
            MPI_Trend_pp.GetData(m - 1, m, 2026, 3);
            for (int i = 1; i <= kMTrendHours; ++i)
                MPI_Trend_pp.CalculateWS(m - 1, i);
        }
        total += Ms(t0);
    }
    const double load = total / double(state.iterations());
    state.counters["count_ms"] = count;
    state.counters["ratio"] = count > 0 ? load / count : 0;
    state.counters["aim_ms"] = 3000;
}

void BM_RepaintHD(benchmark::State& state) {
    if (!TheEnv().error.isEmpty()) {
        state.SkipWithError(TheEnv().error.toStdString().c_str());
        return;
    }
    cfg_sv[kMachine].use = true;
    cfg_sv[kMachine].nazwa = QStringLiteral("Prasa");
    TMPI_TrendHD_MC w;
    w.nrsv = kMachine;
    w.rm->year = 2026;
    w.rm->mc = 3;
    MPI_Trend_pp.GetData(0, kMachine, 2026, 3);
    // The fill writes no names, so they are set here, after the load and before Recalculate. i / 8
    // changes the name every eight hours: hours 1 to 7 get Operator 0, hours 8 to 15 Operator 1.
    for (int i = 1; i <= kMTrendHours; ++i)
        MPI_Trend_pp.td[0][size_t(i)].operator_name = QStringLiteral("Operator %1").arg(i / 8);
    w.Recalculate();
    QImage img = TMesCanvas::NewImage(3750, 665);
    for (auto _ : state) {
        QPainter p(&img);
        // Declared after the painter it draws through, so it is destroyed first.
        TMesCanvas cv(p);
        w.chAfterDraw(cv);
    }
    state.counters["aim_ms"] = 30;
}

} // namespace

BENCHMARK(BM_MachineMonth)->Unit(benchmark::kMillisecond);
// One iteration loads 30 machine-months, so the count is fixed at three to limit the running time.
BENCHMARK(BM_GroupMonth30)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RepaintHD)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
