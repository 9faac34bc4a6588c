#include "widgets/map/marker_cluster_model.h"

#include <gtest/gtest.h>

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
    model.setMarkerList(
        {marker("a", latitude, 174.776), marker("b", latitude, 174.778), marker("c", latitude, 174.780)});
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
    model.setMarkerList({marker("a", latitude, 174.776), marker("b", latitude, 174.778)});
    for (const Seen &row : rows(model))
        EXPECT_FALSE(row.hasOrigin) << row.key.toStdString();
}
