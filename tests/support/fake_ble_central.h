#pragma once

#include "connection/ble_central.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// A scripted central stack. Devices are in range and connect on the next
// turn of the event loop unless told otherwise; the test drops links, lets
// the stack reconnect by itself, sends notifications and breaks writes.
class FakeBleCentral : public BleCentral {
    Q_OBJECT
public:
    struct Write {
        QString deviceId;
        QString characteristicUuid;
        QByteArray value;
        bool withoutResponse = false;
    };

    // The radio's UART service with both characteristics, optionally
    // without one of them or without write-without-response.
    static QList<BleServiceInfo> radioServices(bool withRx = true, bool withTx = true,
                                               bool rxWritesWithoutResponse = true);

    // Gets each write after it is recorded, on the next turn of the event
    // loop, as a device answers: a test plays the radio through notify().
    using WriteHandler = std::function<void(const Write &write)>;
    void onWrite(WriteHandler handler) { _writeHandler = std::move(handler); }

    // What the device offers; a device without an entry offers the radio's
    // services.
    void setServices(const QString &deviceId, QList<BleServiceInfo> services) { _services[deviceId] = services; }
    void failNotifications(const QString &error) { _notifyError = error; }
    void failWrites(const QString &error) { _writeError = error; }
    void setAdapterState(BleAdapterState state);
    // Whether the machine has Bluetooth; with `failing` asking throws.
    void setSupported(bool supported, bool failing = false) {
        _supported = supported;
        _supportQueryFails = failing;
    }
    // Asking to connect fails with this error text (empty: it works).
    void failConnects(const QString &error) { _connectError = error; }
    // The next scan fails to start with this error text (empty: it starts).
    void failScans(const QString &error) { _scanError = error; }
    // The running scan hears a device, as the stack reports it.
    void hear(const BleDevice &device, int rssi) { addScanResult(device, rssi); }
    // The running scan ends by itself (its time is up).
    void finishScan() { setScanning(false); }
    int stopScanRequests() const { return _stopScanRequests; }

    // The device goes out of range: the stack reports the link down.
    void dropLink(const QString &deviceId, const QString &reason = QStringLiteral("timeout"));
    // The device is back in range: a link still wanted with auto-connect
    // comes up again, as the stack does by itself.
    void comeBack(const QString &deviceId);
    // A notification from the device.
    void notify(const QString &deviceId, const QString &characteristicUuid, const QByteArray &value);

    const QList<Write> &writes() const { return _writes; }
    QStringList notificationsEnabled() const { return _notificationsEnabled; }
    const QStringList &disconnectRequests() const { return _disconnectRequests; }
    int connectRequests() const { return _connectRequests; }
    bool lastAutoConnect() const { return _lastAutoConnect; }
    const QList<std::chrono::milliseconds> &scans() const { return _scans; }
    const QStringList &scannedServices() const { return _scannedServices; }
    bool logSilenced() const { return _logSilenced; }

    bool isSupported() const override;
    BleAdapterState adapterState() const override { return _adapterState; }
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
    void setLogLevelNone() override { _logSilenced = true; }

private:
    struct Link {
        BleDevice device;
        bool autoConnect = false;
        bool wanted = false;
        bool up = false;
    };
    void bringUp(const QString &deviceId);

    BleAdapterState _adapterState = BleAdapterState::on;
    bool _supported = true;
    bool _supportQueryFails = false;
    QString _scanError;
    QString _connectError;
    int _stopScanRequests = 0;
    QHash<QString, Link> _links;
    QHash<QString, QList<BleServiceInfo>> _services;
    QString _notifyError;
    QString _writeError;
    QList<Write> _writes;
    WriteHandler _writeHandler;
    QStringList _notificationsEnabled;
    QStringList _disconnectRequests;
    int _connectRequests = 0;
    bool _lastAutoConnect = false;
    QList<std::chrono::milliseconds> _scans;
    QStringList _scannedServices;
    bool _logSilenced = false;
};
