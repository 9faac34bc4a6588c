// The discovery screens under the test display: each loads with its state in
// a known condition, draws without a QML warning, and leaves a screenshot
// under screenshots/discover/.
#include "discover_fixture.h"

#include "map/tile_fetcher.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "screens/discover/add_contact_screen_state.h"
#include "screens/discover/discover_screen_state.h"
#include "screens/discover/discovered_contact_screen_state.h"
#include "screens/discover/set_contact_path_screen_state.h"
#include "screens/discover/view_path_screen_state.h"
#include "support/item_tree.h"
#include "support/test_certificate_authority.h"
#include "support/tile_test_server.h"
#include "support/view_test.h"
#include "widgets/map/map_polyline_layer.h"

#include <QGeoCoordinate>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>

// Loads the discovery screens from QML with states backed by the test store and fake radio, waits
// for their items, saves screenshots and fails on QML warnings. A test stores its data, then calls
// loadState(), which builds the state and hands it to the view as the `screenState` property. From
// there tests reach items by object name and the state through that property. Loading and binding
// take time, so conditions are polled with runUntil() before a screenshot. The view refers to the
// state without owning it, so the view has to go first, both between loads and at teardown.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

class DiscoverViewsTest : public testing_support::ViewTest<DiscoverTest> {
protected:
    // The base fixture is set up first. The shared tile fetcher is then reset to a cache in the
    // test's folder and given the test authority's certificate, and all map layers are pointed at
    // the local server before a screen can ask for a tile.
    void SetUp() override {
        ViewTest::SetUp();
        // Map tiles come from a local server.
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        await(tiles.useForAllLayers());
    }
    // The view is closed before its state is freed, because its bindings still read the state. The
    // base teardown comes last, once nothing uses the store.
    void TearDown() override {
        closeView();
        shownState.reset();
        ViewTest::TearDown();
    }
    // Loads the screen with `arguments` as its properties and shows it.
    void load(const char *screen, const QVariantMap &arguments = {}) {
        // The fixed window size keeps the layout, and with it the screenshots, comparable between
        // runs.
        showView(QLatin1String(screen), arguments, {420, 760});
    }
    // Loads the screen with the state `args` make, as the navigator would;
    // the state lives until the next one is loaded.
    template <typename State> void loadState(const char *screen, typename State::Args args) {
        // The old view goes before the assignment below frees the state it is bound to.
        view.reset();
        shownState = std::make_unique<State>(std::move(args));
        load(screen, withState(shownState.get()));
    }
    void screenshot(const QString &name) { saveScreenshot(QStringLiteral("discover"), name); }
    // Returned as a plain QObject, so tests call its methods and set its properties by name, as
    // QML does. It requires a loaded view.
    QObject *screenState() const { return view->rootObject()->property("screenState").value<QObject *>(); }
    // The shown items named `name` (rows and what they build included).
    QList<QQuickItem *> visibleNamed(const QString &name) const {
        return testing_support::shownItemsNamed(view->rootObject(), name);
    }

    testing_support::TileTestServer tiles;
    // The state of the screen loaded by loadState(); goes after the view.
    std::unique_ptr<QObject> shownState;
};

