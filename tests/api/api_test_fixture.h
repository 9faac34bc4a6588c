#pragma once

#include "api/api.h"
#include "services/app_info_service_impl.h"
#include "services/device_info_service_impl.h"
#include "support/https_test_server.h"
#include "support/test_support.h"

#include <QString>

#include <exception>
#include <memory>
#include <typeinfo>

namespace api_test {

// A client of `baseUrl` that trusts the test authority and reports the
// package "trellune-test" 1.2.3.
inline API::Options options(const QString &baseUrl, FirmwareVersionInterceptor::DeviceInfoSource deviceInfo = {},
                            std::chrono::milliseconds connectTimeout = HttpClient::kDefaultConnectTimeout) {
    return {
        .baseUrl = baseUrl,
        .extraCaCertificates = {testing_support::testCertificates().authority},
        .appInfoService = std::make_shared<AppInfoServiceImpl>([] {
            return AppInfoServiceImpl::PackageInfo{QStringLiteral("trellune-test"), QStringLiteral("1.2.3")};
        }),
        .deviceInfoService = std::make_shared<DeviceInfoServiceImpl>(),
        .currentDeviceInfo = std::move(deviceInfo),
        .connectTimeout = connectTimeout,
    };
}

// The failure of a task: the exception's type name and text.
struct Failure {
    std::string type;
    std::string text;
};

template <typename T>
Failure failureOf(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    try {
        testing_support::await(std::move(task), timeout);
    } catch (const std::exception &error) {
        return {typeid(error).name(), error.what()};
    } catch (...) {
        return {"unknown", ""};
    }
    return {"none", ""};
}

template <typename E> std::string typeName() { return typeid(E).name(); }

} // namespace api_test
