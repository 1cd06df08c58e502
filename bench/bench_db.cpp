// Rows per second of an insert with bound parameters through the framework's database layer,
// committed per row and in one transaction, beside the same inserts run by isql-fb on the same
// embedded database, so the overhead of the layer shows as a ratio (layer / isql-fb).
//
// isql-fb's figure includes starting the program and attaching (amortised over the rows of one
// iteration); the layer's connection is attached once before the runs.

#include "uHBX_CORE_DB.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Far fewer rows than in the single-transaction case, because each of them costs a commit of its
// own. Speeds are compared as rows per second, so the two counts needn't match.
constexpr int kRowsPerRowCommit = 300;
constexpr int kRowsPerTransaction = 3000;

// State shared by all four benchmarks. They insert into one table and delete nothing, so they all
// draw keys from nextId; a counter per benchmark would break the primary key. In a full run the
// first takes ids 1 to 900 (3 iterations of 300) and the second 901 to 1800.
struct Bench {
    QTemporaryDir dir;
    QString path;
    TpFIBDatabase db;
    QString isql;
    int64_t nextId = 1;
    std::map<std::string, double> rate; // rows per second, by benchmark
};

Bench* g = nullptr;

// Creates the one-table database and opens the layer's connection ahead of the runs, so attaching
// isn't in the layer's figures. Returns false with the reason in *error.
bool Prepare(QString* error) {
    if (!g->dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString folder = g->dir.path() + QLatin1Char('/');
    if (!HBX_PrepareFirebirdRoot(folder, error))
        return false;
    g->path = folder + QStringLiteral("bench.fdb");
    if (!THBX_DBTool::CreateDatabaseWithSchema(
            g->path, QStringLiteral("SYSDBA"), QString(),
            QStringLiteral("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, n INTEGER, "
                           "s VARCHAR(40));"),
            error))
        return false;
    g->db.DBName = g->path;
    g->db.DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                                 QStringLiteral("lc_ctype=UTF8")};
    if (!g->db.Open()) {
        *error = g->db.LastError().text;
        return false;
    }
    // The path is empty when the program isn't found. That isn't an error here: the isql
    // benchmarks are skipped and the layer's still run.
    g->isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    return true;
}

using Clock = std::chrono::steady_clock;

// Keeps the latest rate under a name that PrintRatios looks up again, so the names must match
// there. 900 rows in 3 seconds are stored as 300. With no elapsed time nothing is stored, which
// avoids a division by zero.
void Record(const std::string& name, int64_t rows, Clock::duration elapsed) {
    const double s = std::chrono::duration<double>(elapsed).count();
    if (s > 0)
        g->rate[name] = double(rows) / s;
}

// The layer: one statement text, parameters bound by name.
void Layer(benchmark::State& state, int rows, bool commitPerRow, const std::string& name) {
    TpFIBTransaction tr(&g->db);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    // The text is set once, and the loops below only change the bound values.
    q.SQL = QStringList{QStringLiteral("insert into t (id, n, s) values (:id, :n, :s)")};
    int64_t total = 0;
    Clock::duration elapsed{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // With one transaction for all rows it starts here, once per iteration; with a commit per
        // row it starts inside the loop instead. Both starts lie within the measured time, as do
        // the commits. An early return on failure skips Record, so no rate is stored.
        if (!commitPerRow && !tr.StartTransaction()) {
            state.SkipWithError("cannot start a transaction");
            return;
        }
        for (int i = 0; i < rows; ++i) {
            if (commitPerRow && !tr.StartTransaction()) {
                state.SkipWithError("cannot start a transaction");
                return;
            }
            q.ParamByName(QStringLiteral("id")).SetInteger(g->nextId++);
            q.ParamByName(QStringLiteral("n")).SetInteger(i);
            q.ParamByName(QStringLiteral("s")).SetString(QStringLiteral("row"));
            // The commit is tried only if the insert succeeded, since the second operand isn't
            // evaluated otherwise.
            if (!q.ExecQuery() || (commitPerRow && !tr.Commit())) {
                state.SkipWithError(q.LastError().text.toStdString().c_str());
                return;
            }
        }
        if (!commitPerRow && !tr.Commit()) {
            state.SkipWithError("commit failed");
            return;
        }
        elapsed += Clock::now() - t0;
        total += rows;
    }
    state.SetItemsProcessed(total);
    Record(name, total, elapsed);
}

