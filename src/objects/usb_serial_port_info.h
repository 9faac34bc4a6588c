#pragma once

#include <QString>

// One USB serial port as the connect screen lists it.
struct UsbSerialPortInfo {
    // The operating system's port name, used to open the port.
    QString name;
    // The port's description as libserialport reports it.
    QString description;

    bool operator==(const UsbSerialPortInfo &) const = default;
};
