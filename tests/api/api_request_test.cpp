#include "api_test_fixture.h"

#include "api/http_failure.h"
#include "utils/memory_logger.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using testing_support::await;
using testing_support::HttpsTestServer;
using testing_support::RecordedRequest;
using testing_support::ScriptedResponse;

namespace {

const char kUserAgent[] = "trellune-test/1.2.3 (unknown; unknown; unknown; unknown)";
const QByteArray kFirmwareHeaders[] = {"X-Trellune-Firmware-Version", "X-Trellune-Firmware-Build-Date",
                                       "X-Trellune-Companion-Protocol-Version", "X-Trellune-Manufacturer-Model"};

DeviceInfoResponse radio() {
    DeviceInfoResponse info;
    info.firmwareProtocolVersion = 8;
    info.firmwareBuildDate = QStringLiteral("13 Feb 2025");
    info.manufacturerModel = QStringLiteral("Heltec V3");
    info.firmwareVersion = QStringLiteral("v1.7.2");
    return info;
}

class ApiRequestTest : public ::testing::Test {
protected:
    HttpsTestServer server;
};

TEST_F(ApiRequestTest, EveryOperationSendsItsMethodPathQueryAndBody) {
    server.setHandler([](const RecordedRequest &) { return ScriptedResponse::json(200, "{}"); });
    API api(api_test::options(server.url()));
    await(api.config());
    await(api.links());
    await(api.mapNodes());
    await(api.mapAdd(QStringLiteral("{\"links\":[]}"), QStringLiteral("aabb"), QStringLiteral("ccdd")));
    await(api.mapRemove(QStringLiteral("aabb"), QStringLiteral("aabb"), QStringLiteral("eeff")));
    await(api.generateCoverageLayer(QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("-41.2865"),
                                    QStringLiteral("174.7762")));
    await(api.deleteCoverageLayer(QStringLiteral("layer-1")));

    struct Expected {
        QByteArray method, target, body;
    };
    const std::vector<Expected> expected = {
        {"GET", "/api/v1/config", ""},
        {"GET", "/api/v1/links", ""},
        {"GET", "/api/v1/map/nodes", ""},
        {"POST", "/api/v1/map/add", R"({"public_key":"aabb","signature":"ccdd","data":"{\"links\":[]}"})"},
        {"POST", "/api/v1/map/remove", R"({"public_key":"aabb","signature":"eeff","data":"aabb"})"},
        {"GET",
         "/api/v1/tools/generate-coverage-layer?lat_a=-41.2865&lon_a=174.7762&ant_a=10&ant_b=2&"
         "previous_coverage_layer_id",
         ""},
        {"POST", "/api/v1/tools/delete-coverage-layer", R"({"coverage_layer_id":"layer-1"})"},
    };
    ASSERT_EQ(server.requests().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const RecordedRequest &request = server.requests()[i];
        SCOPED_TRACE(expected[i].target.toStdString());
        EXPECT_EQ(request.method, expected[i].method);
        EXPECT_EQ(request.target, expected[i].target);
        EXPECT_EQ(request.body, expected[i].body);
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("User-Agent"), kUserAgent);
        EXPECT_EQ(request.hasHeader("Content-Type"), expected[i].method == "POST");
        if (expected[i].method == "POST") {
            EXPECT_EQ(request.header("Content-Type"), "application/json");
        }
        for (const auto &name : kFirmwareHeaders)
            EXPECT_FALSE(request.hasHeader(name)) << name.toStdString();
    }
}

TEST_F(ApiRequestTest, FirmwareHeadersFollowTheCurrentDeviceInformation) {
    server.setHandler([](const RecordedRequest &) { return ScriptedResponse::json(200, "{}"); });
    std::optional<DeviceInfoResponse> current;
    API api(api_test::options(server.url(), [&current] { return current; }));

    await(api.mapNodes());
    current = radio();
    await(api.mapNodes());
    current.reset();
    await(api.mapNodes());

    ASSERT_EQ(server.requests().size(), 3u);
    for (const auto &name : kFirmwareHeaders) {
        EXPECT_FALSE(server.requests()[0].hasHeader(name));
        EXPECT_FALSE(server.requests()[2].hasHeader(name));
    }
    const RecordedRequest &withRadio = server.requests()[1];
    EXPECT_EQ(withRadio.header("X-Trellune-Firmware-Version"), "v1.7.2");
    EXPECT_EQ(withRadio.header("X-Trellune-Firmware-Build-Date"), "13 Feb 2025");
    EXPECT_EQ(withRadio.header("X-Trellune-Companion-Protocol-Version"), "8");
    EXPECT_EQ(withRadio.header("X-Trellune-Manufacturer-Model"), "Heltec V3");
    EXPECT_EQ(withRadio.header("User-Agent"), kUserAgent);
}

