// The export runs on an embedded database of 20 machines with a month of hourly bars each:
// an export script over the shifts of a month for one machine, and the pivot export over a
// month for 20 machines, each written into the wizard's result grid beside the same report
// engine requests (or pivot queries) without the grid, in the same process (ratio = with grid
// / without, aim 1.2; each month aim 5 s).

#include "bench_window_main.h"
#include "platform/tdatetime.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMRP_HD.h"
#include "uMRP_Pivot_pp.h"
#include "uMRP_ResultGrid.h"
#include "uMRP_script_pp.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Db() builds one temporary database per process, fills it with kBars and sets the global machine
// list, shift calendar and database pointer. Both benchmarks call it first, then run the same
// month twice in each iteration, without and with a grid, and sum the two times separately. SCEXP
// and Pivot_pp are global objects, so each benchmark sets its own month and sink and detaches its
// local grid at the end. kMachines has to equal the 20 written into the text of kBars.
constexpr int kMachines = 20;

// Members are destroyed in reverse order: the query goes before its transaction, the transaction
// before the database, and the folder is removed last, once nothing uses the file in it.
struct TExportDb {
    QTemporaryDir dir;
    TpFIBDatabase db;
    TpFIBTransaction tr;
    TpFIBQuery q;
    bool ready = false;
};

// 14 400 bars made by the server in one block, shifts of the 6-14-22 calendar.
const char* const kBars =
    "execute block as declare sv integer = 1; declare h integer; declare t timestamp; begin "
    "while (sv <= 20) do begin h = 0; while (h < 720) do begin "
    "t = dateadd(h hour to timestamp '2026-11-01 00:00:00'); "
    "insert into sv_bdata (id, sv, tbegin, tend, tshift, id_uop, s0, s4, s6, cs4, ci0, ci1, "
    "cd0, cd2) values (gen_id(gen_sv_bdata_id, 1), :sv, :t, dateadd(3598 second to :t), "
    "iif(mod(:h, 24) >= 6 and mod(:h, 24) < 14, 1, iif(mod(:h, 24) >= 14 and mod(:h, 24) < 22, 2, "
    "3)), 11, 298, 300, 3000, 1, 1, 50, 100, 5); h = h + 1; end sv = sv + 1; end end";

TExportDb& Db() {
    static TExportDb b;
    if (b.ready)
        return b;
    // Set before the work, so the setup is tried once per process; after a failure later calls
    // return the same object without a second attempt.
    b.ready = true;
    const QString folder = b.dir.path() + QLatin1Char('/');
    QString error;
    HBX_SetProgramPlace(folder, QStringLiteral("bench_export"));
    const QString path = folder + QStringLiteral("export.fdb");
    // The database is created only if the embedded server's root was prepared; either step leaves
    // its message in the same error string.
    if (!HBX_PrepareFirebirdRoot(folder, &error) ||
        !THBX_DBTool::CreateDatabaseWithSchema(path, QStringLiteral("SYSDBA"), QString(),
                                               HBX_SchemaScript(THBX_Schema::Main), &error)) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(error));
        return b;
    }
    b.db.DBName = path;
    b.db.DBParams = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                     QStringLiteral("lc_ctype=UTF8")};
    b.db.Open();
    b.tr.SetDefaultDatabase(&b.db);
    b.q.SetTransaction(&b.tr);
    // The block's own variables are written :sv, :t and :h; with parameter parsing on they would
    // be taken for query parameters.
    b.q.ParamCheck = false;
    const TFIBError e = FIB_Execute(&b.q, {QLatin1String(kBars), {}, true});
    if (!e.IsEmpty())
        std::fprintf(stderr, "no bars: %s\n", qPrintable(e.text));
    // The engines get no database argument in the benchmarks, so the global pointer has to lead to
    // this one. It stays valid because b is static.
    HBX.DB->BaseDataBase = &b.db;
    // The calendar has to agree with the shift numbers stored by kBars, where hour 5 belongs to
    // shift 3, hour 6 to shift 1 and hour 14 to shift 2.
    mes_shift.SetDef(0);
    for (int sv = 1; sv <= kMachines; ++sv) {
        cfg_sv[size_t(sv)].use = true;
        cfg_sv[size_t(sv)].nazwa = QStringLiteral("Maszyna %1").arg(sv);
        cfg_grupa[1].lsv[size_t(sv)].id = sv;
    }
    cfg_grupa[1].use = true;
    return b;
}

