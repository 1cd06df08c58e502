// The cycle inspector's list over a month of a busy machine (100,000 sv_ic rows, one record
// every 25 s) with its calculated columns, beside the bare query on the same database (aim:
// the list in 1 s or less), and a switch of the time format with the redraw of one screen of
// rows (aim: 100 ms or less).

#include "uMPI_IC.h"

#include "UQXDBGrid.h"
#include "platform/clock.h"
#include "uHBXC_dataView.h"
#include "uHBXC_rows.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Fills an embedded database with generated records, opens the inspector form on it and compares
// the form's loading time with that of its bare query. main creates one Bench, Prepare fills it,
// and the three benchmarks reach it through g. Each takes its own steady-clock times and leaves
// the mean in g->ms, from which main prints a summary after the library's report.
constexpr int kRows = 100000;

// Members are destroyed in reverse order: the form goes before the clock and the database, and the
// folder with the database file goes last.
struct Bench {
    QTemporaryDir dir;
    TpFIBDatabase db;
    // The last minute of the month: the month so far is the whole month.
    plat::TSimClock clock{plat::EncodeDateTime(2026, 3, 31, 23, 59, 0, 0)};
    std::unique_ptr<TMPI_IC> w;
    std::map<std::string, double> ms;
};

Bench* g = nullptr;

bool Prepare(QString* error) {
    const QString folder = g->dir.path() + QLatin1Char('/');
    HBX_SetProgramPlace(folder, QStringLiteral("bench_ic"));
    if (!HBX_PrepareFirebirdRoot(folder, error))
        return false;
    const QString path = folder + QStringLiteral("vintu_mes.fdb");
    if (!THBX_DBTool::CreateDatabaseWithSchema(path, QStringLiteral("SYSDBA"), QString(),
                                               HBX_SchemaScript(THBX_Schema::Main), error))
        return false;
    g->db.DBName = path;
    g->db.DBParams = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                      QStringLiteral("lc_ctype=UTF8")};
    if (!g->db.Open()) {
        *error = g->db.LastError().text;
        return false;
    }
    TpFIBTransaction tr(&g->db);
    TpFIBQuery q;
    q.Database = &g->db;
    q.SetTransaction(&tr);
    q.ParamCheck = false;
    // Row i starts i * 25 s after midnight on 1 March and lasts 20 s, so the last one, i = 99999,
    // starts at 22:26:15 on 29 March. More than 107,136 rows would run into April, outside the
    // selected month, and the kRows checks would fail.
    const TFIBError e = FIB_Execute(
        &q, {QStringLiteral(
                 "execute block as declare i integer = 0; declare t timestamp; begin "
                 "insert into zq_users (id, nazwisko, imie) values (7, 'Nowak', 'Anna'); "
                 "while (i < %1) do begin "
                 "t = dateadd(second, i * 25, timestamp '2026-03-01 00:00:00'); "
                 "insert into sv_ic (sv, cstart, cstop, tc, tbc, s0, s1, s2, s3, s4, s5, s6, s8, "
                 "cs, id_o) values (1, :t, dateadd(second, 20, :t), 20 + mod(:i, 7), mod(:i, 11), "
                 "mod(:i, 3), mod(:i, 2), mod(:i, 5), 0, mod(:i, 4), mod(:i, 13), 1, mod(:i, 6), "
                 "mod(:i, 5), 7); "
                 "i = i + 1; end end")
                 .arg(kRows),
             {},
             true});
    if (!e.IsEmpty()) {
        *error = e.text;
        return false;
    }
    // Every failing return lies above this line, so after a failure neither the shared database
    // pointer nor the program clock points into the Bench.
    HBX.DB->BaseDataBase = &g->db;
    // Set before the form is built, because the form's calendar opens on the date this clock
    // gives.
    plat::SetClock(&g->clock);
    cfg_sv[1].model = 1;
    cfg_sv[1].nazwa = QStringLiteral("Prasa 1");
    g->w = std::make_unique<TMPI_IC>();
    g->w->nrsv = 1;
    g->w->BuildForm();
    g->w->resize(1400, 900);
    // The calendar opens on today; the date-time selector holds the month.
    g->w->multiDT->Switch();
    return true;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the date range from the form, so both benchmarks cover the same rows. The count check and
// Close stay outside the measured time.
void BM_BareQuery(benchmark::State& state) {
    // The statement the list runs in its order (by id, oldest first).
    const TFIBStatement st = MPI_ICListSql(1, g->w->multiDT->dtStart, g->w->multiDT->dtStop, true);
    TpFIBTransaction tr(&g->db);
    TpFIBQuery q;
    q.Database = &g->db;
    q.SetTransaction(&tr);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const TFIBError e = FIB_Execute(&q, st);
        total += Ms(std::chrono::steady_clock::now() - t0);
        ++n;
        if (!e.IsEmpty() || q.RecordCount() != kRows)
            state.SkipWithError("the bare query did not read the month");
        q.Close();
    }
    g->ms["bare"] = total / n;
}

void BM_InspectorList(benchmark::State& state) {
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = g->w->ds1_getData();
        total += Ms(std::chrono::steady_clock::now() - t0);
        ++n;
        if (!ok || g->w->RowCount() != kRows)
            state.SkipWithError("the inspector did not read the month");
    }
    g->ms["list"] = total / n;
}

void BM_FormatSwitch(benchmark::State& state) {
    // Loads the rows here if the list benchmark was filtered out on the command line.
    if (g->w->RowCount() != kRows)
        g->w->ds1_getData();
    g->w->show();
    QApplication::processEvents();
    double total = 0;
    int n = 0;
    int f = 0;
    for (auto _ : state) {
        // Steps through 1, 2, 0, so each pass after the first selects a different index; QComboBox
        // signals no change when the current index is set again.
        f = (f + 1) % 3;
        const auto t0 = std::chrono::steady_clock::now();
        g->w->ComboBox1->setCurrentIndex(f);
        // repaint() draws before it returns, so the drawing is timed; update() would only queue
        // it.
        g->w->DVS->dbgrid->viewport()->repaint();
        total += Ms(std::chrono::steady_clock::now() - t0);
        ++n;
    }
    g->ms["switch"] = total / n;
}

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InspectorList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FormatSwitch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench b;
    g = &b;
    QString error;
    if (!Prepare(&error)) {
        std::fprintf(stderr, "bench_ic: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark that did not run has no entry, and operator[] then yields 0; the ratio below
    // guards against dividing by it.
    const double bare = b.ms["bare"];
    std::printf("\ncycle inspector over %d records of one month (embedded engine):\n", kRows);
    std::printf("  bare query %8.1f ms   inspector list %8.1f ms (aim 1000)   ratio %.2f\n", bare,
                b.ms["list"], bare > 0 ? b.ms["list"] / bare : 0.0);
    std::printf("  time-format switch with one screen redrawn %8.2f ms (aim 100)\n",
                b.ms["switch"]);
    // The form goes first, while its clock and database are still set; both globals are then
    // cleared before b is destroyed.
    b.w.reset();
    plat::SetClock(nullptr);
    HBX.DB->BaseDataBase = nullptr;
    return 0;
}
