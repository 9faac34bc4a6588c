/*
 * Runs the link to one radio over Bluetooth LE. connect() stores the target, listens to the
 * central's state signal and asks it to connect; a connected state for that target then starts the
 * set-up, which discovers the service, picks the two characteristics, turns notifications on and
 * emits "connected". From then on notifications go to onFrameReceived() and sendToRadioFrame()
 * writes the other way. _device and _writeCharacteristic are filled together by the set-up and
 * emptied together by disconnect(). The object may be destroyed while a coroutine is suspended, so
 * members are touched after such a wait only once a QPointer has been checked.
 */
#include "connection/ble_connection.h"

#include "constants.h"
#include "exceptions/device_not_connected_exception.h"
#include "exceptions/transport_exception.h"
#include "preferences.h"
#include "r.h"
#include "utils/app_logger.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {
const QString serviceUuid = QString::fromLatin1(Constants::ble.serviceUuid);
const QString rxCharacteristicUuid = QString::fromLatin1(Constants::ble.rxCharacteristicUuid);
const QString txCharacteristicUuid = QString::fromLatin1(Constants::ble.txCharacteristicUuid);

QString bleBoolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// UUIDs are hex text whose letters may come in either case, so "180a" and "180A" must count as
// equal.
bool sameUuid(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Where the user pairs a radio: the settings that "Pair Now" opens.
QString pairFirstText() {
#ifdef Q_OS_WIN
    return QStringLiteral(
        "Before you can connect to this device, you must pair with it via Windows Bluetooth Settings.");
#else
    return R::strings().before_you_can_connect_pair_in_system_bluetooth_settings();
#endif
}
} // namespace

// Nothing is subscribed or sent until connect(). The central is held by reference and must outlive
// this object.
BleConnection::BleConnection(bool autoConnect, BleCentral &central, const BleAppServices &services, QObject *parent)
    : Connection(parent), _central(central), _services(services), _autoConnect(autoConnect) {}

BleConnection::~BleConnection() {
    // The qualified name is needed because this class's own disconnect() hides the QObject one.
    QObject::disconnect(_stateSubscription);
    QObject::disconnect(_notificationSubscription);
}

QCoro::Task<void> BleConnection::connect(BleDevice device) {
    // Until this connect has completed a set-up, a lost link emits no "disconnected" and a failed
    // set-up ends auto-connect.
    _setUpDone = false;
    _target = std::move(device);
    // Without this, a second connect() would leave two subscriptions and run the set-up twice for
    // one state change. The target is set before and the central called after, so a state reported
    // during the call is neither filtered out nor missed.
    QObject::disconnect(_stateSubscription);
    _stateSubscription =
        QObject::connect(&_central, &BleCentral::connectionStateChanged, this, &BleConnection::onConnectionState);
    co_await _central.connectDevice(_target, _autoConnect);
}

// Both parts are needed: _device survives a dropped link, so the central is asked for the present
// state, while a link the central already has up does not count until its characteristics were
// found.
bool BleConnection::isConnected() const { return _device && _central.isDeviceConnected(_device->id); }

void BleConnection::onConnectionState(const QString &deviceId, BleConnectionState state, const QString &reason) {
    if (deviceId != _target.id) return;
    const bool connected = state == BleConnectionState::connected;
    AppLogger::logDebug(QStringLiteral("[BleConnection] connectionStateSubscription: ") +
                        (connected ? QStringLiteral("connected") : QStringLiteral("disconnected")));
    // A state other than connected counts as a lost link. _device and the state subscription stay,
    // so a later connected state for the same target runs the set-up again.
    if (!connected) {
        AppLogger::logDebug(QStringLiteral("[BleConnection] disconnectReason=") + reason);
        QObject::disconnect(_notificationSubscription);
        failPendingRequests();
        if (_setUpDone) emit(std::string("disconnected"), _autoConnect);
        return;
    }
    // The task is not awaited. QCoro tasks start at once and go on after their handle is dropped,
    // so runSetUp() has to deal with failures itself.
    runSetUp();
}

QCoro::Task<void> BleConnection::runSetUp() {
    QPointer<BleConnection> self(this);
    // Lives in this frame and is passed by reference, so its value is still readable after setUp()
    // has thrown.
    bool notificationsFailed = false;
    QString error;
    try {
        co_await setUp(notificationsFailed);
        co_return;
    } catch (const std::exception &failure) {
        // co_await is not allowed inside a catch handler, so the text is copied out and the report
        // is made after the block.
        error = QString::fromUtf8(failure.what());
    }
    if (self) co_await self->reportSetUpFailure(error, notificationsFailed);
}

