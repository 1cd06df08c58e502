// The meeting board's engine on an embedded database of 30 machines with a week of hourly bars
// each: gathering the week of a 30-machine group, beside the same number of plain summary and
// hourly statements run the same way in the same process (ratio = engine / plain, aim 1.3);
// and drawing a full day grid of that group, 33 rows of four cells (aim 50 ms).

#include "bench_report_db.h"
#include "bench_window_main.h"
#include "platform/clock.h"
#include "platform/tdatetime.h"
#include "tmescanvas.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMRP_BHD.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kMachines = 30;
constexpr int kGroup = 1;

struct TBenchDb : TBenchReportDb {
    plat::TSimClock clock;
};

// The week's bars (23..29 November 2026) are made by the server in one block: 5 040 rows.
const char* const kFill =
    "execute block as declare sv integer = 1; declare h integer; declare t timestamp; begin "
    "while (sv <= 30) do begin h = 0; while (h < 168) do begin "
    "t = dateadd(h hour to timestamp '2026-11-23 00:00:00'); "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s0, s4, s6, cs4, "
    "ci0, ci1, ci2, ci3, cw0, cd0, cd2, cds0, cds3) values (gen_id(gen_sv_bdata_id, 1), :sv, "
    ":t, dateadd(3598 second to :t), 2026, 11, extract(day from :t), extract(hour from :t), 1, "
    "298, 300, 3000, 1, 1, 50, 2, 3, 1, 100, 5, 2, 3); "
    "h = h + 1; end sv = sv + 1; end end";

TBenchDb& Db() {
    static TBenchDb b;
    if (b.ready)
        return b;
    OpenBenchReportDb(b, QStringLiteral("bench_boards"), kFill);
    b.clock.Set(plat::EncodeDateTime(2026, 12, 5, 7, 0, 0, 0));
    plat::SetClock(&b.clock);
    mes_shift.SetDef(0);
    TcfgGrupa& g = cfg_grupa[kGroup];
    g.use = true;
    for (int i = 1; i <= kMachines; ++i)
        g.lsv[size_t(i)].id = i;
    return b;
}

double Ms(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// What the gathering asks, as plain statements: per machine, day and shift one summary of the
// engine's simple columns and eight hourly sums.
void PlainWeek() {
    TBenchDb& b = Db();
    const QString cols = BenchSummaryColumns(true);
    const QString summary = QStringLiteral("select ") + cols +
                            QStringLiteral(" from sv_bdata d where d.sv=? and d.tbegin>=? and "
                                           "d.tend<=?");
    const QString hour = QStringLiteral(
        "select count(d.id), sum(d.ci2), sum(d.s0), sum(d.s1), sum(d.s2), sum(d.s3), sum(d.s4), "
        "sum(d.s5), sum(d.s6), sum(d.s7), sum(d.s8), sum(d.s9), sum(d.s10), sum(d.cd0), "
        "sum(d.cds0) from sv_bdata d where d.sv=? and d.tyr=? and d.tmc=? and d.tdy=? and "
        "d.thr=?");
    for (int sv = 1; sv <= kMachines; ++sv)
        for (int d = 23; d <= 29; ++d)
            for (int s = 1; s <= 3; ++s) {
                const TDateTime start = mes_shift.shift_start_dt(2026, 11, d, s, true);
                const TDateTime stop = mes_shift.shift_stop_dt(2026, 11, d, s, false);
                for (int k = 0; k < 8; ++k) {
                    const int h = mes_shift.def.hstart[size_t(s)] + k;
                    FIB_Execute(&b.q, {hour, {sv, 2026, 11, d + h / 24, h % 24}});
                }
                FIB_Execute(&b.q, {summary, {sv, FIB_ToTimestamp(start), FIB_ToTimestamp(stop)}});
            }
}

void BM_GatherWeek30(benchmark::State& state) {
    Db();
    TMRP_Board_HD e;
    e.set_group(kGroup);
    e.SetWeekByDate(plat::EncodeDateTime(2026, 11, 25, 12, 0, 0, 0));
    const double plain = Ms(PlainWeek);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        total += Ms([&] { benchmark::DoNotOptimize(e.GetData()); });
        ++n;
    }
    state.counters["plain_ms"] = plain;
    state.counters["ratio"] = n > 0 && plain > 0 ? total / n / plain : 0;
}

void BM_DrawDayGrid(benchmark::State& state) {
    Db();
    static TMRP_Board_HD e;
    static const bool gathered = [] {
        e.set_group(kGroup);
        e.SetWeekByDate(plat::EncodeDateTime(2026, 11, 25, 12, 0, 0, 0));
        return e.GetData();
    }();
    benchmark::DoNotOptimize(gathered);
    e.nr_btn = 3;
    QImage grid = TMesCanvas::NewImage(1700, 135 * (kMachines + 3));
    {
        // The fonts and the toolkit's artwork are made on the first drawing.
        QPainter p(&grid);
        e.DrawDayListSEGMENT(p, QRect(0, 0, 372, 135), 3, 1);
    }
    for (auto _ : state) {
        QPainter p(&grid);
        for (int row = 1; row < kMachines + 3; ++row) {
            if (row == 2)
                continue;
            int x = 300;
            for (int segment : {1, 2, 3, 0}) {
                e.DrawDayListSEGMENT(p, QRect(x, 135 * row, 372, 135), row, segment);
                x += 372;
            }
        }
    }
    state.counters["aim_ms"] = 50;
}

} // namespace

BENCHMARK(BM_GatherWeek30)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DrawDayGrid)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return BenchWindowMain(argc, argv);
}
