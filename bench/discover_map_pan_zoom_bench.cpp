// Panning and zooming the discover map with 2,000 heard nodes spread over a
// country, over the local tile server (on a thread of its own) under the test
// display. One iteration is a scripted gesture of mouse drags and wheel turns,
// a step every 16 ms: drag east, wheel in four zoom levels, drag back, wheel
// out again. Measured: the gesture's time and the event loop's worst lateness
// (a timer due every 5 ms records how late it fires); the target is that the
// GUI thread is never blocked above 50 ms. Run under xvfb-run.
#include "database/database.h"
#include "manager/database_manager.h"
#include "map/tile_fetcher.h"
#include "packets/contact_response.h"
#include "preferences.h"
#include "preferences/preference_store.h"
#include "screens/map/discover_map_screen_state.h"
#include "widgets/map/marker_cluster_model.h"
#include "widgets/map/tile_map.h"

#include "bench_support.h"
#include "frame_watch.h"
#include "local_tiles.h"
#include "pan_and_zoom.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <chrono>
#include <random>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
constexpr int kNodes = 2000;

struct World {
    LocalTiles tiles;

    World() {
        Database::setDocumentsDirectoryOverride(tiles.folder.path());
        runToEnd(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('b'))));
        auto database = DatabaseManager::currentDatabase();
        std::mt19937 random(11);
        std::uniform_real_distribution<double> latitude(-47.0, -34.5);
        std::uniform_real_distribution<double> longitude(166.5, 178.5);
        for (int i = 0; i < kNodes; ++i) {
            ContactResponse node;
            node.publicKey = keyOf(i, '\x5a');
            node.type = static_cast<uint8_t>(1 + i % 3);
            node.advName = QStringLiteral("Node %1").arg(i);
            node.advLat = static_cast<int32_t>(latitude(random) * 1e6);
            node.advLon = static_cast<int32_t>(longitude(random) * 1e6);
            node.lastMod = 1700000000;
            runToEnd(database->upsertDiscoveredContact(std::nullopt, std::nullopt, node));
        }
    }
    ~World() {
        runToEnd(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }
};

void BM_DiscoverMapPanAndZoom(benchmark::State &state) {
    World world;
    // Made as the navigator makes it; goes after the view.
    DiscoverMapScreenState screenState({});
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(&screenState)}});
    view.setSource(QUrl(QStringLiteral("qrc:/Trellune/DiscoverMapScreen.qml")));
    view.resize(480, 800);
    view.show();
    auto *map = view.rootObject()->findChild<TileMap *>(QStringLiteral("tileMap"));
    auto *layer = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("markerLayer"));
    if (!map || !layer) {
        state.SkipWithError("the discover map did not load");
        return;
    }
    auto *clusters = qvariant_cast<MarkerClusterModel *>(layer->property("model"));
    QObject *viewState = view.rootObject()->findChild<QObject *>(QStringLiteral("discoverMapWidget"));
    processEventsUntil(
        [&] { return viewState->property("viewState").value<QObject *>()->property("markerCount").toInt() == kNodes; });
    runFor(1000);
    int frames = 0;
    const FrameWatch counting(view, [&] { ++frames; });

    int rows = 0;
    PanAndZoom gesture(view, QPoint(240, 400), {}, [&] { rows = std::max(rows, clusters->rowCount()); });
    gesture.measure(state, frames);
    state.counters["markers"] = kNodes;
    state.counters["most_rows"] = rows;
}
BENCHMARK(BM_DiscoverMapPanAndZoom)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv); }
