/*
 * Offers the web service's endpoints as coroutines that return typed answers. An operation hands
 * its path, query or JSON body to send(), which uses the one HttpClient that client() builds on
 * first use; most answers are then parsed into a model, and failures go through
 * customResponseException(). The base address and time-outs are therefore fixed from that first
 * setup on, while the radio's device information is looked up anew for each request. Addresses in
 * link and coverage answers pass httpsOnly() before a caller sees them.
 */
#include "api/api.h"

#include "api/api_exception.h"
#include "api/generic_exception.h"
#include "api/http_failure.h"
#include "api/network_exception.h"
#include "api/user_agent_interceptor.h"
#include "preferences/string_preference.h"
#include "r.h"
#include "services/app_info_service.h"
#include "services/device_info_service.h"
#include "services/service_locator.h"
#include "utils/app_logger.h"
#include "utils/hex_util.h"
#include "utils/off_event_loop.h"

#include <QUrl>

#include <nlohmann/json.hpp>

#include <stdexcept>

#ifndef TRELLUNE_API_BASE_URL
#error "TRELLUNE_API_BASE_URL must name the web service's base address"
#endif

namespace {

// Not owned: whoever sets it keeps the object alive until nullptr is put back.
API *instanceForTesting = nullptr;

nlohmann::json parseAnswer(const QByteArray &body) {
    try {
        return nlohmann::json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception &) {
        // Not only syntax errors: a number too large for a double is an out_of_range.
        throw FormatException("The service's answer is not JSON");
    }
}

// Addresses from the service are used only when they are https; anything else
// is dropped.
std::optional<QString> httpsOnly(const std::optional<QString> &url, const char *field) {
    if (!url) return url;
    const QUrl parsed(*url);
    // The host check drops texts such as "https:abc", which parse as https but name no host.
    if (parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty()) return url;
    AppLogger::logDebug(QStringLiteral("[API] dropped an address that is not https in ") + QLatin1String(field));
    return std::nullopt;
}

// ordered_json keeps the keys as written, where plain json would sort `data` first. `data` goes in
// as a JSON string, not as nested JSON, so its exact text is preserved.
QByteArray signedBody(const QString &data, const QString &publicKey, const QString &signature) {
    const nlohmann::ordered_json body = {
        {"public_key", publicKey.toStdString()},
        {"signature", signature.toStdString()},
        {"data", data.toStdString()},
    };
    return QByteArray::fromStdString(body.dump());
}

// The "message" of a JSON error body, or "Unknown Error".
QString errorBodyMessage(const QByteArray &body) {
    // Runs while another failure is being translated, so a body that does not parse ends in the
    // fallback text instead of a new exception. So do [1] and {"message": 5}.
    try {
        const auto json = nlohmann::json::parse(body.constBegin(), body.constEnd());
        if (json.is_object()) {
            const auto it = json.find("message");
            if (it != json.end() && it->is_string()) return QString::fromStdString(it->get<std::string>());
        }
    } catch (const nlohmann::json::exception &) {
    }
    return QStringLiteral("Unknown Error");
}

} // namespace

// Wraps fixed options in a factory, so client() has one way to get them. The lambda is a coroutine
// that reads `options` from its closure, which _optionsFactory keeps alive.
API::API(Options options)
    : _optionsFactory([options = std::move(options)]() -> QCoro::Task<Options> { co_return options; }) {}

API::API(OptionsFactory factory) : _optionsFactory(std::move(factory)) {}

API::~API() = default;

StringPreference &API::baseUrlPreference() {
    static StringPreference preference(QStringLiteral("api_base_url"), QStringLiteral(TRELLUNE_API_BASE_URL));
    return preference;
}

namespace {
FirmwareVersionInterceptor::DeviceInfoSource &currentDeviceInfoSource() {
    static FirmwareVersionInterceptor::DeviceInfoSource source;
    return source;
}
} // namespace

// Works before or after the client is set up, because the lambda in applicationOptions() looks the
// source up for each request. An empty function means no device information.
void API::setCurrentDeviceInfoSource(FirmwareVersionInterceptor::DeviceInfoSource source) {
    currentDeviceInfoSource() = std::move(source);
}

QCoro::Task<API::Options> API::applicationOptions() {
    const std::optional<QString> baseUrl = co_await baseUrlPreference().get();
    co_return Options{
        .baseUrl = baseUrl.value_or(QStringLiteral(TRELLUNE_API_BASE_URL)),
        .appInfoService = ServiceLocator::get<AppInfoService>(),
        .deviceInfoService = ServiceLocator::get<DeviceInfoService>(),
        .currentDeviceInfo = []() -> std::optional<DeviceInfoResponse> {
            const FirmwareVersionInterceptor::DeviceInfoSource &source = currentDeviceInfoSource();
            return source ? source() : std::nullopt;
        },
    };
}

