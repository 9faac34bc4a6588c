#pragma once

#include "connection/ble_central.h"

#include <QAbstractListModel>
#include <QList>

// The Bluetooth tab's list of devices, updated row by row as each scan
// update replaces it. Roles: "name" (the display name), "rssi".
class BleScanResultListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, RssiRole };

    using QAbstractListModel::QAbstractListModel;

    // Makes the list `results`: rows of the same devices in the same places
    // change in place, the rest are removed and inserted.
    void replace(const QList<BleScanResult> &results);
    const QList<BleScanResult> &results() const { return _results; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<BleScanResult> _results;
};
