/*
 * Drives a tile map in a real window, with tiles served by a local server through the shared
 * fetcher. Moving the camera or changing the address template decides which tiles are wanted; the
 * tests wait until none is pending, then compare the server's request list, the map's counters and
 * grabbed pixels. Further tests send mouse and wheel events to the window and check where the
 * camera ends up and which signals come out. SetUp has to replace the shared fetcher before the
 * map is loaded, so that a test starts with an empty cache and accepts the server's certificate.
 */
#include "map/tile_fetcher.h"
#include "widgets/map/tile_map.h"

#include "support/log_capture.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/tile_test_server.h"
#include "support/warning_capture.h"

#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// The QML module is linked in as a static plugin. Without this reference the `import Trellune` in
// SetUp would not be resolved.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::runUntil;
using testing_support::ScriptedResponse;
using testing_support::TileTestServer;
using namespace std::chrono_literals;

namespace {
// A bare tile map in a 512 x 512 window over the local tile server.
class TileMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl(QStringLiteral("data:text/plain,import Trellune%0ATileMap {}")));
        // The QML text sits in the URL itself, so the view is ready, or has failed, as soon as
        // setSource returns.
        ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
        map = qobject_cast<TileMap *>(view.rootObject());
        ASSERT_TRUE(map);
        view.resize(512, 512);
        view.show();
        ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
    }
    void useLayer(const QString &path, int maxNativeZoom) {
        map->setLayerName(QStringLiteral("Open Street Map"));
        map->setMaxNativeZoom(maxNativeZoom);
        // The address is set last, when the layer's name and native zoom are already in place for
        // the tiles it starts.
        map->setUrlTemplate(QStringLiteral("https://%1%2").arg(server.hostSetting(), path));
    }
    bool settled() {
        // Failed tiles stop being pending too, so this tells that loading has ended, not that it
        // worked. Tests that care also look at loadedTiles.
        return runUntil([&] { return map->pendingTiles() == 0; });
    }

    WarningCapture warnings;
    QTemporaryDir folder;
    TileTestServer server;
    QQuickView view;
    // Owned by the view as its root object, so the fixture must not delete it.
    TileMap *map = nullptr;
};
} // namespace

TEST_F(TileMapTest, RequestsTheVisibleTilesInTheTemplatesOrderAndDrawsThem) {
    // The world is 1024 pixels wide at zoom 2. A 512 pixel window centred on 0, 0 shows pixels 256
    // to 768, which are columns 1 and 2 and rows 1 and 2: four tiles.
    map->moveTo(0, 0, 2);
    useLayer(QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}"), 21);
    ASSERT_TRUE(settled());
    EXPECT_EQ(map->loadedTiles(), 4);
    QStringList paths = server.requestedPaths();
    // Tiles are fetched side by side and may arrive in any order, so the paths are sorted before
    // comparing.
    paths.sort();
    // Row before column for this layer: column 2, row 1 is ".../2/1/2".
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/2/1/1"),
                                  QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/2/1/2"),
                                  QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/2/2/1"),
                                  QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/2/2/2")}));
    for (const auto &request : server.requests())
        EXPECT_TRUE(request.header("User-Agent").endsWith(" (Trellune)"));
    const QImage shot = view.grabWindow();
    shot.save(testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("tile_map_zoom2")));
    // Satellite tiles are tinted blue by the test server; the background is grey.
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(0xb3, 0xd1, 0xff));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(TileMapTest, PastTheNativeZoomParentTilesAreScaledAndNothingMoreIsAsked) {
    useLayer(QStringLiteral("/{z}/{x}/{y}.png"), 17);
    map->moveTo(-41.2865, 174.7762, 17);
    ASSERT_TRUE(settled());
    // The baseline for the loop below, taken once the tiles at the native zoom have arrived.
    const auto asked = server.requests().size();
    EXPECT_GT(asked, 0u);
    // Zooming in about the same centre shows an ever smaller part of the area loaded at zoom 17,
    // so the tiles already there cover it. At zoom 22 they are drawn 32 times as large.
    for (double zoom : {17.4, 18.0, 19.5, 22.0}) {
        map->moveTo(-41.2865, 174.7762, zoom);
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(server.requests().size(), asked);
    EXPECT_EQ(map->zoom(), 22);
    // The zoom stays within the view's limits.
    map->moveTo(0, 0, 30);
    EXPECT_EQ(map->zoom(), 22);
    map->moveTo(0, 0, 0);
    EXPECT_EQ(map->zoom(), 2);
}

TEST_F(TileMapTest, TilesThatLeaveTheViewAreNotWaitedFor) {
    // The server takes requests but does not answer, so a tile stays pending until the map gives
    // it up.
    server.setHandler([](const testing_support::RecordedRequest &) { return ScriptedResponse::silence(); });
    // The camera moves before the address is set, so the first tiles asked for already belong to
    // this view.
    map->moveTo(0, 0, 10);
    useLayer(QStringLiteral("/{z}/{x}/{y}.png"), 19);
    ASSERT_TRUE(runUntil([&] { return map->pendingTiles() > 0; }));
    // The expected number comes from the same camera, size and native zoom that the map uses, so
    // it holds whatever the exact window size.
    EXPECT_EQ(map->pendingTiles(), WebMercator::visibleTiles(map->camera(), map->size(), 19).size());
    map->moveTo(50, 100, 10);
    // Only the new view's tiles are pending: none of the old ones is shared with it.
    EXPECT_EQ(map->pendingTiles(), WebMercator::visibleTiles(map->camera(), map->size(), 19).size());
    // An empty address switches the layer off, which must also drop what it was waiting for.
    map->setUrlTemplate({});
    EXPECT_EQ(map->pendingTiles(), 0);
}

TEST_F(TileMapTest, RefusedTemplatesAndBadImagesLeaveTheMapBlank) {
    LogCapture log;
    map->setLayerName(QStringLiteral("NZ Topo50"));
    // The address is refused for its plain http scheme. It contains the word "secret" so that the
    // loop over the log lines can tell whether the address was written out.
    map->setUrlTemplate(QStringLiteral("http://%1/key=secret/{z}/{x}/{y}.png").arg(server.hostSetting()));
    testing_support::processEvents();
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("[TileMap] layer NZ Topo50: tile address refused, layer disabled")));

    // The status is 200, so the fetch succeeds and the tile fails later, when its bytes are
    // decoded as an image.
    server.setHandler(
        [](const testing_support::RecordedRequest &) { return ScriptedResponse::text(200, "not a png"); });
    map->moveTo(0, 0, 2);
    useLayer(QStringLiteral("/{z}/{x}/{y}.png"), 19);
    ASSERT_TRUE(settled());
    EXPECT_EQ(map->loadedTiles(), 0);
    // The view at zoom 2 has four tiles, and each one that cannot be decoded is logged.
    EXPECT_GE(log.countStartingWith(QStringLiteral("[TileMap] layer Open Street Map tile 2/")), 4);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("secret")));
    EXPECT_EQ(view.grabWindow().pixelColor(10, 10), QColor(0xE0, 0xE0, 0xE0));
}

