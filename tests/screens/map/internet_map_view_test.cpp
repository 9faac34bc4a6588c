/*
 * Runs the internet map and its node sheet as real QML views and reads the result back from items
 * found by object name. In the first test the node list and the tiles arrive asynchronously, so it
 * waits for both before it checks anything, then changes the screen state and expects the view to
 * follow. The second test loads the sheet once per case on the same view. The node body has to be
 * set before the state exists, because nothing later in the test asks for a load. Both tests end
 * by requiring that no warnings were captured.
 */
#include "screens/map/internet_map_node_sheet_state.h"
#include "screens/map/internet_map_screen_state.h"

#include "map_screen_view_fixture.h"
#include "support/accessibility_walk.h"
#include "widgets/map/marker_cluster_model.h"

#include <QTest>

#include <gtest/gtest.h>

using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {

// The internet map's views under the test display: the map over the local
// tile server with the tools' web service's nodes, and a node's sheet.
class InternetMapViewTest : public testing_support::MapScreenViewFixture {
protected:
    InternetMapViewTest() : MapScreenViewFixture(QStringLiteral("map"), QSize(480, 800)) {}
};

TEST_F(InternetMapViewTest, ShowsTheNodesTheirSearchAndTheFilters) {
    web.nodesBody = testing_support::ToolsWebService::generatedNodes(150);
    auto *mapState = make<InternetMapScreenState>(InternetMapScreenState::Args{});
    show("InternetMapScreen", mapState);
    auto *map = view.rootObject()->findChild<TileMap *>(QStringLiteral("tileMap"));
    ASSERT_TRUE(map);
    // The marker count and the tiles come from different servers, so each has its own wait. A
    // pending count of zero could also hold before the first tile request, hence the extra check
    // for a loaded tile.
    ASSERT_TRUE(runUntil([&] { return mapState->markerCount() == 150 && !mapState->loading(); }));
    ASSERT_TRUE(runUntil([&] { return map->loadedTiles() > 0 && map->pendingTiles() == 0; }, 10s));
    EXPECT_EQ(map->zoom(), 2);
    EXPECT_EQ(map->longitude(), 145);
    EXPECT_EQ(map->minZoom(), 2);
    EXPECT_EQ(map->maxZoom(), 22);
    auto *layer = view.rootObject()->findChild<MarkerClusterModel *>();
    ASSERT_TRUE(layer);
    // Without this wait the check for fewer than 150 rows would also pass on an empty layer.
    ASSERT_TRUE(runUntil([&] { return layer->rowCount() > 0; }));
    // Clustered at zoom 2: fewer entries than markers.
    EXPECT_LT(layer->rowCount(), 150);
    EXPECT_EQ(item("mapSearchBar")->property("label").toString(), QStringLiteral("Search 150 Nodes..."));
    EXPECT_TRUE(item("reachabilityBanner")->isVisible());
    EXPECT_TRUE(item("labelsButton")->isVisible());
    EXPECT_FALSE(item("refreshButton")->property("busy").toBool());
    // Named by what it does here, not after the sensors tab's "Refresh All".
    EXPECT_EQ(testing_support::accessibleName(item("refreshButton")), QStringLiteral("Reload"));
    screenshot("internet_map");

    // The labels button flips the labels; the filter's badge shows while it is not "all".
    QMetaObject::invokeMethod(item("labelsButton"), "clicked");
    // Emitting the signal runs the handler at once on this thread, so the state can be checked
    // without waiting.
    EXPECT_TRUE(mapState->showContactLabels());
    mapState->setFilter(QStringLiteral("repeater"));
    EXPECT_TRUE(item("mapFilterMenu")->property("active").toBool());
    EXPECT_EQ(item("mapSearchBar")->property("label").toString(), QStringLiteral("Search 37 Repeaters..."));
    // The search needs the full list again: the 37 repeaters alone could never pass the limit of
    // 100 rows, and the note would have no reason to show.
    mapState->setFilter(QStringLiteral("all"));

    // A search shows a hundred rows and the note.
    mapState->setSearchText(QStringLiteral("node"));
    auto *results = item("searchResults");
    ASSERT_TRUE(results);
    ASSERT_TRUE(runUntil([&] { return results->isVisible(); }));
    auto *note = item("searchNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->property("text").toString(), QStringLiteral("Only 100 results are shown"));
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
    // Each pass replaces the view's root object, so items must be looked up again after show().
    // The name labels failures and also names the screenshot, so it must differ between cases.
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
        show("InternetMapNodeSheet",
             make<InternetMapNodeSheetState>(InternetMapNodeSheetState::Args{
                 node, c.uploader ? std::optional<QString>(QStringLiteral("Ridge")) : std::nullopt}));
        EXPECT_EQ(item("radioSettingsCard")->isVisible(), c.knownSettings) << c.name;
        EXPECT_EQ(item("unknownSettings")->isVisible(), !c.knownSettings) << c.name;
        EXPECT_EQ(item("uploaderName")->property("text").toString(),
                  c.uploader ? QStringLiteral("Ridge") : QStringLiteral("Unknown"))
            << c.name;
        EXPECT_TRUE(item("updated")->isVisible()) << c.name;
        screenshot(c.name);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

} // namespace
