// The report data engine's summary on an embedded database of 50 machines with a month of
// hourly bars each: one machine-month (full engine) and a 50-machine group (one simple engine
// per machine), each beside one plain "select sum(...)" of the same columns run the same way
// in the same process (ratio = engine / plain, aim 1.5; the group aim 1 s). The group's first
// pass, which attaches every engine's own transaction, is shown apart (first_ms).

#include "platform/tdatetime.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMRP_HD.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kMachines = 50;

struct TBenchDb {
    QTemporaryDir dir;
    TpFIBDatabase db;
    TpFIBTransaction tr;
    TpFIBQuery q;
    bool ready = false;
};

// The month's bars are made by the server in one block: 36 000 rows.
const char* const kFill =
    "execute block as declare sv integer = 1; declare h integer; declare t timestamp; begin "
    "while (sv <= 50) do begin h = 0; while (h < 720) do begin "
    "t = dateadd(h hour to timestamp '2026-11-01 00:00:00'); "
    "insert into sv_bdata (id, sv, tbegin, tend, tshift, s0, s4, s6, cs4, ci0, ci1, ci2, ci3, "
    "cw0, cd0, cd2, cds0, cds3) values (gen_id(gen_sv_bdata_id, 1), :sv, :t, "
    "dateadd(3598 second to :t), 1, 298, 300, 3000, 1, 1, 50, 2, 3, 1, 100, 5, 2, 3); "
    "h = h + 1; end sv = sv + 1; end end";

TBenchDb& Db() {
    static TBenchDb b;
    if (b.ready)
        return b;
    b.ready = true;
    const QString folder = b.dir.path() + QLatin1Char('/');
    QString error;
    HBX_SetProgramPlace(folder, QStringLiteral("bench_reports"));
    const QString path = folder + QStringLiteral("reports.fdb");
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
    return b;
}

TDateTime MonthStart() {
    return plat::EncodeDateTime(2026, 11, 1, 0, 0, 0, 0) - 2.0 / 1440;
}
TDateTime MonthStop() {
    return plat::EncodeDateTime(2026, 12, 1, 0, 0, 0, 0);
}

void Range(TMRP_HD& hd, int sv) {
    hd.RQ.nrsv = sv;
    hd.RQ.time_start = MonthStart();
    hd.RQ.time_stop = MonthStop();
}

// The same sums as the engine's statement, as one plain statement.
double PlainSum(int sv, bool simple) {
    TBenchDb& b = Db();
    QString cols = QStringLiteral("sum(ci1)");
    auto add = [&](const char* f, int to) {
        for (int n = 0; n <= to; ++n)
            cols += QStringLiteral(",sum(%1%2)").arg(QLatin1String(f)).arg(n);
    };
    add("s", 12);
    add("cs", 5);
    add("ci", simple ? 2 : 12);
    add("cd", 4);
    add("cds", simple ? 2 : 7);
    if (!simple)
        add("cw", 4);
    const TFIBError e = FIB_Execute(
        &b.q, {QStringLiteral("select ") + cols +
                   QStringLiteral(" from sv_bdata d where d.sv=? and d.tbegin>=? and d.tend<=?"),
               {sv, FIB_ToTimestamp(MonthStart()), FIB_ToTimestamp(MonthStop())}});
    return e.IsEmpty() ? b.q.Fields(0).AsFloat() : -1;
}

double Ms(const std::function<void()>& f, int rounds) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
               .count() /
           rounds;
}

void BM_GetAllDataMachineMonth(benchmark::State& state) {
    Db();
    TMRP_HD hd(false);
    Range(hd, 1);
    const double plain = Ms([] { benchmark::DoNotOptimize(PlainSum(1, false)); }, 20);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        hd.GetAllData(false);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        ++n;
        benchmark::DoNotOptimize(hd.cc.STData.times[0]);
    }
    state.counters["plain_ms"] = plain;
    state.counters["ratio"] = n > 0 && plain > 0 ? total / n / plain : 0;
}

void BM_GetAllDataGroup50(benchmark::State& state) {
    Db();
    std::vector<std::unique_ptr<TMRP_HD>> engines;
    for (int sv = 1; sv <= kMachines; ++sv) {
        engines.push_back(std::make_unique<TMRP_HD>(true));
        Range(*engines.back(), sv);
    }
    // Each engine's first query attaches its slot's transaction; that is timed apart.
    const double attach = Ms(
        [&] {
            for (auto& e : engines)
                e->GetAllData(true);
        },
        1);
    const double plain = Ms(
        [] {
            for (int sv = 1; sv <= kMachines; ++sv)
                benchmark::DoNotOptimize(PlainSum(sv, true));
        },
        3);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& e : engines) {
            e->OEE_Podstawa();
            e->GetAllData(true);
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        ++n;
    }
    state.counters["plain_ms"] = plain;
    state.counters["first_ms"] = attach;
    state.counters["ratio"] = n > 0 && plain > 0 ? total / n / plain : 0;
}

} // namespace

BENCHMARK(BM_GetAllDataMachineMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAllDataGroup50)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
