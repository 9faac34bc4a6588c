/*
 * Runs a scripted HTTPS server on the loopback address, driven by Qt signals, so connections are
 * taken and requests read only while the thread's event loop runs. Bytes of a connection gather in
 * a buffer until one request is complete, head and body; it is then recorded and answered from the
 * queue, the handler or a plain 404, in that order. Queue or handler must therefore be set before
 * the request arrives. A listener that stays mute and a helper that yields an unused port serve
 * tests of connections that fail.
 */
#include "support/https_test_server.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <stdexcept>

namespace testing_support {

QByteArray RecordedRequest::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

// Tells a header sent with an empty value from an absent one; the results of header() for the two
// compare equal.
bool RecordedRequest::hasHeader(const QByteArray &name) const {
    for (const auto &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

ScriptedResponse ScriptedResponse::json(int status, const QByteArray &body, const QByteArray &contentType) {
    ScriptedResponse response;
    response.status = status;
    // Any status but 200 gets a filler reason, so 404 goes out as "HTTP/1.1 404 Status".
    response.reason = status == 200 ? "OK" : "Status";
    response.headers = {{"Content-Type", contentType}};
    response.body = body;
    return response;
}

ScriptedResponse ScriptedResponse::text(int status, const QByteArray &body, const QByteArray &contentType) {
    return json(status, body, contentType);
}

ScriptedResponse ScriptedResponse::silence() {
    ScriptedResponse response;
    response.neverAnswer = true;
    return response;
}

HttpsTestServer::HttpsTestServer(const TestCertificates &certificates, QObject *parent) : QObject(parent) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificates.serverCertificate);
    configuration.setPrivateKey(certificates.serverKey);
    // The server asks the client for no certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server.setSslConfiguration(configuration);
    // This signal comes once a socket is queued, which QSslServer does after the handshake;
    // newConnection can come before there is a socket to take.
    connect(&_server, &QTcpServer::pendingConnectionAvailable, this, &HttpsTestServer::onConnection);
    if (!_server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("test server: cannot listen");
}

HttpsTestServer::~HttpsTestServer() {
    for (const auto &socket : _sockets) {
        if (socket) socket->abort();
    }
}

quint16 HttpsTestServer::port() const { return _server.serverPort(); }

QString HttpsTestServer::url(const QString &path) const {
    // The port is filled in first, so a sequence such as "%20" in the path is not taken for a
    // place marker.
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpsTestServer::enqueue(ScriptedResponse response) { _queue.push_back(std::move(response)); }

void HttpsTestServer::setHandler(std::function<ScriptedResponse(const RecordedRequest &)> handler) {
    _handler = std::move(handler);
}

void HttpsTestServer::onConnection() {
    // One signal may find several sockets waiting, so the queue is emptied.
    while (_server.hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(_server.nextPendingConnection());
        if (!socket) continue;
        ++_connectionCount;
        socket->setParent(this);
        _sockets.append(socket);
        // The partial request is kept on the socket itself, so connections cannot mix their bytes
        // and the buffer goes away with its socket.
        socket->setProperty("buffer", QByteArray());
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Data that came in before readyRead was connected raises no new signal; without this call
        // such a request could wait forever.
        if (socket->bytesAvailable() > 0) onReadyRead(socket);
    }
}

// Parses from the start of the buffer on each arrival and returns early, leaving the buffer whole,
// until the request is complete. For "GET /api/nodes?a=1&b=2 HTTP/1.1" the path is "/api/nodes",
// the query "a=1&b=2" and its parts "a=1" and "b=2".
void HttpsTestServer::onReadyRead(QSslSocket *socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    RecordedRequest request;
    // value() gives an empty array for a missing part, so a malformed request line does not index
    // out of range.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    if (question >= 0) {
        request.query = request.target.mid(question + 1);
        request.queryParts = request.query.split('&');
    }
    // Stays 0 without a Content-Length header, so such a request is complete as soon as its head
    // is.
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headerEnd + 4;
    // With a head of 100 bytes, blank line included, and a Content-Length of 20, this waits until
    // 120 bytes are buffered.
    if (buffer.size() - bodyStart < contentLength) return;
    request.body = buffer.mid(bodyStart, contentLength);
    socket->setProperty("buffer", buffer.mid(bodyStart + contentLength));
    // Recorded before it is answered, so a handler already finds the request in requests(). The
    // handler gets the local copy, which stays valid even if it clears that list.
    _requests.push_back(request);
    answer(socket, request);
}

void HttpsTestServer::answer(QSslSocket *socket, const RecordedRequest &request) {
    ScriptedResponse response;
    if (!_queue.empty()) {
        response = std::move(_queue.front());
        _queue.pop_front();
    } else if (_handler) {
        response = _handler(request);
    } else {
        response = ScriptedResponse::text(404, "not found");
    }
    // Silence still uses up its place in the queue, and the request is already recorded; only the
    // reply and the close are left out.
    if (response.neverAnswer) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " " + response.reason + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // Added after the scripted headers, so a script that sets its own Content-Length or Connection
    // would send that header twice.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += response.body;
    socket->write(out);
    // Closes only after the written bytes have been sent, unlike abort().
    socket->disconnectFromHost();
}

SilentTcpServer::SilentTcpServer(QObject *parent) : QObject(parent) {
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (_server.hasPendingConnections()) {
            QTcpSocket *socket = _server.nextPendingConnection();
            socket->setParent(this);
            _sockets.append(socket);
            ++_accepted;
        }
    });
    if (!_server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("silent server: cannot listen");
}

// Once released, the port may be given to another listener, so use the number soon.
quint16 closedPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("closed port: cannot listen");
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace testing_support
