/*
 * Checks marker clustering through plain static calls, with no window or map item involved. Marker
 * positions are built in screen pixels with the Web Mercator projection, because the merge radius
 * is a pixel distance and so depends on the zoom. The tests cover the bubble's text and colour at
 * their boundaries, the grouping itself, the mode where clustering is off, and the offsets that
 * fan out markers sharing one spot.
 */
#include "map/marker_clusterer.h"
#include "map/web_mercator.h"

#include <QLineF>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// A position `dx` pixels east of `origin` at `zoom`.
QGeoCoordinate east(const QGeoCoordinate &origin, double dx, int zoom) {
    // The shift happens in projected pixels, so `dx` is exact at this zoom alone. The same two
    // positions are half as far apart one zoom further out.
    const QPointF p = WebMercator::project(origin.latitude(), origin.longitude(), zoom);
    return WebMercator::unproject(p + QPointF(dx, 0), zoom);
}
const QGeoCoordinate wellington(-41.2865, 174.7762);
} // namespace

TEST(MarkerClustererTest, BubbleLabels) {
    // The cases sit on both sides of each change of format. 1000 is still written in full, 10000
    // keeps its decimal as "10.0K" while 10001 drops it, and 1000000 is still counted in
    // thousands. Millions are rounded to whole numbers, so 2600000 gives "3M".
    const struct {
        int count;
        const char *label;
    } cases[] = {{1, "1"},       {999, "999"},     {1000, "1000"},     {1500, "1.5K"},  {10000, "10.0K"},
                 {10001, "10K"}, {250000, "250K"}, {1000000, "1000K"}, {1000001, "1M"}, {2600000, "3M"}};
    for (const auto &c : cases)
        EXPECT_EQ(MarkerClusterer::label(c.count), QString::fromLatin1(c.label)) << c.count;
}

TEST(MarkerClustererTest, BubbleColoursBySize) {
    // Each colour band includes its lower bound: 9 is still the first colour and 10 already the
    // second.
    const struct {
        int count;
        uint32_t rgb;
    } cases[] = {{2, 0x4CAF50},   {9, 0x4CAF50},    {10, 0xFFEB3B},   {99, 0xFFEB3B},   {100, 0xFFC107},
                 {999, 0xFFC107}, {1000, 0xFF9800}, {9999, 0xFF9800}, {10000, 0xEF6C00}};
    for (const auto &c : cases) {
        // The low 24 bits hold the colour and the top 8 the alpha, which is 210 for all sizes
        // here.
        EXPECT_EQ(MarkerClusterer::colour(c.count) & 0xFFFFFF, c.rgb) << c.count;
        EXPECT_EQ(MarkerClusterer::colour(c.count) >> 24, 210u) << c.count;
    }
}

TEST(MarkerClustererTest, MergesMarkersCloserThanTheRadius) {
    const int zoom = 12;
    // The markers lie at 0, 40, 200 and 249 pixels, leaving gaps of 40, 160 and 49. The first and
    // last gaps merge and the middle one does not.
    const QList<QGeoCoordinate> positions{wellington, east(wellington, 40, zoom), east(wellington, 200, zoom),
                                          east(wellington, 249, zoom)};
    const auto clusters = MarkerClusterer::cluster(positions, zoom, true);
    ASSERT_EQ(clusters.size(), 2);
    EXPECT_EQ(clusters[0].members, (QList<int>{0, 1}));
    EXPECT_EQ(clusters[1].members, (QList<int>{2, 3}));
    // The cluster sits at the mean of its members on screen.
    const QPointF mean = WebMercator::project(clusters[0].position.latitude(), clusters[0].position.longitude(), zoom);
    const QPointF first = WebMercator::project(wellington.latitude(), wellington.longitude(), zoom);
    // Members at 0 and 40 pixels average to 20.
    EXPECT_NEAR(mean.x() - first.x(), 20, 1e-6);
    EXPECT_NEAR(mean.y() - first.y(), 0, 1e-6);
    // 60 pixels apart stays apart; one zoom further out the same two merge.
    const QList<QGeoCoordinate> pair{wellington, east(wellington, 60, zoom)};
    EXPECT_EQ(MarkerClusterer::cluster(pair, zoom, true).size(), 2);
    // 60 pixels at zoom 12 are 30 at zoom 11, which is inside the radius.
    EXPECT_EQ(MarkerClusterer::cluster(pair, zoom - 1, true).size(), 1);
}

TEST(MarkerClustererTest, WithClusteringOffNothingMergesFromZoomTwo) {
    const QList<QGeoCoordinate> sameSpot{wellington, wellington};
    for (int zoom = 2; zoom <= 22; ++zoom) {
        const auto clusters = MarkerClusterer::cluster(sameSpot, zoom, false);
        ASSERT_EQ(clusters.size(), 2) << zoom;
        EXPECT_EQ(clusters[0].members, QList<int>{0});
        EXPECT_EQ(clusters[1].members, QList<int>{1});
        EXPECT_EQ(MarkerClusterer::cluster(sameSpot, zoom, true).size(), 1) << zoom;
    }
    // At zoom 1 identical positions merge even with clustering off.
    EXPECT_EQ(MarkerClusterer::cluster(sameSpot, 1, false).size(), 1);
    EXPECT_TRUE(MarkerClusterer::cluster({}, 5, true).isEmpty());
}

TEST(MarkerClustererTest, EightOpenIntoACircleAndNineIntoASpiral) {
    const auto circle = MarkerClusterer::spreadOffsets(8);
    ASSERT_EQ(circle.size(), 8);
    for (const QPointF &offset : circle)
        EXPECT_NEAR(std::hypot(offset.x(), offset.y()), 45, 1e-9);
    // Comparing the first chord with the last shows that the spacing does not drift around the
    // circle.
    EXPECT_NEAR(QLineF(circle[0], circle[1]).length(), QLineF(circle[6], circle[7]).length(), 1e-9);

    const auto spiral = MarkerClusterer::spreadOffsets(9);
    ASSERT_EQ(spiral.size(), 9);
    for (int i = 1; i < spiral.size(); ++i) {
        EXPECT_GT(std::hypot(spiral[i].x(), spiral[i].y()), std::hypot(spiral[i - 1].x(), spiral[i - 1].y()));
        // Neighbours on the spiral stay far enough apart to tap.
        EXPECT_GT(QLineF(spiral[i - 1], spiral[i]).length(), 20) << i;
    }
    EXPECT_TRUE(MarkerClusterer::spreadOffsets(0).isEmpty());
}
