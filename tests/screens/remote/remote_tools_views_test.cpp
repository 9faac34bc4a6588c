// The repeater's neighbours and regions screens under the test display:
// each loads with its state in a known condition, draws without a QML
// warning, and leaves a screenshot under screenshots/remote-node-tools/.
#include "remote_fixture.h"

#include "map/tile_fetcher.h"
#include "screens/remote/repeater_add_region_screen_state.h"
#include "screens/remote/repeater_default_region_scope_screen_state.h"
#include "screens/remote/repeater_manage_regions_screen_state.h"
#include "screens/remote/repeater_neighbours_map_screen_state.h"
#include "support/flood_routed_contact.h"
#include "support/item_tree.h"
#include "support/snr_label_size.h"
#include "support/test_certificate_authority.h"
#include "support/tile_test_server.h"
#include "support/view_test.h"

#include <QQuickItem>
#include <QQuickView>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

// Holds one screen at a time: show replaces both the view and the state behind it, so a reference
// returned by an earlier show is dead after the next. Nodes, neighbours and regions are put into
// the fake radio or the database before the screen that reads them is opened.
class RemoteToolsViewsTest : public testing_support::ViewTest<RemoteTest> {
protected:
    RequestTimeouts requestTimeouts() const override { return patientTimeouts(); }
    // Map tiles come from the test's own server. The shared fetcher is reset onto a directory in
    // the test's folder, so tiles kept elsewhere cannot stand in for served ones, and it is given
    // the test authority's certificate to verify the server with. The layers are redirected before
    // a test can open a map.
    void SetUp() override {
        ViewTest::SetUp();
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        await(tiles.useForAllLayers());
    }
    // The view goes first because its QML holds a bare pointer to the state. Pending events are
    // then run, so deferred deletions and queued calls finish while the state still exists.
    void TearDown() override {
        closeView();
        testing_support::processEvents();
        state.reset();
        ViewTest::TearDown();
    }

    // The old view is dropped before the old state is replaced, since assigning to the member
    // destroys the object the view is bound to. State cannot be deduced from its nested Args, so
    // callers name it and may pass a braced list of arguments.
    template <typename State> State &show(const char *screen, typename State::Args args) {
        view.reset();
        state = std::make_unique<State>(std::move(args));
        showView(QLatin1String(screen), withState(state.get()), {420, 760});
        return static_cast<State &>(*state);
    }
    QList<QQuickItem *> visibleNamed(const QString &name) const {
        return testing_support::shownItemsNamed(view->rootObject(), name);
    }
    void screenshot(const QString &name) { saveScreenshot(QStringLiteral("remote-node-tools"), name); }
    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }
    // Pads the prefix with 0x33 and cuts it to a 32-byte key: a 4-byte prefix is followed by 28
    // filler bytes. The stored contact's key thus begins with the very bytes the node reports for
    // that neighbour.
    void storeRepeater(const QByteArray &prefix, const QString &name, int32_t latitude, int32_t longitude) {
        await(database->upsertContact(testing_support::floodRoutedContact((prefix + QByteArray(32, '\x33')).left(32),
                                                                          name, 2, latitude, longitude)));
    }

    testing_support::TileTestServer tiles;
    std::unique_ptr<QObject> state;
};

TEST_F(RemoteToolsViewsTest, NeighboursShowOnTheMapAndInTheList) {
    // The repeater placed in Wellington, four of its neighbours stored around it.
    ContactResponse placed;
    placed.publicKey = nodeKey;
    placed.type = 2;
    placed.outPathLen = 0xFF;
    placed.outPath = QByteArray(64, '\0');
    placed.advName = QStringLiteral("Hilltop");
    placed.advLat = -41286500;
    placed.advLon = 174776200;
    await(database->upsertContact(placed));
    const char *names[] = {"Ridge", "Harbour", "Airport", "Summit"};
    // Neighbours get prefixes from 20202020 to 36363636 and signal values from 40 down to -48. The
    // first four also become contacts, with latitude offsets of -60000, -30000, 0 and 30000 and
    // the longitude swinging 40000 to either side. Ridge, for example, lands at -41346500,
    // 174736200, so no marker covers another or the repeater.
    for (int i = 0; i < 23; ++i) {
        const QByteArray prefix(4, char(0x20 + i));
        node().neighbours.append({prefix, uint32_t(90 * (i + 1)), 40 - 4 * i});
        if (i < 4)
            storeRepeater(prefix, QString::fromUtf8(names[i]), -41286500 + 30000 * (i - 2),
                          174776200 + 40000 * (i % 2 ? 1 : -1));
    }
    // The screen takes its first page as an argument, so the page is fetched here, after the fake
    // node has its neighbours. Its total count is 23 although it carries fewer entries.
    const RepeaterNeighboursResponse page = await(connection->getNeighbours(nodeKey, 0, 0));
    auto &neighbours = show<RepeaterNeighboursMapScreenState>(
        "RepeaterNeighboursMapScreen", {.publicKey = nodeKey,
                                        .neighbours = RepeaterNeighboursMapScreen::neighboursOf(page),
                                        .isPaginated = true,
                                        .totalNeighbours = int(page.totalCount)});
    // Four markers for a longer list: the other neighbours have no stored contact, hence no
    // position to draw.
    ASSERT_TRUE(runUntil(
        [&] { return neighbours.isIdle() && visibleNamed(QStringLiteral("neighbourMarker")).size() == 4; }, 20s))
        << warnings->text();
    EXPECT_EQ(visibleNamed(QStringLiteral("snrLabel")).size(), 4);
    testing_support::expectSnrLabelsSizedByTheirText(visibleNamed(QStringLiteral("snrLabel")));
    EXPECT_TRUE(childShown(QStringLiteral("repeaterMarker")));
    // Markers can be up before the tiles are, so the screenshot waits until no tile is pending.
    ASSERT_TRUE(
        runUntil([&] { return child(QStringLiteral("neighboursMap"))->property("pendingTiles").toInt() == 0; }, 20s));
    screenshot(QStringLiteral("neighbours-map"));

    neighbours.toggleSnr();
    ASSERT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("snrLabel")).isEmpty(); }));
    neighbours.setTab(1);
    // A list view builds rows only around its visible part, so the ten loaded neighbours need not
    // all exist as items. Five are enough to show that the list is filled.
    ASSERT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("neighbourRow")).size() >= 5; }));
    EXPECT_EQ(child(QStringLiteral("neighboursBanner"))->property("text").toString(),
              QStringLiteral("Showing 10 of 23 neighbours"));
    auto *list = child(QStringLiteral("neighbourList"));
    // The load button sits past the last loaded row and shows once the list is scrolled to its
    // end. The list then returns to the top for the screenshot.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(runUntil([&] { return childShown(QStringLiteral("loadMoreButton")); })) << warnings->text();
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    screenshot(QStringLiteral("neighbours-list"));
    expectNoWarnings();
}

