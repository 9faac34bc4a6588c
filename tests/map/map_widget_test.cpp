/*
 * Loads the map pages' QML in a real window and checks what they show and what they ask of the
 * tile server. The fixture points the shared tile fetcher and the database at a temporary folder
 * and the layers at a local server; show() then loads one page and finds its TileMap. The tests
 * act through mouse events or by invoking methods on objects found by name, and wait with
 * runUntil, since tiles, contacts and menus arrive through the event loop. Results are read from
 * QML properties, the cluster model's rows and the server's list of requests. Each test ends by
 * requiring that no warning was captured.
 */
#include "map/tile_fetcher.h"
#include "navigation/navigation_util.h"
#include "widgets/map/map_marker_util.h"
#include "widgets/map/map_tile_layer_choice.h"
#include "widgets/map/marker_cluster_model.h"
#include "widgets/map/tile_map.h"

#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "packets/contact_response.h"
#include "screens/map/discover_map_screen_state.h"
#include "screens/map/map_screen_state.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/tile_test_server.h"
#include "support/warning_capture.h"

#include <QFile>
#include <QGeoCoordinate>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {

// The base layer choice of a map view's state.
MapTileLayerChoice *tileLayerChoice(QObject *viewState) {
    // value() gives a null pointer when the property is missing or has another type, and the
    // callers use the result at once, so viewState must be an object that has this property.
    return viewState->property("tileLayerChoice").value<MapTileLayerChoice *>();
}

// Keys made here differ only in their first byte, so two contacts with the same first get the same
// public key. Degrees become whole millionths, cut toward zero: 174.74 is stored as about
// 174740000.
ContactResponse contact(char first, int type, const QString &name, double lat, double lon) {
    ContactResponse c;
    c.publicKey = QByteArray(32, '\x21');
    c.publicKey[0] = first;
    c.type = static_cast<uint8_t>(type);
    c.advName = name;
    c.advLat = static_cast<int32_t>(lat * 1e6);
    c.advLon = static_cast<int32_t>(lon * 1e6);
    return c;
}

// The local tile server behind every layer, a disk cache in a temporary
// folder, and a current database with a few contacts around Wellington.
class MapWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The fixture and its folder are new for each test, so the tile cache starts empty and the
        // requests the server sees do not depend on which tests ran before.
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        await(server.useForAllLayers());
        // The folder is set before a database is made current. TearDown undoes the two in the
        // opposite order.
        Database::setDocumentsDirectoryOverride(folder.path());
        await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
        auto database = DatabaseManager::currentDatabase();
        // First bytes 0x10 to 0x14 make five separate contacts, all at one coordinate, so no zoom
        // can pull them apart. The discover test uses 0x10 again to meet Hut 0.
        for (int i = 0; i < 5; ++i)
            await(database->upsertContact(
                contact(char(0x10 + i), 1, QStringLiteral("Hut %1").arg(i), -41.2865, 174.7762)));
        await(database->upsertContact(contact('\x30', 2, QStringLiteral("Hilltop Repeater"), -41.30, 174.74)));
        await(database->upsertContact(contact('\x31', 3, QStringLiteral("Bay Room"), -41.27, 174.80)));
        // The static makes this run once per process although SetUp runs for each test. Qt Quick
        // Controls wants its style chosen before any QML that imports the controls is loaded,
        // which by the second test has already happened.
        static const bool styled = [] {
            QQuickStyle::setStyle(QStringLiteral("Material"));
            return true;
        }();
        Q_UNUSED(styled)
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        // The root item follows the window, so the resize in show() also sets the size of the page
        // and its map.
        view.setResizeMode(QQuickView::SizeRootObjectToView);
    }
    // Runs before the fixture's members are destroyed, so the view and its QML objects are still
    // alive while the database is reset.
    void TearDown() override {
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }
    // The initial properties have to be set before setSource(), which creates the root object with
    // them. The ASSERTs return only from show() itself, and map is set only when all the steps
    // before it have succeeded.
    void show(const QString &url, const QVariantMap &properties) {
        view.setInitialProperties(properties);
        view.setSource(QUrl(url));
        ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
        view.resize(480, 640);
        view.show();
        // Until the window is exposed it renders nothing, so the tests send input and take
        // pictures only after this.
        ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
        map = view.rootObject()->findChild<TileMap *>(QStringLiteral("tileMap"));
        ASSERT_TRUE(map);
    }
    // Both lookups go by objectName, search below the root but not the root itself, and give null
    // when nothing matches. Menus are popups, which are not QQuickItems, so they are found with
    // object().
    QQuickItem *item(const char *name) { return view.rootObject()->findChild<QQuickItem *>(QLatin1String(name)); }
    QObject *object(const char *name) { return view.rootObject()->findChild<QObject *>(QLatin1String(name)); }
    // No pending tiles is also true before the first request goes out, so at least one loaded tile
    // is required as well.
    bool tilesSettled() {
        return runUntil([&] { return map->pendingTiles() == 0 && map->loadedTiles() > 0; }, 10s);
    }

    // Declared first, so it is built before the other members and destroyed after them. The folder
    // and the server likewise outlive the view that uses them.
    WarningCapture warnings;
    QTemporaryDir folder;
    testing_support::TileTestServer server;
    // The state of a map screen the view shows; goes after the view.
    std::unique_ptr<QObject> screenState;
    QQuickView view;
    // Belongs to the view's object tree; null until show() has succeeded, and valid only while
    // that root object lives.
    TileMap *map = nullptr;
};
} // namespace