TEST_F(ApiRequestTest, RadioTextsCannotAddHeaders) {
    server.setHandler([](const RecordedRequest &) { return ScriptedResponse::json(200, "{}"); });
    DeviceInfoResponse info = radio();
    info.firmwareBuildDate = QStringLiteral("13 Feb\r\nX-Injected: 1");
    info.manufacturerModel = QStringLiteral("Heltec\nV3");
    API api(api_test::options(server.url(), [info] { return std::optional(info); }));
    await(api.mapNodes());
    const RecordedRequest &request = server.requests().at(0);
    EXPECT_FALSE(request.hasHeader("X-Injected"));
    EXPECT_EQ(request.header("X-Trellune-Firmware-Build-Date"), "13 FebX-Injected: 1");
    EXPECT_EQ(request.header("X-Trellune-Manufacturer-Model"), "HeltecV3");
}

TEST_F(ApiRequestTest, DecodesTheAnswers) {
    server.enqueue(ScriptedResponse::json(200, R"({"config":{"connect_screen":{"info_message":"Hi"},
        "onboarding":{"enabled":false},
        "remote_management":{"repeaters":{"guest_login_enabled":true,"guest_login_passwords":["","guest"]}},
        "suggested_radio_settings":{"entries":[{"title":"EU","description":"Europe","frequency":"869.525",
            "spreading_factor":"11","bandwidth":"250","coding_rate":"5","network_settings":{"path_hash_size":2}}]}}})"));
    server.enqueue(ScriptedResponse::json(200, R"({"nodes":[{"type":2,"name":"Hill","public_key":"ab",
        "latitude":-41.5,"longitude":174,"params":{"freq":869.525,"bw":250,"cr":5.0,"sf":11},
        "updated_at":1700000000123,"uploaded_by":"cd"}]})"));
    server.enqueue(ScriptedResponse::json(200, R"({"message":"Added"})"));
    API api(api_test::options(server.url()));

    const ConfigResponse config = await(api.config());
    ASSERT_TRUE(config.config);
    EXPECT_EQ(config.config->connectScreen->infoMessage, QStringLiteral("Hi"));
    EXPECT_EQ(config.config->onboarding->enabled, false);
    EXPECT_EQ(config.config->remoteManagement->repeaters->guestLoginPasswords,
              QStringList({QStringLiteral(""), QStringLiteral("guest")}));
    EXPECT_FALSE(config.config->remoteManagement->repeaters->guestLoginDisabledMessage);
    const auto &entry = config.config->suggestedRadioSettings->entries->at(0);
    EXPECT_EQ(entry.frequency, QStringLiteral("869.525"));
    EXPECT_EQ(entry.networkSettings->pathHashSize, 2);

    const NodesResponse nodes = await(api.mapNodes());
    const MapNode &node = nodes.nodes->at(0);
    EXPECT_EQ(node.type, 2);
    EXPECT_EQ(node.longitude, 174.0);
    EXPECT_EQ(node.params->bw, 250.0);
    EXPECT_EQ(node.params->cr, 5);
    EXPECT_EQ(node.updatedAt, 1700000000123);

    EXPECT_EQ(await(api.mapAdd(QStringLiteral("d"), QStringLiteral("k"), QStringLiteral("s"))).message,
              QStringLiteral("Added"));
}

