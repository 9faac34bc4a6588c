// The coverage tool with a GeoJSON overlay of 10,000 named points spread
// over a country, over the local tile server (on a thread of its own) under
// the test display. Run under xvfb-run.
//
// Measured: the file's import, from the file dialog's answer until the first
// frame drawn with every point (file_to_drawn: reading the file off the GUI
// thread, the overlay, the camera fitted to it, the points drawn), with the
// event loop's worst lateness meanwhile (target: below 1 s); and panning and
// zooming over the points, a scripted gesture of mouse drags and wheel
// turns, a step every 16 ms: drag, wheel in four zoom levels, drag back,
// wheel out again, with the event loop's worst lateness (a timer due every
// 5 ms records how late it fires; target: never above 50 ms).
#include "screens/tools/coverage_map_tool_screen_state.h"
#include "widgets/map/overlay_point_layer.h"
#include "widgets/map/tile_map.h"

#include "bench_support.h"
#include "frame_watch.h"
#include "local_tiles.h"
#include "pan_and_zoom.h"
#include "support/recording_dialog_presenter.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <random>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
constexpr int kPoints = 10000;

struct World {
    LocalTiles tiles;
    RecordingDialogPresenter presenter;
    QString file;

    World() {
        nlohmann::json features = nlohmann::json::array();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> latitude(-47.0, -34.5);
        std::uniform_real_distribution<double> longitude(166.5, 178.5);
        for (int i = 0; i < kPoints; ++i) {
            features.push_back(
                {{"type", "Feature"},
                 {"properties", {{"Name", "Site " + std::to_string(i)}}},
                 {"geometry", {{"type", "Point"}, {"coordinates", {longitude(random), latitude(random)}}}}});
        }
        file = tiles.folder.filePath(QStringLiteral("sites.geojson"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray::fromStdString(
                nlohmann::json{{"type", "FeatureCollection"}, {"name", "Sites"}, {"features", features}}.dump()));
    }
};

// The coverage tool in a window, its map's first tiles drawn.
struct OpenTool {
    World world;
    // Made as the navigator makes it; goes after the view.
    CoverageMapToolScreenState screenState{CoverageMapToolScreenState::Args{}};
    QQuickView view;
    TileMap *map = nullptr;
    OverlayPointLayer *points = nullptr;

    OpenTool() {
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(&screenState)}});
        view.setSource(QUrl(QStringLiteral("qrc:/Trellune/CoverageMapToolScreen.qml")));
        view.resize(900, 700);
        view.show();
        if (!view.rootObject()) return;
        map = view.rootObject()->findChild<TileMap *>(QStringLiteral("tileMap"));
        points = view.rootObject()->findChild<OverlayPointLayer *>(QStringLiteral("overlayPoints"));
        if (map) processEventsUntil([&] { return map->loadedTiles() > 0 && map->pendingTiles() == 0; });
    }
    bool ready() const { return map && points; }
    // Imports the file through the tool's GeoJSON entry; returns once the
    // frame with every point is drawn.
    void importFile() {
        const DrawnWatch drawn(view, [&] { return points->count() == kPoints; });
        world.presenter.openFileAnswers.push_back(world.file);
        screenState.importGeoJson();
        drawn.waitUntilDrawn();
    }
    void clear() {
        world.presenter.confirmAnswers.push_back(true);
        screenState.clear();
        processEventsUntil([&] { return screenState.isIdle() && points->count() == 0; });
    }
};

void BM_CoverageGeoJsonFileToDrawn(benchmark::State &state) {
    OpenTool open;
    if (!open.ready()) {
        state.SkipWithError("the coverage tool did not load");
        return;
    }
    Latencies latencies;
    double worst = 0;
    for (auto _ : state) {
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        open.importFile();
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        worst = std::max(worst, probe.worstMs());
        state.counters["drawn_points"] = open.points->drawnCount();
        open.clear();
    }
    latencies.report(state);
    state.counters["worst_lateness_ms"] = worst;
}
BENCHMARK(BM_CoverageGeoJsonFileToDrawn)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_CoverageOverlayPanAndZoom(benchmark::State &state) {
    OpenTool open;
    if (!open.ready()) {
        state.SkipWithError("the coverage tool did not load");
        return;
    }
    open.importFile();
    runFor(1000);
    int frames = 0;
    const FrameWatch counting(open.view, [&] { ++frames; });
    int mostDrawn = 0;
    const auto countDrawn = [&] { mostDrawn = std::max(mostDrawn, open.points->drawnCount()); };
    // Right of the layer panel, above the map buttons.
    PanAndZoom gesture(open.view, QPoint(620, 360), countDrawn, countDrawn);
    gesture.measure(state, frames);
    state.counters["points"] = open.points->count();
    state.counters["most_drawn"] = mostDrawn;
}
BENCHMARK(BM_CoverageOverlayPanAndZoom)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv); }
