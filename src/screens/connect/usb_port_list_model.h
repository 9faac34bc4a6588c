#pragma once

#include "objects/usb_serial_port_info.h"

#include <QAbstractListModel>
#include <QList>

// The USB tab's ports. Roles: "name" (the port's name), "description".
class UsbPortListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, DescriptionRole };

    using QAbstractListModel::QAbstractListModel;

    // Makes the list `ports`: unchanged rows stay, the rest are removed and inserted.
    void replace(const QList<UsbSerialPortInfo> &ports);
    const QList<UsbSerialPortInfo> &ports() const { return _ports; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<UsbSerialPortInfo> _ports;
};
