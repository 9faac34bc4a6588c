#pragma once

#include "connection/connection.h"
#include "connection/stream_framing.h"
#include "utils/completer.h"

#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

// A companion radio that offers its protocol on a TCP port (a radio with
// Wi-Fi). Frames travel with the stream framing. While auto-reconnect is on,
// a lost link is opened again every 5 s until it comes back.
class TCPConnection : public Connection {
    Q_OBJECT
public:
    TCPConnection(bool autoReconnect, QString host, quint16 port, QObject *parent = nullptr);
    ~TCPConnection() override;

    // Opens the link; completes after "connected" was emitted. Throws
    // TransportException with the socket's error when it cannot be opened.
    QCoro::Task<void> connect();

    // The auto-reconnect loop: waits, tries to connect, and repeats after a
    // failure while the flag stays set. Returns at once when one is running.
    QCoro::Task<void> reconnect();

    QCoro::Task<void> sendToRadioFrame(QByteArray frame, bool writeWithoutResponse = false) override;
    bool isConnected() const override { return _isConnected; }
    QCoro::Task<void> disconnect(bool allowAutoReconnect = false) override;
    QString getConnectionTypeDescription() const override { return QStringLiteral("TCP/IP"); }

    // The unframing of received bytes as this transport runs it: stray bytes
    // dropped silently, failures logged as "[TCPConnection] ...".
    static StreamFraming streamFraming();

    bool autoReconnect() const { return _autoReconnect; }
    const QString &host() const { return _host; }
    quint16 port() const { return _port; }

    // Tests shorten the connect time-out (5 s) and the reconnect delay (5 s).
    void setConnectTimeout(std::chrono::milliseconds timeout) { _connectTimeout = timeout; }
    void setReconnectDelay(std::chrono::milliseconds delay) { _reconnectTimer.setInterval(delay); }
    std::chrono::milliseconds connectTimeout() const { return _connectTimeout; }
    std::chrono::milliseconds reconnectDelay() const { return _reconnectTimer.intervalAsDuration(); }

private:
    void onData();
    void onPeerClosed(QTcpSocket *socket);
    void onSocketError(QAbstractSocket::SocketError error);
    void closeSocket();
    void stopReconnectWait();
    QCoro::Task<void> waitUntilFlushed(QPointer<QTcpSocket> socket);

    bool _autoReconnect;
    QString _host;
    quint16 _port;
    QTcpSocket *_socket = nullptr;
    bool _isConnected = false;
    StreamFraming _framing;
    std::chrono::milliseconds _connectTimeout{5000};
    QTimer _reconnectTimer;
    Completer<bool> _opening;
    Completer<bool> _reconnectWait;
    bool _reconnecting = false;
};
