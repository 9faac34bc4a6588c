#include "map/polyline_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PolylineGeometry;

TEST(PolylineGeometryTest, InitialBearingIsClockwiseFromNorth) {
    const struct {
        const char *name;
        QGeoCoordinate from;
        QGeoCoordinate to;
        double expected;
    } cases[] = {
        {"north", {0, 0}, {1, 0}, 0},
        {"east", {0, 0}, {0, 1}, 90},
        {"south", {0, 0}, {-1, 0}, 180},
        {"west", {0, 0}, {0, -1}, 270},
        {"east across the date line", {0, 179.5}, {0, -179.5}, 90},
        {"west across the date line", {0, -179.5}, {0, 179.5}, 270},
        // A great circle leaves a northern point heading further north than the rhumb line.
        {"due east at 60 degrees north", {60, 0}, {60, 10}, 85.67},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(initialBearing(c.from, c.to), c.expected, 0.01) << c.name;
}

TEST(PolylineGeometryTest, ThreeArrowsPerSegmentTurnedByItsBearing) {
    EXPECT_TRUE(arrows({}).isEmpty());
    EXPECT_TRUE(arrows({{-41, 174}}).isEmpty());

    const auto placed = arrows({{0, 0}, {0, 4}, {-4, 4}});
    ASSERT_EQ(placed.size(), 6);
    const double longitudes[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(placed[i].position.latitude(), 0, 1e-12);
        EXPECT_NEAR(placed[i].position.longitude(), longitudes[i], 1e-12);
        EXPECT_NEAR(placed[i].bearing, 90, 1e-9);
        EXPECT_NEAR(placed[3 + i].position.latitude(), -longitudes[i], 1e-12);
        EXPECT_NEAR(placed[3 + i].position.longitude(), 4, 1e-12);
        EXPECT_NEAR(placed[3 + i].bearing, 180, 1e-9);
    }
}

TEST(PolylineGeometryTest, DashesAreScaledUpToEndOnAWholeDash) {
    const struct {
        double length;
        double expected;
    } cases[] = {
        {40, 1},         // dash gap dash gap dash, exactly
        {47, 47.0 / 40}, // stretched, never shrunk
        {55.9, 55.9 / 40},
        {56, 1}, // a further period fits
        {8, 1},  // one dash: the whole line
        {15, 15.0 / 8},
        {5, 0}, // shorter than a dash: solid
        {0, 0},
    };
    for (const auto &c : cases) {
        const double scale = dashScale(c.length, 8, 8);
        EXPECT_NEAR(scale, c.expected, 1e-12) << c.length;
        if (scale == 0) continue;
        EXPECT_GE(scale, 1) << c.length;
        // Whole periods plus one dash cover the line.
        const double periods = (c.length / scale - 8) / 16;
        EXPECT_NEAR(periods, std::round(periods), 1e-9) << c.length;
    }
}
