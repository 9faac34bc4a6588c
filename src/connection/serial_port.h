#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Line settings of a serial port.
struct SerialPortSettings {
    enum class Parity { none, odd, even };

    int baudRate = 115200;
    int dataBits = 8;
    Parity parity = Parity::none;
    int stopBits = 1;
    bool rts = true;
    bool dtr = true;
    bool xonXoff = false;
};

// One serial port. The USB transport reads it on a worker thread and writes
// and closes it on the event loop; an implementation must allow a blocking
// read to run while a write happens. Failures throw TransportException with
// the back end's error text.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual QString name() const = 0;
    // Opens for reading and writing and applies `settings`; other settings of
    // the port stay as they are.
    virtual void open(const SerialPortSettings &settings) = 0;
    virtual bool isOpen() const = 0;
    // Up to `maxBytes`, waiting at most `timeout`; empty when nothing came.
    virtual QByteArray blockingRead(int maxBytes, std::chrono::milliseconds timeout) = 0;
    // Waits at most `timeout`; returns how many bytes were written.
    virtual qint64 blockingWrite(const QByteArray &bytes, std::chrono::milliseconds timeout) = 0;
    virtual void close() = 0;
};
