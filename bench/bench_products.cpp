// Opening the product catalogue over 20,000 products (its select with the joins read into the
// list's rows, sorted, counted and shown with its side grid) beside a plain forward-only read
// of the same select in the same run (ratio = catalogue / plain read), aim ratio <= 2.

#include "mes_phrases.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uTASK_PRODUCT_FORM.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kProducts = 20000;

// Prepare inserts mod(i, 3) as the status for i from 1 to 20,000, so 6,667 rows get status 2 and
// are filtered out, leaving 13,333. The left joins keep products that have no match in the joined
// tables.
const QString kSelect = QStringLiteral(
    "select P.*, s1.fraza as grupa, t.name as tooln, t.symbol as tool, T2.id as tex_id, "
    "T2.name as texname, M.id as market_id, M.name as marketname from TASK_PRODUCT P left "
    "join zq_dict S1 on s1.id = P.id_g left join tools T on T.id = P.tool_id left join "
    "toolex_g T2 on T2.id = P.texp_list left join markets M on M.id = P.market_list\n"
    "where P.id<>0 and P.status <2 ");

// Members are destroyed in reverse order: the query before its transaction, the transaction before
// the database, and the temporary folder holding the file last.
struct Bench {
    QTemporaryDir dir;
    TpFIBDatabase db;
    // The plain read's attachment, kept for every read as the catalogue keeps its own.
    std::unique_ptr<TpFIBTransaction> tr;
    TpFIBQuery q;
    double plainMs = 0;
};

// Points at the Bench living in main, since a benchmark function receives only its state; it must
// be set before Prepare or PlainReadMs runs.
Bench* g = nullptr;

bool Prepare(QString* error) {
    const QString folder = g->dir.path() + QLatin1Char('/');
    if (!HBX_PrepareFirebirdRoot(folder, error))
        return false;
    const QString path = folder + QStringLiteral("products.fdb");
    if (!THBX_DBTool::CreateDatabaseWithSchema(path, QStringLiteral("SYSDBA"), QString(),
                                               HBX_SchemaScript(THBX_Schema::Main), error))
        return false;
    g->db.DBName = path;
    g->db.DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                                 QStringLiteral("lc_ctype=UTF8")};
    if (!g->db.Open()) {
        *error = g->db.LastError().text;
        return false;
    }
    TpFIBTransaction tr(&g->db);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    // The block's :i is its own variable; with parameter checking on it would be taken for a value
    // to bind.
    q.ParamCheck = false;
    // One block makes the server do the loop, saving 20,000 separate statements. Only %1 is
    // replaced, giving the inclusive upper bound.
    const TFIBError e = FIB_Execute(
        &q, {QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do "
                            "begin insert into task_product (id, name, namel, status, kr, occ, "
                            "snote) values (:i, 'PRODUKT ' || :i, 'opis produktu ' || :i, "
                            "mod(:i, 3), 2, 4.5, 'uwagi'); i = i + 1; end end")
                 .arg(kProducts),
             {},
             true});
    if (!e.IsEmpty()) {
        *error = e.text;
        return false;
    }
    return true;
}

// The first call creates the transaction and later calls reuse it, so the caller discards one read
// before averaging. The time covers both the execution and the walk over the rows; a failed
// statement gives -1 instead of a time.
double PlainReadMs() {
    if (!g->tr) {
        g->tr = std::make_unique<TpFIBTransaction>(&g->db);
        g->q.SetTransaction(g->tr.get());
    }
    TpFIBQuery& q = g->q;
    const auto t0 = std::chrono::steady_clock::now();
    const TFIBError e = FIB_Execute(&q, {kSelect});
    int n = 0;
    for (q.First(); !q.Eof(); q.Next())
        ++n;
    benchmark::DoNotOptimize(n);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return e.IsEmpty() ? ms : -1;
}

void BM_ProductCatalogueOpen(benchmark::State& state) {
    // The plain read warmed up once (the first attach), then the mean of five.
    PlainReadMs();
    double plain = 0;
    for (int i = 0; i < 5; ++i)
        plain += PlainReadMs();
    g->plainMs = plain / 5;
    TTASK_PRODUCT_FORM w;
    w.is_login = true;
    // Built before the clock starts, so open_ms leaves out the window's construction.
    w.BuildForm();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!w.ds1_getData(true, 0))
            state.SkipWithError("the catalogue's read failed");
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
    }
    // With 500 ms over 5 iterations open is 100 ms; against a plain mean of 50 ms the ratio is 2,
    // just at the aim. A plain mean of zero or below reports a ratio of 0.
    const double open = total / double(state.iterations());
    state.counters["rows"] = w.Rows();
    state.counters["plain_ms"] = g->plainMs;
    state.counters["open_ms"] = open;
    state.counters["ratio"] = g->plainMs > 0 ? open / g->plainMs : 0;
}
BENCHMARK(BM_ProductCatalogueOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench b;
    g = &b;
    nlang.Init(b.dir.path());
    MES_LoadPhrases(nullptr);
    MES_FillPhraseLists();
    SVA.Create();
    QString error;
    if (!Prepare(&error)) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    HBX.DB->BaseDataBase = &b.db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("reference: the plain forward-only read of the same select, %d rows; aim ratio "
                "<= 2\n",
                kProducts);
    // HBX outlives main's locals, so its pointer is cleared before b is destroyed.
    HBX.DB->BaseDataBase = nullptr;
    b.q.Close();
    return 0;
}
