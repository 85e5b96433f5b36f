#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// main() of a benchmark program that needs widgets: a headless application
// (unless the caller chose a platform), then the benchmarks asked for.
inline int RunOffscreenBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
