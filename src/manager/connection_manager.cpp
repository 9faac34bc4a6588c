/*
 * Keeps the one current connection with the last known self and device information in a
 * function-local static, and announces changes as Qt signals. A BLE connection makes itself
 * current from its "connected" event; setCurrentConnection() then attaches the listeners that feed
 * the state stream. Signals are queued, so receivers run after the change has been made and the
 * caller has moved on. Connections are held through QPointer, so this state does not keep them
 * alive and reads as null once they are destroyed.
 */
#include "manager/connection_manager.h"

#include "api/api.h"
#include "connection/ble_connection.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/ble_manager.h"
#include "manager/database_manager.h"
#include "preferences.h"
#include "utils/app_logger.h"
#include "utils/hex_util.h"

#include <QPointer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// The state-stream listeners put on one connection object.
struct StateListeners {
    QPointer<Connection> connection;
    EventListenerHandle connected;
    EventListenerHandle disconnected;

    // `offAll` clears a listener it drops; such a pair is gone.
    bool isAttached() const {
        return connection && connected && connected->listener && disconnected && disconnected->listener;
    }
};

// The two information fields outlive the connection: neither a new connection nor a disconnect
// clears them, so they describe the last identified radio until the next one is set.
struct ConnectionManagerState {
    QPointer<Connection> connection;
    std::optional<SelfInfoResponse> selfInfo;
    std::optional<DeviceInfoResponse> deviceInfo;
    std::vector<StateListeners> stateListeners;
};

ConnectionManagerState &managerState() {
    static ConnectionManagerState instance;
    return instance;
}

// Delivers on a later turn of the event loop, as the streams promise.
template <typename F> void announce(F deliver) {
    // The callable runs after the caller has returned, so it must own what it captures and must
    // not refer to the caller's locals.
    QMetaObject::invokeMethod(ConnectionManager::connectionChangedStream(), std::move(deliver), Qt::QueuedConnection);
}
} // namespace

ConnectionManager *ConnectionManager::instance() {
    static ConnectionManager manager;
    return &manager;
}

Connection *ConnectionManager::currentConnection() { return managerState().connection.data(); }

bool ConnectionManager::isConnected() {
    Connection *connection = currentConnection();
    return connection && connection->isConnected();
}

Connection &ConnectionManager::connection() {
    // This check also covers a connection that was never set or has been destroyed, so the
    // dereference below never meets null.
    if (!isConnected()) throw DeviceNotConnectedException();
    return *currentConnection();
}

QCoro::Task<BleConnection *> ConnectionManager::initBleConnection(BleDevice device) {
    auto *connection = new BleConnection(true, BleManager::central(), BleManager::services());
    QPointer<BleConnection> guarded(connection);
    // Shared between the copies of the listener, so that the flag set by the first "connected"
    // event is still seen by later ones.
    auto hasConnected = std::make_shared<bool>(false);
    connection->on(std::string("connected"), [guarded, hasConnected](const std::any &) {
        AppLogger::logDebug(QStringLiteral("[ConnectionManager] ble device connected!"));
        if (!guarded) return;
        const bool reconnected = std::exchange(*hasConnected, true);
        // The stack bringing the link back never replaces a radio the user picked since.
        Connection *current = currentConnection();
        // The first connect always takes over. If the link then drops, the user picks radio B and
        // this one comes back, reconnected is true and current is B, so B stays current.
        if (!reconnected || !current || current == guarded) setCurrentConnection(guarded);
    });
    connection->on(std::string("disconnected"), [guarded](const std::any &argument) {
        AppLogger::logDebug(QStringLiteral("[ConnectionManager] ble device disconnected!"));
        if (!guarded) return;
        // An event without a bool argument counts as a final disconnect.
        const auto *willReconnect = eventArg<bool>(argument);
        const bool reconnecting = willReconnect && *willReconnect;
        // Every listener of this event, the state stream's among them, has its
        // delivery queued already; they are removed one turn later so that
        // each still hears it.
        QMetaObject::invokeMethod(
            guarded.data(),
            [guarded, reconnecting] {
                if (!guarded) return;
                if (reconnecting) {
                    // The names given are the events whose listeners stay. Without the "connected"
                    // one, the link coming back could not make this connection current again.
                    guarded->offAll({std::string("connected"), std::string("disconnected")});
                } else {
                    guarded->offAll({});
                }
            },
            Qt::QueuedConnection);
    });
    co_await Preferences::bleAutoConnectDeviceName().set(BleManager::getDeviceName(device));
    co_return connection;
}

