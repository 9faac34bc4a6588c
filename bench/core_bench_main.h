#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QString>

#include <functional>

// The main of a benchmark without a window: a core application with the test
// folders, so that what the benchmarks store stays out of the user's own, and
// `setUp` and `tearDown` around the benchmarks. With `quietDebugLog`, debug
// lines stay in the in-memory log but off the console (every frame the radio
// link carries writes one).
inline int runCoreBenchmarks(int argc, char **argv, bool quietDebugLog, const std::function<void()> &setUp = {},
                             const std::function<void()> &tearDown = {}) {
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (quietDebugLog) QLoggingCategory::setFilterRules(QStringLiteral("trellune.debug=false"));
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (setUp) setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown) tearDown();
    return 0;
}
