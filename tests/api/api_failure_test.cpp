#include "api_test_fixture.h"

#include "api/api_exception.h"
#include "api/generic_exception.h"
#include "api/http_failure.h"
#include "api/network_exception.h"
#include "exceptions/custom_exception.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>

using api_test::Failure;
using api_test::failureOf;
using api_test::typeName;
using testing_support::await;
using testing_support::HttpsTestServer;
using testing_support::ScriptedResponse;

namespace {

void expectFailure(const Failure &failure, const std::string &type, const std::string &text) {
    EXPECT_EQ(failure.type, type);
    EXPECT_EQ(failure.text, text);
}

TEST(ApiFailure, AnswersOfTheServiceBecomeTheirExceptions) {
    struct Case {
        const char *name;
        ScriptedResponse response;
        std::string type;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"403 with JSON message", ScriptedResponse::json(403, R"({"message":"Signature is not valid"})"),
         typeName<APIException>(), "Signature is not valid"},
        {"403 without JSON", ScriptedResponse::text(403, "<h1>Forbidden</h1>", "text/html"), typeName<APIException>(),
         "403 Forbidden"},
        {"503 without JSON", ScriptedResponse::text(503, "busy"), typeName<APIException>(), "503 Service Unavailable"},
        {"503 with JSON message", ScriptedResponse::json(503, R"({"message":"Maintenance"})", "application/json"),
         typeName<APIException>(), "Maintenance"},
        {"JSON body without message", ScriptedResponse::json(500, R"({"error":"x"})"), typeName<APIException>(),
         "Unknown Error"},
        {"JSON body that is not JSON", ScriptedResponse::json(400, "oops"), typeName<APIException>(), "Unknown Error"},
        {"JSON message of the wrong type", ScriptedResponse::json(400, R"({"message":7})"), typeName<APIException>(),
         "Unknown Error"},
        {"500 without JSON", ScriptedResponse::text(500, "boom"), typeName<HttpFailure>(),
         "Request failed with status code 500"},
        {"200 that is not JSON", ScriptedResponse::text(200, "<html>"), typeName<FormatException>(),
         "The service's answer is not JSON"},
        {"200 with a number too large for a double", ScriptedResponse::json(200, R"({"nodes":[{"latitude":1e999}]})"),
         typeName<FormatException>(), "The service's answer is not JSON"},
        {"JSON error body with a number too large for a double",
         ScriptedResponse::json(400, R"({"message":"Busy","retry":1e999})"), typeName<APIException>(), "Unknown Error"},
        {"200 of the wrong shape", ScriptedResponse::json(200, R"({"nodes":{"a":1}})"), typeName<FormatException>(),
         "JSON member \"nodes\" is not an array"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpsTestServer server;
        server.enqueue(c.response);
        API api(api_test::options(server.url()));
        expectFailure(failureOf(api.mapNodes()), c.type, c.text);
    }
}

TEST(ApiFailure, AJsonErrorMessageIsReadAsUtf8AlsoForByteRequests) {
    HttpsTestServer server;
    server.enqueue(ScriptedResponse::json(429, "{\"message\":\"Zu viele Anfragen \xe2\x80\x93 sp\xc3\xa4ter\"}"));
    API api(api_test::options(server.url()));
    expectFailure(failureOf(api.get(server.url(QStringLiteral("/api/v1/tools/generate-los-image")))),
                  typeName<APIException>(), "Zu viele Anfragen \xe2\x80\x93 sp\xc3\xa4ter");
}

TEST(ApiFailure, AClosedPortIsANetworkException) {
    API api(api_test::options(QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort())));
    expectFailure(failureOf(api.config()), typeName<NetworkException>(), "Connection refused");
}

TEST(ApiFailure, NoConnectionWithinTheConnectTimeoutIsReportedAsATimeout) {
    testing_support::SilentTcpServer silent;
    API api(api_test::options(QStringLiteral("https://127.0.0.1:%1/api/").arg(silent.port()), {},
                              std::chrono::milliseconds(200)));
    expectFailure(failureOf(api.config()), typeName<NetworkException>(), "Connection to server timed out.");
    EXPECT_EQ(silent.acceptedCount(), 1);
}

TEST(ApiFailure, TheConnectTimeoutDoesNotLimitAnAnswerThatIsSlow) {
    // Long enough for a TLS handshake on a loaded machine.
    const std::chrono::milliseconds connectTimeout(500);
    auto server = std::make_unique<HttpsTestServer>();
    server->enqueue(ScriptedResponse::silence());
    API api(api_test::options(server->url(), {}, connectTimeout));
    QElapsedTimer started;
    started.start();
    bool done = false;
    Failure failure;
    auto request = [&]() -> QCoro::Task<void> {
        try {
            co_await api.config();
        } catch (const std::exception &error) {
            failure = {typeid(error).name(), error.what()};
        }
        done = true;
    }();
    // Connected and sent; the service keeps it waiting past the connect time-out.
    ASSERT_TRUE(testing_support::runUntil([&] { return server->requests().size() == 1; }));
    const auto pastTimeout = connectTimeout + std::chrono::milliseconds(150 - started.elapsed());
    testing_support::processEvents(std::max(pastTimeout, std::chrono::milliseconds(0)));
    EXPECT_FALSE(done) << failure.text;
    // The service drops the connection: only then does the request fail.
    server.reset();
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    EXPECT_EQ(failure.type, typeName<NetworkException>());
}

