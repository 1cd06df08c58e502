// Opening a stored 10 MB PDF document: its content read from the embedded database, written as
// a private file and handed to the desktop (recorded here), beside a plain copy of a file of
// the same size (ratio = open / copy). Aim: 1 s.

#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"
#include "uMES_Files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kSize = 10'000'000;

// Counts the documents handed over and reports success for them, while URLs and programs are
// refused.
class TNoDesktop : public ISystemShell {
public:
    int opened = 0;
    bool OpenDocument(const QString&) override { return ++opened > 0; }
    bool OpenUrl(const QString&) override { return false; }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
};

QByteArray Content() {
    QByteArray b(kSize, '\0');
    // The fixed seed gives the same bytes in every run. Unsigned arithmetic wraps modulo 2^32 and
    // the top 8 bits become the byte: seed 7 turns into 3429651764, so the first byte is 204.
    // Varied bytes keep the content from being trivially compressible.
    uint32_t seed = 7;
    for (char& c : b)
        c = char((seed = seed * 1103515245u + 12345u) >> 24);
    return b;
}

// Returns the mean of five copies in milliseconds, or 0 when the source cannot be written; the
// caller then reports a ratio of 0 instead of dividing by it.
double CopyMs(const QString& folder, const QByteArray& bytes) {
    const QString src = folder + QStringLiteral("copy_src.pdf");
    const QString dst = folder + QStringLiteral("copy_dst.pdf");
    QFile f(src);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return 0;
    // Closing flushes the buffered bytes, so the copies read the complete file.
    f.close();
    constexpr int kRounds = 5;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        // QFile::copy does not overwrite: with the old target in place every round after the first
        // would fail at once and look fast. The removal is part of the measured time.
        QFile::remove(dst);
        QFile::copy(src, dst);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
               .count() /
           kRounds;
}

void BM_OpenStoredDocument(benchmark::State& state) {
    // QCoreApplication keeps references to argc and argv, so they are static like the application
    // itself, which is created once even if this function is entered again.
    static int argc = 1;
    static char name[] = "bench_files";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QString error;
    if (!HBX_PrepareFirebirdRoot(folder, &error) ||
        !THBX_DBTool::CreateDatabaseWithSchema(folder + QStringLiteral("files.fdb"),
                                               QStringLiteral("SYSDBA"), QString(),
                                               HBX_SchemaScript(THBX_Schema::Main), &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    // Declared after dir and before files, so files is destroyed first, then the database, and the
    // folder last.
    TpFIBDatabase db;
    db.DBName = folder + QStringLiteral("files.fdb");
    db.DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                              QStringLiteral("lc_ctype=UTF8")};
    if (!db.Open()) {
        state.SkipWithError("database not opened");
        return;
    }
    const QByteArray bytes = Content();
    Tmes_files files;
    files.init(&db);
    files.tfile = folder + QStringLiteral("open/");
    dir.setAutoRemove(true);
    // The folder for the opened copies has to exist before the first OpenFile.
    QDir().mkpath(files.tfile);
    // The row goes in first without its content, because the blob is then written by the returned
    // id; an id of 0 counts as a failed insert.
    const int32_t id = myFib.InsertReturningId(
        files.IBQ.get(),
        QStringLiteral("insert into FILES (name, fsize, org_f_name, mode) values (?, ?, ?, 0) "
                       "returning id"),
        {QStringLiteral("Dokumentacja"), kSize, QStringLiteral("dokumentacja.pdf")});
    if (id == 0 || !myFib.UpdateBlob(files.IBQ.get(), id, QStringLiteral("files"),
                                     QStringLiteral("fbin"), bytes)) {
        state.SkipWithError("document not stored");
        return;
    }
    TNoDesktop desktop;
    // The global shell points to a local object, so it is reset after the loop, before desktop
    // goes out of scope.
    SetSystemShell(&desktop);
    const double copy = CopyMs(folder, bytes);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!files.OpenFile(id))
            state.SkipWithError("document not opened");
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
    }
    SetSystemShell(nullptr);
    // Only the time around OpenFile is summed, so storing the document and the plain copy do not
    // enter the mean.
    const double open = total / double(state.iterations());
    state.counters["copy_ms"] = copy;
    state.counters["ratio"] = copy > 0 ? open / copy : 0;
    state.counters["aim_ms"] = 1000;
    // The queries are released while db is still open.
    files.IBQ.reset();
    files.ibq_TT.reset();
}

} // namespace

BENCHMARK(BM_OpenStoredDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
