#pragma once

#include <QGeoCoordinate>
#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>

// Groups markers that lie close together on screen at one zoom level into
// clusters, and gives a cluster bubble its label and colour. Pure functions.
class MarkerClusterer {
public:
    // Markers closer than this many pixels merge.
    static constexpr double clusterRadius = 50;
    // With clustering off, markers still merge at this zoom and below.
    static constexpr int maxZoomWithClusteringOff = 1;
    // Markers that no zoom separates spread on a circle of this radius up to
    // `maxCircleCount` of them, on a spiral above.
    static constexpr double spreadCircleRadius = 45;
    static constexpr int maxCircleCount = 8;

    struct Cluster {
        // Indices into the clustered positions, in input order.
        QList<int> members;
        // The mean of the members' positions on screen.
        QGeoCoordinate position;
    };

    // The clusters at an integer zoom; a marker alone is a cluster of one.
    // Clusters come in the order of their first member.
    static QList<Cluster> cluster(const QList<QGeoCoordinate> &positions, int zoom, bool clusteringEnabled);

    // "1.5K", "10K", "1M", or the count itself.
    static QString label(int count);
    // ARGB of the bubble: green, yellow, amber, orange, orange 800 by size, alpha 210.
    static uint32_t colour(int count);
    // Screen offsets from the cluster's centre of `count` markers spread out.
    static QList<QPointF> spreadOffsets(int count);
};

// Its members and position move as plain bytes: a growing list of clusters moves none of them one by one.
Q_DECLARE_TYPEINFO(MarkerClusterer::Cluster, Q_RELOCATABLE_TYPE);