TEST_F(RemoteToolsViewsTest, AnEmptyNeighbourListOffersAReload) {
    // No neighbours are passed, so the list starts empty, and without pagination the banner states
    // the limit of 8 instead of a count out of a total.
    auto &neighbours = show<RepeaterNeighboursMapScreenState>(
        "RepeaterNeighboursMapScreen", {.publicKey = nodeKey, .isGuest = true, .isPaginated = false});
    neighbours.setTab(1);
    ASSERT_TRUE(runUntil([&] { return childShown(QStringLiteral("noNeighbours")); }));
    EXPECT_FALSE(childShown(QStringLiteral("neighboursMenu")));
    EXPECT_FALSE(childShown(QStringLiteral("orderMenu")));
    EXPECT_EQ(child(QStringLiteral("neighboursBanner"))->property("text").toString(),
              QStringLiteral("Only 8 recently heard neighbours can be shown."));
    screenshot(QStringLiteral("neighbours-empty"));
    expectNoWarnings();
}

TEST_F(RemoteToolsViewsTest, RegionsShowTheirRowsAndForms) {
    node().regions = {{QStringLiteral("*"), false}, {QStringLiteral("au"), true}, {QStringLiteral("nz"), true}};
    auto &regions = show<RepeaterManageRegionsScreenState>("RepeaterManageRegionsScreen", {.publicKey = nodeKey});
    // The fetch of the opening can outlast the short time-outs while the
    // view is first built: fetched again once it is shown.
    ASSERT_TRUE(runUntil([&] { return regions.isIdle(); }));
    regions.getRegionsList();
    ASSERT_TRUE(
        runUntil([&] { return regions.isIdle() && visibleNamed(QStringLiteral("regionRow")).size() == 3; }, 20s))
        << regions.form().toStdString() << (lastBar() ? lastBar()->message.toStdString() : std::string())
        << warnings->text();
    EXPECT_FALSE(childShown(QStringLiteral("unsavedBanner")));
    // The au and nz regions both start out true, so setting this row to false is a real change and
    // must bring up the unsaved banner that was absent just before.
    regions.updateRegion(2, false);
    ASSERT_TRUE(runUntil([&] { return regions.isIdle() && childShown(QStringLiteral("unsavedBanner")); }));
    screenshot(QStringLiteral("regions"));

    // The canned reply takes effect at the next fetch. A node that does not know the command must
    // lead to the empty state, with the save button gone, and not leave the earlier rows standing.
    node().cliReplies.insert(QStringLiteral("region list allowed"), QStringLiteral("Unknown command"));
    regions.getRegionsList();
    ASSERT_TRUE(runUntil([&] { return regions.isIdle() && childShown(QStringLiteral("regionsEmptyState")); }));
    EXPECT_FALSE(childShown(QStringLiteral("saveRegionsButton")));
    screenshot(QStringLiteral("regions-unsupported"));

    // Opening this screen destroys the regions state, so the regions reference must not be used
    // from here on.
    show<RepeaterAddRegionScreenState>("RepeaterAddRegionScreen", {.publicKey = nodeKey});
    EXPECT_TRUE(child(QStringLiteral("regionNameInput"))->property("focus").toBool());
    screenshot(QStringLiteral("add-region"));
    show<RepeaterDefaultRegionScopeScreenState>("RepeaterDefaultRegionScopeScreen", {.publicKey = nodeKey});
    screenshot(QStringLiteral("default-region-scope"));
    expectNoWarnings();
}

} // namespace
