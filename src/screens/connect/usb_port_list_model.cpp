/*
 * Holds the listed ports for the view and updates them with few row changes, so that listing the
 * same ports again disturbs nothing.
 */
#include "screens/connect/usb_port_list_model.h"

void UsbPortListModel::replace(const QList<UsbSerialPortInfo> &ports) {
    const int kept = int(std::min(_ports.size(), ports.size()));
    int same = 0;
    // Counts the equal rows at the start only. Going from [A, B, C] to [A, C] gives 1: rows 1 and
    // 2 are removed, then C is inserted as row 1, although it was there before.
    while (same < kept && _ports.at(same) == ports.at(same))
        ++same;
    if (same < _ports.size()) {
        beginRemoveRows({}, same, int(_ports.size()) - 1);
        _ports.remove(same, _ports.size() - same);
        endRemoveRows();
    }
    // Skipped when no new rows follow, as an empty range cannot be announced.
    if (same < ports.size()) {
        beginInsertRows({}, same, int(ports.size()) - 1);
        _ports.append(ports.mid(same));
        endInsertRows();
    }
}

int UsbPortListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_ports.size()); }

QVariant UsbPortListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _ports.size()) return {};
    const UsbSerialPortInfo &port = _ports.at(index.row());
    switch (role) {
    case NameRole: return port.name;
    case DescriptionRole: return port.description;
    default: return {};
    }
}

QHash<int, QByteArray> UsbPortListModel::roleNames() const {
    return {{NameRole, "name"}, {DescriptionRole, "description"}};
}
