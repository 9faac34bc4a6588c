/*
 * Carries frames over a TCP socket with coroutines on the event loop. connect() waits for the
 * first of success, error or time-out, then routes received data through the framing to
 * onFrameReceived(). A close by the peer goes through disconnect() and, with auto-reconnect on,
 * into the reconnect loop. Sends offer their bytes to the system directly and fall back to the
 * socket's queue. A coroutine can resume after the object or its socket is gone, so after a wait
 * it checks a QPointer, or compares _socket with the socket it began with, before it goes on.
 */
#include "connection/tcp_connection.h"

#include "exceptions/device_not_connected_exception.h"
#include "exceptions/transport_exception.h"
#include "utils/app_logger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

#include <memory>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/socket.h>
#include <sys/types.h>
#endif

namespace {
QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Resumes on the next turn of the event loop.
QCoro::Task<void> nextTurn() {
    Completer<void> turn;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [turn]() mutable { turn.complete(); }, Qt::QueuedConnection);
    co_await turn.future();
}

// Writes what the system takes of `bytes` at once, straight to the socket's
// descriptor, and yields how many it took. Only for a socket with nothing
// queued: handing the bytes to the socket instead would switch its write
// notifier on and off around the write, each switch a wake-up of the event
// loop. Yields 0 on a failure: the socket's own write then meets it and
// reports it as always.
qint64 writeDirectly(QTcpSocket &socket, const QByteArray &bytes) {
#ifdef Q_OS_LINUX
    const qintptr descriptor = socket.socketDescriptor();
    // With bytes still queued in the socket, a direct write would overtake them and could land in
    // the middle of an earlier frame. Taking nothing makes the caller queue the whole frame behind
    // them.
    if (descriptor < 0 || socket.bytesToWrite() > 0) return 0;
    for (;;) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error instead of a SIGPIPE
        // that would end the process; MSG_DONTWAIT keeps a full send buffer from blocking the
        // event loop.
        const ssize_t written =
            ::send(int(descriptor), bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written >= 0) return qint64(written);
        // Only an interrupted call is tried again. A full send buffer also ends here with 0, and
        // the socket's queue then takes the bytes.
        if (errno != EINTR) return 0;
    }
#else
    Q_UNUSED(socket);
    Q_UNUSED(bytes);
    return 0;
#endif
}
} // namespace

TCPConnection::TCPConnection(bool autoReconnect, QString host, quint16 port, QObject *parent)
    : Connection(parent), _autoReconnect(autoReconnect), _host(std::move(host)), _port(port),
      _framing(streamFraming()) {
    _reconnectTimer.setSingleShot(true);
    _reconnectTimer.setInterval(std::chrono::seconds(5));
    QObject::connect(&_reconnectTimer, &QTimer::timeout, this, [this] { _reconnectWait.complete(true); });
}

// StreamFraming cannot be copied and its timer callback holds its own address; the returned object
// is constructed directly in its destination, so that address stays right.
StreamFraming TCPConnection::streamFraming() { return StreamFraming(false, QStringLiteral("[TCPConnection] ")); }

TCPConnection::~TCPConnection() {
    _autoReconnect = false;
    stopReconnectWait();
    closeSocket();
}

