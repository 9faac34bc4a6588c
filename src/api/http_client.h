#pragma once

#include "api/http_response.h"
#include "api/request_interceptor.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// A query parameter; a key without value is sent alone, without "=".
using QueryParameter = QPair<QString, std::optional<QString>>;

// Bounds of one request beyond the client's connect time-out: the time for
// the whole answer from sending, and the most body bytes taken (a longer
// body fails the request as soon as it is seen to be longer).
struct RequestLimits {
    std::optional<std::chrono::milliseconds> answerTimeout;
    std::optional<qint64> maxBodyBytes;
};

// HTTPS client with a base address: certificates always verified (against the
// system's authorities plus any given extra ones), a time-out on making the
// connection (and, per request, on the whole answer and its size),
// "Accept: application/json", JSON request bodies and the interceptors in the
// order added. A status outside 200 to 299 fails with
// HttpFailure, as does every failure to get an answer.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{30000};

    explicit HttpClient(QString baseUrl, QList<QSslCertificate> extraCaCertificates = {},
                        std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout, QObject *parent = nullptr);
    ~HttpClient() override;

    void addInterceptor(std::unique_ptr<RequestInterceptor> interceptor);

    QString baseUrl() const { return _baseUrl; }

    // A path is joined to the base address (a doubled "/" after the scheme
    // becomes one); a full "http:" or "https:" address is used as it is.
    // Query parameters are URL-encoded and appended after "?", or "&" when the
    // address already has a query.
    QUrl resolve(const QString &path, const QList<QueryParameter> &query = {}) const;

    // Sends the request and completes with the answer; `jsonBody`, when given,
    // is sent as it is with the content type "application/json".
    QCoro::Task<HttpResponse> send(QByteArray method, QString path, QList<QueryParameter> query = {},
                                   std::optional<QByteArray> jsonBody = std::nullopt, RequestLimits limits = {});

private:
    QString _baseUrl;
    QSslConfiguration _sslConfiguration;
    std::chrono::milliseconds _connectTimeout;
    QNetworkAccessManager _manager;
    std::vector<std::unique_ptr<RequestInterceptor>> _interceptors;
};
