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
#include "support/drawn_frame.h"
#include "support/item_tree.h"
#include "support/screenshot_path.h"
#include "support/test_certificate_authority.h"
#include "support/tile_test_server.h"
#include "support/warning_capture.h"
#include "widgets/map/map_polyline_layer.h"

#include <QGeoCoordinate>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

class DiscoverViewsTest : public DiscoverTest {
protected:
    void SetUp() override {
        DiscoverTest::SetUp();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        // Map tiles come from a local server.
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        await(tiles.useForAllLayers());
        warnings = std::make_unique<WarningCapture>();
    }
    void TearDown() override {
        view.reset();
        shownState.reset();
        warnings.reset();
        DiscoverTest::TearDown();
    }
    // Loads the screen with `arguments` as its properties and shows it.
    void load(const char *screen, const QVariantMap &arguments = {}) {
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties(arguments);
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(QLatin1String(screen))));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
        view->resize(420, 760);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
    }
    // Loads the screen with the state `args` make, as the navigator would;
    // the state lives until the next one is loaded.
    template <typename State> void loadState(const char *screen, typename State::Args args) {
        view.reset();
        shownState = std::make_unique<State>(std::move(args));
        load(screen, {{QStringLiteral("screenState"), QVariant::fromValue(shownState.get())}});
    }
    QQuickItem *item(const QString &name) const { return view->rootObject()->findChild<QQuickItem *>(name); }
    void screenshot(const QString &name) {
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("discover"), name));
    }
    QObject *screenState() const { return view->rootObject()->property("screenState").value<QObject *>(); }
    // The shown items named `name` (rows and what they build included).
    QList<QQuickItem *> visibleNamed(const QString &name) const {
        return testing_support::shownItemsNamed(view->rootObject(), name);
    }

    testing_support::TileTestServer tiles;
    std::unique_ptr<WarningCapture> warnings;
    // The state of the screen loaded by loadState(); goes after the view.
    std::unique_ptr<QObject> shownState;
    std::unique_ptr<QQuickView> view;
};

