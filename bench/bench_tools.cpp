// Loading the tool catalogue over 5,000 tools while 500 machines run orders with them (the
// status text and the machines of every row calculated from one map per load) beside the same
// window's load with nothing calculated, in the same run (ratio = catalogue / plain load), aim
// ratio <= 1.5.
// The tool overview of 1,000 listed tools (10 work rows each this year) beside the same 1,000
// TOOLS_D calls run bare, in the same run (ratio = overview / bare calls), aim ratio <= 1.2.

#include "mes_phrases.h"
#include "tdtselector.h"
#include "tsvdatacrr.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uMGUI.h"
#include "uMRP_S_ToolsG.h"
#include "uTOOL_FORM.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Tool ids run from 1 to kTools and machine numbers from 1 to kMachines. kListed must stay at or
// below kTools, since the work rows and the id list use ids 1 to kListed.
constexpr int kTools = 5000;
constexpr int kMachines = 500;
constexpr int kListed = 1000; // the id list's room

// Members are destroyed in reverse order, so the database object goes before the temporary
// directory that holds its file.
struct Bench {
    QTemporaryDir dir;
    TpFIBDatabase db;
};

// Creates the database file, opens it, inserts tools and work rows in two server-side blocks, then
// fills the global machine arrays. The first step that fails ends it with false. Work row i,
// counted from 0, belongs to tool i mod 1000 + 1 on machine i mod 3 + 1, so i = 1000 gives tool 1
// a row on machine 2.
bool Prepare(Bench& b, QString* error) {
    const QString folder = b.dir.path() + QLatin1Char('/');
    if (!HBX_PrepareFirebirdRoot(folder, error))
        return false;
    const QString path = folder + QStringLiteral("tools.fdb");
    if (!THBX_DBTool::CreateDatabaseWithSchema(path, QStringLiteral("SYSDBA"), QString(),
                                               HBX_SchemaScript(THBX_Schema::Main), error))
        return false;
    b.db.DBName = path;
    b.db.DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                                QStringLiteral("lc_ctype=UTF8")};
    if (!b.db.Open()) {
        *error = b.db.LastError().text;
        return false;
    }
    TpFIBTransaction tr(&b.db);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    // The :i and :t in the blocks below are the blocks' own variables, so the query must not take
    // them for parameters to bind.
    q.ParamCheck = false;
    // One block fills the whole table on the server instead of sending 5,000 inserts. mod(:i, 2)
    // alternates the state: tool 1 gets 1, tool 2 gets 0.
    const TFIBError e = FIB_Execute(
        &q, {QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do "
                            "begin insert into tools (id, symbol, name, state, kc, occ) values "
                            "(:i, 'N-' || :i, 'narzędzie ' || :i, mod(:i, 2), 2, 4.5); i = i + "
                            "1; end end")
                 .arg(kTools),
             {},
             true});
    if (!e.IsEmpty()) {
        *error = e.text;
        return false;
    }
    // Ten work rows this year for each listed tool, on three machines.
    const TFIBError w = FIB_Execute(
        &q, {QStringLiteral("execute block as declare i integer = 0; declare t timestamp; begin "
                            "while (i < %1) do begin t = dateadd(-mod(i, 300) hour to "
                            "current_timestamp); insert into TOOLS_DATA (ID_T, SV, TIMEB, "
                            "TIMEE, CX, TX, K_BASE, K_CRR) values (mod(:i, %2) + 1, mod(:i, 3) + "
                            "1, :t, dateadd(1 hour to :t), 100 + mod(:i, 7), 3600, 4, 3); i = i "
                            "+ 1; end end")
                 .arg(kListed * 10)
                 .arg(kListed),
             {},
             true});
    if (!w.IsEmpty()) {
        *error = w.text;
        return false;
    }
    // Every machine runs an order with one of the tools, some tools on several machines.
    masterCFG.max_sv = kMachines;
    for (int n = 1; n <= kMachines; ++n) {
        cfg_sv[size_t(n)].use = true;
        cfg_sv[size_t(n)].nazwa = QStringLiteral("Maszyna %1").arg(n);
        cfg_sv[size_t(n)].nazwaA = QStringLiteral("M%1").arg(n);
        SVDataCrr[size_t(n)].Task.id = n;
        // The remainder plus 1 keeps the id within 1 to kTools: machine 1 gets tool 8, machine 500
        // tool 3501.
        SVDataCrr[size_t(n)].Task.tool_id = (n * 7) % kTools + 1;
    }
    return true;
}

