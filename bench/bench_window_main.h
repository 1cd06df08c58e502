#pragma once
// The main of a benchmark that opens windows or draws with widgets: the offscreen platform, the
// application object, the benchmarks, and the real clock again for whatever runs at exit.

#include "platform/clock.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

inline int BenchWindowMain(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    plat::SetClock(nullptr);
    return 0;
}
