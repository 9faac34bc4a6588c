/*
 * Runs a serial port's read loop on its own thread, emitting each non-empty chunk, until stop()
 * sets the flag or a read throws.
 */
#include "connection/serial_port_reader.h"

#include "connection/serial_port.h"

#include <exception>

SerialPortReader::SerialPortReader(SerialPort &port, QObject *parent) : QThread(parent), _port(port) {}

SerialPortReader::~SerialPortReader() { stop(); }

void SerialPortReader::stop() {
    // The flag is checked once per pass, so the wait may last one read plus the pause, about 105
    // ms.
    _stopRequested = true;
    wait();
}

void SerialPortReader::run() {
    while (!_stopRequested) {
        QByteArray chunk;
        try {
            chunk = _port.blockingRead(readSize, readTimeout);
        } catch (const std::exception &error) {
            Q_EMIT readFailed(QString::fromUtf8(error.what()));
            return;
        }
        if (!chunk.isEmpty()) Q_EMIT chunkReceived(chunk);
        QThread::msleep(pause.count());
    }
}
