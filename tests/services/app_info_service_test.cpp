/*
 * Checks that package details come from a platform callback, that missing or empty values read as
 * "unknown", and that the locator hands out the real services. Each test builds its own service
 * and awaits the asynchronous getters. The locator test registers the services before its first
 * lookup.
 */
#include "services/app_info_service_impl.h"
#include "services/device_info_service_impl.h"
#include "services/service_locator.h"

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
    EXPECT_EQ(await(service.getPackageVersion()), QStringLiteral("unknown"));
    EXPECT_EQ(await(service.getPackageName()), QStringLiteral("unknown"));
    // Nothing is kept while the platform has no answer, so each of the two getters asked for
    // itself.
    EXPECT_EQ(asked, 2);

    platform = AppInfoServiceImpl::PackageInfo{QStringLiteral("trellune"), QStringLiteral("0.1.0")};
    EXPECT_EQ(await(service.getPackageVersion()), QStringLiteral("0.1.0"));
    // The version lookup above was the third ask and kept the whole package, name included. The
    // name therefore still reads "trellune" and the count stays at 3.
    platform = AppInfoServiceImpl::PackageInfo{QStringLiteral("other"), QStringLiteral("9.9.9")};
    EXPECT_EQ(await(service.getPackageName()), QStringLiteral("trellune"));
    EXPECT_EQ(asked, 3);
}

TEST(AppInfoService, EmptyPlatformTextsReadAsUnknown) {
    AppInfoServiceImpl service([] {
        return AppInfoServiceImpl::PackageInfo{QStringLiteral("trellune"), QStringLiteral("")};
    });
    EXPECT_EQ(await(service.getPackageName()), QStringLiteral("trellune"));
    EXPECT_EQ(await(service.getPackageVersion()), QStringLiteral("unknown"));
}

TEST(DeviceInfoService, TheManufacturerIsUnknownOnThisPlatform) {
    DeviceInfoServiceImpl service;
    EXPECT_EQ(await(service.getManufacturer()), QStringLiteral("unknown"));
}

TEST(ServiceLocator, RegistersThePackageAndDeviceInformationServicesEachLookupANewOne) {
    ServiceLocator::registerServices();
    const std::unique_ptr<AppInfoService> first = ServiceLocator::get<AppInfoService>();
    const std::unique_ptr<AppInfoService> second = ServiceLocator::get<AppInfoService>();
    ASSERT_TRUE(first && second);
    // Both instances are alive here, so different addresses prove that they are different objects.
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(dynamic_cast<AppInfoServiceImpl *>(first.get()));
    const std::unique_ptr<DeviceInfoService> device = ServiceLocator::get<DeviceInfoService>();
    EXPECT_TRUE(dynamic_cast<DeviceInfoServiceImpl *>(device.get()));
    EXPECT_EQ(await(device->getManufacturer()), QStringLiteral("unknown"));
}