TEST(ApiFailure, TheSlowRequestsFailAsATimeoutWithoutAWholeAnswer) {
    HttpsTestServer server;
    server.setHandler([](const testing_support::RecordedRequest &) { return ScriptedResponse::silence(); });
    API::Options options = api_test::options(server.url());
    options.answerTimeout = std::chrono::milliseconds(300);
    API api(std::move(options));
    const struct {
        const char *name;
        std::function<Failure()> call;
    } cases[] = {
        {"node list", [&] { return failureOf(api.mapNodes()); }},
        {"coverage layer",
         [&] {
             return failureOf(api.generateCoverageLayer(QStringLiteral("5"), QStringLiteral("1"),
                                                        QStringLiteral("-38.123"), QStringLiteral("178.456")));
         }},
        {"bytes", [&] { return failureOf(api.get(server.url(QStringLiteral("/image")))); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectFailure(c.call(), typeName<NetworkException>(), "Connection to server timed out.");
    }
}

TEST(ApiFailure, ABodyOverTheByteLimitFailsTheRequest) {
    HttpsTestServer server;
    const QByteArray body(4096, 'x');
    server.setHandler(
        [&](const testing_support::RecordedRequest &) { return ScriptedResponse::text(200, body, "image/png"); });
    API api(api_test::options(server.url()));
    expectFailure(failureOf(api.get(server.url(QStringLiteral("/image")), body.size() - 1)), typeName<APIException>(),
                  "The service's answer is too large.");
    EXPECT_EQ(await(api.get(server.url(QStringLiteral("/image")), body.size())).body, body);
}

TEST(ApiFailure, CertificatesAreAlwaysVerified) {
    // A server whose certificate comes from an authority the client does not trust.
    HttpsTestServer untrusted(testing_support::untrustedTestCertificates());
    untrusted.enqueue(ScriptedResponse::json(200, "{}"));
    API api(api_test::options(untrusted.url()));
    const Failure failure = failureOf(api.config());
    EXPECT_EQ(failure.type, typeName<NetworkException>());
    EXPECT_NE(failure.text.find("SSL"), std::string::npos) << failure.text;
    EXPECT_TRUE(untrusted.requests().empty());

    // The trusted test server is refused too when its authority is not added.
    HttpsTestServer server;
    server.enqueue(ScriptedResponse::json(200, "{}"));
    auto withoutAuthority = api_test::options(server.url());
    withoutAuthority.extraCaCertificates.clear();
    API plain(std::move(withoutAuthority));
    EXPECT_EQ(failureOf(plain.config()).type, typeName<NetworkException>());
    EXPECT_TRUE(server.requests().empty());
}

TEST(ApiFailure, CustomResponseExceptionFollowsItsStepsInOrder) {
    HttpResponse jsonForbidden{403, {{"content-type", "application/json"}}, R"({"message":"No"})"};
    struct Case {
        const char *name;
        std::exception_ptr error;
        std::string type;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"JSON content type wins over the status",
         std::make_exception_ptr(HttpFailure(HttpFailure::Kind::BadResponse, QStringLiteral("x"), jsonForbidden)),
         typeName<APIException>(), "No"},
        {"connect time-out",
         std::make_exception_ptr(HttpFailure(HttpFailure::Kind::ConnectTimeout, QStringLiteral("cancelled"))),
         typeName<NetworkException>(), "Connection to server timed out."},
        {"HTTP protocol error",
         std::make_exception_ptr(HttpFailure(HttpFailure::Kind::ProtocolError, QStringLiteral("Bad header"))),
         typeName<APIException>(), "Bad header"},
        {"socket error",
         std::make_exception_ptr(HttpFailure(HttpFailure::Kind::SocketError, QStringLiteral("Host not found"))),
         typeName<NetworkException>(), "Host not found"},
        {"socket error without text",
         std::make_exception_ptr(HttpFailure(HttpFailure::Kind::SocketError, QStringLiteral(""))),
         typeName<NetworkException>(), "No network connection."},
        {"cancelled request passes unchanged",
         std::make_exception_ptr(HttpFailure(HttpFailure::Kind::Cancelled, QStringLiteral("Operation canceled"))),
         typeName<HttpFailure>(), "Operation canceled"},
        {"programming error", std::make_exception_ptr(std::logic_error("bad cast")), typeName<GenericException>(),
         "Exception: bad cast"},
        {"other exception passes unchanged", std::make_exception_ptr(CustomException(QStringLiteral("Be careful"))),
         typeName<CustomException>(), "Be careful"},
        {"anything else", std::make_exception_ptr(42), typeName<GenericException>(), "Exception: Unexpected error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            std::rethrow_exception(API::customResponseException(c.error));
        } catch (const std::exception &error) {
            EXPECT_EQ(typeid(error).name(), c.type);
            EXPECT_EQ(std::string(error.what()), c.text);
        }
    }
}

} // namespace
