/*
 * Checks the map's pure maths and its tile address templates, without a window. A position goes
 * from latitude and longitude to world pixels, and from there to view pixels through a camera
 * whose place is the middle of the view; the tests take both steps forwards and back. fitBounds
 * then chooses a camera for a set of points, and visibleTiles the tiles for a camera, both judged
 * in those same pixels. The tests share no state, so they can run in any order.
 */
#include "map/tile_url_template.h"
#include "map/web_mercator.h"

#include <QRectF>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace WebMercator;

namespace {
struct ProjectionCase {
    const char *name;
    double latitude;
    double longitude;
    double zoom;
    QPointF expected;
};
} // namespace

TEST(WebMercatorTest, ProjectsPositionsToWorldPixels) {
    // The world is 256 * 2^zoom pixels wide, so longitude 90 lies at (90 + 180) / 360 = 0.75 of
    // that width at zoom 1.5. A pole has no finite height in this projection, hence the clamp to
    // the edge: y is 0 in the north and, at zoom 1, 512 in the south.
    const ProjectionCase cases[] = {
        {"origin at zoom 0", 0, 0, 0, {128, 128}},
        {"north-west corner", maxLatitude, -180, 0, {0, 0}},
        {"south-east corner", -maxLatitude, 180, 0, {256, 256}},
        {"pole clamped to the top edge", 90, 0, 3, {1024, 0}},
        {"south pole clamped to the bottom edge", -90, 0, 1, {256, 512}},
        {"fractional zoom", 0, 90, 1.5, {256 * std::exp2(1.5) * 0.75, 256 * std::exp2(1.5) * 0.5}},
        {"Wellington at zoom 10", -41.2865, 174.7762, 10, {258340.14, 164136.42}},
    };
    for (const auto &c : cases) {
        const QPointF p = project(c.latitude, c.longitude, c.zoom);
        EXPECT_NEAR(p.x(), c.expected.x(), 0.5) << c.name;
        EXPECT_NEAR(p.y(), c.expected.y(), 0.5) << c.name;
    }
}

TEST(WebMercatorTest, UnprojectIsTheInverseWithinTheLatitudeLimit) {
    // The last two places lie just inside the latitude limit, since a clamped latitude could not
    // come back unchanged.
    const double positions[][2] = {{0, 0}, {-41.383724, 172.350966}, {51.5, -0.12}, {84.9, 179.9}, {-84.9, -179.9}};
    for (double zoom : {2.0, 5.5, 13.0, 22.0}) {
        for (const auto &position : positions) {
            const QGeoCoordinate back = unproject(project(position[0], position[1], zoom), zoom);
            EXPECT_NEAR(back.latitude(), position[0], 1e-9) << zoom;
            EXPECT_NEAR(back.longitude(), position[1], 1e-9) << zoom;
        }
    }
    EXPECT_NEAR(unproject({0, -500}, 2).latitude(), maxLatitude, 1e-9);
}

TEST(WebMercatorTest, ViewPixelsRoundTripThroughTheCamera) {
    const Camera camera{-41.3, 174.8, 9.3};
    const QSizeF view(800, 600);
    EXPECT_EQ(toView(camera, view, camera.latitude, camera.longitude), QPointF(400, 300));
    const QGeoCoordinate corner = fromView(camera, view, {0, 0});
    const QPointF back = toView(camera, view, corner.latitude(), corner.longitude());
    EXPECT_NEAR(back.x(), 0, 1e-6);
    EXPECT_NEAR(back.y(), 0, 1e-6);
}

// A view holding the date line: a place beyond it is a real place, drawn
// beside the camera, not a world away.
TEST(WebMercatorTest, PlacesAcrossTheDateLineAreRealAndBesideTheCamera) {
    const Camera camera{-41.383724, 172.350966, 5};
    const QSizeF view(1024, 600);
    // Pixel 900 is 388 to the right of the centre, and the world is 8192 pixels wide at zoom 5, so
    // this is about 17 degrees further east: 189.4, which has to come back as -170.6.
    const QGeoCoordinate east = fromView(camera, view, {900, 300});
    ASSERT_TRUE(east.isValid());
    EXPECT_LT(east.longitude(), -170);
    const QPointF back = toView(camera, view, east.latitude(), east.longitude());
    EXPECT_NEAR(back.x(), 900, 1e-6);
    EXPECT_NEAR(back.y(), 300, 1e-6);
    // 1.25 worlds from the left edge is 1.25 * 360 - 180 = 270 degrees, the same meridian as -90.
    // A quarter world to the left of the edge, below, is -270 and so 90.
    const QGeoCoordinate wrapped = unproject({256 * 1.25, 128}, 0);
    EXPECT_NEAR(wrapped.longitude(), -90, 1e-9);
    EXPECT_NEAR(unproject({-256 * 0.25, 128}, 0).longitude(), 90, 1e-9);
}

TEST(WebMercatorTest, FitBoundsShowsEveryPointInsideThePadding) {
    const QSizeF view(600, 400);
    const QList<QGeoCoordinate> points{{-36.85, 174.76}, {-45.87, 170.50}, {-41.29, 174.78}};
    // The padding leaves 568 x 368 pixels free, and the zoom has to stay between 0 and 22. The
    // result is empty when there is nothing to fit, so it is checked before use.
    const auto camera = fitBounds(points, view, 16, 0, 22);
    ASSERT_TRUE(camera);
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const auto &point : points) {
        const QPointF p = toView(*camera, view, point.latitude(), point.longitude());
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    EXPECT_GE(left, 16 - 1e-6);
    EXPECT_LE(right, 600 - 16 + 1e-6);
    EXPECT_GE(top, 16 - 1e-6);
    EXPECT_LE(bottom, 400 - 16 + 1e-6);
    // The tighter side (north-south here) fills the free height exactly.
    EXPECT_NEAR(bottom - top, 400 - 32, 1e-6);
    // The looser side is centred, with the same space left and right.
    EXPECT_NEAR((left + right) / 2, 300, 1e-6);
}

