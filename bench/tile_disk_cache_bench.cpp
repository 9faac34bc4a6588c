// Tiles served from the disk cache: 256 street-layer tiles (a 16 x 16 block
// at zoom 9) are fetched once from the local tile server into a fresh cache;
// each iteration then fetches all of them again through the tile fetcher,
// every one answered from the cache without a request. Reported as tiles per
// second (items_per_second).
#include "map/tile_fetcher.h"
#include "map/tile_url_template.h"
#include "preferences/preference_store.h"

#include "bench_support.h"
#include "tile_server_thread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {
constexpr int kSide = 16;
constexpr int kZoom = 9;

// Fetches every tile of the block at once and waits for all of them;
// returns how many came from the cache.
int fetchBlock(TileFetcher &fetcher, const TileUrlTemplate &urlTemplate) {
    std::vector<std::unique_ptr<TileReply>> replies;
    int finished = 0;
    for (int x = 0; x < kSide; ++x) {
        for (int y = 0; y < kSide; ++y) {
            replies.emplace_back(
                fetcher.fetch(QStringLiteral("Open Street Map"), urlTemplate, {kZoom, 256 + x, 160 + y}));
            QObject::connect(replies.back().get(), &TileReply::finished, [&finished] { ++finished; });
        }
    }
    processEventsUntil([&] { return finished == kSide * kSide; });
    int fromCache = 0;
    for (const auto &reply : replies) {
        if (!reply->succeeded()) throw std::runtime_error(reply->error.toStdString());
        fromCache += reply->fromCache ? 1 : 0;
    }
    return fromCache;
}

void BM_TilesFromDiskCache(benchmark::State &state) {
    TileServerThread server;
    QTemporaryDir folder;
    TileFetcher &fetcher = TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")));
    fetcher.addCaCertificates({testing_support::testCertificates().authority});
    const auto urlTemplate =
        TileUrlTemplate::parse(QStringLiteral("https://%1/{z}/{x}/{y}.png").arg(server.hostSetting()));
    if (fetchBlock(fetcher, *urlTemplate) != 0) state.SkipWithError("the cache was not empty");
    const size_t asked = server.requestCount();
    for (auto _ : state) {
        const int fromCache = fetchBlock(fetcher, *urlTemplate);
        if (fromCache != kSide * kSide) state.SkipWithError("a tile did not come from the cache");
    }
    if (server.requestCount() != asked) state.SkipWithError("the server was asked again");
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.counters["tiles"] = kSide * kSide;
}
BENCHMARK(BM_TilesFromDiskCache)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    PreferenceStore::open(settings.filePath(QStringLiteral("settings.ini")));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