void ConnectionManager::attachStateListeners(Connection &connection) {
    auto &all = managerState().stateListeners;
    std::erase_if(all, [](const StateListeners &entry) { return !entry.connection; });
    for (const auto &entry : all) {
        if (entry.connection == &connection && entry.isAttached()) return;
    }
    // Reached when this connection has no intact pair. A pair that offAll() broke is dropped
    // before a new one is added, so the connection never has two records.
    std::erase_if(all, [&connection](const StateListeners &entry) { return entry.connection == &connection; });
    StateListeners entry{&connection, {}, {}};
    entry.connected = connection.on(std::string("connected"), [](const std::any &) {
        announce([] { Q_EMIT instance()->connectionStateChanged(true); });
    });
    entry.disconnected = connection.on(std::string("disconnected"), [](const std::any &) {
        announce([] { Q_EMIT instance()->connectionStateChanged(false); });
    });
    all.push_back(std::move(entry));
}

void ConnectionManager::setCurrentConnection(Connection *connection) {
    managerState().connection = connection;
    // Once per connection object: a connection made current again after a
    // reconnect keeps its one pair, so each state change is announced once.
    if (connection) attachStateListeners(*connection);
    // The connection may be destroyed before the queued signal runs; receivers then get null
    // instead of a dangling pointer.
    QPointer<Connection> announced(connection);
    announce([announced] { Q_EMIT instance()->connectionChanged(announced.data()); });
}

QCoro::Task<void> ConnectionManager::disconnect() {
    if (QPointer<Connection> connection = managerState().connection) co_await connection->disconnect(false);
    // Runs even when there is no current connection.
    co_await BleManager::disconnect();
}

std::optional<SelfInfoResponse> ConnectionManager::currentSelfInfo() { return managerState().selfInfo; }

std::optional<DeviceInfoResponse> ConnectionManager::currentDeviceInfo() { return managerState().deviceInfo; }

// The response is taken by value because the coroutine uses it after its waits, when a caller's
// object might be gone. Memory is updated first, so currentSelfInfo() already gives the new value
// during those waits. The signal comes last, once the preference is written and, if asked for, the
// database named after the public key's hex text is selected.
QCoro::Task<void> ConnectionManager::setCurrentSelfInfo(SelfInfoResponse response, bool shouldInitDatabase) {
    AppLogger::logDebug(QStringLiteral("[ConnectionManager] setCurrentSelfInfo: ") + response.name);
    managerState().selfInfo = response;
    co_await Preferences::currentSelfInfo().set(response);
    if (shouldInitDatabase) co_await DatabaseManager::setCurrentDatabase(HexUtil::bytesToHex(response.publicKey));
    announce([response] { Q_EMIT instance()->selfInfoChanged(response); });
}

QCoro::Task<void> ConnectionManager::setCurrentDeviceInfo(DeviceInfoResponse response) {
    // The web service's client reads the radio's device information from here once there is one.
    API::setCurrentDeviceInfoSource(&ConnectionManager::currentDeviceInfo);
    managerState().deviceInfo = std::move(response);
    co_return;
}

// Emits no signal. The listener records are kept, so a connection made current again after a reset
// is recognised as already attached and does not get a second pair.
void ConnectionManager::resetForTesting() {
    managerState().connection = nullptr;
    managerState().selfInfo.reset();
    managerState().deviceInfo.reset();
}