double Ms(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The requests of a shift script, as the engine makes them, without a grid.
void ShiftRequests() {
    // One object serves all 30 x 3 = 90 requests, so its construction is counted once per month
    // and the request fields are set again for each shift.
    TMRP_HD hd(true);
    for (int d = 1; d <= 30; ++d)
        for (int s = 1; s <= 3; ++s) {
            hd.RQ.nrsv = 1;
            hd.RQ.use_sr = true;
            hd.OEE_Podstawa();
            hd.RQ.time_start = mes_shift.shift_start_dt(2026, 11, d, s, true);
            hd.RQ.time_stop = mes_shift.shift_stop_dt(2026, 11, d, s, false);
            hd.RQ.shift_correct = uint8_t(s);
            hd.GetAllData(true);
            benchmark::DoNotOptimize(hd.cc.STData.times[0]);
        }
}

void BM_ScriptShiftsMonth(benchmark::State& state) {
    Db();
    TMRP_ResultGrid grid;
    // The global exporter holds a bare pointer to this local grid, which is why it is cleared
    // after the loop.
    SCEXP.sg1 = &grid;
    // The sv=1 here and the year and month below have to match ShiftRequests, or the ratio would
    // compare different data.
    SCEXP.mastermap = {"[config]", "mode=2", "sv=1", "[c1]",     "name=d",  "data=3", "[c2]",
                       "name=s",   "data=4", "[c3]", "name=OEE", "data=50", "[c4]",   "name=PP",
                       "data=16",  "tf=0",   "[c5]", "name=c",   "data=7"};
    SCEXP.Parse();
    SCEXP.rok = 2026;
    SCEXP.miesiac = 11;
    ShiftRequests(); // attaches the database once
    double plain = 0, with = 0;
    int n = 0;
    for (auto _ : state) {
        plain += Ms(ShiftRequests);
        with += Ms([] {
            // Preparing the grid is inside the timed part, so its cost counts as part of the
            // export.
            SCEXP.PrepareGrid(1000);
            SCEXP.Fire();
        });
        ++n;
    }
    SCEXP.sg1 = nullptr;
    state.counters["month_ms"] = n > 0 ? with / n : 0;
    state.counters["plain_ms"] = n > 0 ? plain / n : 0;
    // Both sums cover the same n runs, so n cancels out: 300 ms plain and 330 ms with the grid
    // over 3 runs give 100, 110 and a ratio of 1.1.
    state.counters["ratio"] = plain > 0 ? with / plain : 0;
    state.counters["rows"] = grid.rowCount() - 1;
}

void BM_PivotMonth20(benchmark::State& state) {
    Db();
    TMRP_ResultGrid grid;
    Pivot_pp.sg1 = nullptr;
    Pivot_pp.init(1);
    Pivot_pp.svchecked.fill(true);
    Pivot_pp.set_sv_key();
    Pivot_pp.rok = 2026;
    Pivot_pp.mc = 11;
    // A null sink gives the plain variant. The day range is set before every run, so both variants
    // start from days 1 to 30 whatever the previous run left there.
    const auto run = [](IMRP_GridSink* sink) {
        Pivot_pp.sg1 = sink;
        Pivot_pp.d_start = 1;
        Pivot_pp.d_stop = 30;
        Pivot_pp.getloop();
    };
    // An untimed first run keeps one-time costs out of the plain figure, which is measured first
    // in the loop.
    run(nullptr);
    double plain = 0, with = 0;
    int n = 0;
    for (auto _ : state) {
        plain += Ms([&] { run(nullptr); });
        with += Ms([&] { run(&grid); });
        ++n;
    }
    Pivot_pp.sg1 = nullptr;
    state.counters["month_ms"] = n > 0 ? with / n : 0;
    state.counters["plain_ms"] = n > 0 ? plain / n : 0;
    state.counters["ratio"] = plain > 0 ? with / plain : 0;
    state.counters["rows"] = Pivot_pp.idx;
}

} // namespace

// The fixed count replaces the library's own choice of iterations, which bounds the time spent on
// these long runs.
BENCHMARK(BM_ScriptShiftsMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PivotMonth20)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return BenchWindowMain(argc, argv);
}
