// The catalogue's cost on a redraw: a getter, a copy of its text, a counting method, a load.
#include "generated/i18n/lookup_app_localizations.h"

#include <benchmark/benchmark.h>

namespace {
const AppLocalizations &english() {
    // A static, so the catalogue is looked up on the first call only and the getter and method
    // loops time the calls alone; the reference stays valid until the process ends.
    static const auto strings = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    return *strings;
}

void BM_Getter(benchmark::State &state) {
    const AppLocalizations &strings = english();
    for (auto _ : state)
        benchmark::DoNotOptimize(&strings.copy_coordinates());
}
BENCHMARK(BM_Getter);

void BM_GetterTextCopy(benchmark::State &state) {
    const AppLocalizations &strings = english();
    for (auto _ : state) {
        // The getter gives a reference, as BM_Getter takes its address; the QString made from it
        // also goes at the end of each iteration, so its release is part of the figure.
        QString text = strings.copy_coordinates();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GetterTextCopy);

void BM_CountingMethod(benchmark::State &state) {
    const AppLocalizations &strings = english();
    // The argument runs from 0 to 99 and round again, so the calls do not all format the same
    // number.
    qint64 count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(strings.x_hops(count++ % 100));
}
BENCHMARK(BM_CountingMethod);

void BM_DecimalMethod(benchmark::State &state) {
    const AppLocalizations &strings = english();
    for (auto _ : state)
        benchmark::DoNotOptimize(strings.x_khz(31.25));
}
BENCHMARK(BM_DecimalMethod);

void BM_Lookup(benchmark::State &state) {
    // Made once outside the loop: an iteration is the lookup and the release of its result.
    const AppLocale locale(QStringLiteral("zh"), QStringLiteral("TW"));
    for (auto _ : state)
        benchmark::DoNotOptimize(lookupAppLocalizations(locale));
}
BENCHMARK(BM_Lookup);
} // namespace

BENCHMARK_MAIN();
