#pragma once

#include "connection/serial_port.h"

#include <QString>
#include <QStringList>

#include <memory>

// What a port listing says about one port.
struct SerialPortDescription {
    enum class Transport { native, usb, bluetooth };

    QString name;
    QString description;
    Transport transport = Transport::native;
};

// The serial ports of the machine: listing them and opening one by name.
// libserialport on real hardware (LibSerialPortDriver); tests use a fake.
// Failures throw TransportException.
class SerialPortDriver {
public:
    virtual ~SerialPortDriver() = default;

    virtual QStringList listPortNames() = 0;
    virtual SerialPortDescription describe(const QString &name) = 0;
    // The port of that name, closed. Throws when there is no such port.
    virtual std::unique_ptr<SerialPort> portByName(const QString &name) = 0;

    // libserialport.
    static SerialPortDriver &system();
};
