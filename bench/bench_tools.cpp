// Loading the tool catalogue over 5,000 tools while 500 machines run orders with them (the
// status text and the machines of every row calculated from one map per load) beside the same
// window's load with nothing calculated, in the same run (ratio = catalogue / plain load), aim
// ratio <= 1.5.

#include "mes_phrases.h"
#include "tsvdatacrr.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uTOOL_FORM.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kTools = 5000;
constexpr int kMachines = 500;

struct Bench {
    QTemporaryDir dir;
    TpFIBDatabase db;
};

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
    q.ParamCheck = false;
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
    // Every machine runs an order with one of the tools, some tools on several machines.
    masterCFG.max_sv = kMachines;
    for (int n = 1; n <= kMachines; ++n) {
        cfg_sv[size_t(n)].use = true;
        cfg_sv[size_t(n)].nazwa = QStringLiteral("Maszyna %1").arg(n);
        cfg_sv[size_t(n)].nazwaA = QStringLiteral("M%1").arg(n);
        SVDataCrr[size_t(n)].Task.id = n;
        SVDataCrr[size_t(n)].Task.tool_id = (n * 7) % kTools + 1;
    }
    return true;
}

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ToolCatalogueLoad(benchmark::State& state) {
    TTOOL_FORM w;
    w.is_login = true;
    w.BuildForm();
    // The same window and load with nothing calculated: the status and machine columns stay
    // empty.
    TTOOL_FORM plain;
    plain.is_login = true;
    plain.BuildForm();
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
    const double n = double(state.iterations());
    state.counters["rows"] = w.Rows();
    state.counters["plain_ms"] = plainMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["ratio"] = plainMs > 0 ? loadMs / plainMs : 0;
}
BENCHMARK(BM_ToolCatalogueLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    HBX.DB->BaseDataBase = &b.db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("reference: the same window's load without calculated fields, %d tools, %d "
                "machines; aim ratio <= 1.5\n",
                kTools, kMachines);
    HBX.DB->BaseDataBase = nullptr;
    return 0;
}
