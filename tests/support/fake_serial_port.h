#pragma once

#include "connection/serial_port_driver.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <memory>
#include <optional>

// The far end of a fake serial port: what the test feeds in and reads back.
// Thread-safe, since the transport reads on its worker thread.
class FakeSerialLine {
public:
    // Each call is returned by one read (split when larger than the read).
    void pushIncoming(const QByteArray &bytes);
    // Every read and write fails from now on, as with an unplugged device.
    void unplug();
    // Writes take at most `limit` bytes (a short write); -1 for no limit.
    void setWriteLimit(int limit);
    // Writes fail with this error text.
    void failWrites(const QString &error);
    // Opening fails with this error text.
    void failOpen(const QString &error);

    QByteArray written() const;
    // Bytes pushed in that no read has taken yet.
    qsizetype pendingIncomingBytes() const;
    std::optional<SerialPortSettings> appliedSettings() const;
    bool isOpen() const;
    // True once the transport has closed and released the port.
    bool isReleased() const;

private:
    friend class FakeSerialPort;

    mutable QMutex _mutex;
    QWaitCondition _readable;
    QList<QByteArray> _incoming;
    QByteArray _written;
    bool _unplugged = false;
    bool _open = false;
    bool _released = false;
    int _writeLimit = -1;
    QString _writeError;
    QString _openError;
    std::optional<SerialPortSettings> _settings;
};

// The port object the transport holds; all its state lives in the line.
class FakeSerialPort : public SerialPort {
public:
    FakeSerialPort(QString name, std::shared_ptr<FakeSerialLine> line);
    ~FakeSerialPort() override;

    QString name() const override { return _name; }
    void open(const SerialPortSettings &settings) override;
    bool isOpen() const override;
    QByteArray blockingRead(int maxBytes, std::chrono::milliseconds timeout) override;
    qint64 blockingWrite(const QByteArray &bytes, std::chrono::milliseconds timeout) override;
    void close() override;

private:
    QString _name;
    std::shared_ptr<FakeSerialLine> _line;
};

// A machine with the ports a test declares.
class FakeSerialPortDriver : public SerialPortDriver {
public:
    // Adds a port and returns its line.
    std::shared_ptr<FakeSerialLine> addPort(const QString &name, const QString &description,
                                            SerialPortDescription::Transport transport);
    // The listing fails as a whole.
    void failListing(bool fail) { _failListing = fail; }
    // Describing this port fails.
    void failDescribe(const QString &name) { _failDescribe << name; }

    QStringList listPortNames() override;
    SerialPortDescription describe(const QString &name) override;
    std::unique_ptr<SerialPort> portByName(const QString &name) override;

private:
    struct Entry {
        SerialPortDescription description;
        std::shared_ptr<FakeSerialLine> line;
    };
    QList<Entry> _ports;
    QStringList _failDescribe;
    bool _failListing = false;
};
