#pragma once

#include "support/test_certificate_authority.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslServer>
#include <QString>
#include <QTcpServer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QSslSocket;
class QTcpSocket;

namespace testing_support {

using RawPairs = QList<QPair<QByteArray, QByteArray>>;

// One request as it arrived, byte for byte.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // the request target: path and query as sent
    QByteArray path;
    QByteArray query;             // after "?", raw; empty when there is none
    QList<QByteArray> queryParts; // `query` split at "&", in order
    RawPairs headers;             // in the order received, names as sent
    QByteArray body;

    // The first header of that name (case-insensitive), or a null array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// What the server answers to one request.
struct ScriptedResponse {
    int status = 200;
    QByteArray reason = "OK";
    RawPairs headers;
    QByteArray body;
    // Read the request, then keep the connection open and never answer.
    bool neverAnswer = false;

    static ScriptedResponse json(int status, const QByteArray &body,
                                 const QByteArray &contentType = "application/json; charset=utf-8");
    static ScriptedResponse text(int status, const QByteArray &body, const QByteArray &contentType = "text/plain");
    static ScriptedResponse silence();
};

// An HTTPS/1.1 server on 127.0.0.1 (port chosen by the system) that records
// every request and answers from a script: queued answers first, then the
// handler, else 404. Each answer closes its connection.
class HttpsTestServer : public QObject {
    Q_OBJECT
public:
    explicit HttpsTestServer(const TestCertificates &certificates = testCertificates(), QObject *parent = nullptr);
    ~HttpsTestServer() override;

    quint16 port() const;
    // "https://127.0.0.1:PORT" followed by `path`.
    QString url(const QString &path = QStringLiteral("/api/")) const;

    void enqueue(ScriptedResponse response);
    void setHandler(std::function<ScriptedResponse(const RecordedRequest &)> handler);

    const std::vector<RecordedRequest> &requests() const { return _requests; }
    void clearRequests() { _requests.clear(); }
    // Number of TLS connections completed.
    int connectionCount() const { return _connectionCount; }

private:
    void onConnection();
    void onReadyRead(QSslSocket *socket);
    void answer(QSslSocket *socket, const RecordedRequest &request);

    QSslServer _server;
    std::deque<ScriptedResponse> _queue;
    std::function<ScriptedResponse(const RecordedRequest &)> _handler;
    std::vector<RecordedRequest> _requests;
    QList<QPointer<QSslSocket>> _sockets;
    int _connectionCount = 0;
};

// A TCP server on 127.0.0.1 that accepts connections and never sends a byte
// (a TLS handshake to it never completes).
class SilentTcpServer : public QObject {
    Q_OBJECT
public:
    explicit SilentTcpServer(QObject *parent = nullptr);
    quint16 port() const { return _server.serverPort(); }
    int acceptedCount() const { return _accepted; }

private:
    QTcpServer _server;
    QList<QTcpSocket *> _sockets;
    int _accepted = 0;
};

// A port on 127.0.0.1 on which nothing listens (it was bound, then released).
quint16 closedPort();

} // namespace testing_support
