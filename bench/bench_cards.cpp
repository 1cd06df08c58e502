// The order-card table of a 50-machine group (each machine with a closed order, 5 suspended
// and 30 waiting ones) loaded from the database and painted whole (aim <= 1 s), and the CSV
// order file's parser on a 10 MB file beside a plain line split of the same bytes in the same
// run (ratio = parser / split, aim ratio <= 3).

#include "mes_phrases.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uTASK_TABLE.h"
#include "uTask_Menager_CSV.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kMachines = 50;
constexpr int kGroup = 1;
constexpr int kModel = 1;

// Members are destroyed in reverse order, so db goes before dir, whose destructor deletes the
// folder holding the database file. Keep dir first.
struct Bench {
    QTemporaryDir dir;
    TpFIBDatabase db;
    QByteArray csv;
};

// Points at the Bench local to main. Prepare, SplitMs and the CSV benchmark use it without a null
// check, so main sets it before calling any of them.
Bench* g = nullptr;

// Builds everything both benchmarks read: the database rows, the in-memory configuration and the
// CSV bytes. It stops at the first failure, with the reason in *error and whatever was already
// made left in place.
bool Prepare(QString* error) {
    const QString folder = g->dir.path() + QLatin1Char('/');
    if (!HBX_PrepareFirebirdRoot(folder, error))
        return false;
    const QString path = folder + QStringLiteral("cards.fdb");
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
    // The names with colons in the block below are its own variables, not parameters to bind, so
    // parameter parsing is turned off.
    q.ParamCheck = false;
    // Each machine gets 36 rows, i = 0 to 35. Row 0 goes to task with status 1, rows 1 to 5 to
    // task with status 2, and rows 6 to 35 to task_waiting with torder = i. The id n runs on
    // across both tables, so machine 1 has ids 1 to 36, machine 2 starts at 37 and the last id is
    // 1800.
    const TFIBError e = FIB_Execute(
        &q, {QStringLiteral(
                 "execute block as declare sv integer = 1; declare i integer; declare n integer = "
                 "1; begin while (sv <= %1) do begin i = 0; while (i < 36) do begin if (i < 6) "
                 "then insert into task (id, sv, status, name, product, tbegin, tend, "
                 "suspend_time, target, kr, occ) values (:n, :sv, iif(:i = 0, 1, 2), 'ZLECENIE "
                 "' || :n, 'PRODUKT ' || :i, current_timestamp, current_timestamp, "
                 "current_timestamp, 1000, 2, 7.5); else insert into task_waiting (id, sv, mode, "
                 "torder, name, product, target, kr, occ) values (:n, :sv, 0, :i, 'CZEKA ' || "
                 ":n, 'PRODUKT ' || :i, 500, 4, 12.5); n = n + 1; i = i + 1; end sv = sv + 1; "
                 "end end")
                 .arg(kMachines),
             {},
             true});
    if (!e.IsEmpty()) {
        *error = e.text;
        return false;
    }
    cfg_model[kModel].task.mode = 2;
    cfg_grupa[kGroup].use = true;
    cfg_grupa[kGroup].nazwa = QStringLiteral("Hala");
    // Slots are numbered from 1, so index 0 of cfg_sv, lsv and SVA is left untouched.
    for (int sv = 1; sv <= kMachines; ++sv) {
        cfg_sv[size_t(sv)].use = true;
        cfg_sv[size_t(sv)].model = kModel;
        cfg_sv[size_t(sv)].nazwa = QStringLiteral("Maszyna %1").arg(sv);
        cfg_grupa[kGroup].lsv[size_t(sv)].id = sv;
        // The current order exists only in memory. Its id starts above 100000 so that it can't
        // equal one of the 1800 ids inserted above; keep that gap if the row counts grow.
        SVA[sv].Task.p.id = 100000 + sv;
        SVA[sv].Task.p.nazwa = QStringLiteral("BIEŻĄCE %1").arg(sv);
    }
    // A 10 MB order file: quoted names, semicolons, decimal points.
    QByteArray line = "lp;produkt;pid;zlecenie;narz;ilosc;kr;occ;pak;gram;op;kropt;pz;us;sv\r\n";
    g->csv = line;
    // Rows are added while at least 200 bytes are left, and one row is much shorter than that, so
    // the text ends just under kCsvMaxBytes. The sv column cycles through 0 to 59, beyond the 50
    // machines configured above.
    for (int i = 1; g->csv.size() < kCsvMaxBytes - 200; ++i)
        g->csv += QByteArray::number(i) + ";\"WAŁEK; " + QByteArray::number(i) + "\";" +
                  QByteArray::number(i % 500) + ";Z-" + QByteArray::number(i) +
                  ";0;1000;2.5;12.5;10;3.25;1;2;30;15;" + QByteArray::number(i % 60) + "\r\n";
    return true;
}

