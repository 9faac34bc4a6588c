#include "screens/connect/ble_scan_result_list_model.h"

#include "manager/ble_manager.h"

void BleScanResultListModel::replace(const QList<BleScanResult> &results) {
    const int kept = int(std::min(_results.size(), results.size()));
    int same = 0;
    while (same < kept && _results.at(same).device.id == results.at(same).device.id)
        ++same;
    for (int row = 0; row < same; ++row) {
        if (_results.at(row) == results.at(row)) continue;
        _results[row] = results.at(row);
        Q_EMIT dataChanged(index(row), index(row));
    }
    if (same < _results.size()) {
        beginRemoveRows({}, same, int(_results.size()) - 1);
        _results.remove(same, _results.size() - same);
        endRemoveRows();
    }
    if (same < results.size()) {
        beginInsertRows({}, same, int(results.size()) - 1);
        _results.append(results.mid(same));
        endInsertRows();
    }
}

int BleScanResultListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_results.size());
}

QVariant BleScanResultListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _results.size()) return {};
    const BleScanResult &result = _results.at(index.row());
    switch (role) {
    case NameRole: return BleManager::getDeviceName(result.device);
    case RssiRole: return result.rssi;
    default: return {};
    }
}

QHash<int, QByteArray> BleScanResultListModel::roleNames() const { return {{NameRole, "name"}, {RssiRole, "rssi"}}; }