// Building the object just stores the factory; settings and services are read when something first
// awaits client().
API &API::instance() {
    if (instanceForTesting) return *instanceForTesting;
    static API api(OptionsFactory([] { return applicationOptions(); }));
    return api;
}

void API::setInstanceForTesting(API *api) { instanceForTesting = api; }

// The lock is held while the factory is awaited. Without it, two requests started together would
// both find _client empty and each build one. If the factory throws, _client stays empty and the
// next call tries again. The returned pointer is owned by this object.
QCoro::Task<HttpClient *> API::client() {
    auto guard = co_await _clientMutex.lock();
    if (!_client) {
        Options options = co_await _optionsFactory();
        auto client =
            std::make_unique<HttpClient>(options.baseUrl, options.extraCaCertificates, options.connectTimeout);
        client->addInterceptor(std::make_unique<UserAgentInterceptor>(std::move(options.appInfoService),
                                                                      std::move(options.deviceInfoService)));
        client->addInterceptor(std::make_unique<FirmwareVersionInterceptor>(std::move(options.currentDeviceInfo)));
        // Stored after both interceptors are attached, so no request goes out without them.
        _client = std::move(client);
        _answerTimeout = options.answerTimeout;
    }
    co_return _client.get();
}

QCoro::Task<QString> API::baseUrl() {
    HttpClient *httpClient = co_await client();
    co_return httpClient->baseUrl();
}

QCoro::Task<HttpResponse> API::send(QByteArray method, QString path, QList<QueryParameter> query,
                                    std::optional<QByteArray> jsonBody, RequestLimits limits) {
    HttpClient *httpClient = co_await client();
    co_return co_await httpClient->send(std::move(method), std::move(path), std::move(query), std::move(jsonBody),
                                        limits);
}

QCoro::Task<RequestLimits> API::slowAnswerLimits() {
    // client() gives _answerTimeout its configured value; read earlier, it would still be the
    // 60000 ms default.
    co_await client();
    co_return RequestLimits{.answerTimeout = _answerTimeout};
}

