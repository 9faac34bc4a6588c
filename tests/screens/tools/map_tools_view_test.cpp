#include "screens/tools/coverage_map_tool_screen_state.h"
#include "screens/tools/coverage_map_tool_settings_screen_state.h"
#include "screens/tools/los_map_tool_screen_state.h"
#include "screens/tools/los_map_tool_settings_screen_state.h"

#include "../map/map_screen_view_fixture.h"
#include "support/accessibility_walk.h"
#include "support/window_activation.h"
#include "widgets/map/overlay_point_layer.h"
#include "widgets/map/tile_overlay_layer.h"

#include <QFile>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {

// The coverage and line-of-sight tools' views under the test display: the
// base map and the coverage tiles from the local tile server, the layers and
// images from the tools' web service.
class MapToolsViewTest : public testing_support::MapScreenViewFixture {
protected:
    MapToolsViewTest() : MapScreenViewFixture(QStringLiteral("tools"), QSize(900, 600)) {}

    // Imports three named peaks and an unnamed point (skipped) as a GeoJSON
    // overlay; the camera fits them.
    void importPeaks(CoverageMapToolScreenState *state) {
        QFile file(folder.filePath(QStringLiteral("peaks.geojson")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"type": "FeatureCollection", "name": "Peaks", "features": [
            {"type": "Feature", "properties": {"Name": "Ruapehu"}, "geometry": {"type": "Point", "coordinates": [175.57, -39.28]}},
            {"type": "Feature", "properties": {"Name": "Taranaki"}, "geometry": {"type": "Point", "coordinates": [174.06, -39.30]}},
            {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [175.0, -39.0]}},
            {"type": "Feature", "properties": {"Name": "Tongariro"}, "geometry": {"type": "Point", "coordinates": [175.64, -39.13]}}]})");
        file.close();
        presenter.openFileAnswers.push_back(file.fileName());
        state->importGeoJson();
        ASSERT_TRUE(runUntil([&] { return state->isIdle() && !state->overlays().isEmpty(); }))
            << (presenter.messageBars.empty() ? std::string() : presenter.messageBars.back().message.toStdString());
        auto *layer = find<OverlayPointLayer>("overlayPoints");
        ASSERT_TRUE(runUntil([&] { return layer->count() == 3; })) << state->overlayPointList().size();
    }

    QStringList coverageTilePaths() const {
        QStringList paths;
        for (const QString &path : tiles.requestedPaths())
            if (path.startsWith(QLatin1String("/coverage/"))) paths.append(path);
        return paths;
    }
};

