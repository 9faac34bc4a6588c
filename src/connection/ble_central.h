#pragma once

#include "objects/ble_device.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

// A characteristic found by service discovery. UUIDs are upper-case text
// without braces.
struct BleCharacteristicInfo {
    QString uuid;
    bool canWriteWithoutResponse = false;
};

struct BleServiceInfo {
    QString uuid;
    QList<BleCharacteristicInfo> characteristics;
};

enum class BleAdapterState { unavailable, off, on };

// One device of the current scan with the latest signal strength heard from it.
struct BleScanResult {
    BleDevice device;
    int rssi = 0;

    bool operator==(const BleScanResult &) const = default;
};
enum class BleConnectionState { disconnected, connected };

// The Bluetooth Low Energy central stack, as the Bluetooth transport and
// BleManager use it. QtBleCentral is the real one; tests script a fake.
// Operations that fail throw TransportException with the stack's error.
class BleCentral : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether this machine can use Bluetooth Low Energy at all. A stack that
    // cannot tell throws; callers count that as not supported.
    virtual bool isSupported() const = 0;
    virtual BleAdapterState adapterState() const = 0;

    // Starts a scan for devices that advertise `serviceUuid`, for `duration`.
    // Results arrive on scanResult; scanResults() starts empty again.
    virtual QCoro::Task<void> startScan(const QString &serviceUuid, std::chrono::milliseconds duration) = 0;
    // Ends a running scan; nothing happens when none runs.
    virtual void stopScan() = 0;
    bool isScanning() const { return _scanning; }
    // The devices of the current (or last) scan, one per device in the order
    // first heard, each with the latest signal strength.
    const QList<BleScanResult> &scanResults() const { return _scanResults; }

    // Asks the stack to connect and returns at once; connectionStateChanged
    // says when it happened. With `autoConnect` the stack connects whenever
    // the device is in range, again after every loss, until disconnectDevice.
    virtual QCoro::Task<void> connectDevice(const BleDevice &device, bool autoConnect) = 0;
    // Disconnects and ends auto-connect; completes when the link is down.
    virtual QCoro::Task<void> disconnectDevice(const QString &deviceId) = 0;
    virtual bool isDeviceConnected(const QString &deviceId) const = 0;
    virtual QList<BleDevice> connectedDevices() const = 0;

    virtual QCoro::Task<QList<BleServiceInfo>> discoverServices(const QString &deviceId) = 0;
    virtual QCoro::Task<void> setNotifyValue(const QString &deviceId, const QString &serviceUuid,
                                             const QString &characteristicUuid, bool enable) = 0;
    // A write with response may be longer than one packet (a long write).
    virtual QCoro::Task<void> writeCharacteristic(const QString &deviceId, const QString &serviceUuid,
                                                  const QString &characteristicUuid, const QByteArray &value,
                                                  bool withoutResponse) = 0;

    // Silences the stack's own logging.
    virtual void setLogLevelNone() = 0;

Q_SIGNALS:
    void adapterStateChanged(BleAdapterState state);
    void scanResult(const BleDevice &device, int rssi);
    void scanningChanged(bool scanning);
    void scanResultsChanged(const QList<BleScanResult> &results);
    // `reason` says why the last link went down (empty when connecting).
    void connectionStateChanged(const QString &deviceId, BleConnectionState state, const QString &reason);
    void characteristicValueChanged(const QString &deviceId, const QString &characteristicUuid,
                                    const QByteArray &value);

protected:
    // For the stacks: a scan started or ended (announced when it changes).
    void setScanning(bool scanning);
    // A new scan starts with no results.
    void clearScanResults();
    // A device heard by the scan: emits scanResult, then the updated list.
    void addScanResult(const BleDevice &device, int rssi);

private:
    bool _scanning = false;
    QList<BleScanResult> _scanResults;
};
