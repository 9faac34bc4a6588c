#include "widgets/map/marker_cluster_model.h"

#include "support/test_support.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
MapMarker marker(const QString &key, double latitude, double longitude) {
    MapMarker m;
    m.key = key;
    m.latitude = latitude;
    m.longitude = longitude;
    m.width = 40;
    m.height = 40;
    return m;
}

struct Seen {
    QString key;
    bool hasOrigin;
    QPointF origin;
};

QList<Seen> rows(const MarkerClusterModel &model) {
    QList<Seen> result;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        result.append({model.data(index, MarkerClusterModel::KeyRole).toString(),
                       model.data(index, MarkerClusterModel::HasOriginRole).toBool(),
                       {model.data(index, MarkerClusterModel::OriginXRole).toDouble(),
                        model.data(index, MarkerClusterModel::OriginYRole).toDouble()}});
    }
    return result;
}
} // namespace

// Three markers 0.002 degrees apart: one bubble up to zoom 13, apart at 16.
TEST(MarkerClusterModelTest, MarkersThatAZoomTakesOutOfAClusterGlideFromIt) {
    TileMap map;
    map.setSize(QSizeF(600, 400));
    MarkerClusterModel model;
    model.setMap(&map);
    const double latitude = -41.2865;
    model.setMarkerList({marker(QStringLiteral("a"), latitude, 174.776), marker(QStringLiteral("b"), latitude, 174.778),
                         marker(QStringLiteral("c"), latitude, 174.780)});
    map.moveTo(latitude, 174.778, 10);
    ASSERT_EQ(rows(model).size(), 1);
    EXPECT_FALSE(rows(model)[0].hasOrigin);

    // Still one bubble one zoom closer: it stays, without gliding.
    map.moveTo(latitude, 174.778, 11);
    ASSERT_EQ(rows(model).size(), 1);
    EXPECT_FALSE(rows(model)[0].hasOrigin);

    // Apart: each marker starts where the bubble is now drawn, the view's centre.
    map.moveTo(latitude, 174.778, 16);
    const auto apart = rows(model);
    ASSERT_EQ(apart.size(), 3);
    for (const Seen &row : apart) {
        EXPECT_TRUE(row.hasOrigin) << row.key.toStdString();
        EXPECT_NEAR(row.origin.x(), 300, 1) << row.key.toStdString();
        EXPECT_NEAR(row.origin.y(), 200, 1) << row.key.toStdString();
    }
    // The place they glide from moves with the camera.
    map.moveTo(latitude, 174.779, 16);
    const double shift = map.toView(latitude, 174.778).x() - 300;
    for (const Seen &row : rows(model))
        EXPECT_NEAR(row.origin.x(), 300 + shift, 1) << row.key.toStdString();

    // Merging again does not glide, nor does a change of the markers.
    map.moveTo(latitude, 174.778, 10);
    ASSERT_EQ(rows(model).size(), 1);
    EXPECT_FALSE(rows(model)[0].hasOrigin);
    map.moveTo(latitude, 174.778, 16);
    model.setMarkerList(
        {marker(QStringLiteral("a"), latitude, 174.776), marker(QStringLiteral("b"), latitude, 174.778)});
    for (const Seen &row : rows(model))
        EXPECT_FALSE(row.hasOrigin) << row.key.toStdString();
}

// New rows come a batch at a time. Rows that wait are placed again by every
// camera move and dropped by a zoom that no longer shows them: once the event
// loop has run, each marker has exactly one row, where the camera shows it.
TEST(MarkerClusterModelTest, ManyNewRowsArriveOnceEachAtTheirPlaces) {
    TileMap map;
    map.setSize(QSizeF(600, 400));
    const double latitude = -41.29;
    const double longitude = 174.77;
    map.moveTo(latitude, longitude, 14);
    MarkerClusterModel model;
    model.setMap(&map);
    // 60 markers on a grid, about 60 pixels apart at zoom 14 and 4 at zoom 10.
    QList<MapMarker> markers;
    QHash<QString, QPointF> positions;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 10; ++column) {
            const QString key = QStringLiteral("m%1").arg(markers.size());
            const QPointF position(latitude + (row - 2.5) * 0.004, longitude + (column - 4.5) * 0.005);
            markers.append(marker(key, position.x(), position.y()));
            positions.insert(key, position);
        }
    }
    const auto expectEachOnceAtItsPlace = [&](const char *when) {
        QSet<QString> seen;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            const QString key = model.data(index, MarkerClusterModel::KeyRole).toString();
            EXPECT_FALSE(seen.contains(key)) << when << ": twice " << key.toStdString();
            seen.insert(key);
            ASSERT_TRUE(positions.contains(key)) << when << ": " << key.toStdString();
            const QPointF place = map.toView(positions[key].x(), positions[key].y());
            EXPECT_NEAR(model.data(index, MarkerClusterModel::ViewXRole).toDouble(), place.x(), 1e-6)
                << when << ": " << key.toStdString();
            EXPECT_NEAR(model.data(index, MarkerClusterModel::ViewYRole).toDouble(), place.y(), 1e-6)
                << when << ": " << key.toStdString();
        }
        EXPECT_EQ(seen.size(), markers.size()) << when;
    };
    const auto showAgain = [&] {
        model.setMarkerList({});
        ASSERT_EQ(model.rowCount(), 0);
        model.setMarkerList(markers);
        ASSERT_EQ(model.rowCount(), MarkerClusterModel::insertBatchSize);
    };

    // Left alone: one batch at once, the others in the next turns of the event loop.
    model.setMarkerList(markers);
    EXPECT_EQ(model.rowCount(), MarkerClusterModel::insertBatchSize);
    testing_support::waitPast(20ms);
    expectEachOnceAtItsPlace("left alone");

    // Panned while rows wait.
    showAgain();
    map.moveTo(latitude + 0.001, longitude + 0.002, 14);
    testing_support::waitPast(20ms);
    expectEachOnceAtItsPlace("panned");

    // Zoomed out while rows wait: one bubble and nothing else, then or later.
    showAgain();
    map.moveTo(latitude, longitude, 10);
    ASSERT_EQ(rows(model).size(), 1);
    EXPECT_TRUE(rows(model)[0].key.startsWith(QStringLiteral("cluster:")));
    testing_support::waitPast(20ms);
    ASSERT_EQ(rows(model).size(), 1);
    // And in again: the markers come out of the bubble, each once.
    map.moveTo(latitude, longitude, 14);
    EXPECT_EQ(model.rowCount(), MarkerClusterModel::insertBatchSize);
    testing_support::waitPast(20ms);
    expectEachOnceAtItsPlace("zoomed out and in");

    // Out and straight in again, rows waiting all along.
    showAgain();
    map.moveTo(latitude, longitude, 10);
    map.moveTo(latitude, longitude, 14);
    testing_support::waitPast(20ms);
    expectEachOnceAtItsPlace("zoomed out and straight in");
}
