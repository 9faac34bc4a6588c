/*
 * Shows the history entries to the view as a flat list. Each change to the list is enclosed in the
 * matching begin and end calls, which keep attached views in step with the rows.
 */
#include "screens/connect/tcp_history_list_model.h"

// `entries` must not be this model's own list, which is cleared before it is read.
void TcpHistoryListModel::reset(const QList<TcpConnectionHistoryEntry> &entries) {
    // An empty list has no rows to announce: the last row would be -1. Three entries give rows 0
    // to 2.
    if (!_entries.isEmpty()) {
        beginRemoveRows({}, 0, int(_entries.size()) - 1);
        _entries.clear();
        endRemoveRows();
    }
    if (entries.isEmpty()) return;
    beginInsertRows({}, 0, int(entries.size()) - 1);
    _entries = entries;
    endInsertRows();
}

void TcpHistoryListModel::removeAt(int row) {
    if (row < 0 || row >= _entries.size()) return;
    beginRemoveRows({}, row, row);
    _entries.removeAt(row);
    endRemoveRows();
}

int TcpHistoryListModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant TcpHistoryListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _entries.size()) return {};
    const TcpConnectionHistoryEntry &entry = _entries.at(index.row());
    switch (role) {
    case NameRole: return entry.name.value_or(QString());
    case HostRole: return entry.host.value_or(QString());
    case PortRole: return entry.port.value_or(QString());
    // Host "radio" and port "5000" give "radio:5000"; a missing part is left empty, but the colon
    // stays.
    case AddressRole: return entry.host.value_or(QString()) + QLatin1Char(':') + entry.port.value_or(QString());
    default: return {};
    }
}

QHash<int, QByteArray> TcpHistoryListModel::roleNames() const {
    return {{NameRole, "name"}, {HostRole, "host"}, {PortRole, "port"}, {AddressRole, "address"}};
}
