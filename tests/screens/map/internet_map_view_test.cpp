#include "screens/map/internet_map_node_sheet_state.h"
#include "screens/map/internet_map_screen_state.h"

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
#include "widgets/map/marker_cluster_model.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {

// The internet map's views under the test display: the map over the local
// tile server with the tools' web service's nodes, and a node's sheet.
class InternetMapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        await(tiles.useForAllLayers());
        API::setInstanceForTesting(&api);
        // Set once per program, before any view loads (another fixture may have).
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
    }
    void TearDown() override { API::setInstanceForTesting(nullptr); }

    void show(const char *file, QObject *state) {
        view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state)}});
        view.setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(QLatin1String(file))));
        ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
        view.resize(480, 800);
        view.show();
        ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
    }
    QQuickItem *item(const char *name) { return view.rootObject()->findChild<QQuickItem *>(QLatin1String(name)); }
    void screenshot(const char *name) {
        ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
        view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("map"), QLatin1String(name)));
    }

    QTemporaryDir folder;
    WarningCapture warnings;
    testing_support::TileTestServer tiles;
    testing_support::HttpsTestServer server;
    testing_support::ToolsWebService web{server};
    API api{api_test::options(server.url())};
    RecordingDialogPresenter presenter;
    // Go after the view that shows them.
    std::unique_ptr<InternetMapScreenState> mapState;
    std::vector<std::unique_ptr<InternetMapNodeSheetState>> sheetStates;
    QQuickView view;
};

TEST_F(InternetMapViewTest, ShowsTheNodesTheirSearchAndTheFilters) {
    web.nodesBody = testing_support::ToolsWebService::generatedNodes(150);
    mapState = std::make_unique<InternetMapScreenState>(InternetMapScreenState::Args{});
    show("InternetMapScreen", mapState.get());
    auto *map = view.rootObject()->findChild<TileMap *>(QStringLiteral("tileMap"));
    ASSERT_TRUE(map);
    ASSERT_TRUE(runUntil([&] { return mapState->markerCount() == 150 && !mapState->loading(); }));
    ASSERT_TRUE(runUntil([&] { return map->loadedTiles() > 0 && map->pendingTiles() == 0; }, 10s));
    EXPECT_EQ(map->zoom(), 2);
    EXPECT_EQ(map->longitude(), 145);
    EXPECT_EQ(map->minZoom(), 2);
    EXPECT_EQ(map->maxZoom(), 22);
    auto *layer = view.rootObject()->findChild<MarkerClusterModel *>();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(runUntil([&] { return layer->rowCount() > 0; }));
    // Clustered at zoom 2: fewer entries than markers.
    EXPECT_LT(layer->rowCount(), 150);
    EXPECT_EQ(item("mapSearchBar")->property("label").toString(), "Search 150 Nodes...");
    EXPECT_TRUE(item("reachabilityBanner")->isVisible());
    EXPECT_TRUE(item("labelsButton")->isVisible());
    EXPECT_FALSE(item("refreshButton")->property("busy").toBool());
    screenshot("internet_map");

    // The labels button flips the labels; the filter's badge shows while it is not "all".
    QMetaObject::invokeMethod(item("labelsButton"), "clicked");
    EXPECT_TRUE(mapState->showContactLabels());
    mapState->setFilter(QStringLiteral("repeater"));
    EXPECT_TRUE(item("mapFilterMenu")->property("active").toBool());
    EXPECT_EQ(item("mapSearchBar")->property("label").toString(), "Search 37 Repeaters...");
    mapState->setFilter(QStringLiteral("all"));

    // A search shows a hundred rows and the note.
    mapState->setSearchText(QStringLiteral("node"));
    auto *results = item("searchResults");
    ASSERT_TRUE(results);
    ASSERT_TRUE(runUntil([&] { return results->isVisible(); }));
    auto *note = item("searchNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->property("text").toString(), "Only 100 results are shown");
    screenshot("internet_map_search");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(InternetMapViewTest, TheSheetShowsTheCardsTheNodeAllows) {
    const struct {
        const char *name;
        bool knownSettings;
        bool uploader;
    } cases[] = {
        {"internet_map_sheet", true, true},
        {"internet_map_sheet_unknown", false, false},
    };
    for (const auto &c : cases) {
        MapNode node;
        node.type = 2;
        node.name = QStringLiteral("Mount <b>Victoria</b>");
        node.publicKey = QString(64, QLatin1Char('b'));
        node.latitude = -41.3;
        node.longitude = 174.8;
        node.updatedAt = 1700000000000;
        if (c.knownSettings) node.params = MapNodeParams{869.525, 250.0, 5, 11};
        if (c.uploader) node.uploadedBy = QString(64, QLatin1Char('c'));
        sheetStates.push_back(std::make_unique<InternetMapNodeSheetState>(
            InternetMapNodeSheetState::Args{node, c.uploader ? std::optional<QString>("Ridge") : std::nullopt}));
        show("InternetMapNodeSheet", sheetStates.back().get());
        EXPECT_EQ(item("radioSettingsCard")->isVisible(), c.knownSettings) << c.name;
        EXPECT_EQ(item("unknownSettings")->isVisible(), !c.knownSettings) << c.name;
        EXPECT_EQ(item("uploaderName")->property("text").toString(), c.uploader ? "Ridge" : "Unknown") << c.name;
        EXPECT_TRUE(item("updated")->isVisible()) << c.name;
        screenshot(c.name);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

} // namespace