TEST_F(DiscoverViewsTest, DiscoverScreenListsTheHeardNodes) {
    addNode(key('\x01'), QStringLiteral("Hilltop Repeater"), 2, now / 1000 - 60, QByteArray::fromHex("a1b2"), 0x41);
    addNode(key('\x02'), QStringLiteral("Walker"), 1, now / 1000 - 3600, QByteArray(64, '\0'), 0);
    addNode(key('\x03'), QStringLiteral("Weather <b>Station</b>"), 4, now / 1000 - 7200);
    addContact(key('\x02'), QStringLiteral("Walker"));
    ASSERT_NO_FATAL_FAILURE(loadState<DiscoverScreenState>("DiscoverScreen", {}));
    ASSERT_TRUE(runUntil([&] { return item(QStringLiteral("nodeList"))->property("count").toInt() == 3; }));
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
    ASSERT_TRUE(
        QMetaObject::invokeMethod(item(QStringLiteral("screenMenu")), "entryTexts", Q_RETURN_ARG(QVariant, menuTexts)));
    EXPECT_EQ(menuTexts.toString(),
              QStringLiteral("Auto Add Settings, Show Added Contacts, Import JSON, Export JSON, Clear Discover List"));
    screenshot(QStringLiteral("discover_list"));
    QMetaObject::invokeMethod(screenState(), "longPress", Q_ARG(int, 0));
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("selectBox")).size() == 3; }))
        << visibleNamed(QStringLiteral("selectBox")).size() << " check boxes";
    screenshot(QStringLiteral("discover_selection"));
    const auto boxes = visibleNamed(QStringLiteral("selectBox"));
    EXPECT_EQ(
        std::count_if(boxes.begin(), boxes.end(), [](QQuickItem *box) { return box->property("checked").toBool(); }),
        1);
    EXPECT_TRUE(visibleNamed(QStringLiteral("addButton")).isEmpty());
    EXPECT_TRUE(visibleNamed(QStringLiteral("removeContactButton")).isEmpty());
    QMetaObject::invokeMethod(screenState(), "back");
    QMetaObject::invokeMethod(screenState(), "setQuery", Q_ARG(QString, QStringLiteral("nobody")));
    EXPECT_TRUE(runUntil([&] { return item(QStringLiteral("emptyState"))->isVisible(); }));
    screenshot(QStringLiteral("discover_no_results"));
    // The map is built when it first shows, and stays built.
    EXPECT_EQ(item(QStringLiteral("discoverMap")), nullptr);
    screenState()->setProperty("view", 1);
    ASSERT_TRUE(runUntil(
        [&] { return item(QStringLiteral("discoverMap")) && item(QStringLiteral("discoverMap"))->isVisible(); }));
    screenshot(QStringLiteral("discover_map"));
    screenState()->setProperty("view", 0);
    ASSERT_TRUE(runUntil(
        [&] { return !item(QStringLiteral("discoverMap")) || !item(QStringLiteral("discoverMap"))->isVisible(); }));
    ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
    EXPECT_NE(item(QStringLiteral("discoverMap")), nullptr);
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(DiscoverViewsTest, DiscoveredContactShowsItsFields) {
    addNode(key('\x01'), QStringLiteral("Hilltop Repeater"), 2, now / 1000 - 60,
            QByteArray::fromHex("a1b2c3d4") + QByteArray(60, '\0'), 0x42, -41286500, 174776200);
    ASSERT_NO_FATAL_FAILURE(
        loadState<DiscoveredContactScreenState>("DiscoveredContactScreen", {.publicKey = key('\x01')}));
    ASSERT_TRUE(runUntil([&] { return screenState()->property("hasRow").toBool(); }));
    EXPECT_TRUE(
        runUntil([&] { return item(QStringLiteral("addCard")) && item(QStringLiteral("addCard"))->isVisible(); }, 20s));
    ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
    screenshot(QStringLiteral("discovered_contact"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(DiscoverViewsTest, AddContactShowsThePrefilledForm) {
    ASSERT_NO_FATAL_FAILURE(loadState<AddContactScreenState>(
        "AddContactScreen", {.name = QStringLiteral("Bob"), .type = 2, .publicKey = QByteArray(32, '\xBB')}));
    EXPECT_EQ(item(QStringLiteral("nameInput"))->property("text").toString(), QStringLiteral("Bob"));
    EXPECT_EQ(item(QStringLiteral("typeInput"))->property("currentIndex").toInt(), 1);
    EXPECT_EQ(item(QStringLiteral("publicKeyInput"))->property("text").toString(), QString(64, QLatin1Char('b')));
    screenshot(QStringLiteral("add_contact"));
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(DiscoverViewsTest, SetContactPathShowsTheEntries) {
    radio.state().firmwareProtocolVersion = 10;
    addContact(QByteArray::fromHex("aa") + QByteArray(31, '\x01'), QStringLiteral("Ridge"), 2);
    ContactResponse carol;
    carol.publicKey = key('\x0C');
    carol.type = 1;
    carol.advName = QStringLiteral("Carol");
    carol.outPathLen = 0x02;
    carol.outPath = QByteArray::fromHex("aabb") + QByteArray(62, '\0');
    await(database->upsertContact(carol));
    const Contact stored = *await(database->getContact(carol.publicKey));
    ASSERT_NO_FATAL_FAILURE(loadState<SetContactPathScreenState>("SetContactPathScreen", {.contact = stored}));
    ASSERT_TRUE(runUntil([&] { return item(QStringLiteral("entryList"))->property("count").toInt() == 2; }));
    screenshot(QStringLiteral("set_contact_path"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(DiscoverViewsTest, ViewPathShowsTheListAndTheMap) {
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
    ASSERT_TRUE(runUntil([&] { return item(QStringLiteral("hopRows"))->property("count").toInt() == 2; }));
    EXPECT_TRUE(runUntil([&] {
        return item(QStringLiteral("senderRow"))->isVisible() && item(QStringLiteral("selfRow"))->isVisible();
    }));
    screenshot(QStringLiteral("view_path_list"));
    screenState()->setProperty("view", 1);
    EXPECT_TRUE(runUntil([&] { return item(QStringLiteral("noPathInfo"))->isVisible(); }));
    screenshot(QStringLiteral("view_path_map_empty"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(DiscoverViewsTest, ViewPathMapDrawsDashedLinesWithArrowsBetweenTheHops) {
    radio.state().advertLatitude = -41290000;
    radio.state().advertLongitude = 174780000;
    await(ConnectionManager::setCurrentSelfInfo(await(connection->getSelfInfo())));
    // Hop a1 is placed, hop b2 is unknown, hop c3 is placed: grey, then red across b2, then grey.
    const auto storeRepeater = [&](const QByteArray &prefix, const QString &name, int32_t lat, int32_t lon) {
        ContactResponse row;
        row.publicKey = prefix + QByteArray(31, '\x02');
        row.type = 2;
        row.advName = name;
        row.outPathLen = 0xFF;
        row.outPath = QByteArray(64, '\0');
        row.advLat = lat;
        row.advLon = lon;
        await(database->upsertContact(row));
    };
    storeRepeater(QByteArray::fromHex("a1"), QStringLiteral("Ridge"), -40900000, 175300000);
    storeRepeater(QByteArray::fromHex("c3"), QStringLiteral("Summit"), -41100000, 174900000);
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
    ASSERT_TRUE(runUntil([&] { return layer->count() == 3; }))
        << layer->count() << " lines, " << screenState()->property("markers").toList().size() << " markers";
    // The layer draws what the state built, through the view's binding.
    EXPECT_EQ(layer->polylineList(), qobject_cast<ViewPathScreenState *>(screenState())->polylineList());
    EXPECT_TRUE(layer->isVisible());
    // The red line across the unknown hop is drawn: a red pixel near 3/8 of
    // the way (its middle holds an arrow).
    auto *map = item(QStringLiteral("pathMap"));
    const QGeoCoordinate from(-40.9, 175.3);
    const QGeoCoordinate to(-41.1, 174.9);
    QImage shot;
    QPoint centre;
    const auto drawnRed = [&] {
        shot = view->grabWindow();
        QPointF middle;
        QMetaObject::invokeMethod(map, "toView", Q_RETURN_ARG(QPointF, middle),
                                  Q_ARG(double, from.latitude() + (to.latitude() - from.latitude()) * 3 / 8),
                                  Q_ARG(double, from.longitude() + (to.longitude() - from.longitude()) * 3 / 8));
        centre = map->mapToScene(middle).toPoint() * shot.devicePixelRatio();
        for (int dy = -24; dy <= 24; ++dy) {
            for (int dx = -24; dx <= 24; ++dx) {
                const QColor pixel = shot.pixelColor(centre + QPoint(dx, dy));
                if (pixel.red() > 200 && pixel.green() < 100 && pixel.blue() < 100) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(runUntil(drawnRed, 20s)) << "no red line near " << centre.x() << "," << centre.y();
    shot.save(testing_support::screenshotPath(QStringLiteral("discover"), QStringLiteral("view_path_map_lines")));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}
