/*
 * Gives the Bluetooth helpers one central stack to work on: the one set through setCentral, or
 * else the platform's. A scan first waits in isBluetoothOn for an adapter that is off, while
 * disconnect looks only at a stack that already exists. Both init and disconnect clear the stored
 * auto-connect device name.
 */
#include "manager/ble_manager.h"

#include "connection/qt_ble_central.h"
#include "constants.h"
#include "exceptions/custom_exception.h"
#include "preferences.h"
#include "utils/completer.h"

#include <memory>

namespace {
BleCentral *g_central = nullptr;
// Made on first use: opening the platform's stack talks to the system's
// Bluetooth service, which a radio on another link never needs.
BleCentral *g_platformCentral = nullptr;

BleCentral &platformCentral() {
    if (!g_platformCentral) g_platformCentral = new QtBleCentral();
    return *g_platformCentral;
}

// The stack in use, or nullptr while the platform's has not been opened.
BleCentral *openedCentral() { return g_central ? g_central : g_platformCentral; }

QCoro::Task<void> clearRememberedDevice() { co_await Preferences::bleAutoConnectDeviceName().clear(); }
} // namespace

BleCentral &BleManager::central() {
    BleCentral *opened = openedCentral();
    return opened ? *opened : platformCentral();
}

// Only the pointer is kept: the caller owns the stack and must keep it alive while it is set.
void BleManager::setCentral(BleCentral *central) { g_central = central; }

BleAppServices &BleManager::services() {
    static BleAppServices services;
    return services;
}

QCoro::Task<void> BleManager::init() {
    co_await clearRememberedDevice();
    central().setLogLevelNone();
}

QCoro::Task<void> BleManager::scanDevices(std::chrono::milliseconds duration) {
    const bool on = co_await isBluetoothOn();
    if (!on) throw CustomException(QStringLiteral("Bluetooth must be turned on"));
    co_await central().startScan(QString::fromLatin1(Constants::ble.serviceUuid), duration);
}

QCoro::Task<bool> BleManager::isBluetoothOn() {
    BleCentral &stack = central();
    if (stack.adapterState() == BleAdapterState::off) {
        Completer<void> on;
        auto subscription =
            QObject::connect(&stack, &BleCentral::adapterStateChanged, [on](BleAdapterState state) mutable {
                if (state != BleAdapterState::off) on.complete();
            });
        co_await on.future();
        // Without this, later state changes would complete the same completer again.
        QObject::disconnect(subscription);
    }
    // Read afresh, because the wait ends on any state but off; one that is not on either yields
    // false.
    co_return stack.adapterState() == BleAdapterState::on;
}

QCoro::Task<void> BleManager::disconnect() {
    // A stack never opened has no device connected.
    BleCentral *stack = openedCentral();
    // The loop runs over its own list, so a device leaving the stack during an await does not
    // disturb it.
    for (const auto &device : stack ? stack->connectedDevices() : QList<BleDevice>()) {
        try {
            co_await stack->disconnectDevice(device.id);
        } catch (const std::exception &) {
            // Every device gets its turn.
        }
    }
    // Reached after failed disconnects too, and when there was no stack.
    co_await clearRememberedDevice();
}

QString BleManager::getDeviceName(const BleDevice &device) {
    const QString advertised = device.advertisedName.trimmed();
    if (!advertised.isEmpty()) return advertised;
    const QString platform = device.platformName.trimmed();
    if (!platform.isEmpty()) return platform;
    return QStringLiteral("Unknown Device Name");
}