TEST_F(MapToolsViewTest, CoverageLayersDrawTheirTilesWithinTheirNativeZooms) {
    auto *state = make<CoverageMapToolScreenState>(CoverageMapToolScreenState::Args{});
    show("CoverageMapToolScreen", state);
    auto *map = view.rootObject()->findChild<TileMap *>(QStringLiteral("tileMap"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->camera(), (WebMercator::Camera{-41.383724, 172.350966, 5}));
    state->selectPoint(-41.2, 174.7);
    state->selectPoint(-41.5, 173.9);
    ASSERT_TRUE(runUntil([&] { return state->isIdle() && state->tileLayers().size() == 2; }));
    const auto overlayLayers = [map] {
        QList<TileOverlayLayer *> found;
        for (QQuickItem *child : map->childItems())
            if (auto *layer = qobject_cast<TileOverlayLayer *>(child)) found.append(layer);
        return found;
    };
    auto layers = overlayLayers();
    ASSERT_EQ(layers.size(), 2);
    ASSERT_TRUE(runUntil([&] { return layers[0]->loadedTiles() > 0 && layers[0]->pendingTiles() == 0; }, 10s));
    ASSERT_TRUE(runUntil([&] { return map->pendingTiles() == 0; }, 10s));
    // Native from 1 to 10: at zoom 5 the layer's own zoom 5 tiles.
    for (const QString &path : coverageTilePaths())
        EXPECT_TRUE(path.contains(QLatin1String("/5/"))) << path.toStdString();
    EXPECT_EQ(item("panelTitle")->property("text").toString(), QStringLiteral("2 Coverage Layers"));
    screenshot("coverage_map_tool");
    // The panel's fold button is named by what it does, not after the tile layer button.
    QQuickItem *fold = item("panelToggle");
    EXPECT_EQ(testing_support::accessibleName(fold), QStringLiteral("Collapse"));
    state->togglePanel();
    EXPECT_TRUE(runUntil([&] { return testing_support::accessibleName(fold) == QStringLiteral("Expand"); }));
    state->togglePanel();

    // Above the greatest native zoom the zoom 10 tiles are drawn scaled.
    map->moveTo(-41.2, 174.7, 12);
    ASSERT_TRUE(runUntil([&] { return layers[0]->pendingTiles() == 0; }, 10s));
    EXPECT_TRUE(coverageTilePaths().last().contains(QLatin1String("/10/"))) << coverageTilePaths().last().toStdString();
    // A hidden layer's tiles go; its badge stays.
    state->toggleLayer(state->layers()[0].id);
    ASSERT_TRUE(runUntil([&] { return overlayLayers().size() == 1; }));
    EXPECT_EQ(item("letterBadges")->property("count").toInt(), 2);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MapToolsViewTest, OverlayPointsAreDrawnAndATapOpensTheirMenu) {
    auto *state = make<CoverageMapToolScreenState>(CoverageMapToolScreenState::Args{});
    show("CoverageMapToolScreen", state);
    auto *map = find<TileMap>("tileMap");
    auto *layer = find<OverlayPointLayer>("overlayPoints");
    ASSERT_TRUE(map && layer);
    ASSERT_NO_FATAL_FAILURE(importPeaks(state));
    // The camera fits the points: all three are drawn, in the overlay's colour.
    ASSERT_TRUE(runUntil([&] { return map->pendingTiles() == 0; }, 10s));
    ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
    EXPECT_EQ(layer->drawnCount(), 3);
    const auto centreOf = [&](int index) { return map->mapToScene(layer->placeOf(index)).toPoint(); };
    EXPECT_EQ(view.grabWindow().pixelColor(centreOf(0)), QColor(Qt::black));
    state->setOverlayColour(state->overlays()[0].id, 0);
    ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
    EXPECT_EQ(view.grabWindow().pixelColor(centreOf(0)), QColor(0xF4, 0x43, 0x36));
    screenshot("coverage_overlay_points");

    // A tap on a disc opens its menu there: the overlay over the point, Add
    // Point, Copy Coordinates.
    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf(1));
    auto *button = item("overlayPointMenu");
    ASSERT_TRUE(button);
    QObject *menu = nullptr;
    ASSERT_TRUE(runUntil([&] {
        menu = button->property("menu").value<QObject *>();
        return menu && menu->property("opened").toBool();
    }));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Taranaki"));
    const auto entry = [&](int index) {
        QQuickItem *found = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, found), Q_ARG(int, index));
        return found;
    };
    ASSERT_EQ(menu->property("count").toInt(), 3);
    EXPECT_EQ(entry(0)->property("text").toString(), QStringLiteral("Peaks"));
    EXPECT_EQ(entry(0)->property("entry").value<QObject *>()->property("subtitle").toString(),
              QStringLiteral("Taranaki"));
    EXPECT_EQ(entry(1)->property("text").toString(), QStringLiteral("Add Point"));
    EXPECT_EQ(entry(2)->property("text").toString(), QStringLiteral("Copy Coordinates"));
    screenshot("coverage_overlay_point_menu");
    QTest::mouseClick(&view, Qt::LeftButton, {}, entry(1)->mapToScene(QPointF(10, 10)).toPoint());
    ASSERT_TRUE(runUntil([&] { return state->layers().size() == 1 && state->isIdle(); }));
    EXPECT_EQ(state->layers()[0].name, QStringLiteral("Taranaki"));
    EXPECT_EQ(state->layers()[0].latitude, -39.30);
    EXPECT_EQ(state->layers()[0].longitude, 174.06);

    // The menu's place goes with it; a tap beside the discs opens nothing; a
    // hidden overlay leaves the map.
    ASSERT_TRUE(runUntil([&] { return !menu->property("visible").toBool() && !button->isVisible(); }));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(600, 150));
    EXPECT_FALSE(button->isVisible());
    state->toggleOverlay(state->overlays()[0].id);
    EXPECT_EQ(layer->count(), 0);
    ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
    EXPECT_EQ(layer->drawnCount(), 0);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MapToolsViewTest, OverlayDiscsAreKeyboardStops) {
    auto *state = make<CoverageMapToolScreenState>(CoverageMapToolScreenState::Args{});
    show("CoverageMapToolScreen", state);
    auto *map = find<TileMap>("tileMap");
    auto *layer = find<OverlayPointLayer>("overlayPoints");
    ASSERT_TRUE(map && layer);
    // No points, no stop.
    EXPECT_FALSE(layer->activeFocusOnTab());
    ASSERT_NO_FATAL_FAILURE(importPeaks(state));
    ASSERT_TRUE(layer->activeFocusOnTab());
    ASSERT_TRUE(runUntil([&] { return map->pendingTiles() == 0; }, 10s));

    // Test cases on one display take the activation from each other: keys go
    // to the view once it is the active window again, and what they did is
    // read before the event loop runs.
    const auto activate = [&] { return testing_support::activate(view); };
    const auto press = [&](Qt::Key key) {
        ASSERT_TRUE(activate());
        QTest::keyClick(&view, key);
    };

    // Tab from the back arrow reaches the discs.
    ASSERT_TRUE(activate());
    item("backButton")->forceActiveFocus(Qt::TabFocusReason);
    for (int presses = 0; presses < 100 && !layer->hasActiveFocus(); ++presses)
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    ASSERT_TRUE(layer->hasActiveFocus());

    // Each disc in the view a stop of its own, in order, named by its point
    // and described by its overlay; the one stepped on is ringed.
    QList<int> stops{layer->currentIndex()};
    QStringList names{testing_support::accessibleName(layer)};
    for (int step = 1; step < 3; ++step) {
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
        ASSERT_TRUE(layer->hasActiveFocus());
        stops.append(layer->currentIndex());
        names.append(testing_support::accessibleName(layer));
    }
    EXPECT_EQ(stops, (QList<int>{0, 1, 2}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ruapehu"), QStringLiteral("Taranaki"), QStringLiteral("Tongariro")}));
    EXPECT_EQ(layer->property("shownPoint").toMap().value(QStringLiteral("overlay")).toString(),
              QStringLiteral("Peaks"));
    for (const auto &problem : testing_support::findAccessibilityProblems(&view))
        ADD_FAILURE() << problem.element.toStdString() << ": " << problem.problem.toStdString();
    screenshot("coverage_overlay_keyboard");
    ASSERT_TRUE(activate());
    const QImage frame = view.grabWindow();
    const QPoint centre = map->mapToScene(layer->placeOf(2)).toPoint();
    bool ringed = false;
    for (int below = 6; below <= 10; ++below)
        ringed = ringed ||
                 frame.pixelColor(centre + QPoint(0, below)) == QColor::fromRgba(OverlayPointLayer::focusRingColour);
    EXPECT_TRUE(ringed);

    // Past the last disc the focus moves on; Backtab comes back to it.
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    EXPECT_FALSE(layer->hasActiveFocus());
    EXPECT_EQ(layer->currentIndex(), -1);
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Backtab));
    ASSERT_TRUE(layer->hasActiveFocus());
    EXPECT_EQ(layer->currentIndex(), 2);

    // Enter opens the disc's menu there.
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return));
    auto *button = item("overlayPointMenu");
    QObject *menu = nullptr;
    ASSERT_TRUE(runUntil([&] {
        menu = button->property("menu").value<QObject *>();
        return menu && menu->property("opened").toBool();
    }));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Tongariro"));
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(runUntil([&] { return !menu->property("visible").toBool(); }));

    // Only the discs inside the view are stops: close in on Ruapehu alone.
    map->moveTo(-39.28, 175.57, 13);
    ASSERT_TRUE(activate());
    item("backButton")->forceActiveFocus(Qt::TabFocusReason);
    layer->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(layer->currentIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    EXPECT_FALSE(layer->hasActiveFocus());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MapToolsViewTest, SettingsScreensShowTheirFields) {
    auto *coverage = make<CoverageMapToolSettingsScreenState>(
        CoverageMapToolSettingsScreenState::Args{.antennaHeightA = 5, .antennaHeightB = 1});
    show("CoverageMapToolSettingsScreen", coverage);
    EXPECT_EQ(item("heightAField")->property("text").toString(), QStringLiteral("5"));
    screenshot("coverage_settings");
    auto *los = make<LosMapToolSettingsScreenState>(LosMapToolSettingsScreenState::Args{});
    show("LosMapToolSettingsScreen", los);
    EXPECT_EQ(item("frequencyField")->property("text").toString(), QStringLiteral("915.0"));
    screenshot("los_settings");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MapToolsViewTest, TheLineOfSightImageLiesOverTheMap) {
    auto *state = make<LosMapToolScreenState>(LosMapToolScreenState::Args{});
    show("LosMapToolScreen", state);
    EXPECT_FALSE(item("imagePanel")->isVisible());
    state->selectPoint(-41.2, 172.0);
    state->selectPoint(-41.6, 172.8);
    ASSERT_TRUE(runUntil([&] { return state->isIdle() && state->hasImage(); }));
    EXPECT_TRUE(item("imagePanel")->isVisible());
    EXPECT_EQ(item("pathLine")->property("count").toInt(), 1);
    EXPECT_EQ(item("pointBadges")->property("count").toInt(), 2);
    screenshot("los_map_tool");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

} // namespace
