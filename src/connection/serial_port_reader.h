#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>

class SerialPort;

// The worker that owns the blocking reads of a serial port. It reads up to
// 1024 bytes with a 100 ms time-out and pauses 5 ms after each read; bytes
// are posted as one chunk per read. A failed read posts the error and ends
// the worker. The port must stay alive until the worker has ended.
class SerialPortReader : public QThread {
    Q_OBJECT
public:
    static constexpr int readSize = 1024;
    static constexpr std::chrono::milliseconds readTimeout{100};
    static constexpr std::chrono::milliseconds pause{5};

    explicit SerialPortReader(SerialPort &port, QObject *parent = nullptr);
    ~SerialPortReader() override;

    // Asks the worker to end and waits until it has.
    void stop();

Q_SIGNALS:
    void chunkReceived(const QByteArray &chunk);
    void readFailed(const QString &error);

protected:
    void run() override;

private:
    SerialPort &_port;
    std::atomic_bool _stopRequested = false;
};
