#pragma once
// Set-up shared by the report benchmarks: an embedded database with the whole schema in a
// temporary folder, filled by one server-side block and made the framework's main connection,
// with a plain query on it for the bare statements to compare with.

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

struct TBenchReportDb {
    QTemporaryDir dir;
    TpFIBDatabase db;
    TpFIBTransaction tr;
    TpFIBQuery q;
    bool ready = false;
};

// Makes the database for program once, runs fill (an "execute block") and connects the
// framework to it; what fails is told on stderr, the benchmark then measures nothing useful.
inline void OpenBenchReportDb(TBenchReportDb& b, const QString& program, const char* fill) {
    if (b.ready)
        return;
    b.ready = true;
    const QString folder = b.dir.path() + QLatin1Char('/');
    QString error;
    HBX_SetProgramPlace(folder, program);
    const QString path = folder + program + QStringLiteral(".fdb");
    if (!HBX_PrepareFirebirdRoot(folder, &error) ||
        !THBX_DBTool::CreateDatabaseWithSchema(path, QStringLiteral("SYSDBA"), QString(),
                                               HBX_SchemaScript(THBX_Schema::Main), &error)) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(error));
        return;
    }
    b.db.DBName = path;
    b.db.DBParams = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                     QStringLiteral("lc_ctype=UTF8")};
    b.db.Open();
    b.tr.SetDefaultDatabase(&b.db);
    b.q.SetTransaction(&b.tr);
    b.q.ParamCheck = false; // the block's own variables
    const TFIBError e = FIB_Execute(&b.q, {QLatin1String(fill), {}, true});
    if (!e.IsEmpty())
        std::fprintf(stderr, "not filled: %s\n", qPrintable(e.text));
    b.q.ParamCheck = true;
    HBX.DB->BaseDataBase = &b.db;
}

// The sums the report engine's summary reads, as the column list of one plain select: the
// simple engine's families are shorter and it reads no cw.
inline QString BenchSummaryColumns(bool simple) {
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
    return cols;
}

// The mean wall time of f over rounds, in milliseconds.
inline double BenchMs(const std::function<void()>& f, int rounds) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
               .count() /
           rounds;
}

// The main of a benchmark program without windows: the application QtSql needs, then the
// benchmarks named on the command line.
inline int BenchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
