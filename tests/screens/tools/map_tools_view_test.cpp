#include "screens/tools/coverage_map_tool_screen_state.h"
#include "screens/tools/coverage_map_tool_settings_screen_state.h"
#include "screens/tools/los_map_tool_screen_state.h"
#include "screens/tools/los_map_tool_settings_screen_state.h"

#include "../../api/api_test_fixture.h"
#include "map/tile_fetcher.h"
#include "preferences/preference_store.h"
#include "support/drawn_frame.h"
#include "support/recording_dialog_presenter.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/tile_test_server.h"
#include "support/tools_web_service.h"
#include "support/warning_capture.h"
#include "widgets/map/tile_overlay_layer.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {

// The coverage and line-of-sight tools' views under the test display: the
// base map and the coverage tiles from the local tile server, the layers and
// images from the tools' web service.
class MapToolsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        await(tiles.useForAllLayers());
        web.tileBaseUrl = tiles.url(QString());
        API::setInstanceForTesting(&api);
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
    }
    void TearDown() override { API::setInstanceForTesting(nullptr); }

    void show(const char *file, QObject *state) {
        view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state)}});
        view.setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(QLatin1String(file))));
        ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
        view.resize(900, 600);
        view.show();
        ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
    }
    QQuickItem *item(const char *name) { return view.rootObject()->findChild<QQuickItem *>(QLatin1String(name)); }
    void screenshot(const char *name) {
        ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
        view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("tools"), QLatin1String(name)));
    }
    QStringList coverageTilePaths() const {
        QStringList paths;
        for (const QString &path : tiles.requestedPaths())
            if (path.startsWith(QLatin1String("/coverage/"))) paths.append(path);
        return paths;
    }

    QTemporaryDir folder;
    WarningCapture warnings;
    testing_support::TileTestServer tiles;
    testing_support::HttpsTestServer server;
    testing_support::ToolsWebService web{server};
    API api{api_test::options(server.url())};
    RecordingDialogPresenter presenter;
    // Go after the view that shows them.
    std::vector<std::unique_ptr<QObject>> states;
    QQuickView view;
};

TEST_F(MapToolsViewTest, CoverageLayersDrawTheirTilesWithinTheirNativeZooms) {
    auto *state = new CoverageMapToolScreenState({});
    states.emplace_back(state);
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
    EXPECT_EQ(item("panelTitle")->property("text").toString(), "2 Coverage Layers");
    screenshot("coverage_map_tool");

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

TEST_F(MapToolsViewTest, SettingsScreensShowTheirFields) {
    auto *coverage = new CoverageMapToolSettingsScreenState({.antennaHeightA = 5, .antennaHeightB = 1});
    states.emplace_back(coverage);
    show("CoverageMapToolSettingsScreen", coverage);
    EXPECT_EQ(item("heightAField")->property("text").toString(), "5");
    screenshot("coverage_settings");
    auto *los = new LosMapToolSettingsScreenState({});
    states.emplace_back(los);
    show("LosMapToolSettingsScreen", los);
    EXPECT_EQ(item("frequencyField")->property("text").toString(), "915.0");
    screenshot("los_settings");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MapToolsViewTest, TheLineOfSightImageLiesOverTheMap) {
    auto *state = new LosMapToolScreenState({});
    states.emplace_back(state);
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
