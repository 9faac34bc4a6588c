#pragma once

#include "connection/connection.h"
#include "objects/ble_device.h"
#include "packets/device_info_response.h"
#include "packets/self_info_response.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

class BleConnection;

// Which radio the application talks to: the current connection, the current
// self and device information, and their change streams. All state is
// static and lives for the whole run.
//
// The instance is the change streams: connectionChanged, connectionStateChanged
// and selfInfoChanged are delivered on a later turn of the event loop, to the
// receivers connected at that moment.
class ConnectionManager : public QObject {
    Q_OBJECT
public:
    // The current connection when it is connected; throws
    // DeviceNotConnectedException otherwise.
    static Connection &connection();
    static bool isConnected();
    // The current connection, connected or not; nullptr when none is set.
    static Connection *currentConnection();

    // A Bluetooth connection that makes itself current once connected, not
    // yet connected. The caller owns it. When the stack brings it back after
    // a loss it becomes current again only while no connection or this one
    // is current. A loss removes its listeners one turn after the event, so
    // every listener of the event hears it.
    static QCoro::Task<BleConnection *> initBleConnection(BleDevice device);

    // Makes `connection` current (nullptr clears) and announces it. The
    // connection must outlive its time as the current one; when it is
    // destroyed the manager forgets it.
    static void setCurrentConnection(Connection *connection);
    // Disconnects the current connection without reconnecting, then every
    // Bluetooth device. The current connection stays set.
    static QCoro::Task<void> disconnect();

    static std::optional<SelfInfoResponse> currentSelfInfo();
    static std::optional<DeviceInfoResponse> currentDeviceInfo();
    // Makes the record current and stores it in its preference; with
    // `shouldInitDatabase` also makes that radio's database current. Then
    // announces it.
    static QCoro::Task<void> setCurrentSelfInfo(SelfInfoResponse response, bool shouldInitDatabase = false);
    static QCoro::Task<void> setCurrentDeviceInfo(DeviceInfoResponse response);

    static ConnectionManager *connectionChangedStream() { return instance(); }
    static ConnectionManager *connectionStateStream() { return instance(); }
    static ConnectionManager *selfInfoChangedStream() { return instance(); }

    // Forgets the current connection and information (tests).
    static void resetForTesting();

Q_SIGNALS:
    void connectionChanged(Connection *connection);
    void connectionStateChanged(bool connected);
    void selfInfoChanged(const SelfInfoResponse &selfInfo);

private:
    ConnectionManager() = default;
    static ConnectionManager *instance();
    // Adds the "connected" and "disconnected" listeners that feed the state
    // stream, unless this connection still carries them.
    static void attachStateListeners(Connection &connection);
};
