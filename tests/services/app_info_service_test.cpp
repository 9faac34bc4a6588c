#include "services/app_info_service_impl.h"
#include "services/device_info_service_impl.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

using testing_support::await;

TEST(AppInfoService, AnswersUnknownUntilThePlatformGivesItsInformationThenKeepsIt) {
    int asked = 0;
    std::optional<AppInfoServiceImpl::PackageInfo> platform;
    AppInfoServiceImpl service([&] {
        ++asked;
        return platform;
    });
    EXPECT_EQ(await(service.getPackageVersion()), "unknown");
    EXPECT_EQ(await(service.getPackageName()), "unknown");
    EXPECT_EQ(asked, 2);

    platform = AppInfoServiceImpl::PackageInfo{"trellune", "0.1.0"};
    EXPECT_EQ(await(service.getPackageVersion()), "0.1.0");
    platform = AppInfoServiceImpl::PackageInfo{"other", "9.9.9"};
    EXPECT_EQ(await(service.getPackageName()), "trellune");
    EXPECT_EQ(asked, 3);
}

TEST(AppInfoService, EmptyPlatformTextsReadAsUnknown) {
    AppInfoServiceImpl service([] { return AppInfoServiceImpl::PackageInfo{"trellune", ""}; });
    EXPECT_EQ(await(service.getPackageName()), "trellune");
    EXPECT_EQ(await(service.getPackageVersion()), "unknown");
}

TEST(DeviceInfoService, TheManufacturerIsUnknownOnThisPlatform) {
    DeviceInfoServiceImpl service;
    EXPECT_EQ(await(service.getManufacturer()), "unknown");
}
