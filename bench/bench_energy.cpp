// The group energy engine's month run of a 50-machine group (three shift energy queries and
// one hourly procedure call per member) on an embedded database of a month of hourly bars per
// machine, beside the same statements run bare one after the other in the same process
// (ratio = run / bare, aim 1.2). The heap allocations inside one run are counted, and so are
// those of the bare statements (the database layer's rows); extra_per_hour is the run's
// allocations above the bare ones per hour cell filled (aim 0: the engine's cells are
// preallocated, a run allocates per member and shift, not per hour).

#include "bench_report_db.h"
#include "platform/tdatetime.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMRP_D_Grupakwh_pp.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {
bool g_counting = false;
std::atomic<int64_t> g_allocations{0};
} // namespace

void* operator new(std::size_t n) {
    if (g_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kMachines = 50;
constexpr int kHours = 720; // November

struct TBenchDb : TBenchReportDb {
    std::unique_ptr<TpFIBTransaction> tdsTr;
    std::unique_ptr<TpFIBDataSet> tds;
};

// The month's bars, made by the server in one block: 36 000 rows with their hour keys.
const char* const kFill =
    "execute block as declare sv integer = 1; declare h integer; declare t timestamp; "
    "declare hr integer; begin "
    "while (sv <= 50) do begin h = 0; while (h < 720) do begin "
    "t = dateadd(h hour to timestamp '2026-11-01 00:00:00'); hr = mod(h, 24); "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s0, s6, cd2, "
    "cds3, cds4, cds5, cds6, cds7) values (gen_id(gen_sv_bdata_id, 1), :sv, :t, "
    "dateadd(3598 second to :t), 2026, 11, :h / 24 + 1, :hr, "
    "case when :hr >= 6 and :hr < 14 then 1 when :hr >= 14 and :hr < 22 then 2 else 3 end, "
    "298, 3300, 5, 3, 0.5, 0.25, 0.125, 0.0625); "
    "h = h + 1; end sv = sv + 1; end end";

void Plant() {
    TcfgGrupa& g = cfg_grupa[1];
    g.use = true;
    g.nazwa = QStringLiteral("Bench");
    for (int sv = 1; sv <= kMachines; ++sv) {
        TCFGSV& s = cfg_sv[size_t(sv)];
        s.use = true;
        s.use_a_kwh = true;
        s.nazwa = QStringLiteral("M%1").arg(sv);
        g.lsv[size_t(sv)].id = sv;
    }
    SVGrupa.nr = 1;
    mes_shift.def.ile_zmian = 3;
}

TBenchDb& Db() {
    static TBenchDb b;
    if (b.ready)
        return b;
    OpenBenchReportDb(b, QStringLiteral("bench_energy"), kFill);
    HBX.DBTool->createDST(&b.db, b.tdsTr, b.tds);
    HBX.DB->TOOLDS = b.tds.get();
    Plant();
    return b;
}

TDateTime MonthStart() {
    return plat::EncodeDateTime(2026, 11, 1, 0, 0, 0, 0);
}
TDateTime MonthStop() {
    return plat::EncodeDateTime(2026, 11, 30, 23, 59, 59, 999);
}

// The statements of one run, bare: the energy sums of each shift and the hourly procedure.
void Bare() {
    TBenchDb& b = Db();
    for (int sv = 1; sv <= kMachines; ++sv) {
        for (int q = 1; q <= 3; ++q)
            FIB_Execute(&b.q,
                        {QStringLiteral("select 1 as id, sum(ci1)as cykle, sum(cd2)as kwh,"
                                        "sum(cds3)as kwhep, sum(cds4)as kwhpp, sum(cds5)as "
                                        "kwhpnp, sum(cds6)as kwhpiu, sum(cds7)as kwha from "
                                        "SV_BDATA D where D.sv=? and d.tbegin>= ? and "
                                        "d.tend <= ? and d.tshift = ?"),
                         {sv, FIB_ToTimestamp(MonthStart()), FIB_ToTimestamp(MonthStop()), q}});
        FIB_Execute(&b.q,
                    {QStringLiteral("select * from HD_TREND_MC(?, ?, ?, ?)"), {sv, 2026, 11, 0}});
        benchmark::DoNotOptimize(b.q.RecordCount());
    }
}

template <class F> double Ms(F&& f, int64_t* allocations) {
    g_allocations = 0;
    g_counting = true;
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    g_counting = false;
    *allocations = g_allocations;
    return ms;
}

void BM_EnergyMonthGroup50(benchmark::State& state) {
    Db();
    auto e = TGD_kwh_pp_class::Create();
    e->LoadGroup();
    e->tstart = MonthStart();
    e->tstop = MonthStop();
    e->rok = 2026;
    e->mc = 11;
    int64_t bareAllocs = 0, runAllocs = 0;
    e->GetData(); // every statement prepared once
    double bare = 0;
    for (int i = 0; i < 3; ++i)
        bare += Ms(Bare, &bareAllocs) / 3;
    double total = 0;
    int n = 0;
    QString err;
    for (auto _ : state) {
        total += Ms([&] { err = e->GetData(); }, &runAllocs);
        ++n;
    }
    if (!err.isEmpty())
        state.SkipWithError(qPrintable(err));
    state.counters["bare_ms"] = bare;
    state.counters["ratio"] = n > 0 && bare > 0 ? total / n / bare : 0;
    state.counters["allocs_run"] = double(runAllocs);
    state.counters["allocs_bare"] = double(bareAllocs);
    state.counters["extra_per_hour"] = double(runAllocs - bareAllocs) / (kMachines * kHours);
    state.counters["group_kwh"] = e->data_chart_st[0][0].kwh;
}

} // namespace

BENCHMARK(BM_EnergyMonthGroup50)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv) {
    return BenchMain(argc, argv);
}