// A new table is built in each iteration, so no load profits from rows left by the one before. The
// benchmark's own time covers construction, load and painting, while load_ms covers LoadTable
// alone.
void BM_CardTableOfAGroup(benchmark::State& state) {
    int rows = 0;
    double load = 0;
    for (auto _ : state) {
        TTASK_TABLE w;
        w.grupa_nr = kGroup;
        w.resize(1900, 1000);
        const auto t0 = std::chrono::steady_clock::now();
        w.LoadTable();
        load += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
        // Rendering into an image makes the viewport paint in full although the widget is never
        // shown.
        QImage image(w.sgt->viewport()->size(), QImage::Format_RGB32);
        w.sgt->viewport()->render(&image);
        // One row is taken off the count, so the counter equals kMachines when the grid holds one
        // row more than there are machines.
        rows = w.sgt->rowCount() - 1;
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["machines"] = rows;
    state.counters["load_ms"] = load / double(state.iterations());
}
BENCHMARK(BM_CardTableOfAGroup)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference cost: decode the UTF-8 and cut at every separator, blind to quotes. A data row has
// 15 columns but counts as 16 fields here, because the quoted name holds a semicolon itself.
double SplitMs() {
    const auto t0 = std::chrono::steady_clock::now();
    const QString text = QString::fromUtf8(g->csv);
    qsizetype fields = 0;
    for (const QString& l : text.split(u'\n'))
        fields += l.split(u';').size();
    benchmark::DoNotOptimize(fields);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CsvParser10MB(benchmark::State& state) {
    // A warm-up whose time is dropped, so the first decode and its allocations don't weigh on the
    // average of the three runs below.
    SplitMs();
    double split = 0;
    for (int i = 0; i < 3; ++i)
        split += SplitMs();
    split /= 3;
    double total = 0;
    size_t lines = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A fresh result for each pass keeps lines from piling up. It is freed after the time is
        // taken, so parse_ms leaves that cost out.
        TTaskCsvFile f;
        TASK_CsvParse(g->csv, f);
        lines = f.lines.size();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
    }
    const double parse = total / double(state.iterations());
    state.counters["lines"] = double(lines);
    state.counters["split_ms"] = split;
    state.counters["parse_ms"] = parse;
    // For example, a parse of 240 ms against a split of 100 ms gives 2.4, within the aim of 3.
    state.counters["ratio"] = split > 0 ? parse / split : 0;
}
BENCHMARK(BM_CsvParser10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    // It lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench b;
    g = &b;
    nlang.Init(b.dir.path());
    MES_LoadPhrases(nullptr);
    MES_FillPhraseLists();
    // Prepare writes to SVA[1] through SVA[50], so the array is created before it runs.
    SVA.Create();
    QString error;
    if (!Prepare(&error)) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // Only a pointer is lent here. It is set once the database is open, and cleared before b goes
    // out of scope at the end of main.
    HBX.DB->BaseDataBase = &b.db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("reference: card table of %d machines, aim <= 1000 ms; CSV parser against a "
                "plain split of the same 10 MB, aim ratio <= 3\n",
                kMachines);
    HBX.DB->BaseDataBase = nullptr;
    return 0;
}