QCoro::Task<void> BleConnection::setUp(bool &notificationsFailed) {
    // A copy, because another connect() may replace _target while this coroutine waits.
    const BleDevice device = _target;
    QPointer<BleConnection> self(this);
    const QList<BleServiceInfo> services = co_await _central.discoverServices(device.id);
    if (!self) co_return;
    const BleServiceInfo *service = nullptr;
    for (const auto &candidate : services) {
        // Points into the local list, which stays in this frame as long as the pointer is used.
        // With several matches the last one wins.
        if (sameUuid(candidate.uuid, serviceUuid)) service = &candidate;
    }
    if (!service) {
        // The argument separates two cases. In the first set-up after connect() it is false and
        // the connection is given up; in a set-up after an automatic reconnect it is true, and the
        // state subscription is kept for another try.
        co_await disconnect(_setUpDone);
        throw TransportException(QStringLiteral("Failed to find BLE Service"));
    }
    std::optional<BleCharacteristicInfo> rx, tx;
    for (const auto &characteristic : service->characteristics) {
        if (sameUuid(characteristic.uuid, rxCharacteristicUuid)) rx = characteristic;
        if (sameUuid(characteristic.uuid, txCharacteristicUuid)) tx = characteristic;
    }
    if (!rx) {
        co_await disconnect(_setUpDone);
        throw TransportException(QStringLiteral("Failed to find BLE RX Characteristic"));
    }
    if (!tx) {
        co_await disconnect(_setUpDone);
        throw TransportException(QStringLiteral("Failed to find BLE TX Characteristic"));
    }
    _device = device;
    _writeCharacteristic = rx;

    // The old subscription goes first, or a repeated set-up would deliver each frame twice. The
    // new one is made before notifications are turned on, and after _device is set, because
    // onNotification() drops values while _device is empty.
    QObject::disconnect(_notificationSubscription);
    _notificationSubscription =
        QObject::connect(&_central, &BleCentral::characteristicValueChanged, this, &BleConnection::onNotification);
    try {
        co_await _central.setNotifyValue(device.id, serviceUuid, txCharacteristicUuid, true);
    } catch (...) {
        // Marks this step as the one that failed, which makes the report offer pairing instead of
        // the general error.
        notificationsFailed = true;
        throw;
    }
    if (!self) co_return;
    _setUpDone = true;
    AppLogger::logDebug(QStringLiteral("[BleConnection] onConnected()"));
    emit(std::string("connected"));
}

void BleConnection::onNotification(const QString &deviceId, const QString &characteristicUuid,
                                   const QByteArray &value) {
    // The central's signal also carries values of other devices and characteristics; those are
    // dropped here, as is anything that arrives after disconnect() emptied _device.
    if (!_device || deviceId != _device->id || !sameUuid(characteristicUuid, txCharacteristicUuid)) return;
    // A frame the dispatcher cannot decode fails only itself; the link stays up.
    try {
        onFrameReceived(value);
    } catch (const std::exception &error) {
        AppLogger::logDebug(QStringLiteral("[BleConnection] failed to process frame: ") +
                            QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> BleConnection::reportSetUpFailure(QString error, bool notificationsFailed) {
    // The services outlive the connection, which may be gone once the
    // disconnect is done: nothing of it is read after that.
    const BleAppServices &app = _services;
    // When the service or a characteristic was missing, setUp() has already disconnected. This
    // second call then finds _device empty and does not fail the pending requests again.
    co_await disconnect(_setUpDone);
    if (notificationsFailed) {
        if (!app.showConfirmDialog) co_return;
        const bool pair = co_await app.showConfirmDialog(QStringLiteral("Device Not Paired"),
                                                         pairFirstText() + QStringLiteral("\n\n") + error,
                                                         QStringLiteral("Pair Now"), QStringLiteral("Cancel"));
        if (pair && app.openUrl) app.openUrl(QString::fromLatin1(BleAppServices::bluetoothSettingsUrl));
        co_return;
    }
    if (app.showErrorMessage) {
        app.showErrorMessage(QStringLiteral("Failed to connect!"),
                             QStringLiteral("- The PIN you entered may be wrong.\n- Otherwise, try rebooting your "
                                            "Trellune device and forgetting it from your Bluetooth settings.\n\n") +
                                 error,
                             std::chrono::seconds(30));
    }
}

QCoro::Task<void> BleConnection::sendToRadioFrame(QByteArray frame, bool writeWithoutResponse) {
    emit(std::string("tx"), frame);
    // "tx" has already been emitted at this point, so its listeners also see frames that are then
    // refused here.
    if (!_device || !_writeCharacteristic) throw DeviceNotConnectedException();
    // A write without response needs both the caller's wish and the characteristic's support; if
    // either is false, the write asks for a response.
    const bool withoutResponse = writeWithoutResponse && _writeCharacteristic->canWriteWithoutResponse;
    try {
        co_await _central.writeCharacteristic(_device->id, serviceUuid, _writeCharacteristic->uuid, frame,
                                              withoutResponse);
    } catch (const std::exception &error) {
        AppLogger::logDebug(QStringLiteral("[BleConnection] failed to write to ble device"));
        qDebug().noquote() << error.what();
        throw;
    }
}

// With true, only the local state is dropped: the central is not told to disconnect and the
// subscriptions stay, so the next connected state sets the link up again. With false, auto-connect
// is turned off, the remembered device is cleared and the central is asked to disconnect.
QCoro::Task<void> BleConnection::disconnect(bool allowAutoReconnect) {
    AppLogger::logDebug(
        QStringLiteral("[BleConnection] disconnect(allowAutoReconnect=%1)").arg(bleBoolText(allowAutoReconnect)));
    QPointer<BleConnection> self(this);
    // Read before the waits below, during which _device may change.
    const bool wasReady = _device.has_value();
    if (!allowAutoReconnect) {
        _autoConnect = false;
        co_await Preferences::bleAutoConnectDeviceName().clear();
        if (!self) co_return;
        if (!_target.id.isEmpty()) {
            try {
                co_await _central.disconnectDevice(_target.id);
            } catch (const std::exception &error) {
                // A failed disconnect is logged and the clean-up still runs to its end.
                AppLogger::logDebug(QStringLiteral("[BleConnection] failed to disconnect: ") +
                                    QString::fromUtf8(error.what()));
            }
            if (!self) co_return;
        }
        // Dropped after the central was asked to disconnect, so a state it reports meanwhile still
        // reaches onConnectionState().
        QObject::disconnect(_stateSubscription);
        QObject::disconnect(_notificationSubscription);
    }
    if (_services.clearCurrentConnection) _services.clearCurrentConnection(this);
    _device.reset();
    _writeCharacteristic.reset();
    if (wasReady) failPendingRequests();
}