TEST_F(MapWidgetTest, MapScreenFromATappedPositionShowsThePinAndItsMenu) {
    const QGeoCoordinate tapped(-41.2900, 174.7700);
    // Position and centre are the same point, so the pin belongs in the middle of the map and the
    // map's latitude can be compared with the tapped one.
    screenState = std::make_unique<MapScreenState>(MapScreenState::Args{.position = tapped, .centre = tapped});
    show(QStringLiteral("qrc:/Trellune/MapScreen.qml"),
         {{QStringLiteral("screenState"), QVariant::fromValue(screenState.get())}});
    ASSERT_TRUE(runUntil([&] { return map->zoom() == 16; }));
    EXPECT_NEAR(map->latitude(), tapped.latitude(), 1e-9);
    ASSERT_TRUE(tilesSettled());
    // The street layer, with the map's user agent, column before row.
    ASSERT_FALSE(server.requests().empty());
    for (const auto &request : server.requests()) {
        EXPECT_TRUE(request.header("User-Agent").endsWith(" (Trellune)"));
        // Shows the order of the path. At zoom 16 longitude 174.77 falls in column 354.77 / 360 *
        // 65536, rounded down to 64583, while the row for this latitude is about 41000. A path
        // with the row first would begin with /16/41.
        EXPECT_TRUE(request.path.startsWith("/16/64")) << request.path.toStdString();
    }
    auto *pin = item("pin");
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->isVisible());
    // The point (21, 45) inside the pin is its tip. It is mapped into the map's own coordinates
    // because toView() answers in those, and must land within half a pixel of the coordinate.
    const QPointF tip = pin->mapToItem(map, QPointF(21, 45));
    const QPointF expected = map->toView(tapped.latitude(), tapped.longitude());
    EXPECT_NEAR(tip.x(), expected.x(), 0.5);
    EXPECT_NEAR(tip.y(), expected.y(), 0.5);
    testing_support::processEvents(300ms);
    // The picture is only saved; no expectation compares it. The events processed before it give
    // the window time to draw.
    view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("map_screen_pin")));

    // The pin's menu: 6 decimals and a comma and a space; "Remove Point" takes the pin away.
    const QPoint pinPoint = pin->mapToScene(QPointF(21, 30)).toPoint();
    // Mouse events take window coordinates, hence the mapping to the scene. The point clicked lies
    // 15 pixels above the tip, on the pin itself.
    QTest::mouseClick(&view, Qt::LeftButton, {}, pinPoint);
    auto *pinMenu = object("pinMenu");
    ASSERT_TRUE(pinMenu);
    ASSERT_TRUE(runUntil([&] { return pinMenu->property("opened").toBool(); }));
    EXPECT_EQ(pinMenu->property("pinText").toString(), QStringLiteral("-41.290000, 174.770000"));
    testing_support::processEvents(300ms);
    view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("pin_menu")));
    QMetaObject::invokeMethod(pinMenu, "close");
    // Emits the entry's signal directly, so the step does not depend on where the entry is drawn
    // or on the menu still being open.
    QMetaObject::invokeMethod(object("removePin"), "triggered");
    ASSERT_TRUE(runUntil([&] { return !pin->isVisible(); }));

    // A long press offers the point with 5 decimals and a bare comma.
    const QPoint pressed(100, 300);
    // Press and release are sent apart: the button has to stay down while runUntil lets time pass,
    // or this would be a plain click.
    QTest::mousePress(&view, Qt::LeftButton, {}, pressed);
    auto *positionMenu = object("positionMenu");
    ASSERT_TRUE(positionMenu);
    ASSERT_TRUE(runUntil([&] { return positionMenu->property("opened").toBool(); }));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, pressed);
    // The press was in window coordinates, so it is first mapped into the map. The expected text
    // comes from the map's camera as it is now, which therefore must not have moved since the
    // press.
    const QGeoCoordinate at = map->toCoordinate(map->mapFromScene(pressed).x(), map->mapFromScene(pressed).y());
    EXPECT_EQ(positionMenu->property("positionText").toString(),
              QString::number(at.latitude(), 'f', 5) + QStringLiteral(",") + QString::number(at.longitude(), 'f', 5));
    testing_support::processEvents(300ms);
    view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("position_menu")));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MapWidgetTest, MapTabFitsTheContactsClustersThemAndSwitchesLayers) {
    show(QStringLiteral("qrc:/Trellune/MapWidget.qml"), {});
    auto *viewState = object("mapWidget") ? object("mapWidget") : view.rootObject();
    ASSERT_TRUE(runUntil(
        [&] { return view.rootObject()->property("viewState").value<QObject *>()->property("fitted").toBool(); }));
    Q_UNUSED(viewState)
    ASSERT_TRUE(tilesSettled());
    // The five huts on one spot make one bubble.
    auto *layer = item("markerLayer");
    ASSERT_TRUE(layer);
    auto *model = qvariant_cast<MarkerClusterModel *>(layer->property("model"));
    ASSERT_TRUE(model);
    // Only the huts share a place. The repeater and the room lie far enough away to stay out of
    // the bubble at the fitted zoom, so the count is exactly one.
    ASSERT_TRUE(runUntil([&] { return model->clusterCount() == 1; }));
    testing_support::processEvents(300ms);
    view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("map_tab")));

    // A second view over the same cache asks for none of the tiles the first one fetched. (Until
    // the contacts arrive it shows the default place, whose tile it may ask for before the fit.)
    QSet<QString> fetched;
    for (const auto &request : server.requests())
        fetched.insert(QString::fromLatin1(request.path));
    // Marks where the first view's requests end; the check after the block looks only at those
    // from this index on.
    const auto asked = server.requests().size();
    {
        QQuickView second;
        second.engine()->addImportPath(QStringLiteral("qrc:/"));
        second.setResizeMode(QQuickView::SizeRootObjectToView);
        second.setSource(QUrl(QStringLiteral("qrc:/Trellune/MapWidget.qml")));
        // The same size as in show(), so that fitting the same contacts needs the same tiles. With
        // another size the two views might share few tiles and the check would prove little.
        second.resize(480, 640);
        second.show();
        auto *secondMap = second.rootObject()->findChild<TileMap *>(QStringLiteral("tileMap"));
        ASSERT_TRUE(secondMap);
        ASSERT_TRUE(runUntil([&] { return secondMap->loadedTiles() > 0 && secondMap->pendingTiles() == 0; }, 10s));
    }
    for (auto i = asked; i < server.requests().size(); ++i)
        EXPECT_FALSE(fetched.contains(QString::fromLatin1(server.requests()[i].path)))
            << server.requests()[i].path.toStdString();

    // The huts share one spot: a tap on their bubble spreads them on a circle, the camera stays.
    for (int row = 0; row < model->rowCount(); ++row) {
        // Single markers have rows too and are passed over. The loop stops after the tap because
        // spreading the bubble changes the rows, and the old row numbers no longer apply.
        if (!model->data(model->index(row), MarkerClusterModel::IsClusterRole).toBool()) continue;
        EXPECT_EQ(model->data(model->index(row), MarkerClusterModel::LabelRole).toString(), QStringLiteral("5"));
        const double before = map->zoom();
        model->tapCluster(row);
        // Read straight after the call, without running the event loop, so the spreading has to be
        // done when tapCluster() returns.
        EXPECT_EQ(model->clusterCount(), 0);
        EXPECT_EQ(map->zoom(), before);
        break;
    }
    testing_support::processEvents(300ms);
    view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("map_tab_spread")));

    // NZ Topo50, picked in the layer button's menu, changes tiles and attribution.
    auto *layerMenu = item("tileLayerButton")->property("menuButton").value<QQuickItem *>();
    ASSERT_TRUE(layerMenu);
    QMetaObject::invokeMethod(layerMenu, "openMenu");
    auto *menu = layerMenu->property("menu").value<QObject *>();
    ASSERT_TRUE(runUntil([&] { return menu->property("opened").toBool(); }));
    // Looked up once the menu is open. Entry 3 is the same layer that select(3) picks in the later
    // tests.
    auto *topo50 = layerMenu->findChild<QObject *>(QStringLiteral("filterEntry3"));
    ASSERT_TRUE(topo50);
    EXPECT_EQ(topo50->property("text").toString(), QStringLiteral("NZ Topo50"));
    QMetaObject::invokeMethod(topo50, "triggered");
    EXPECT_EQ(tileLayerChoice(view.rootObject()->property("viewState").value<QObject *>())->layerName(),
              QStringLiteral("NZ Topo50"));
    ASSERT_TRUE(tilesSettled());
    // Requests are listed in order of arrival, so the last one was made after the switch; earlier
    // ones belong to the street layer.
    EXPECT_TRUE(server.requests().back().path.contains("layer=50767"));
    EXPECT_EQ(item("attribution")->property("attributionText").toString(),
              QStringLiteral("Map Tiles from LINZ. CC BY 4.0"));
    testing_support::processEvents(300ms);
    view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("map_tab_nz_topo50")));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MapWidgetTest, DiscoverMapScreenShowsTheHeardNodesOnTilesWithItsFilters) {
    auto database = DatabaseManager::currentDatabase();
    // Heard nodes across the lower North Island, and one of the stored huts.
    const struct {
        // The first byte decides the key: 0x10 repeats that of the stored Hut 0, while the others
        // are new. Two nodes have type 2, which is what the repeater filter is expected to leave.
        char first;
        int type;
        const char *name;
        double latitude;
        double longitude;
    } nodes[] = {
        {'\x40', 2, "Ridge Repeater", -40.35, 175.61}, {'\x41', 1, "Tramper", -39.29, 175.56},
        {'\x42', 3, "Valley Room", -41.12, 175.07},    {'\x43', 2, "Coast Repeater", -39.93, 175.05},
        {'\x44', 1, "Surfer", -41.33, 174.82},         {'\x10', 1, "Hut 0", -41.2865, 174.7762},
    };
    for (const auto &node : nodes)
        await(database->upsertDiscoveredContact(
            std::nullopt, std::nullopt,
            contact(node.first, node.type, QString::fromLatin1(node.name), node.latitude, node.longitude)));
    // No position is given, so the map fits itself to the nodes, which are already in the database
    // at this point.
    screenState = std::make_unique<DiscoverMapScreenState>(DiscoverMapScreenState::Args{});
    show(QStringLiteral("qrc:/Trellune/DiscoverMapScreen.qml"),
         {{QStringLiteral("screenState"), QVariant::fromValue(screenState.get())}});
    EXPECT_EQ(view.rootObject()->property("title").toString(), QStringLiteral("Discover Map"));
    auto *widget = object("discoverMapWidget");
    ASSERT_TRUE(widget);
    auto *viewState = widget->property("viewState").value<QObject *>();
    // The marker count is read only after the fit, because the nodes reach the state through the
    // event loop.
    ASSERT_TRUE(runUntil([&] { return viewState->property("fitted").toBool(); }));
    // Every heard node, the stored one too on this screen.
    EXPECT_EQ(viewState->property("markerCount").toInt(), 6);
    ASSERT_TRUE(tilesSettled());
    for (const auto &request : server.requests())
        EXPECT_TRUE(request.header("User-Agent").endsWith(" (Trellune)"));
    auto *model = qvariant_cast<MarkerClusterModel *>(item("markerLayer")->property("model"));
    ASSERT_TRUE(model);
    // Neighbouring nodes may share a bubble at the fitted zoom, so the rows can be fewer than the
    // six markers and no exact number is expected.
    EXPECT_GT(model->rowCount(), 0);
    EXPECT_EQ(item("attribution")->property("attributionText").toString(), QStringLiteral("Map Tiles © OpenStreetMap"));
    testing_support::processEvents(300ms);
    view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("discover_map")));

    // The filter menu: the types, the path hash sizes and the settings.
    auto *filterButton = item("mapFilterMenu");
    ASSERT_TRUE(filterButton);
    QMetaObject::invokeMethod(filterButton, "openMenu");
    auto *menu = filterButton->property("menu").value<QObject *>();
    ASSERT_TRUE(runUntil([&] { return menu->property("opened").toBool(); }));
    testing_support::processEvents(300ms);
    view.grabWindow().save(
        testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("discover_map_filters")));
    QMetaObject::invokeMethod(menu, "close");
    // Sets the filter on the state itself, not through the menu. In the same thread invokeMethod
    // calls directly, so the count can be read on the next line: Ridge Repeater and Coast Repeater
    // remain.
    QMetaObject::invokeMethod(viewState, "setFilter", Q_ARG(QString, QStringLiteral("repeater")));
    EXPECT_EQ(viewState->property("markerCount").toInt(), 2);

    // The layer chosen here is not kept: the map opens again on the street layer.
    tileLayerChoice(viewState)->select(3);
    EXPECT_EQ(tileLayerChoice(viewState)->layerName(), QStringLiteral("NZ Topo50"));
    {
        // Declared before the view so that it outlives the QML objects that refer to it.
        DiscoverMapScreenState againState({});
        QQuickView again;
        again.engine()->addImportPath(QStringLiteral("qrc:/"));
        again.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(&againState)}});
        again.setSource(QUrl(QStringLiteral("qrc:/Trellune/DiscoverMapScreen.qml")));
        auto *state = again.rootObject()
                          ->findChild<QObject *>(QStringLiteral("discoverMapWidget"))
                          ->property("viewState")
                          .value<QObject *>();
        // The window is never shown; the root object and its state exist once the source is
        // loaded. The layer name may still be empty then, so it is awaited before it is compared.
        ASSERT_TRUE(runUntil([&] { return !tileLayerChoice(state)->layerName().isEmpty(); }));
        EXPECT_EQ(tileLayerChoice(state)->layerName(), QStringLiteral("Open Street Map"));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// A tap on the attribution opens the link of the layer shown, in the external browser.
