#pragma once

#include "connection/ble_app_services.h"
#include "connection/ble_central.h"
#include "objects/ble_device.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

// The Bluetooth helpers around the transport: start-up, scanning, the
// adapter check, disconnecting every device and a device's display name.
class BleManager {
public:
    BleManager() = delete;

    // The central stack: the platform's (QtBluetooth) unless one was set.
    static BleCentral &central();
    // Replaces the stack (tests); nullptr restores the platform's.
    static void setCentral(BleCentral *central);
    // The application services the Bluetooth code calls.
    static BleAppServices &services();

    // Start-up: forgets the auto-connect device and silences the stack.
    static QCoro::Task<void> init();
    // Starts a scan for radios, once the adapter is on. Throws
    // CustomException("Bluetooth must be turned on") when it is not.
    static QCoro::Task<void> scanDevices(std::chrono::milliseconds duration);
    // Waits while the adapter is off and yields whether it is on. Without
    // any adapter it yields false at once.
    static QCoro::Task<bool> isBluetoothOn();
    // Disconnects every connected device, ignoring errors, and forgets the
    // auto-connect device. A platform stack not yet opened stays closed.
    static QCoro::Task<void> disconnect();
    // The advertised name, else the platform's name (both trimmed), else
    // "Unknown Device Name".
    static QString getDeviceName(const BleDevice &device);
};
