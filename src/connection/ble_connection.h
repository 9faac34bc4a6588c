#pragma once

#include "connection/ble_app_services.h"
#include "connection/ble_central.h"
#include "connection/connection.h"
#include "objects/ble_device.h"

#include <QMetaObject>
#include <QString>

#include <optional>

// A companion radio over Bluetooth Low Energy: one frame per write to the
// radio's receive characteristic, one frame per notification of its transmit
// characteristic, no framing beyond the protocol. The link is ready once the
// service is found and notifications are on; with auto-connect the stack
// brings the link back by itself and the set-up runs again.
class BleConnection : public Connection {
    Q_OBJECT
public:
    // Over `central`; `services` (which outlive the connection) are what it
    // asks of the application: clearing the current connection, the dialogs
    // after a failed set-up.
    BleConnection(bool autoConnect, BleCentral &central, const BleAppServices &services, QObject *parent = nullptr);
    ~BleConnection() override;

    // Asks the stack to connect; the link is ready later, with "connected".
    QCoro::Task<void> connect(BleDevice device);

    QCoro::Task<void> sendToRadioFrame(QByteArray frame, bool writeWithoutResponse = false) override;
    bool isConnected() const override;
    QCoro::Task<void> disconnect(bool allowAutoReconnect = false) override;
    QString getConnectionTypeDescription() const override { return QStringLiteral("BLE"); }

    bool autoConnect() const { return _autoConnect; }

private:
    void onConnectionState(const QString &deviceId, BleConnectionState state, const QString &reason);
    QCoro::Task<void> runSetUp();
    QCoro::Task<void> setUp(bool &notificationsFailed);
    void onNotification(const QString &deviceId, const QString &characteristicUuid, const QByteArray &value);
    QCoro::Task<void> reportSetUpFailure(QString error, bool notificationsFailed);

    BleCentral &_central;
    const BleAppServices &_services;
    bool _autoConnect;
    // The device passed to connect; the stack reports its states.
    BleDevice _target;
    // Set once the link is ready, cleared by disconnect.
    std::optional<BleDevice> _device;
    std::optional<BleCharacteristicInfo> _writeCharacteristic;
    QMetaObject::Connection _stateSubscription;
    QMetaObject::Connection _notificationSubscription;
    // Set once notifications were enabled during this connect.
    bool _setUpDone = false;
};
