// The month view's statement of one machine (30 days x 3 shifts through the per-shift request,
// the rows, the picture and the prepared report) on an embedded database with a month of
// hourly bars, beside the same 90 per-shift summary statements run bare in the same process
// (ratio = statement / bare, aim 1.3). The drawing after the queries (picture, preparation and
// preview) is timed apart (draw_ms, aim 100 ms).

#include "platform/tdatetime.h"
#include "tmescanvas.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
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

struct TBenchDb {
    QTemporaryDir dir;
    TpFIBDatabase db;
    TpFIBTransaction tr;
    TpFIBQuery q;
    bool ready = false;
};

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

TBenchDb& Db() {
    static TBenchDb b;
    if (b.ready)
        return b;
    b.ready = true;
    const QString folder = b.dir.path() + QLatin1Char('/');
    QString error;
    HBX_SetProgramPlace(folder, QStringLiteral("bench_report_views"));
    const QString path = folder + QStringLiteral("views.fdb");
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
    b.q.ParamCheck = false;
    const TFIBError e = FIB_Execute(&b.q, {QLatin1String(kFill), {}, true});
    if (!e.IsEmpty())
        std::fprintf(stderr, "no bars: %s\n", qPrintable(e.text));
    b.q.ParamCheck = true;
    HBX.DB->BaseDataBase = &b.db;
    mes_shift.SetDef(0);
    return b;
}

// The simple engine's summary columns for one shift, as one plain statement.
double BareShift(int d, int s) {
    TBenchDb& b = Db();
    QString cols = QStringLiteral("sum(ci1)");
    auto add = [&](const char* f, int to) {
        for (int n = 0; n <= to; ++n)
            cols += QStringLiteral(",sum(%1%2)").arg(QLatin1String(f)).arg(n);
    };
    add("s", 12);
    add("cs", 5);
    add("ci", 2);
    add("cd", 4);
    add("cds", 2);
    const TDateTime a = mes_shift.shift_start_dt(2026, 11, d, s, true);
    const TDateTime z = mes_shift.shift_stop_dt(2026, 11, d, s, false);
    const TFIBError e = FIB_Execute(
        &b.q, {QStringLiteral("select ") + cols +
                   QStringLiteral(" from sv_bdata d where d.sv=? and d.tbegin>=? and d.tend<=? "
                                  "and d.tshift=?"),
               {1, FIB_ToTimestamp(a), FIB_ToTimestamp(z), s}});
    return e.IsEmpty() ? b.q.Fields(0).AsFloat() : -1;
}

double Ms(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_MonthStatement(benchmark::State& state) {
    Db();
    QWidget holder;
    TMesMultiTimeSelector sel(&holder, 1, 0, clWhite);
    sel.rm->year = 2026;
    sel.rm->mc = 11;
    sel.rm->day = 0;
    MRP_Host_B.multiDT = &sel;
    TMRP_D_MC v;
    v.resize(1100, 800);
    v.FormCommand(QStringLiteral("nrsv"), 1, 0);
    v.BTN_R->mode = 0;
    v.FormCommand(QStringLiteral("refresh"), 0, 0); // attaches the engine's transaction
    double bare = 0, total = 0, draw = 0;
    int n = 0;
    for (auto _ : state) {
        bare += Ms([] {
            for (int d = 1; d <= 30; ++d)
                for (int s = 1; s <= 3; ++s)
                    benchmark::DoNotOptimize(BareShift(d, s));
        });
        total += Ms([&] { v.FormCommand(QStringLiteral("refresh"), 0, 0); });
        draw += Ms([&] { v.ShowReport(); });
        ++n;
    }
    MRP_Host_B.multiDT = nullptr;
    state.counters["bare_ms"] = n > 0 ? bare / n : 0;
    state.counters["statement_ms"] = n > 0 ? total / n : 0;
    state.counters["draw_ms"] = n > 0 ? draw / n : 0;
    state.counters["ratio"] = bare > 0 ? total / bare : 0;
    state.counters["rows"] = v.vds.VDS->RecordCount();
}

} // namespace

BENCHMARK(BM_MonthStatement)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
