/*
 * Sends HTTP requests through Qt's network manager and turns the way each one ends into an
 * HttpResponse with a 2xx status or a thrown HttpFailure. send() resolves the address, lets the
 * interceptors change the request, starts it and waits, while timers and a size check may abort
 * it. Qt reports such an abort as a mere cancellation, so local flags record the cause and are
 * read before Qt's own error.
 */
#include "api/http_client.h"

#include "api/http_failure.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

namespace {

// The characters a URL component keeps unencoded besides letters, digits and "-._~".
const QByteArray kUnencodedMarks = "!*'()";

QString encodeComponent(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kUnencodedMarks));
}

// Relies on the numeric order of Qt's codes: those below ContentAccessDenied (201) concern the
// network or proxy. The switch must come first, because cancellation (5) and the redirect errors
// (10, 11) also lie below 201. ConnectionRefusedError (1) gives SocketError, ContentNotFoundError
// (203) ProtocolError.
HttpFailure::Kind failureKind(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::OperationCanceledError: return HttpFailure::Kind::Cancelled;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure: return HttpFailure::Kind::ProtocolError;
    default: break;
    }
    if (error < QNetworkReply::ContentAccessDenied) return HttpFailure::Kind::SocketError; // network and proxy errors
    return HttpFailure::Kind::ProtocolError;
}

HttpResponse readResponse(QNetworkReply *reply) {
    HttpResponse response;
    response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    response.body = reply->readAll();
    return response;
}

} // namespace

HttpClient::HttpClient(QString baseUrl, QList<QSslCertificate> extraCaCertificates,
                       std::chrono::milliseconds connectTimeout, QObject *parent)
    : QObject(parent), _baseUrl(std::move(baseUrl)), _sslConfiguration(QSslConfiguration::defaultConfiguration()),
      _connectTimeout(connectTimeout) {
    _sslConfiguration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCaCertificates.isEmpty()) _sslConfiguration.addCaCertificates(extraCaCertificates);
    // Never follow a redirect from https to http.
    _manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpClient::~HttpClient() = default;

// Add interceptors before the first send(): its loop over this vector can suspend, and growing the
// vector meanwhile would invalidate the iterator.
void HttpClient::addInterceptor(std::unique_ptr<RequestInterceptor> interceptor) {
    _interceptors.push_back(std::move(interceptor));
}

QUrl HttpClient::resolve(const QString &path, const QList<QueryParameter> &query) const {
    QString url = path;
    if (!path.startsWith(QLatin1String("http:")) && !path.startsWith(QLatin1String("https:"))) {
        url = _baseUrl + path;
        // Only the part after "://" is collapsed, so the scheme keeps its slashes. A base ending
        // in "api/" plus "/v1/config" gives "api//v1/config", then "api/v1/config".
        const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
        if (schemeEnd >= 0) {
            QString rest = url.mid(schemeEnd + 3);
            rest.replace(QLatin1String("//"), QLatin1String("/"));
            url = url.left(schemeEnd + 3) + rest;
        }
    }
    if (!query.isEmpty()) {
        QStringList parts;
        for (const auto &[key, value] : query)
            parts.append(value ? encodeComponent(key) + QLatin1Char('=') + encodeComponent(*value)
                               : encodeComponent(key));
        url += (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + parts.join(QLatin1Char('&'));
    }
    // The text is already encoded, so "%20" must not become "%2520". Strict mode yields an invalid
    // QUrl for bad characters instead of repairing them.
    return QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray method, QString path, QList<QueryParameter> query,
                                           std::optional<QByteArray> jsonBody, RequestLimits limits) {
    QNetworkRequest request(resolve(path, query));
    request.setSslConfiguration(_sslConfiguration);
    request.setRawHeader("Accept", "application/json");
    if (jsonBody) request.setRawHeader("Content-Type", "application/json");
    for (const auto &interceptor : _interceptors)
        co_await interceptor->onRequest(request);

    QNetworkReply *reply =
        jsonBody ? _manager.sendCustomRequest(request, method, *jsonBody) : _manager.sendCustomRequest(request, method);
    // The coroutine may resume inside a signal of the reply, where deleting it directly is not
    // allowed.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply,
                                                                          [](QNetworkReply *r) { r->deleteLater(); });
    // The time-out covers making the connection (TLS handshake included), not the exchange.
    bool connectTimedOut = false;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    connect(&connectTimer, &QTimer::timeout, reply, [&connectTimedOut, reply] {
        connectTimedOut = true;
        reply->abort();
    });
    // Several signals stop the timer because encrypted() does not come for plain http or a reused
    // connection.
    const auto connected = [&connectTimer] { connectTimer.stop(); };
    connect(reply, &QNetworkReply::encrypted, &connectTimer, connected);
    connect(reply, &QNetworkReply::requestSent, &connectTimer, connected);
    connect(reply, &QNetworkReply::metaDataChanged, &connectTimer, connected);
    connectTimer.start(_connectTimeout);

    std::optional<HttpFailure::Kind> limitHit;
    // The first limit hit is kept. It is stored before abort(), which emits finished() during the
    // call and may resume the waiting coroutine.
    const auto fail = [&limitHit, reply](HttpFailure::Kind kind) {
        if (limitHit) return;
        limitHit = kind;
        reply->abort();
    };
    QTimer answerTimer;
    answerTimer.setSingleShot(true);
    connect(&answerTimer, &QTimer::timeout, reply, [&fail] { fail(HttpFailure::Kind::AnswerTimeout); });
    if (limits.answerTimeout) answerTimer.start(*limits.answerTimeout);
    if (limits.maxBodyBytes) {
        const qint64 maxBytes = *limits.maxBodyBytes;
        // `total` is the announced length, or -1 if unknown. With a limit of 1000, an announced
        // 1001 fails early, exactly 1000 passes, and `received` catches unannounced lengths.
        connect(reply, &QNetworkReply::downloadProgress, reply, [&fail, maxBytes](qint64 received, qint64 total) {
            if (received > maxBytes || total > maxBytes) fail(HttpFailure::Kind::TooLarge);
        });
    }

    co_await reply;
    connectTimer.stop();
    answerTimer.stop();
    // Checked before the status, since an aborted answer may already carry a 200 and part of its
    // body.
    if (limitHit == HttpFailure::Kind::AnswerTimeout) {
        throw HttpFailure(*limitHit, QStringLiteral("No whole answer in time"));
    }
    if (limitHit) throw HttpFailure(*limitHit, QStringLiteral("The answer is too large"));

    const bool hasStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (hasStatus) {
        HttpResponse response = readResponse(reply);
        if (response.statusCode >= 200 && response.statusCode <= 299) co_return response;
        const QString text = QStringLiteral("Request failed with status code %1").arg(response.statusCode);
        throw HttpFailure(HttpFailure::Kind::BadResponse, text, std::move(response));
    }
    // Checked before failureKind(), which would report the timer's abort as Cancelled.
    if (connectTimedOut) throw HttpFailure(HttpFailure::Kind::ConnectTimeout, reply->errorString());
    // NoError is 0, which failureKind() would take for a SocketError.
    if (reply->error() == QNetworkReply::NoError) {
        throw HttpFailure(HttpFailure::Kind::ProtocolError, QStringLiteral("No HTTP status in the answer"));
    }
    throw HttpFailure(failureKind(reply->error()), reply->errorString());
}
