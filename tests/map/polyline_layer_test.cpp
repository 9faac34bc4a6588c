#include "widgets/map/map_polyline_layer.h"
#include "widgets/map/tile_map.h"

#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/warning_capture.h"

#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {
bool near(const QColor &a, const QColor &b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string describe(const QColor &colour) { return colour.name().toStdString(); }

const QColor background(0xE0, 0xE0, 0xE0);
const QColor grey(0x9E, 0x9E, 0x9E);
const QColor red(Qt::red);
const QColor blue(0x21, 0x96, 0xF3);

// A 512 x 512 map without tiles, centred on 0, 0 at zoom 4, with a red dashed
// line with arrows along the equator and a solid grey one further north, as
// QML hands them over.
class PolylineLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl(QStringLiteral(
            "data:text/plain,import QtQuick%0Aimport QtPositioning%0Aimport Trellune%0A"
            "TileMap { id: m%0A"
            "  MapPolylineLayer { objectName: 'lines'; anchors.fill: parent; map: m%0A"
            "    polylines: [%0A"
            "      { points: [QtPositioning.coordinate(0, -20), QtPositioning.coordinate(0, 20)],"
            "        colour: 'red', dashed: true, arrows: true },%0A"
            "      { colour: 'blue' },%0A"
            "      { points: [{ latitude: 20, longitude: -20 }, { latitude: 20, longitude: 20 }] } ] } }")));
        ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
        map = qobject_cast<TileMap *>(view.rootObject());
        ASSERT_TRUE(map);
        layer = map->findChild<MapPolylineLayer *>(QStringLiteral("lines"));
        ASSERT_TRUE(layer);
        map->moveTo(0, 0, 4);
        view.resize(512, 512);
        view.show();
        ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
        testing_support::processEvents(100ms);
    }
    QPoint at(double latitude, double longitude) const { return map->toView(latitude, longitude).toPoint(); }

    WarningCapture warnings;
    QQuickView view;
    TileMap *map = nullptr;
    MapPolylineLayer *layer = nullptr;
};
} // namespace

TEST_F(PolylineLayerTest, DrawsSolidAndDashedBorderedLinesWithArrows) {
    // The entry without points is left out; the others keep the defaults they do not name.
    ASSERT_EQ(layer->count(), 2);
    const MapPolyline &dashed = layer->polylineList()[0];
    EXPECT_EQ(dashed.colour, red);
    EXPECT_TRUE(dashed.dashed);
    EXPECT_TRUE(dashed.arrows);
    EXPECT_EQ(dashed.width, 5);
    const MapPolyline &solid = layer->polylineList()[1];
    EXPECT_EQ(solid.colour, grey);
    EXPECT_FALSE(solid.dashed);
    EXPECT_EQ(solid.borderColour, QColor(Qt::white));

    const QImage shot = view.grabWindow();
    shot.save(testing_support::screenshotPath(QStringLiteral("map"), QStringLiteral("polyline_layer")));

    // The solid line is grey all along its middle, white at its border, and
    // the map shows beyond the border.
    const QPoint west = at(20, -20), east = at(20, 20);
    for (int x = west.x() + 4; x < east.x() - 4; ++x)
        ASSERT_TRUE(near(shot.pixelColor(x, west.y()), grey)) << x << " " << describe(shot.pixelColor(x, west.y()));
    const int middle = (west.x() + east.x()) / 2;
    EXPECT_TRUE(near(shot.pixelColor(middle, west.y() - 4), Qt::white))
        << describe(shot.pixelColor(middle, west.y() - 4));
    EXPECT_TRUE(near(shot.pixelColor(middle, west.y() - 8), background));

    // Each arrow sits on its quarter of the dashed line: blue at its middle.
    for (double longitude : {-10.0, 0.0, 10.0}) {
        const QPoint arrow = at(0, longitude);
        EXPECT_TRUE(near(shot.pixelColor(arrow), blue)) << longitude << " " << describe(shot.pixelColor(arrow));
    }
    // Between the arrows the line alternates dashes and gaps, where the
    // round-capped border meets across.
    int dashPixels = 0, gapPixels = 0;
    const QPoint start = at(0, -20);
    for (int x = start.x() + 4; x < at(0, -10).x() - 18; ++x) {
        const QColor colour = shot.pixelColor(x, start.y());
        if (near(colour, red)) ++dashPixels;
        if (near(colour, Qt::white)) ++gapPixels;
    }
    EXPECT_GT(dashPixels, 8);
    EXPECT_GT(gapPixels, 4);

    // The lines follow the camera.
    map->moveTo(10, 0, 4);
    testing_support::processEvents(100ms);
    const QImage moved = view.grabWindow();
    EXPECT_TRUE(near(moved.pixelColor(middle, at(20, 0).y()), grey));
    EXPECT_TRUE(near(moved.pixelColor(middle, west.y()), background));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(PolylineLayerTest, TakesLinesFromCppAndLeavesGesturesToTheMap) {
    MapPolyline line;
    line.points = {{-41.2865, 174.7762}, {-36.8485, 174.7633}};
    line.dashed = true;
    layer->setPolylines(QVariant::fromValue(QList<MapPolyline>{line}));
    ASSERT_EQ(layer->count(), 1);
    EXPECT_EQ(layer->polylines().value<QList<MapPolyline>>().first(), line);

    // A drag over a line pans the map.
    map->moveTo(-39, 174.77, 6);
    const QPoint onLine = at(-39, 174.77);
    QTest::mousePress(&view, Qt::LeftButton, {}, onLine);
    QTest::mouseMove(&view, onLine + QPoint(20, 0));
    QTest::mouseMove(&view, onLine + QPoint(40, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, onLine + QPoint(40, 0));
    EXPECT_LT(map->longitude(), 174.77 - 0.1);
    layer->setPolylineList({});
    EXPECT_EQ(layer->count(), 0);
}

// What a screen hands the layer as a QML object reads back as the same line.
TEST(PolylineVariantTest, ALineWrittenForQmlReadsBackTheSame) {
    MapPolyline line;
    line.points = {QGeoCoordinate(-36.8485, 174.7633), QGeoCoordinate(-41.2865, 174.7762)};
    line.colour = QColor(0x4C, 0xAF, 0x50);
    line.width = 3;
    line.borderColour = QColor(Qt::white);
    line.borderWidth = 2;
    line.dashed = true;
    line.dash = 6;
    line.gap = 4;
    line.arrows = true;
    line.arrowColour = QColor(0x75, 0x75, 0x75);
    EXPECT_EQ(MapPolylineLayer::fromVariant(MapPolylineLayer::toVariant(line)), line);
}
