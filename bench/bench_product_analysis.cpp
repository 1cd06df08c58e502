// The product analysis on an embedded database of 200 finished orders of one product on ten
// machines, each order a day of hourly bars: the listing with one engine run per order, beside
// the same statements run bare in the same process (the list, then each order's record and
// its summary sums; ratio = analysis / bare, aim 1.3). A re-sort refills the 50-column grid of
// the 200 orders from the stored entries without a query (aim 20 ms).

#include "bench_report_db.h"
#include "platform/tdatetime.h"
#include "thbx_stringgrid.h"
#include "uMRP_HD.h"
#include "uMRP_S_Product_Analiza_pp.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

constexpr int kOrders = 200;
constexpr int kProduct = 7;

// Order i (1..200) runs on machine 1 + i % 10 on day i / 10 of November 2026 (wrapping inside
// the month), 24 hourly bars each: 4 800 bars made by the server in one block.
const char* const kFill =
    "execute block as declare i integer = 1; declare h integer; declare t timestamp; begin "
    "while (i <= 200) do begin "
    "t = dateadd(mod(i, 28) day to timestamp '2026-11-01 00:00:00'); "
    "insert into task (id, sv, status, tbegin, tend, name, product_id) values (:i, 1 + mod(:i, "
    "10), 1, :t, dateadd(86398 second to :t), 'ZL-' || :i, 7); "
    "h = 0; while (h < 24) do begin "
    "insert into sv_bdata (id, sv, tbegin, tend, tshift, id_task, id_taskp, s0, s4, s6, cs4, "
    "ci0, ci1, ci2, ci3, cw0, cd0, cd2, cds0, cds3) values (gen_id(gen_sv_bdata_id, 1), 1 + "
    "mod(:i, 10), dateadd(:h hour to :t), dateadd(3598 second to dateadd(:h hour to :t)), 1, :i, "
    "7, 298, 300, 3000, 1, 1, 50, 2, 3, 1, 100, 5, 2, 3); "
    "h = h + 1; end i = i + 1; end end";

TBenchReportDb& Db() {
    static TBenchReportDb b;
    OpenBenchReportDb(b, QStringLiteral("bench_product_analysis"), kFill);
    return b;
}

TDateTime PeriodStart() {
    return plat::EncodeDateTime(2026, 11, 1, 0, 0, 0, 0);
}
TDateTime PeriodStop() {
    return plat::EncodeDateTime(2026, 12, 1, 0, 0, 0, 0);
}

// The listing's statements run bare: the list, each order's record and its summary sums.
void Bare() {
    TBenchReportDb& b = Db();
    FIB_Execute(&b.q, {QStringLiteral("select T.id ,t.name from task T where t.status=1 and "
                                      "t.product_id=? and t.tbegin>=? and t.tend<=? order by id "
                                      "desc"),
                       {kProduct, FIB_ToTimestamp(PeriodStart()), FIB_ToTimestamp(PeriodStop())}});
    const QString cols = BenchSummaryColumns(false);
    const QString sum =
        QStringLiteral("select ") + cols + QStringLiteral(" from sv_bdata d where d.id_task=?");
    for (int id = kOrders; id >= 1; --id) {
        FIB_Execute(&b.q, {QStringLiteral("select T.*, P.namel as namel from task T left join "
                                          "TASK_PRODUCT P on P.id = T.product_id where T.id = ?"),
                           {id}});
        FIB_Execute(&b.q, {sum, {id}});
        benchmark::DoNotOptimize(b.q.Fields(0).AsFloat());
    }
}

void BM_ProductAnalysis200(benchmark::State& state) {
    Db();
    TMRP_HD hd(false);
    hd.RQ.time_start = PeriodStart();
    hd.RQ.time_stop = PeriodStop();
    TRPA_pp_class p;
    p.id_product = kProduct;
    p.GetTaskList(hd); // makes and attaches the 200 engines: timed apart
    const double first = BenchMs([&] { p.GetTaskList(hd); }, 1);
    const double bare = BenchMs(Bare, 3);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        p.GetTaskList(hd);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        ++n;
    }
    state.counters["orders"] = p.idx + 1;
    state.counters["bare_ms"] = bare;
    state.counters["second_ms"] = first;
    state.counters["ratio"] = n > 0 && bare > 0 ? total / n / bare : 0;
}

void BM_ProductAnalysisResort(benchmark::State& state) {
    Db();
    TMRP_HD hd(false);
    hd.RQ.time_start = PeriodStart();
    hd.RQ.time_stop = PeriodStop();
    TRPA_pp_class p;
    p.id_product = kProduct;
    p.GetTaskList(hd);
    THBX_StringGrid sg;
    int mode = 0;
    for (auto _ : state) {
        p.THDtoSG(sg, mode, mode % 4);
        mode = (mode + 1) % 8;
        benchmark::DoNotOptimize(sg.rowCount());
    }
    state.counters["rows"] = sg.rowCount();
}

} // namespace

BENCHMARK(BM_ProductAnalysis200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProductAnalysisResort)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
