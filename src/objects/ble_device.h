#pragma once

#include <QString>

// A Bluetooth Low Energy device as the central stack reports it.
struct BleDevice {
    // The stack's identifier of the device (its address, or the platform's
    // device id where addresses are hidden).
    QString id;
    // The name in the device's advertisement.
    QString advertisedName;
    // The name the operating system knows the device by.
    QString platformName;

    bool operator==(const BleDevice &) const = default;
};