TEST_F(DiscoverViewsTest, DiscoverScreenListsTheHeardNodes) {
    // `now` is in milliseconds and nodes are stored in seconds, hence the division. The three were
    // heard a minute, an hour and two hours ago, which also fixes their order in the list.
    addNode(key('\x01'), QStringLiteral("Hilltop Repeater"), 2, now / 1000 - 60, QByteArray::fromHex("a1b2"), 0x41);
    addNode(key('\x02'), QStringLiteral("Walker"), 1, now / 1000 - 3600, QByteArray(64, '\0'), 0);
    // The tags in the name let the screenshot show how the row treats markup in a name.
    addNode(key('\x03'), QStringLiteral("Weather <b>Station</b>"), 4, now / 1000 - 7200);
    addContact(key('\x02'), QStringLiteral("Walker"));
    ASSERT_NO_FATAL_FAILURE(loadState<DiscoverScreenState>("DiscoverScreen", {}));
    ASSERT_TRUE(runUntil([&] { return child(QStringLiteral("nodeList"))->property("count").toInt() == 3; }));
    // Rows build only what they show: the added node its check mark, the
    // others their "Add" button, and no check box outside selection mode.
    EXPECT_TRUE(runUntil([&] {
        return visibleNamed(QStringLiteral("addButton")).size() == 2 &&
               visibleNamed(QStringLiteral("removeContactButton")).size() == 1;
    })) << visibleNamed(QStringLiteral("addButton")).size()
        << " Add buttons, " << visibleNamed(QStringLiteral("removeContactButton")).size() << " check marks";
    EXPECT_TRUE(visibleNamed(QStringLiteral("selectBox")).isEmpty());
    // The auto-add settings come first.
    QVariant menuTexts;
    // A QML function returns its result as a QVariant, so the return argument must have that type.
    ASSERT_TRUE(QMetaObject::invokeMethod(child(QStringLiteral("screenMenu")), "entryTexts",
                                          Q_RETURN_ARG(QVariant, menuTexts)));
    EXPECT_EQ(menuTexts.toString(),
              QStringLiteral("Auto Add Settings, Show Added Contacts, Import JSON, Export JSON, Clear Discover List"));
    screenshot(QStringLiteral("discover_list"));
    QMetaObject::invokeMethod(screenState(), "longPress", Q_ARG(int, 0));
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("selectBox")).size() == 3; }))
        << visibleNamed(QStringLiteral("selectBox")).size() << " check boxes";
    screenshot(QStringLiteral("discover_selection"));
    const auto boxes = visibleNamed(QStringLiteral("selectBox"));
    // The long press on row 0 selects that row alone, so exactly one of the three boxes is
    // checked.
    EXPECT_EQ(
        std::count_if(boxes.begin(), boxes.end(), [](QQuickItem *box) { return box->property("checked").toBool(); }),
        1);
    EXPECT_TRUE(visibleNamed(QStringLiteral("addButton")).isEmpty());
    EXPECT_TRUE(visibleNamed(QStringLiteral("removeContactButton")).isEmpty());
    // This back only ends the selection. The search that follows needs the screen still in place.
    QMetaObject::invokeMethod(screenState(), "back");
    QMetaObject::invokeMethod(screenState(), "setQuery", Q_ARG(QString, QStringLiteral("nobody")));
    EXPECT_TRUE(runUntil([&] { return child(QStringLiteral("emptyState"))->isVisible(); }));
    screenshot(QStringLiteral("discover_no_results"));
    // The map is built when it first shows, and stays built.
    EXPECT_EQ(child(QStringLiteral("discoverMap")), nullptr);
    // View 1 is the map and view 0 the list.
    screenState()->setProperty("view", 1);
    ASSERT_TRUE(runUntil(
        [&] { return child(QStringLiteral("discoverMap")) && child(QStringLiteral("discoverMap"))->isVisible(); }));
    screenshot(QStringLiteral("discover_map"));
    screenState()->setProperty("view", 0);
    // The wait accepts a map that is hidden as well as one that is gone, so that it ends in both
    // cases. After one more frame the check below decides which it was: the map must still exist.
    ASSERT_TRUE(runUntil(
        [&] { return !child(QStringLiteral("discoverMap")) || !child(QStringLiteral("discoverMap"))->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(waitForFrame());
    EXPECT_NE(child(QStringLiteral("discoverMap")), nullptr);
    expectNoWarnings();
}

TEST_F(DiscoverViewsTest, DiscoveredContactShowsItsFields) {
    // 0x42 means two hops of 2 bytes: a1b2 and c3d4. The 60 zero bytes only fill the path up to
    // 64.
    addNode(key('\x01'), QStringLiteral("Hilltop Repeater"), 2, now / 1000 - 60,
            QByteArray::fromHex("a1b2c3d4") + QByteArray(60, '\0'), 0x42, -41286500, 174776200);
    ASSERT_NO_FATAL_FAILURE(
        loadState<DiscoveredContactScreenState>("DiscoveredContactScreen", {.publicKey = key('\x01')}));
    ASSERT_TRUE(runUntil([&] { return screenState()->property("hasRow").toBool(); }));
    // The card may not exist yet when first polled, so the pointer is tested before its
    // visibility.
    EXPECT_TRUE(runUntil(
        [&] { return child(QStringLiteral("addCard")) && child(QStringLiteral("addCard"))->isVisible(); }, 20s));
    ASSERT_NO_FATAL_FAILURE(waitForFrame());
    screenshot(QStringLiteral("discovered_contact"));
    expectNoWarnings();
}

TEST_F(DiscoverViewsTest, AddContactShowsThePrefilledForm) {
    ASSERT_NO_FATAL_FAILURE(loadState<AddContactScreenState>(
        "AddContactScreen", {.name = QStringLiteral("Bob"), .type = 2, .publicKey = QByteArray(32, '\xBB')}));
    EXPECT_EQ(child(QStringLiteral("nameInput"))->property("text").toString(), QStringLiteral("Bob"));
    // The type list starts at type 1, so type 2 sits at index 1.
    EXPECT_EQ(child(QStringLiteral("typeInput"))->property("currentIndex").toInt(), 1);
    // The key shows as lowercase hex: 32 bytes of 0xBB give 64 letters b.
    EXPECT_EQ(child(QStringLiteral("publicKeyInput"))->property("text").toString(), QString(64, QLatin1Char('b')));
    screenshot(QStringLiteral("add_contact"));
    // Opening a filled-in form must not add the contact by itself.
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
    expectNoWarnings();
}

TEST_F(DiscoverViewsTest, SetContactPathShowsTheEntries) {
    radio.state().firmwareProtocolVersion = 10;
    // The key starts with aa, so this repeater matches the first hop of Carol's path. No contact
    // added here starts with bb.
    addContact(QByteArray::fromHex("aa") + QByteArray(31, '\x01'), QStringLiteral("Ridge"), 2);
    ContactResponse carol;
    carol.publicKey = key('\x0C');
    carol.type = 1;
    carol.advName = QStringLiteral("Carol");
    // 0x02 has clear top bits, so it stands for two hops of 1 byte: aa and bb.
    carol.outPathLen = 0x02;
    carol.outPath = QByteArray::fromHex("aabb") + QByteArray(62, '\0');
    await(database->upsertContact(carol));
    // The screen takes a stored Contact rather than the radio's response, so Carol is read back
    // after the insert. Dereferencing the result relies on that insert having worked.
    const Contact stored = *await(database->getContact(carol.publicKey));
    ASSERT_NO_FATAL_FAILURE(loadState<SetContactPathScreenState>("SetContactPathScreen", {.contact = stored}));
    ASSERT_TRUE(runUntil([&] { return child(QStringLiteral("entryList"))->property("count").toInt() == 2; }));
    screenshot(QStringLiteral("set_contact_path"));
    expectNoWarnings();
}

TEST_F(DiscoverViewsTest, ViewPathShowsTheListAndTheMap) {
    // Matches hop a1 by its first key byte and has no position given. Hop b2 stays without a
    // contact.
    addContact(QByteArray::fromHex("a1") + QByteArray(31, '\x01'), QStringLiteral("Ridge"), 2);
    ASSERT_NO_FATAL_FAILURE(loadState<ViewPathScreenState>(
        "ViewPathScreen",
        {.path = QByteArray::fromHex("a1b2"),
         .pathHashSize = 1,
         .pathHashCount = 2,
         .senderType = 2,
         .senderName = QStringLiteral("Hilltop Repeater"),
         .title = QStringLiteral("View Advert Path"),
         .infoText = QStringLiteral("Your companion radio received this advert via the following path."),
         .senderCaption = QStringLiteral("Sent the Advert"),
         .repeaterCaption = QStringLiteral("Repeated the Advert"),
         .receiverCaption = QStringLiteral("You received the Advert")}));
    // Both hops get a row, including b2, for which no contact is known.
    ASSERT_TRUE(runUntil([&] { return child(QStringLiteral("hopRows"))->property("count").toInt() == 2; }));
    EXPECT_TRUE(runUntil([&] {
        return child(QStringLiteral("senderRow"))->isVisible() && child(QStringLiteral("selfRow"))->isVisible();
    }));
    screenshot(QStringLiteral("view_path_list"));
    screenState()->setProperty("view", 1);
    // Neither the sender nor Ridge was given a position, so the map has no path to draw and shows
    // its notice instead.
    EXPECT_TRUE(runUntil([&] { return child(QStringLiteral("noPathInfo"))->isVisible(); }));
    screenshot(QStringLiteral("view_path_map_empty"));
    expectNoWarnings();
}

TEST_F(DiscoverViewsTest, ViewPathMapDrawsDashedLinesWithArrowsBetweenTheHops) {
    radio.state().advertLatitude = -41290000;
    radio.state().advertLongitude = 174780000;
    // The fake radio's new position counts only once the self info has been read again and made
    // current. It becomes the receiving end of the path.
    await(ConnectionManager::setCurrentSelfInfo(await(connection->getSelfInfo())));
    // Hop a1 is placed, hop b2 is unknown, hop c3 is placed: grey, then red across b2, then grey.
    addContact(key('\xa1', '\x02'), QStringLiteral("Ridge"), 2, -40900000, 175300000);
    addContact(key('\xc3', '\x02'), QStringLiteral("Summit"), 2, -41100000, 174900000);
    ASSERT_NO_FATAL_FAILURE(
        loadState<ViewPathScreenState>("ViewPathScreen", {.path = QByteArray::fromHex("a1b2c3"),
                                                          .pathHashSize = 1,
                                                          .pathHashCount = 3,
                                                          .senderType = 2,
                                                          .senderName = QStringLiteral("Hilltop Repeater"),
                                                          .senderPosition = QGeoCoordinate(-40.35, 175.61)}));
    screenState()->setProperty("view", 1);
    auto *layer = view->rootObject()->findChild<MapPolylineLayer *>(QStringLiteral("pathLines"));
    ASSERT_NE(layer, nullptr);
    // Four points are placed: the sender, Ridge, Summit and the own radio. They are joined by
    // three lines, as b2 adds no point of its own.
    ASSERT_TRUE(runUntil([&] { return layer->count() == 3; }))
        << layer->count() << " lines, " << screenState()->property("markers").toList().size() << " markers";
    // The layer draws what the state built, through the view's binding.
    EXPECT_EQ(layer->polylineList(), qobject_cast<ViewPathScreenState *>(screenState())->polylineList());
    EXPECT_TRUE(layer->isVisible());
    // The red line across the unknown hop is drawn: a red pixel near 3/8 of
    // the way (its middle holds an arrow).
    auto *map = child(QStringLiteral("pathMap"));
    // The positions of Ridge and Summit, the ends of the red line. 3/8 of the way is latitude
    // -40.9 - 0.2 * 3/8 = -40.975 and longitude 175.3 - 0.4 * 3/8 = 175.15.
    const QGeoCoordinate from(-40.9, 175.3);
    const QGeoCoordinate to(-41.1, 174.9);
    QImage shot;
    QPoint centre;
    // Each attempt grabs the window and works out the point anew, as the map may still be moving
    // or loading. `shot` and `centre` live outside so that the failure text and the saved picture
    // use the last attempt.
    const auto drawnRed = [&] {
        shot = view->grabWindow();
        QPointF middle;
        QMetaObject::invokeMethod(map, "toView", Q_RETURN_ARG(QPointF, middle),
                                  Q_ARG(double, from.latitude() + (to.latitude() - from.latitude()) * 3 / 8),
                                  Q_ARG(double, from.longitude() + (to.longitude() - from.longitude()) * 3 / 8));
        // toView gives a point within the map item. It is moved to window coordinates and then
        // scaled, because the grabbed image is measured in device pixels.
        centre = map->mapToScene(middle).toPoint() * shot.devicePixelRatio();
        // A square of 49 by 49 pixels is searched rather than a single one, since the exact point
        // may fall into a gap between two dashes.
        for (int dy = -24; dy <= 24; ++dy) {
            for (int dx = -24; dx <= 24; ++dx) {
                const QColor pixel = shot.pixelColor(centre + QPoint(dx, dy));
                // Strong red with weak green and blue. Grey has nearly equal channels, so the grey
                // lines cannot pass.
                if (pixel.red() > 200 && pixel.green() < 100 && pixel.blue() < 100) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(runUntil(drawnRed, 20s)) << "no red line near " << centre.x() << "," << centre.y();
    // Saves the very image that was examined instead of grabbing another.
    shot.save(testing_support::screenshotPath(QStringLiteral("discover"), QStringLiteral("view_path_map_lines")));
    expectNoWarnings();
}