QCoro::Task<void> TCPConnection::connect() {
    // Must come before _opening is replaced: closeSocket() completes the old _opening, which lets
    // an earlier connect still waiting on it end with an exception.
    if (_socket) closeSocket();
    auto *socket = new QTcpSocket(this);
    _socket = socket;
    _opening = Completer<bool>();
    auto opened = _opening;
    QTimer::singleShot(_connectTimeout, socket, [opened]() mutable { opened.complete(false); });
    QObject::connect(socket, &QTcpSocket::connected, socket, [opened]() mutable { opened.complete(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [opened]() mutable { opened.complete(false); });
    socket->connectToHost(_host, _port);

    QPointer<TCPConnection> self(this);
    const bool ok = co_await opened.future();
    // closeSocket (a disconnect, the destructor) ends a connect in progress;
    // after the destructor nothing of this object may be read.
    if (!self || _socket != socket) throw TransportException(QStringLiteral("Connection closed while connecting"));
    // Removes the handlers that served the wait, before the lasting ones are attached below or the
    // socket is aborted.
    QObject::disconnect(socket, nullptr, socket, nullptr);
    if (!ok) {
        // A socket that has met no error reports UnknownSocketError, so here that value means the
        // timer ended the wait.
        const QString error = socket->error() == QAbstractSocket::UnknownSocketError
                                  ? QStringLiteral("Connection timed out")
                                  : socket->errorString();
        _socket = nullptr;
        socket->abort();
        socket->deleteLater();
        throw TransportException(error);
    }

    _framing.reset();
    _isConnected = true;
    QObject::connect(socket, &QTcpSocket::readyRead, this, &TCPConnection::onData);
    // Queued, so the handler runs on a later turn, when _socket may already be another socket. The
    // captured pointer lets onPeerClosed() ignore a notice from the old one.
    QObject::connect(
        socket, &QTcpSocket::disconnected, this, [this, socket] { onPeerClosed(socket); }, Qt::QueuedConnection);
    QObject::connect(socket, &QTcpSocket::errorOccurred, this, &TCPConnection::onSocketError);

    // isConnected() is already true here, but "connected" waits for the next turn. If the link is
    // lost in between, the check below throws and the event is not emitted.
    co_await nextTurn();
    if (!self || _socket != socket || !_isConnected) throw TransportException(QStringLiteral("Connection closed"));
    AppLogger::logDebug(QStringLiteral("[TCPConnection] onConnected()"));
    emit(std::string("connected"));
}

void TCPConnection::onData() {
    if (!_socket) return;
    const QByteArray chunk = _socket->readAll();
    _framing.consume(chunk, [this](const QByteArray &payload) { onFrameReceived(payload); });
}

void TCPConnection::onPeerClosed(QTcpSocket *socket) {
    if (!_isConnected || socket != _socket) return;
    AppLogger::logDebug(QStringLiteral("[TCPConnection] onDone"));
    // The pointer is passed as a parameter, not captured: parameters live in the coroutine's
    // frame, while the lambda object is gone once this statement ends.
    [](QPointer<TCPConnection> self) -> QCoro::Task<void> {
        co_await self->disconnect(self->_autoReconnect);
        if (self && self->_autoReconnect) self->reconnect();
    }(QPointer<TCPConnection>(this));
}

void TCPConnection::onSocketError(QAbstractSocket::SocketError error) {
    // A peer that closes the stream ends up in onPeerClosed.
    if (error == QAbstractSocket::RemoteHostClosedError) return;
    AppLogger::logDebug(QStringLiteral("[TCPConnection] onError"));
    if (_socket) qDebug().noquote() << _socket->errorString();
}

QCoro::Task<void> TCPConnection::reconnect() {
    if (_reconnecting) co_return;
    _reconnecting = true;
    while (_autoReconnect) {
        // Each round needs a fresh completer, since the previous one is already completed. The
        // local copy keeps the wait independent of the member.
        _reconnectWait = Completer<bool>();
        auto wait = _reconnectWait;
        _reconnectTimer.start();
        // False when a disconnect without reconnect (or the destructor) ends the wait.
        const bool waited = co_await wait.future();
        // Leaves without touching a member, because the object may be gone. stopReconnectWait()
        // has already cleared _reconnecting.
        if (!waited) co_return;
        if (!_autoReconnect) break;
        // Somebody else may have called connect() during the delay; another attempt would close
        // that link.
        if (_isConnected) break;
        AppLogger::logDebug(QStringLiteral("[TCPConnection] auto reconnecting..."));
        QPointer<TCPConnection> self(this);
        try {
            co_await connect();
            if (self) _reconnecting = false;
            co_return;
        } catch (const std::exception &error) {
            if (!self) co_return;
            AppLogger::logDebug(QStringLiteral("[TCPConnection] auto reconnect failed: ") +
                                QString::fromUtf8(error.what()));
        }
    }
    _reconnecting = false;
}

void TCPConnection::stopReconnectWait() {
    _reconnectTimer.stop();
    if (!_reconnectWait.isCompleted()) {
        // Cleared before the completion, since the loop that wakes up from it returns without
        // clearing the flag.
        _reconnecting = false;
        _reconnectWait.complete(false);
    }
}

// The frame is announced as "tx" before the link is checked, so listeners also see frames that
// then fail to go out. A length that cannot be framed throws outside the try block and leaves the
// link open; a failed write closes it before the exception reaches the caller.
QCoro::Task<void> TCPConnection::sendToRadioFrame(QByteArray frame, bool) {
    emit(std::string("tx"), frame);
    const QByteArray bytes = StreamFraming::frameOutgoing(frame);
    if (!_socket || !_isConnected) throw DeviceNotConnectedException();
    QPointer<TCPConnection> self(this);
    QPointer<QTcpSocket> socket(_socket);
    // co_await is not allowed inside a catch handler, so the exception is kept here until
    // disconnect() has been awaited.
    std::exception_ptr failure;
    try {
        const qint64 written = writeDirectly(*socket, bytes);
        if (written < bytes.size()) {
            // What the system did not take yet goes through the socket, behind
            // nothing: hands it to the system now instead of on the socket's
            // next turn, and waits for whatever it does not take yet.
            const QByteArray rest = written > 0 ? bytes.mid(written) : bytes;
            if (socket->write(rest) != rest.size()) throw TransportException(socket->errorString());
            socket->flush();
            co_await waitUntilFlushed(socket);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (self) {
        AppLogger::logDebug(QStringLiteral("[TCPConnection] failed to write to tcp socket"));
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            qDebug().noquote() << error.what();
        }
        co_await self->disconnect(self->_autoReconnect);
    }
    std::rethrow_exception(failure);
}

// Waits until the socket's queue is empty, including bytes that other sends add meanwhile. Each
// round ends on progress, an error, a close or the socket's destruction; the loop then looks at
// the queue again, because bytesWritten may report only a part. No member of this object is read,
// so the wait may outlast it.
QCoro::Task<void> TCPConnection::waitUntilFlushed(QPointer<QTcpSocket> socket) {
    while (socket && socket->bytesToWrite() > 0) {
        Completer<void> progress;
        auto written = QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                                        [progress](qint64) mutable { progress.complete(); });
        auto failed = QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [progress, socket]() mutable {
            progress.failWith(TransportException(socket->errorString()));
        });
        auto closed = QObject::connect(socket, &QTcpSocket::disconnected, socket,
                                       [progress]() mutable { progress.failWith(DeviceNotConnectedException()); });
        auto destroyed = QObject::connect(socket, &QObject::destroyed,
                                          [progress]() mutable { progress.failWith(DeviceNotConnectedException()); });
        try {
            co_await progress.future();
        } catch (...) {
            QObject::disconnect(destroyed);
            throw;
        }
        QObject::disconnect(destroyed);
        if (socket) {
            QObject::disconnect(written);
            QObject::disconnect(failed);
            QObject::disconnect(closed);
        }
    }
    if (!socket) throw DeviceNotConnectedException();
}

// Passing false turns auto-reconnect off for good, even when no link is open. With a link open,
// the socket is closed first, so a listener that calls disconnect() again finds nothing to close
// and "disconnected" is emitted once.
QCoro::Task<void> TCPConnection::disconnect(bool allowAutoReconnect) {
    AppLogger::logDebug(
        QStringLiteral("[TCPConnection] disconnect(allowAutoReconnect=%1)").arg(boolText(allowAutoReconnect)));
    if (!allowAutoReconnect) {
        _autoReconnect = false;
        stopReconnectWait();
    }
    if (_isConnected) {
        closeSocket();
        AppLogger::logDebug(QStringLiteral("[TCPConnection] onDisconnected()"));
        failPendingRequests();
        emit(std::string("disconnected"), _autoReconnect);
    }
    co_return;
}

void TCPConnection::closeSocket() {
    _isConnected = false;
    // _socket is emptied before abort(), so code run by the socket's signals no longer finds it
    // here.
    if (QTcpSocket *socket = std::exchange(_socket, nullptr)) {
        // Removes only the connections to this object. Those made by waitUntilFlushed() have the
        // socket as their context and stay, so the abort still ends a waiting send.
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        // Deleted later, because this may be running inside one of the socket's own signals.
        socket->deleteLater();
    }
    // Ends a connect that is still waiting for the socket.
    _opening.complete(false);
}
