#pragma once

#include "connection/serial_port_driver.h"

// The serial ports of the machine through libserialport. libserialport finds
// ports through the system (sysfs on Linux), so it knows no pseudo-terminal.
class LibSerialPortDriver : public SerialPortDriver {
public:
    QStringList listPortNames() override;
    SerialPortDescription describe(const QString &name) override;
    std::unique_ptr<SerialPort> portByName(const QString &name) override;
};
