/*
 * Plays a Bluetooth stack in memory, with a table of links by device id in place of a radio.
 * Requests are recorded and either throw the error a test has scripted or change the table, and a
 * link that goes up or down is reported through connectionStateChanged. New links and the answers
 * to writes are put off with zero timers, so they need a running event loop, while drops and
 * disconnects are reported within the call.
 */
#include "support/fake_ble_central.h"

#include "connection/ble_connection.h"
#include "constants.h"
#include "exceptions/transport_exception.h"

#include <QTimer>

QList<BleServiceInfo> FakeBleCentral::radioServices(bool withRx, bool withTx, bool rxWritesWithoutResponse) {
    BleServiceInfo uart{QString::fromLatin1(Constants::ble.serviceUuid), {}};
    if (withRx)
        uart.characteristics.append(
            {QString::fromLatin1(Constants::ble.rxCharacteristicUuid), rxWritesWithoutResponse});
    if (withTx) uart.characteristics.append({QString::fromLatin1(Constants::ble.txCharacteristicUuid), false});
    const BleServiceInfo generic{QStringLiteral("00001800-0000-1000-8000-00805F9B34FB"), {}};
    // The UART service comes second, so code that takes the first service in the list gets the
    // wrong one.
    return {generic, uart};
}

void FakeBleCentral::setAdapterState(BleAdapterState state) {
    _adapterState = state;
    Q_EMIT adapterStateChanged(state);
}

bool FakeBleCentral::isSupported() const {
    if (_supportQueryFails) throw TransportException(QStringLiteral("Bluetooth support query failed"));
    return _supported;
}

QCoro::Task<void> FakeBleCentral::startScan(const QString &serviceUuid, std::chrono::milliseconds duration) {
    // Recorded before the scripted error is looked at, so a scan that fails to start still appears
    // in both lists.
    _scannedServices << serviceUuid;
    _scans << duration;
    if (!_scanError.isEmpty()) throw TransportException(_scanError);
    clearScanResults();
    setScanning(true);
    co_return;
}

void FakeBleCentral::stopScan() {
    ++_stopScanRequests;
    setScanning(false);
}

QCoro::Task<void> FakeBleCentral::connectDevice(const BleDevice &device, bool autoConnect) {
    ++_connectRequests;
    _lastAutoConnect = autoConnect;
    // A failed attempt is counted but leaves the link table alone, so no link comes up later.
    if (!_connectError.isEmpty()) throw TransportException(_connectError);
    Link &link = _links[device.id];
    link.device = device;
    link.autoConnect = autoConnect;
    link.wanted = true;
    const QString id = device.id;
    // The request completes before the link is reported up. A disconnect made in between clears
    // wanted, and bringUp then does nothing.
    QTimer::singleShot(0, this, [this, id] { bringUp(id); });
    co_return;
}

void FakeBleCentral::bringUp(const QString &deviceId) {
    auto it = _links.find(deviceId);
    // Two connects in a row queue two timers; the check of up keeps the second from reporting the
    // same link again.
    if (it == _links.end() || !it->wanted || it->up) return;
    it->up = true;
    Q_EMIT connectionStateChanged(deviceId, BleConnectionState::connected, QString());
}

QCoro::Task<void> FakeBleCentral::disconnectDevice(const QString &deviceId) {
    _disconnectRequests << deviceId;
    auto it = _links.find(deviceId);
    if (it == _links.end()) co_return;
    // The entry stays in the table with wanted cleared, which keeps comeBack from raising a link
    // the client gave up.
    it->wanted = false;
    if (it->up) {
        it->up = false;
        Q_EMIT connectionStateChanged(deviceId, BleConnectionState::disconnected, QStringLiteral("local"));
    }
}

void FakeBleCentral::dropLink(const QString &deviceId, const QString &reason) {
    auto it = _links.find(deviceId);
    if (it == _links.end() || !it->up) return;
    // Only up changes: wanted and autoConnect survive the drop, and comeBack relies on them.
    it->up = false;
    Q_EMIT connectionStateChanged(deviceId, BleConnectionState::disconnected, reason);
}

void FakeBleCentral::comeBack(const QString &deviceId) {
    auto it = _links.find(deviceId);
    if (it != _links.end() && it->autoConnect) bringUp(deviceId);
}

void FakeBleCentral::notify(const QString &deviceId, const QString &characteristicUuid, const QByteArray &value) {
    Q_EMIT characteristicValueChanged(deviceId, characteristicUuid, value);
}

bool FakeBleCentral::isDeviceConnected(const QString &deviceId) const {
    auto it = _links.constFind(deviceId);
    return it != _links.constEnd() && it->up;
}

QList<BleDevice> FakeBleCentral::connectedDevices() const {
    QList<BleDevice> devices;
    for (const auto &link : _links) {
        if (link.up) devices << link.device;
    }
    return devices;
}

QCoro::Task<QList<BleServiceInfo>> FakeBleCentral::discoverServices(const QString &deviceId) {
    if (!isDeviceConnected(deviceId)) throw TransportException(QStringLiteral("Device is not connected"));
    // The radio's services stand in only for a device without an entry; an empty list given to
    // setServices is returned as empty.
    co_return _services.value(deviceId, radioServices());
}

QCoro::Task<void> FakeBleCentral::setNotifyValue(const QString &deviceId, const QString &,
                                                 const QString &characteristicUuid, bool enable) {
    if (!_notifyError.isEmpty()) throw TransportException(_notifyError);
    // Recorded as "deviceId/characteristicUuid". Disabling is accepted but takes nothing off the
    // list.
    if (enable) _notificationsEnabled << deviceId + QLatin1Char('/') + characteristicUuid;
    co_return;
}

QCoro::Task<void> FakeBleCentral::writeCharacteristic(const QString &deviceId, const QString &,
                                                      const QString &characteristicUuid, const QByteArray &value,
                                                      bool withoutResponse) {
    if (!_writeError.isEmpty()) throw TransportException(_writeError);
    // A scripted write error wins over this check, and neither failure reaches the recorded
    // writes.
    if (!isDeviceConnected(deviceId)) throw TransportException(QStringLiteral("Device is not connected"));
    _writes.append({deviceId, characteristicUuid, value, withoutResponse});
    if (_writeHandler) {
        // The write is copied because the list may grow before the timer fires, and the handler is
        // tested again because a test may have cleared it meanwhile.
        QTimer::singleShot(0, this, [this, write = _writes.constLast()] {
            if (_writeHandler) _writeHandler(write);
        });
    }
    co_return;
}