// Sending, parsing and fromJson share one try block, so an answer that cannot be read is
// translated just like a failed connection. The translated exception is kept in `failure` and
// thrown once the handler has ended.
template <typename Model>
QCoro::Task<Model> API::request(QByteArray method, QString path, QList<QueryParameter> query,
                                std::optional<QByteArray> jsonBody, RequestLimits limits) {
    std::exception_ptr failure;
    try {
        const HttpResponse response =
            co_await send(std::move(method), std::move(path), std::move(query), std::move(jsonBody), limits);
        co_return Model::fromJson(parseAnswer(response.body));
    } catch (...) {
        failure = customResponseException(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<ConfigResponse> API::config() { return request<ConfigResponse>("GET", QStringLiteral("/v1/config")); }

QCoro::Task<LinksResponse> API::links() {
    LinksResponse response = co_await request<LinksResponse>("GET", QStringLiteral("/v1/links"));
    if (response.linkSections) {
        for (auto &section : *response.linkSections) {
            // A section without links is skipped. A link whose address is dropped stays in the
            // list without a url.
            if (!section.links) continue;
            for (auto &link : *section.links)
                link.url = httpsOnly(link.url, "link url");
        }
    }
    co_return response;
}

QCoro::Task<NodesResponse> API::mapNodes() {
    const RequestLimits limits = co_await slowAnswerLimits();
    // Repeats the steps of request(), which would parse on the event loop. The lambda holds its
    // own copy of the body and refers to nothing in this coroutine.
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await send("GET", QStringLiteral("/v1/map/nodes"), {}, std::nullopt, limits);
        // Thousands of nodes: read off the event loop.
        co_return co_await offEventLoop(std::function<NodesResponse()>(
            [body = response.body] { return NodesResponse::fromJson(parseAnswer(body)); }));
    } catch (...) {
        failure = customResponseException(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<ApiResponse> API::postSigned(QString path, QString data, QString publicKey, QString signature) {
    return request<ApiResponse>("POST", std::move(path), {}, signedBody(data, publicKey, signature));
}

QCoro::Task<ApiResponse> API::mapAdd(QString data, QString publicKey, QString signature) {
    return postSigned(QStringLiteral("/v1/map/add"), std::move(data), std::move(publicKey), std::move(signature));
}

QCoro::Task<ApiResponse> API::mapRemove(QString data, QString publicKey, QString signature) {
    return postSigned(QStringLiteral("/v1/map/remove"), std::move(data), std::move(publicKey), std::move(signature));
}

QCoro::Task<GenerateCoverageLayerResponse> API::generateCoverageLayer(QString antennaHeightA, QString antennaHeightB,
                                                                      QString latitude, QString longitude) {
    // All four values are QString, so swapped arguments would compile. Latitude 48.1, longitude
    // 11.5 and heights 2 and 10 give
    // "lat_a=48.1&lon_a=11.5&ant_a=2&ant_b=10&previous_coverage_layer_id"; the last key stands
    // alone because it has no value.
    const QList<QueryParameter> query = {
        {QStringLiteral("lat_a"), latitude},
        {QStringLiteral("lon_a"), longitude},
        {QStringLiteral("ant_a"), antennaHeightA},
        {QStringLiteral("ant_b"), antennaHeightB},
        {QStringLiteral("previous_coverage_layer_id"), std::nullopt},
    };
    const RequestLimits limits = co_await slowAnswerLimits();
    GenerateCoverageLayerResponse response = co_await request<GenerateCoverageLayerResponse>(
        "GET", QStringLiteral("/v1/tools/generate-coverage-layer"), query, std::nullopt, limits);
    if (response.coverageLayer) {
        response.coverageLayer->tileServerUrl = httpsOnly(response.coverageLayer->tileServerUrl, "tile_server_url");
    }
    co_return response;
}

QCoro::Task<ApiResponse> API::deleteCoverageLayer(QString id) {
    // The double braces make an object, {"coverage_layer_id":"x"}; single ones would make an array
    // of two strings.
    const nlohmann::ordered_json body = {{"coverage_layer_id", id.toStdString()}};
    return request<ApiResponse>("POST", QStringLiteral("/v1/tools/delete-coverage-layer"), {},
                                QByteArray::fromStdString(body.dump()));
}

QCoro::Task<HttpResponse> API::get(QString url, std::optional<qint64> maxBodyBytes) {
    std::exception_ptr failure;
    try {
        RequestLimits limits = co_await slowAnswerLimits();
        // slowAnswerLimits() sets no size bound; nullopt leaves the body unlimited.
        limits.maxBodyBytes = maxBodyBytes;
        co_return co_await send("GET", std::move(url), {}, std::nullopt, limits);
    } catch (...) {
        failure = customResponseException(std::current_exception());
    }
    std::rethrow_exception(failure);
}

std::exception_ptr API::customResponseException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpFailure &failure) {
        if (failure.response) {
            const HttpResponse &response = *failure.response;
            // A JSON body wins over the status: a 403 with {"message":"No access"} becomes "No
            // access", while a 403 with HTML becomes "403 Forbidden". The prefix test also accepts
            // "application/json; charset=utf-8", and a missing header fails it.
            if (response.header("Content-Type").startsWith("application/json")) {
                return std::make_exception_ptr(APIException(errorBodyMessage(response.body)));
            }
            if (response.statusCode == 403)
                return std::make_exception_ptr(APIException(QStringLiteral("403 Forbidden")));
            if (response.statusCode == 503)
                return std::make_exception_ptr(APIException(QStringLiteral("503 Service Unavailable")));
        }
        switch (failure.kind) {
        case HttpFailure::Kind::ConnectTimeout:
        case HttpFailure::Kind::AnswerTimeout:
            return std::make_exception_ptr(NetworkException(QStringLiteral("Connection to server timed out.")));
        case HttpFailure::Kind::TooLarge:
            return std::make_exception_ptr(APIException(R::strings().the_services_answer_is_too_large()));
        case HttpFailure::Kind::ProtocolError: return std::make_exception_ptr(APIException(failure.message));
        case HttpFailure::Kind::SocketError:
            return std::make_exception_ptr(NetworkException(
                failure.message.isEmpty() ? QStringLiteral("No network connection.") : failure.message));
        // A failing status not handled above, such as a 500 with HTML, and an aborted request keep
        // the original HttpFailure.
        case HttpFailure::Kind::BadResponse:
        case HttpFailure::Kind::Cancelled: break;
        }
        return error;
    } catch (const std::logic_error &programmingError) {
        // This handler and the next must stand before the one for std::exception, the base of both
        // types, which would otherwise catch them and return the error unwrapped.
        return std::make_exception_ptr(GenericException(QString::fromUtf8(programmingError.what())));
    } catch (const nlohmann::json::exception &programmingError) {
        return std::make_exception_ptr(GenericException(QString::fromUtf8(programmingError.what())));
    } catch (const std::exception &) {
        return error;
    } catch (...) {
        return std::make_exception_ptr(GenericException(QStringLiteral("Unexpected error")));
    }
}
