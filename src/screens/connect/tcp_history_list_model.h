/*
 * Declares the list model that holds the tab's working copy of the history, which the tab refills,
 * trims and reads back.
 */
#pragma once

#include "objects/tcp_connection_history_entry.h"

#include <QAbstractListModel>
#include <QList>

// The Wi-Fi tab's connection history. Roles: "name", "host", "port" and
// "address" ("HOST:PORT").
class TcpHistoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Starts above Qt::UserRole, clear of the roles Qt itself uses.
    enum Role { NameRole = Qt::UserRole + 1, HostRole, PortRole, AddressRole };

    using QAbstractListModel::QAbstractListModel;

    void reset(const QList<TcpConnectionHistoryEntry> &entries);
    void removeAt(int row);
    // A reference to the live list: reset() and removeAt() change what it shows.
    const QList<TcpConnectionHistoryEntry> &entries() const { return _entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<TcpConnectionHistoryEntry> _entries;
};