TEST_F(MapWidgetTest, TappingTheAttributionOpensTheShownLayersLink) {
    QStringList opened;
    // Takes the place of the external browser and collects the links. It holds a reference to
    // opened, so it must not stay installed after the test body ends.
    NavigationUtil::setUrlOpener([&opened](const QUrl &url) {
        opened.append(url.toString());
        return true;
    });
    // Runs on every way out, a failed ASSERT included, and before opened is destroyed, since it is
    // declared after it. The view lives on longer than both.
    const auto restore = qScopeGuard([] { NavigationUtil::setUrlOpener({}); });
    show(QStringLiteral("qrc:/Trellune/MapWidget.qml"), {});
    auto *attribution = item("attribution");
    ASSERT_TRUE(attribution);
    // The middle is worked out anew for each tap, because the text and with it the width change
    // with the layer.
    const auto tapAttribution = [&] {
        const QPointF middle(attribution->width() / 2, attribution->height() / 2);
        QTest::mouseClick(&view, Qt::LeftButton, {}, attribution->mapToScene(middle).toPoint());
    };
    // With no width yet, the computed middle would lie on the item's left edge and the tap could
    // miss.
    ASSERT_TRUE(runUntil([&] { return attribution->isVisible() && attribution->width() > 0; }));
    EXPECT_EQ(attribution->property("attributionText").toString(), QStringLiteral("Map Tiles © OpenStreetMap"));
    tapAttribution();
    ASSERT_TRUE(runUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.last(), QStringLiteral("https://www.openstreetmap.org/copyright"));

    // Another layer, its own link.
    tileLayerChoice(view.rootObject()->property("viewState").value<QObject *>())->select(3);
    // Waits until the new text is shown; tapping sooner could still open the street layer's link.
    ASSERT_TRUE(runUntil([&] {
        return attribution->property("attributionText").toString() == QStringLiteral("Map Tiles from LINZ. CC BY 4.0");
    }));
    tapAttribution();
    // The list keeps the first link, so the second tap has to bring it to two; last() is then the
    // new layer's.
    ASSERT_TRUE(runUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.last(), QStringLiteral("https://data.linz.govt.nz/"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}