TEST_F(ApiRequestTest, GetReturnsTheRawBytesOfAFullAddress) {
    const QByteArray image("\x89PNG\r\n\x1a\n\x00\x01", 10);
    server.enqueue(ScriptedResponse::text(200, image, "image/png"));
    API api(api_test::options(QStringLiteral("https://unused.invalid/api/")));
    const HttpResponse response =
        await(api.get(server.url(QStringLiteral("/api/v1/tools/generate-los-image?f=869.525&w=300"))));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, image);
    EXPECT_EQ(server.requests().at(0).target, "/api/v1/tools/generate-los-image?f=869.525&w=300");
    EXPECT_EQ(server.requests().at(0).header("User-Agent"), kUserAgent);
}

TEST_F(ApiRequestTest, AddressesThatAreNotHttpsAreDroppedWithALogLine) {
    server.enqueue(ScriptedResponse::json(200, R"json({"link_sections":[{"title":"Links","links":[
        {"title":"Site","url":"https://trellune.example/"},
        {"title":"Plain","url":"http://trellune.example/"},
        {"title":"Script","url":"javascript:alert(1)"},
        {"title":"File","url":"file:///etc/passwd"},
        {"title":"None"}]}]})json"));
    server.enqueue(ScriptedResponse::json(
        200, R"({"coverage_layer":{"id":"c1","tile_server_url":"http://tiles.example/{z}/{x}/{y}.png"}})"));
    server.enqueue(ScriptedResponse::json(
        200, R"({"coverage_layer":{"id":"c2","tile_server_url":"https://tiles.example/{z}/{x}/{y}.png"}})"));
    API api(api_test::options(server.url()));
    MemoryLogger::clear();

    const LinksResponse links = await(api.links());
    const auto &list = *links.linkSections->at(0).links;
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].url, QStringLiteral("https://trellune.example/"));
    EXPECT_FALSE(list[1].url);
    EXPECT_FALSE(list[2].url);
    EXPECT_FALSE(list[3].url);
    EXPECT_FALSE(list[4].url);
    EXPECT_EQ(list[1].title, QStringLiteral("Plain"));

    EXPECT_FALSE(await(api.generateCoverageLayer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.0"),
                                                 QStringLiteral("0.0")))
                     .coverageLayer->tileServerUrl);
    EXPECT_EQ(await(api.generateCoverageLayer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.0"),
                                              QStringLiteral("0.0")))
                  .coverageLayer->tileServerUrl,
              QStringLiteral("https://tiles.example/{z}/{x}/{y}.png"));

    int dropped = 0;
    for (const QString &line : MemoryLogger::memoryLogs())
        dropped += line.contains(QLatin1String("] [API] dropped an address that is not https")) ? 1 : 0;
    EXPECT_EQ(dropped, 4);
}

TEST(HttpClient, ResolvesPathsAndQueriesLikeTheBaseAddressPromises) {
    struct Case {
        QString base, path;
        QList<QueryParameter> query;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("https://h.example/api/"), QStringLiteral("/v1/config"), {}, "https://h.example/api/v1/config"},
        {QStringLiteral("https://h.example/api/"), QStringLiteral("v1/links"), {}, "https://h.example/api/v1/links"},
        {QStringLiteral("https://h.example/api"), QStringLiteral("/v1/links"), {}, "https://h.example/api/v1/links"},
        {QStringLiteral("https://h.example/api/"),
         QStringLiteral("https://other.example//x"),
         {},
         "https://other.example//x"},
        {QStringLiteral("https://h.example/api/"),
         QStringLiteral("/q"),
         {{QStringLiteral("a"), QStringLiteral("1 2")},
          {QStringLiteral("b"), std::nullopt},
          {QStringLiteral("c"), QStringLiteral("x&y=z/é!*'()")}},
         "https://h.example/api/q?a=1%202&b&c=x%26y%3Dz%2F%C3%A9!*'()"},
        {QStringLiteral("https://h.example/api/"),
         QStringLiteral("/q?x=1"),
         {{QStringLiteral("y"), QStringLiteral("2")}},
         "https://h.example/api/q?x=1&y=2"},
    };
    for (const auto &c : cases) {
        HttpClient client(c.base);
        EXPECT_EQ(client.resolve(c.path, c.query).toEncoded(), c.expected) << c.path.toStdString();
    }
}

} // namespace
