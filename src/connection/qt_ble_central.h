#pragma once

#include "connection/ble_central.h"

#include <QBluetoothDeviceInfo>
#include <QHash>

#include <map>
#include <memory>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

// The central stack on QtBluetooth (QLowEnergyController). Qt has no
// auto-connect of its own: a link made with auto-connect is opened again
// after a loss or a failed attempt, every few seconds, until it is
// disconnected on purpose. Without a Bluetooth adapter every operation fails
// with Qt's error text ("Cannot find valid Bluetooth adapter.").
class QtBleCentral : public BleCentral {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds autoConnectRetryDelay{5000};

    explicit QtBleCentral(QObject *parent = nullptr);
    ~QtBleCentral() override;

    // True when the system has a Bluetooth adapter.
    bool isSupported() const override;
    BleAdapterState adapterState() const override;
    QCoro::Task<void> startScan(const QString &serviceUuid, std::chrono::milliseconds duration) override;
    void stopScan() override;
    QCoro::Task<void> connectDevice(const BleDevice &device, bool autoConnect) override;
    QCoro::Task<void> disconnectDevice(const QString &deviceId) override;
    bool isDeviceConnected(const QString &deviceId) const override;
    QList<BleDevice> connectedDevices() const override;
    QCoro::Task<QList<BleServiceInfo>> discoverServices(const QString &deviceId) override;
    QCoro::Task<void> setNotifyValue(const QString &deviceId, const QString &serviceUuid,
                                     const QString &characteristicUuid, bool enable) override;
    QCoro::Task<void> writeCharacteristic(const QString &deviceId, const QString &serviceUuid,
                                          const QString &characteristicUuid, const QByteArray &value,
                                          bool withoutResponse) override;
    void setLogLevelNone() override;

private:
    struct Link;

    std::shared_ptr<Link> connectedLink(const QString &deviceId) const;
    QLowEnergyService *service(const QString &deviceId, const QString &serviceUuid) const;
    QBluetoothDeviceInfo deviceInfo(const BleDevice &device) const;
    void onDeviceDiscovered(const QBluetoothDeviceInfo &info);
    void reportDown(Link &link);

    QBluetoothLocalDevice *_localDevice = nullptr;
    QBluetoothDeviceDiscoveryAgent *_agent = nullptr;
    QString _scanServiceUuid;
    QHash<QString, QBluetoothDeviceInfo> _seen;
    std::map<QString, std::shared_ptr<Link>> _links;
};
