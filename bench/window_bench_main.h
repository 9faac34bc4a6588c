#pragma once

#include "bench_support.h"
#include "manager/database_manager.h"
#include "preferences/preference_store.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QString>

#include <functional>

// What a benchmark that opens views does around its benchmarks.
struct WindowBenchmarkMain {
    // Keeps the debug lines in the in-memory log but off the console (a
    // frame may write one).
    bool quietDebugLog = false;
    // After the arguments are read, before the benchmarks.
    std::function<void()> setUp;
    // Runs the benchmarks; by default just that.
    std::function<void()> run;
    // After them.
    std::function<void()> tearDown;
};

// The main of a benchmark that opens views: an application with the
// Material style and the test folders, and `steps` around the benchmarks.
inline int runWindowBenchmarks(int argc, char **argv, const WindowBenchmarkMain &steps = {}) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (steps.quietDebugLog) QLoggingCategory::setFilterRules(QStringLiteral("trellune.debug=false"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (steps.setUp) steps.setUp();
    if (steps.run) {
        steps.run();
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    if (steps.tearDown) steps.tearDown();
    return 0;
}

// The window benchmarks over one generated store: `generated` (a function
// answering the bench's store, with its `folder`) builds it before the
// first benchmark and its folder holds the settings; the current database
// is closed after the last.
template <typename Generated> int runWindowBenchmarksOverStore(int argc, char **argv, Generated &(*generated)()) {
    return runWindowBenchmarks(
        argc, argv,
        {.setUp = [generated] { PreferenceStore::open(generated().folder.filePath(QStringLiteral("settings.ini"))); },
         .tearDown = [] { runToEnd(DatabaseManager::resetForTesting()); }});
}