// Milliseconds since t0, on a clock that changes to the time of day do not move.
double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration loads the plain window and then the full one, so both are measured under the same
// conditions. The time the library reports covers both loads; the counters tell them apart.
void BM_ToolCatalogueLoad(benchmark::State& state) {
    TTOOL_FORM w;
    w.is_login = true;
    w.BuildForm();
    // The same window and load with nothing calculated: the status and machine columns stay
    // empty.
    TTOOL_FORM plain;
    plain.is_login = true;
    plain.BuildForm();
    // Only this window's handler is replaced. w stays as BuildForm left it, so the difference
    // between the two sums is the price of the calculated fields.
    plain.DV.DSA.BindCalcEvent(1, {});
    // Warm both up once.
    plain.ds1_getData(true, 0);
    w.ds1_getData(true, 0);
    double plainMs = 0, loadMs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!plain.ds1_getData(true, 0))
            state.SkipWithError("the plain read failed");
        plainMs += Ms(t0);
        t0 = std::chrono::steady_clock::now();
        if (!w.ds1_getData(true, 0))
            state.SkipWithError("the catalogue's read failed");
        loadMs += Ms(t0);
    }
    // The sums cover all iterations, so dividing by their number gives the mean of one load.
    const double n = double(state.iterations());
    state.counters["rows"] = w.Rows();
    state.counters["plain_ms"] = plainMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["ratio"] = plainMs > 0 ? loadMs / plainMs : 0;
}
// The fixed count keeps the library from choosing its own: five iterations make ten timed loads,
// after the two warm-up loads.
BENCHMARK(BM_ToolCatalogueLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The id list is global, so it is reset before it is filled and again at the end, leaving no
// listed ids behind for later code.
void BM_ToolOverview1000(benchmark::State& state) {
    HBX_DBIdList.reset();
    // Slots 0 to 999 take ids 1 to 1000, exactly the tools that Prepare gave work rows.
    for (int i = 0; i < kListed; ++i)
        HBX_DBIdList.idarray[size_t(i)] = i + 1;
    HBX_DBIdList.count = kListed;
    HBX_DBIdList.use = true;
    TMRP_S_ToolsG w;
    // The period comes from the window's own selector, so the bare calls ask for the same span as
    // the report.
    const TDateTime start = w.multiDT->dtSelect1->DTStart, stop = w.multiDT->dtSelect1->DTStop;
    // The bare calls: the same statement for the same ids and period, each row's fields read.
    TpFIBTransaction tr(HBX.DB->BaseDataBase);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    double sum = 0;
    // Runs one call per listed tool and reads the first row of each. An error or an empty result
    // ends it with false, so a run that skipped tools cannot pass as a fast one.
    const auto bare = [&] {
        for (int i = 0; i < kListed; ++i) {
            const TFIBError e = FIB_Execute(
                &q, TFIBStatement::Named(QStringLiteral("select *  from tools_d(:dstart, "
                                                        ":dstop,:idt)"),
                                         {{QStringLiteral("dstart"), FIB_ToTimestamp(start)},
                                          {QStringLiteral("dstop"), FIB_ToTimestamp(stop)},
                                          {QStringLiteral("idt"), qlonglong(i + 1)}}));
            if (!e.IsEmpty() || q.Eof())
                return false;
            for (const char* f :
                 {"cx", "ufirst", "ulast", "tx", "product", "producto", "ppd", "svc"})
                sum += q.FieldByName(QLatin1String(f)).AsFloat();
            // Closes this id's result before the same query object runs the next one.
            q.Close();
        }
        return true;
    };
    // Warm both up once.
    bare();
    w.CreateReport();
    double bareMs = 0, reportMs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!bare())
            state.SkipWithError("a bare call failed");
        bareMs += Ms(t0);
        t0 = std::chrono::steady_clock::now();
        w.CreateReport();
        reportMs += Ms(t0);
        // Checked after the time is taken, so the check costs the report nothing. The report must
        // hold one row per listed tool, 1,000 in all.
        if (!w.lastError.isEmpty() || w.vds.VDS->RecordCount() != kListed)
            state.SkipWithError("the overview's read failed");
    }
    // Makes the sum count as used, so the compiler cannot drop the additions that stand for
    // reading the fields.
    benchmark::DoNotOptimize(sum);
    const double n = double(state.iterations());
    state.counters["rows"] = w.vds.VDS->RecordCount();
    state.counters["bare_ms"] = bareMs / n;
    state.counters["overview_ms"] = reportMs / n;
    state.counters["ratio"] = bareMs > 0 ? reportMs / bareMs : 0;
    HBX_DBIdList.reset();
}
BENCHMARK(BM_ToolOverview1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, because that is when Qt picks its platform
    // plugin. The windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared after app, so the database is closed and its directory removed while the
    // application object still exists.
    Bench b;
    nlang.Init(b.dir.path());
    MES_LoadPhrases(nullptr);
    MES_FillPhraseLists();
    SVA.Create();
    QString error;
    if (!Prepare(b, &error)) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // The benchmarks reach the database through this global pointer, so it is set only once
    // Prepare has succeeded and before any of them runs.
    HBX.DB->BaseDataBase = &b.db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("reference: the same window's load without calculated fields, %d tools, %d "
                "machines; aim ratio <= 1.5\n",
                kTools, kMachines);
    std::printf("reference: the tool overview of %d tools beside the same TOOLS_D calls run "
                "bare; aim ratio <= 1.2\n",
                kListed);
    // b is local to main; clearing the pointer keeps the global from referring to a destroyed
    // database after the return.
    HBX.DB->BaseDataBase = nullptr;
    return 0;
}