TEST(WebMercatorTest, FitBoundsEdgeCases) {
    const QSizeF view(600, 400);
    EXPECT_FALSE(fitBounds({}, view, 16, 0, 22));
    // One spot has no extent: the greatest zoom allowed.
    const auto single = fitBounds({{-41, 174}, {-41, 174}}, view, 16, 0, 22);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->zoom, 22);
    EXPECT_NEAR(single->latitude, -41, 1e-9);
    // The whole world needs less than the least zoom allowed.
    const auto world = fitBounds({{-80, -179}, {80, 179}}, view, 16, 2, 22);
    ASSERT_TRUE(world);
    // At zoom 2 the 358 degrees span about 1018 pixels, far more than the 568 free, yet the zoom
    // stops at the limit.
    EXPECT_EQ(world->zoom, 2);
}

TEST(WebMercatorTest, VisibleTilesCoverTheViewNearestFirst) {
    // Zoom 2, centred on the origin, 512 x 512: the four middle tiles, each 256 wide.
    auto tiles = visibleTiles({0, 0, 2}, {512, 512}, 19);
    ASSERT_EQ(tiles.size(), 4);
    QSet<QString> names;
    for (const auto &t : tiles) {
        EXPECT_EQ(t.size, 256);
        names.insert(QStringLiteral("%1/%2/%3").arg(t.tile.z).arg(t.tile.x).arg(t.tile.y));
    }
    EXPECT_EQ(names, (QSet<QString>{QStringLiteral("2/1/1"), QStringLiteral("2/2/1"), QStringLiteral("2/1/2"),
                                    QStringLiteral("2/2/2")}));

    // Past the layer's greatest zoom the parent tiles are drawn scaled.
    tiles = visibleTiles({0, 0, 20}, {512, 512}, 19);
    ASSERT_FALSE(tiles.isEmpty());
    for (const auto &t : tiles) {
        EXPECT_EQ(t.tile.z, 19);
        // One zoom past the layer's 19, so each tile is drawn at 256 * 2^(20 - 19) = 512 pixels.
        EXPECT_EQ(t.size, 512);
    }
    // Fractional zoom rounds to the nearest tile zoom.
    EXPECT_EQ(visibleTiles({0, 0, 4.6}, {256, 256}, 19).first().tile.z, 5);
    EXPECT_EQ(visibleTiles({0, 0, 4.4}, {256, 256}, 19).first().tile.z, 4);

    // Columns wrap around the date line; rows outside the world are left out.
    tiles = visibleTiles({0, 180, 2}, {512, 512}, 19);
    // At longitude 180 the last column, 3, and the first, 0, meet in the middle of the view.
    ASSERT_EQ(tiles.size(), 4);
    for (const auto &t : tiles)
        EXPECT_TRUE(t.tile.x == 3 || t.tile.x == 0) << t.tile.x;
    tiles = visibleTiles({maxLatitude, 0, 2}, {512, 512}, 19);
    // The camera sits on the world's top edge, so the upper half of the view is empty and row 0 is
    // left with the two columns beside longitude 0.
    ASSERT_EQ(tiles.size(), 2);
    for (const auto &t : tiles)
        EXPECT_EQ(t.tile.y, 0);
    // The first tile is the one under the centre.
    tiles = visibleTiles({-41.3, 174.8, 10}, {800, 600}, 19);
    const QPointF first = tiles.first().topLeft;
    EXPECT_TRUE(QRectF(first, QSizeF(256, 256)).contains(QPointF(400, 300)));
}

TEST(TileUrlTemplateTest, TakesOnlyHttpsTemplatesWithTheThreePlaceholders) {
    // A template needs https, a host and each of {z}, {x} and {y}. Another placeholder, such as
    // {s} or {r}, refuses the whole template wherever it stands, while a port or a semicolon in
    // the path is accepted.
    const struct {
        const char *text;
        bool accepted;
    } cases[] = {
        {"https://tile.example.org/{z}/{x}/{y}.png", true},
        {"https://127.0.0.1:4433/services;key=abc/tiles/{z}/{x}/{y}.png", true},
        {"http://tile.example.org/{z}/{x}/{y}.png", false},
        {"file:///tmp/{z}/{x}/{y}.png", false},
        {"https://tile.example.org/{z}/{x}.png", false},
        {"https://{s}.tile.example.org/{z}/{x}/{y}.png", false},
        {"https://tile.example.org/{z}/{x}/{y}.png?{r}", false},
        {"https:///{z}/{x}/{y}", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TileUrlTemplate::parse(QString::fromUtf8(c.text)).has_value(), c.accepted) << c.text;
}

TEST(TileUrlTemplateTest, FillsTheIntegersInTheTemplatesOrder) {
    const auto esri = TileUrlTemplate::parse(QStringLiteral("https://h/tile/{z}/{y}/{x}"));
    ASSERT_TRUE(esri);
    // The arguments are zoom, column and row whatever the order in the text: here row 19 is
    // written before column 30.
    EXPECT_EQ(esri->url(5, 30, 19).toString(), QStringLiteral("https://h/tile/5/19/30"));
    const auto street = TileUrlTemplate::parse(QStringLiteral("https://h/{z}/{x}/{y}.png"));
    ASSERT_TRUE(street);
    EXPECT_EQ(street->url(5, 30, 19).toString(), QStringLiteral("https://h/5/30/19.png"));
}