TEST_F(TileMapTest, GesturesMoveTheCameraAndReportPositions) {
    map->moveTo(-41.0, 174.0, 10);
    QSignalSpy taps(map, &TileMap::tapped);
    QSignalSpy secondary(map, &TileMap::secondaryTapped);
    QSignalSpy longPresses(map, &TileMap::longPressed);

    // This is the middle of the 512 pixel window, so the tap must report the camera's own centre.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(256, 256));
    ASSERT_EQ(taps.count(), 1);
    const auto tapped = taps[0][0].value<QGeoCoordinate>();
    EXPECT_NEAR(tapped.latitude(), -41.0, 1e-6);
    EXPECT_NEAR(tapped.longitude(), 174.0, 1e-6);

    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(300, 200));
    ASSERT_EQ(secondary.count(), 1);
    EXPECT_EQ(secondary[0][1].toPointF(), QPointF(300, 200));

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    // The button is still down while the test waits, so the signal comes from holding and not from
    // the release.
    ASSERT_TRUE(longPresses.wait(2000));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 100));
    // The count is still the one from the first click: releasing after a long press is not a tap.
    EXPECT_EQ(taps.count(), 1);

    // A drag moves the place under the pointer with it.
    const QGeoCoordinate grabbed = map->toCoordinate(200, 200);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(&view, QPoint(230, 220));
    QTest::mouseMove(&view, QPoint(260, 240));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(260, 240));
    const QPointF now = map->toView(grabbed.latitude(), grabbed.longitude());
    EXPECT_NEAR(now.x(), 260, 1e-6);
    EXPECT_NEAR(now.y(), 240, 1e-6);
    EXPECT_EQ(taps.count(), 1);

    // The wheel zooms about the pointer.
    const QGeoCoordinate under = map->toCoordinate(400, 100);
    // A wheel notch is 120 units, so 240 means two notches. They take the zoom from 10 to 11, half
    // a level each.
    QWheelEvent wheel(QPointF(400, 100), view.mapToGlobal(QPoint(400, 100)), {}, QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    EXPECT_NEAR(map->zoom(), 11, 1e-9);
    // The coordinate that was under the pointer before zooming must still be there, so the centre
    // has to shift along with the zoom.
    const QPointF still = map->toView(under.latitude(), under.longitude());
    EXPECT_NEAR(still.x(), 400, 1e-6);
    EXPECT_NEAR(still.y(), 100, 1e-6);
}
