// The month view's statement of one machine (30 days x 3 shifts through the per-shift request,
// the rows, the picture and the prepared report) on an embedded database with a month of
// hourly bars, beside the same 90 per-shift summary statements run bare in the same process
// (ratio = statement / bare, aim 1.3). The drawing after the queries (picture, preparation and
// preview) is timed apart (draw_ms, aim 100 ms).
//
// The day statement of a 50-member group (50 machines x 3 shifts through the per-shift
// request, the rows and the prepared report) on the 7th, beside the same 150 per-shift summary
// statements run bare (ratio = statement / bare, aim 1.3).

#include "bench_report_db.h"
#include "bench_window_main.h"
#include "platform/tdatetime.h"
#include "tmescanvas.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_D_Day.h"
#include "uMRP_D_MC.h"
#include "uMRP_Host_Base.h"
#include "uMRP_tool.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using TBenchDb = TBenchReportDb;

// Machine 1's November in hourly bars, each with its shift (6..14 1, 14..22 2, else 3).
const char* const kFill =
    "execute block as declare h integer = 0; declare t timestamp; declare hh integer; "
    "declare sh integer; begin while (h < 720) do begin "
    "t = dateadd(h hour to timestamp '2026-11-01 00:00:00'); hh = mod(h, 24); "
    "sh = 3; if (hh >= 6 and hh < 14) then sh = 1; if (hh >= 14 and hh < 22) then sh = 2; "
    "insert into sv_bdata (id, sv, tbegin, tend, tshift, s0, s4, s6, cs4, ci0, ci1, ci2, ci3, "
    "cw0, cd0, cd2, cds0, cds3) values (gen_id(gen_sv_bdata_id, 1), 1, :t, "
    "dateadd(3598 second to :t), :sh, 298, 300, 3000, 1, 1, 50, 2, 3, 1, 100, 5, 2, 3); "
    "h = h + 1; end end";

constexpr int kGroupMembers = 50;

// Machines 2..50's 7 November in hourly bars (machine 1 has the whole month).
const char* const kFillDay =
    "execute block as declare sv integer = 2; declare h integer; declare t timestamp; "
    "declare sh integer; begin while (sv <= 50) do begin h = 0; while (h < 24) do begin "
    "t = dateadd(h hour to timestamp '2026-11-07 00:00:00'); "
    "sh = 3; if (h >= 6 and h < 14) then sh = 1; if (h >= 14 and h < 22) then sh = 2; "
    "insert into sv_bdata (id, sv, tbegin, tend, tshift, s0, s4, s6, cs4, ci0, ci1, ci2, ci3, "
    "cw0, cd0, cd2, cds0, cds3) values (gen_id(gen_sv_bdata_id, 1), :sv, :t, "
    "dateadd(3598 second to :t), :sh, 298, 300, 3000, 1, 1, 50, 2, 3, 1, 100, 5, 2, 3); "
    "h = h + 1; end sv = sv + 1; end end";

TBenchDb& Db() {
    static TBenchDb b;
    if (b.ready)
        return b;
    OpenBenchReportDb(b, QStringLiteral("bench_report_views"), kFill);
    b.q.ParamCheck = false; // the block's own variables
    const TFIBError e = FIB_Execute(&b.q, {QLatin1String(kFillDay), {}, true});
    if (!e.IsEmpty())
        std::fprintf(stderr, "no bars: %s\n", qPrintable(e.text));
    b.q.ParamCheck = true;
    mes_shift.SetDef(0);
    return b;
}

// The simple engine's summary columns for one shift of machine sv, as one plain statement.
double BareShift(int d, int s, int sv = 1) {
    TBenchDb& b = Db();
    const QString cols = BenchSummaryColumns(true);
    const TDateTime a = mes_shift.shift_start_dt(2026, 11, d, s, true);
    const TDateTime z = mes_shift.shift_stop_dt(2026, 11, d, s, false);
    const TFIBError e = FIB_Execute(
        &b.q, {QStringLiteral("select ") + cols +
                   QStringLiteral(" from sv_bdata d where d.sv=? and d.tbegin>=? and d.tend<=? "
                                  "and d.tshift=?"),
               {sv, FIB_ToTimestamp(a), FIB_ToTimestamp(z), s}});
    return e.IsEmpty() ? b.q.Fields(0).AsFloat() : -1;
}

double Ms(const std::function<void()>& f) {
    return BenchMs(f, 1);
}

// Times the bare statements, the view's statement and its drawing alone, each iteration, and
// writes the means and the ratio statement / bare. The host's calendar is year 2026, month 11,
// the given day, from before the view is given its subject (prepare).
template <class View>
void RunStatement(benchmark::State& state, View& v, int day, const std::function<void()>& prepare,
                  const std::function<void()>& bareRun, const std::function<void()>& statement) {
    QWidget holder;
    TMesMultiTimeSelector sel(&holder, 1, 0, clWhite);
    sel.rm->year = 2026;
    sel.rm->mc = 11;
    sel.rm->day = day;
    MRP_Host_B.multiDT = &sel;
    v.resize(1100, 800);
    prepare();
    statement(); // attaches the engine's transaction
    double bare = 0, total = 0, draw = 0;
    int n = 0;
    for (auto _ : state) {
        bare += Ms(bareRun);
        total += Ms(statement);
        draw += Ms([&] { v.ShowReport(); });
        ++n;
    }
    MRP_Host_B.multiDT = nullptr;
    state.counters["bare_ms"] = n > 0 ? bare / n : 0;
    state.counters["statement_ms"] = n > 0 ? total / n : 0;
    state.counters["draw_ms"] = n > 0 ? draw / n : 0;
    state.counters["ratio"] = bare > 0 ? total / bare : 0;
    state.counters["aim_ratio"] = 1.3;
    state.counters["rows"] = v.vds.VDS->RecordCount();
}

void BM_MonthStatement(benchmark::State& state) {
    Db();
    TMRP_D_MC v;
    RunStatement(
        state, v, 0,
        [&] {
            v.FormCommand(QStringLiteral("nrsv"), 1, 0);
            v.BTN_R->mode = 0;
        },
        [] {
            for (int d = 1; d <= 30; ++d)
                for (int s = 1; s <= 3; ++s)
                    benchmark::DoNotOptimize(BareShift(d, s));
        },
        [&] { v.FormCommand(QStringLiteral("refresh"), 0, 0); });
}

// Group 1 of machines 1..50, current in the client.
void Group50() {
    TcfgGrupa& g = cfg_grupa[1];
    g = TcfgGrupa{};
    g.use = true;
    g.nazwa = QStringLiteral("Bench");
    for (int sv = 1; sv <= kGroupMembers; ++sv) {
        TCFGSV& c = cfg_sv[size_t(sv)];
        c.use = true;
        c.nazwa = QStringLiteral("M%1").arg(sv);
        g.lsv[size_t(sv)].id = sv;
    }
    SVGrupa.nr = 1;
    mes_shift.def.ile_zmian = 3;
}

void BM_DayStatementGroup50(benchmark::State& state) {
    Db();
    Group50();
    TMRP_D_Day v;
    RunStatement(
        state, v, 7,
        [&] {
            v.FormBuild();
            v.FormCommand(QStringLiteral("group"), 1, 0);
        },
        [] {
            for (int sv = 1; sv <= kGroupMembers; ++sv)
                for (int s = 1; s <= 3; ++s)
                    benchmark::DoNotOptimize(BareShift(7, s, sv));
        },
        [&] { v.XiButton1->click(); });
}

} // namespace

BENCHMARK(BM_MonthStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DayStatementGroup50)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return BenchWindowMain(argc, argv);
}