// isql-fb: the same rows as a script, one COMMIT after every row or after all of them.
void Isql(benchmark::State& state, int rows, bool commitPerRow, const std::string& name) {
    if (g->isql.isEmpty()) {
        state.SkipWithError("isql-fb not found");
        return;
    }
    int64_t total = 0;
    Clock::duration elapsed{};
    for (auto _ : state) {
        // The script is put together outside both the benchmark's timer and the elapsed sum, so
        // isql-fb isn't charged for building its input.
        state.PauseTiming();
        QByteArray script;
        script.reserve(rows * 64);
        for (int i = 0; i < rows; ++i) {
            script += "INSERT INTO t (id, n, s) VALUES (" + QByteArray::number(g->nextId++) + ", " +
                      QByteArray::number(i) + ", 'row');\n";
            if (commitPerRow)
                script += "COMMIT;\n";
        }
        // Ends the single transaction in the mode without a commit per row. In the other mode it
        // follows the last row's own COMMIT and finds no further rows to store.
        script += "COMMIT;\n";
        state.ResumeTiming();
        const auto t0 = Clock::now();
        QProcess p;
        // With -bail isql-fb stops at the first failing statement and exits with an error code,
        // which the check below relies on. The script arrives through standard input.
        p.start(g->isql, {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                          QStringLiteral("SYSDBA"), g->path});
        if (!p.waitForStarted()) {
            state.SkipWithError("isql-fb did not start");
            return;
        }
        p.write(script);
        // Closing the channel gives isql-fb its end of input. Without it the program would go on
        // waiting for statements until the ten-minute limit below ran out.
        p.closeWriteChannel();
        // The exit code is read only once the process has finished; a timeout already counts as
        // failure.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError(("isql-fb failed: " + p.readAllStandardError()).constData());
            return;
        }
        elapsed += Clock::now() - t0;
        total += rows;
    }
    state.SetItemsProcessed(total);
    Record(name, total, elapsed);
}

void BM_Layer_CommitPerRow(benchmark::State& s) {
    Layer(s, kRowsPerRowCommit, true, "commit per row");
}
void BM_Isql_CommitPerRow(benchmark::State& s) {
    Isql(s, kRowsPerRowCommit, true, "isql commit per row");
}
void BM_Layer_OneTransaction(benchmark::State& s) {
    Layer(s, kRowsPerTransaction, false, "one transaction");
}
void BM_Isql_OneTransaction(benchmark::State& s) {
    Isql(s, kRowsPerTransaction, false, "isql one transaction");
}

// Wall-clock time is used because isql-fb works in a child process, whose processor time wouldn't
// show in this one's.
BENCHMARK(BM_Layer_CommitPerRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Isql_CommitPerRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Layer_OneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Isql_OneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Pairs each layer rate with the one stored under the same name with "isql " in front. A benchmark
// that was skipped, failed or filtered out has no entry and counts as 0.
void PrintRatios() {
    std::printf("\nrows per second (embedded engine, forced writes on):\n");
    for (const char* kind : {"commit per row", "one transaction"}) {
        const auto layer = g->rate.find(kind);
        const auto isql = g->rate.find(std::string("isql ") + kind);
        const double l = layer == g->rate.end() ? 0 : layer->second;
        const double r = isql == g->rate.end() ? 0 : isql->second;
        // 5000 rows per second against 4000 prints 1.25, so above 1 the layer is the faster.
        // Without an isql-fb rate a dash stands in for the division. The temporary QByteArray
        // lives until printf returns, so its pointer stays valid during the call.
        std::printf("  %-16s layer %10.0f   isql-fb %10.0f   ratio layer/isql-fb %s\n", kind, l, r,
                    r > 0 ? QByteArray::number(l / r, 'f', 2).constData() : "-");
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto bench = std::make_unique<Bench>();
    g = bench.get();
    QString error;
    if (!Prepare(&error)) {
        std::fprintf(stderr, "bench_db: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    // The connection is closed before bench is destroyed, which removes the temporary folder and
    // the database file in it.
    g->db.Close();
    return 0;
}
