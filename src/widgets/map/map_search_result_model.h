#pragma once

#include "widgets/map/map_view_node.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The search results over a map: avatar type, name, short key and whether
// the node has a valid position (rows without one are drawn in red).
class MapSearchResultModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the map view states")
public:
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, ContactTypeRole, HasPositionRole };

    explicit MapSearchResultModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    // Replaces the rows, keeping the rows both lists share in place.
    void setNodes(const QList<MapViewNode> &nodes);
    const QList<MapViewNode> &nodes() const { return _nodes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<MapViewNode> _nodes;
};
