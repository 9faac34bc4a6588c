#include "api/api.h"

#include "api/network_exception.h"
#include "api_test_fixture.h"
#include "manager/connection_manager.h"
#include "preferences/string_preference.h"
#include "preferences/temporary_preference_store.h"
#include "services/service_locator.h"
#include "support/https_test_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::HttpsTestServer;
using testing_support::RecordedRequest;
using testing_support::ScriptedResponse;

namespace {

class ApiInstanceTest : public TemporaryPreferenceStore {
protected:
    void TearDown() override {
        ConnectionManager::resetForTesting();
        ServiceLocator::registerServices();
        TemporaryPreferenceStore::TearDown();
    }
};

TEST_F(ApiInstanceTest, TheApplicationsClientUsesTheServiceAddressSetting) {
    ServiceLocator::registerServices();
    EXPECT_EQ(API::baseUrlPreference().key, QStringLiteral("api_base_url"));
    EXPECT_EQ(await(API::baseUrlPreference().get()), QStringLiteral(TRELLUNE_API_BASE_URL));

    const QString address = QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort());
    await(API::baseUrlPreference().set(address));
    EXPECT_EQ(await(API::instance().baseUrl()), address);
    try {
        await(API::instance().config());
        ADD_FAILURE() << "a closed port answered";
    } catch (const NetworkException &error) {
        EXPECT_EQ(error.message, QStringLiteral("Connection refused"));
    }
}

// The application's client takes its package and device information from the
// service locator and the radio's firmware from the connection manager.
TEST_F(ApiInstanceTest, TheApplicationsClientTakesItsServicesFromTheLocatorAndTheRadioFromTheConnectionManager) {
    ServiceLocator::registerFactory<AppInfoService>([] {
        return std::make_unique<AppInfoServiceImpl>([] {
            return AppInfoServiceImpl::PackageInfo{QStringLiteral("located-app"), QStringLiteral("4.5.6")};
        });
    });
    ServiceLocator::registerFactory<DeviceInfoService>([] { return std::make_unique<DeviceInfoServiceImpl>(); });

    HttpsTestServer server;
    server.setHandler([](const RecordedRequest &) { return ScriptedResponse::json(200, "{}"); });
    await(API::baseUrlPreference().set(server.url()));
    API::Options options = await(API::applicationOptions());
    EXPECT_EQ(options.baseUrl, server.url());
    options.extraCaCertificates = {testing_support::testCertificates().authority};
    API api(std::move(options));

    await(api.config());
    DeviceInfoResponse deviceInfo;
    deviceInfo.firmwareProtocolVersion = 9;
    deviceInfo.firmwareBuildDate = QStringLiteral("1 Mar 2026");
    deviceInfo.manufacturerModel = QStringLiteral("Station G2");
    deviceInfo.firmwareVersion = QStringLiteral("v1.9.0");
    await(ConnectionManager::setCurrentDeviceInfo(deviceInfo));
    await(api.config());

    ASSERT_EQ(server.requests().size(), 2u);
    for (const RecordedRequest &request : server.requests())
        EXPECT_EQ(request.header("user-agent"), "located-app/4.5.6 (unknown; unknown; unknown; unknown)");
    EXPECT_FALSE(server.requests()[0].hasHeader("X-Trellune-Firmware-Version"));
    EXPECT_EQ(server.requests()[1].header("X-Trellune-Firmware-Version"), "v1.9.0");
    EXPECT_EQ(server.requests()[1].header("X-Trellune-Companion-Protocol-Version"), "9");
}

} // namespace
