#pragma once

#include "connection/connection.h"
#include "connection/serial_port.h"
#include "connection/stream_framing.h"
#include "objects/usb_serial_port_info.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>

class SerialPortDriver;
class SerialPortReader;

// A companion radio plugged in as a USB serial device: 115200 baud 8N1 with
// the stream framing. Blocking reads run on a worker thread; the unframing
// and the dispatch run on the event loop. A closed connection is not opened
// again; the connect screen makes a new one.
class UsbSerialConnection : public Connection {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds writeTimeout{5000};

    // The USB serial ports of the machine; never fails (a failing port is
    // left out, a failing listing gives an empty list).
    static QCoro::Task<QList<UsbSerialPortInfo>> getAvailableDevices();
    static QCoro::Task<QList<UsbSerialPortInfo>> getAvailableDevices(SerialPortDriver &driver);

    // Throws TransportException when the driver knows no port of that name.
    explicit UsbSerialConnection(const QString &portName, QObject *parent = nullptr);
    UsbSerialConnection(const QString &portName, SerialPortDriver &driver, QObject *parent = nullptr);
    ~UsbSerialConnection() override;

    // Opens and configures the port and starts the reader; completes after
    // "connected" was emitted. Throws TransportException on failure.
    QCoro::Task<void> connect();

    QCoro::Task<void> sendToRadioFrame(QByteArray frame, bool writeWithoutResponse = false) override;
    bool isConnected() const override;
    // `allowAutoReconnect` is ignored: USB never reconnects by itself.
    QCoro::Task<void> disconnect(bool allowAutoReconnect = false) override;
    QString getConnectionTypeDescription() const override { return QStringLiteral("USB"); }

    // The settings applied at connect.
    static SerialPortSettings portSettings() { return {}; }

private:
    void onChunk(const QByteArray &chunk);
    void onReaderFinished();
    void startDisconnect();
    void close();

    std::unique_ptr<SerialPort> _serialPort;
    SerialPortReader *_reader = nullptr;
    StreamFraming _framing;
};
