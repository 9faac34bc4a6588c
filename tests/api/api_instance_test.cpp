#include "api/api.h"

#include "api/network_exception.h"
#include "preferences/string_preference.h"
#include "preferences/temporary_preference_store.h"
#include "support/https_test_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

class ApiInstanceTest : public TemporaryPreferenceStore {};

TEST_F(ApiInstanceTest, TheApplicationsClientUsesTheServiceAddressSetting) {
    EXPECT_EQ(API::baseUrlPreference().key, "api_base_url");
    EXPECT_EQ(await(API::baseUrlPreference().get()), QStringLiteral(TRELLUNE_API_BASE_URL));

    const QString address = QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort());
    await(API::baseUrlPreference().set(address));
    EXPECT_EQ(await(API::instance().baseUrl()), address);
    try {
        await(API::instance().config());
        ADD_FAILURE() << "a closed port answered";
    } catch (const NetworkException &error) {
        EXPECT_EQ(error.message, "Connection refused");
    }
}

} // namespace
