#pragma once
// Shared main of the benchmark programs: an application object under the
// offscreen platform, then Google Benchmark.
#include <QApplication>
#include <benchmark/benchmark.h>

#define VELORANE_BENCHMARK_MAIN()                                                          \
    int main(int argc, char** argv) {                                                      \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);                                                      \
        ::benchmark::Initialize(&argc, argv);                                              \
        ::benchmark::RunSpecifiedBenchmarks();                                             \
        ::benchmark::Shutdown();                                                           \
        return 0;                                                                          \
    }
