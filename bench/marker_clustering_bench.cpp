// Clustering 10,000 markers spread over a country (New Zealand's extent) at
// each zoom from 2 to 18; the target is below 20 ms per zoom level.
#include "map/marker_clusterer.h"

#include <benchmark/benchmark.h>

#include <QGeoCoordinate>
#include <QList>

#include <random>

namespace {
const QList<QGeoCoordinate> &countryMarkers() {
    static const QList<QGeoCoordinate> markers = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> latitude(-47.0, -34.5);
        std::uniform_real_distribution<double> longitude(166.5, 178.5);
        QList<QGeoCoordinate> result;
        for (int i = 0; i < 10000; ++i)
            result.append({latitude(random), longitude(random)});
        return result;
    }();
    return markers;
}

void BM_ClusterTenThousandMarkers(benchmark::State &state) {
    const int zoom = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto clusters = MarkerClusterer::cluster(countryMarkers(), zoom, true);
        benchmark::DoNotOptimize(clusters);
    }
    state.counters["clusters"] = static_cast<double>(MarkerClusterer::cluster(countryMarkers(), zoom, true).size());
}
BENCHMARK(BM_ClusterTenThousandMarkers)->DenseRange(2, 18)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
