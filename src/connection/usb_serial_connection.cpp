/*
 * Carries frames over a USB serial port. connect() opens the port and starts a reader thread,
 * whose chunks arrive by signal on this object's thread and pass through the framing to
 * onFrameReceived(). Writes block the calling thread. A reader that ends by itself, a failed write
 * and a short write all lead to disconnect(), which closes the port and announces it. close() also
 * gives up the port object, so a connection serves for one link only.
 */
#include "connection/usb_serial_connection.h"

#include "connection/serial_port_driver.h"
#include "connection/serial_port_reader.h"
#include "exceptions/device_not_connected_exception.h"
#include "exceptions/transport_exception.h"
#include "utils/app_logger.h"
#include "utils/completer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

QCoro::Task<QList<UsbSerialPortInfo>> UsbSerialConnection::getAvailableDevices() {
    return getAvailableDevices(SerialPortDriver::system());
}

// Asks the driver directly on the calling thread, without suspending. Ports whose transport is not
// USB are left out.
QCoro::Task<QList<UsbSerialPortInfo>> UsbSerialConnection::getAvailableDevices(SerialPortDriver &driver) {
    QList<UsbSerialPortInfo> devices;
    QStringList names;
    try {
        names = driver.listPortNames();
    } catch (const std::exception &) {
        co_return devices;
    }
    for (const auto &name : names) {
        try {
            const SerialPortDescription port = driver.describe(name);
            if (port.transport == SerialPortDescription::Transport::usb) devices.append({name, port.description});
        } catch (const std::exception &) {
            // A port that cannot be described is left out.
        }
    }
    co_return devices;
}

UsbSerialConnection::UsbSerialConnection(const QString &portName, QObject *parent)
    : UsbSerialConnection(portName, SerialPortDriver::system(), parent) {}

UsbSerialConnection::UsbSerialConnection(const QString &portName, SerialPortDriver &driver, QObject *parent)
    : Connection(parent), _serialPort(driver.portByName(portName)), _framing(true, QString()) {}

// Uses close() and not disconnect(), so destruction emits no "disconnected" and fails no pending
// requests.
UsbSerialConnection::~UsbSerialConnection() { close(); }

// Read from the port itself, with no separate flag: it turns false as soon as close() has given
// the port up.
bool UsbSerialConnection::isConnected() const { return _serialPort && _serialPort->isOpen(); }

QCoro::Task<void> UsbSerialConnection::connect() {
    AppLogger::logDebug(QStringLiteral("[UsbSerialConnection] connecting"));
    if (!_serialPort) throw TransportException(QStringLiteral("The serial port has been closed"));
    _serialPort->open(portSettings());
    _framing.reset();

    _reader = new SerialPortReader(*_serialPort, this);
    // The signals are connected before start(), so neither the first chunk nor an early end of the
    // thread is missed.
    QObject::connect(_reader, &SerialPortReader::chunkReceived, this, &UsbSerialConnection::onChunk);
    QObject::connect(_reader, &SerialPortReader::readFailed, this, [](const QString &error) {
        AppLogger::logDebug(QStringLiteral("[UsbSerialConnection] onError: ") + error);
    });
    QObject::connect(_reader, &QThread::finished, this, &UsbSerialConnection::onReaderFinished);
    _reader->start();

    QPointer<UsbSerialConnection> self(this);
    Completer<void> nextTurn;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [nextTurn]() mutable { nextTurn.complete(); }, Qt::QueuedConnection);
    co_await nextTurn.future();
    // The reader may have ended during that turn and closed the port through onReaderFinished();
    // "connected" must not follow then.
    if (!self || !isConnected()) throw TransportException(QStringLiteral("The serial port was closed"));
    AppLogger::logDebug(QStringLiteral("UsbSerialConnection.onConnected()"));
    emit(std::string("connected"));
}

void UsbSerialConnection::onChunk(const QByteArray &chunk) {
    // Chunks posted before the port was closed are dropped with it.
    if (!isConnected()) return;
    _framing.consume(chunk, [this](const QByteArray &payload) { onFrameReceived(payload); });
}

// Reached only when the reader ends by itself, as close() cuts this connection before it stops the
// thread.
void UsbSerialConnection::onReaderFinished() { startDisconnect(); }

// Lets callers disconnect without awaiting. A QCoro task starts running at once and disconnect()
// never suspends, so the port is closed and "disconnected" emitted by the time this returns.
// Listeners run inside the call.
void UsbSerialConnection::startDisconnect() {
    [](QPointer<UsbSerialConnection> self) -> QCoro::Task<void> {
        if (self) co_await self->disconnect();
    }(QPointer<UsbSerialConnection>(this));
}

QCoro::Task<void> UsbSerialConnection::sendToRadioFrame(QByteArray frame, bool) {
    emit(std::string("tx"), frame);
    const QByteArray bytes = StreamFraming::frameOutgoing(frame);
    if (!isConnected()) throw DeviceNotConnectedException();
    qint64 written = 0;
    try {
        // Can hold up the calling thread, and with it the event loop, for as long as writeTimeout,
        // 5 s.
        written = _serialPort->blockingWrite(bytes, writeTimeout);
    } catch (const std::exception &error) {
        AppLogger::logDebug(QStringLiteral("[UsbSerialConnection] failed to write to usb serial device"));
        qDebug().noquote() << error.what();
        startDisconnect();
        throw;
    }
    // A 10-byte frame makes 13 bytes; if 9 were written, the radio would take the start of the
    // next frame for the missing 4.
    if (written < bytes.size()) {
        // Part of a frame on the wire leaves the stream out of step: close
        // the link, and tell the caller that its frame did not go out.
        startDisconnect();
        throw TransportException(
            QStringLiteral("Short write to the serial port: %1 of %2 bytes").arg(written).arg(bytes.size()));
    }
    co_return;
}

// Does nothing on a closed port, so several causes of one loss give a single "disconnected". Its
// second value is false because no reconnect follows.
QCoro::Task<void> UsbSerialConnection::disconnect(bool) {
    if (!isConnected()) co_return;
    close();
    AppLogger::logDebug(QStringLiteral("UsbSerialConnection.onDisconnected()"));
    failPendingRequests();
    emit(std::string("disconnected"), false);
}

void UsbSerialConnection::close() {
    if (_reader) {
        // Stop the worker before the port it reads goes away; its end is
        // ours, not a lost device.
        QObject::disconnect(_reader, nullptr, this, nullptr);
        _reader->stop();
        _reader->deleteLater();
        _reader = nullptr;
    }
    if (_serialPort) {
        _serialPort->close();
        // With the port object gone, a later connect() throws at its first check.
        _serialPort.reset();
    }
}
