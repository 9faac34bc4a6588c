#pragma once

#include "api/firmware_version_interceptor.h"
#include "api/http_client.h"
#include "api/http_response.h"
#include "api/response/v1/api_response.h"
#include "api/response/v1/config_response.h"
#include "api/response/v1/generate_coverage_layer_response.h"
#include "api/response/v1/links_response.h"
#include "api/response/v1/nodes_response.h"
#include "utils/async_mutex.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class AppInfoService;
class DeviceInfoService;
class StringPreference;

// The client of the maker's web service. Every request carries the user agent
// and, while a radio's device information is current, its firmware headers.
// Every operation fails with the exception customResponseException makes of
// the failure.
class API {
public:
    struct Options {
        QString baseUrl; // ends with "/api/"
        // Authorities trusted besides the system's (tests, the probe).
        QList<QSslCertificate> extraCaCertificates;
        std::shared_ptr<AppInfoService> appInfoService;
        std::shared_ptr<DeviceInfoService> deviceInfoService;
        FirmwareVersionInterceptor::DeviceInfoSource currentDeviceInfo;
        std::chrono::milliseconds connectTimeout = HttpClient::kDefaultConnectTimeout;
        // The node list, coverage and image requests fail as a time-out
        // without a whole answer in this time.
        std::chrono::milliseconds answerTimeout = kDefaultAnswerTimeout;
    };
    static constexpr std::chrono::milliseconds kDefaultAnswerTimeout{60000};

    explicit API(Options options);
    ~API();
    API(const API &) = delete;
    API &operator=(const API &) = delete;

    // The application's client: on first use it sets up its HTTP client with
    // applicationOptions().
    static API &instance();
    // What the application's client is set up with: the service address
    // setting, the package and device information services of the service
    // locator and the radio's current device information.
    static QCoro::Task<Options> applicationOptions();
    // Where the application's client reads the radio's current device
    // information; until one is set it has none.
    static void setCurrentDeviceInfoSource(FirmwareVersionInterceptor::DeviceInfoSource source);
    // The service address setting ("api_base_url"); its default is the
    // address the program was built with.
    static StringPreference &baseUrlPreference();
    // Makes instance() answer `api` (nullptr: the application's own again). Tests.
    static void setInstanceForTesting(API *api);

    QCoro::Task<ConfigResponse> config();
    QCoro::Task<LinksResponse> links();
    QCoro::Task<NodesResponse> mapNodes();
    QCoro::Task<ApiResponse> mapAdd(QString data, QString publicKey, QString signature);
    QCoro::Task<ApiResponse> mapRemove(QString data, QString publicKey, QString signature);
    // The four values are sent as the decimal texts given.
    QCoro::Task<GenerateCoverageLayerResponse> generateCoverageLayer(QString antennaHeightA, QString antennaHeightB,
                                                                     QString latitude, QString longitude);
    QCoro::Task<ApiResponse> deleteCoverageLayer(QString id);
    // GET of a full address (or a path under the base address); the body as
    // bytes. A body longer than `maxBodyBytes` fails the request.
    QCoro::Task<HttpResponse> get(QString url, std::optional<qint64> maxBodyBytes = std::nullopt);

    // The base address the client uses (after it has been set up).
    QCoro::Task<QString> baseUrl();

    // Turns any failure of a request into the exception the operation throws.
    static std::exception_ptr customResponseException(std::exception_ptr error);

private:
    using OptionsFactory = std::function<QCoro::Task<Options>()>;
    explicit API(OptionsFactory factory);

    QCoro::Task<HttpClient *> client();
    QCoro::Task<HttpResponse> send(QByteArray method, QString path, QList<QueryParameter> query,
                                   std::optional<QByteArray> jsonBody, RequestLimits limits = {});
    template <typename Model>
    QCoro::Task<Model> request(QByteArray method, QString path, QList<QueryParameter> query = {},
                               std::optional<QByteArray> jsonBody = std::nullopt, RequestLimits limits = {});
    // The limits of the requests that wait for the service's slow answers.
    QCoro::Task<RequestLimits> slowAnswerLimits();
    QCoro::Task<ApiResponse> postSigned(QString path, QString data, QString publicKey, QString signature);

    OptionsFactory _optionsFactory;
    AsyncMutex _clientMutex;
    std::unique_ptr<HttpClient> _client;
    std::chrono::milliseconds _answerTimeout = kDefaultAnswerTimeout;
};
