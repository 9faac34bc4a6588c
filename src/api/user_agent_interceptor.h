#pragma once

#include "api/request_interceptor.h"

#include <QString>

#include <memory>

class AppInfoService;
class DeviceInfoService;

// Sets "user-agent" on every request: package name "/" version, then four
// device fields in parentheses joined by "; ".
class UserAgentInterceptor : public RequestInterceptor {
public:
    UserAgentInterceptor(std::shared_ptr<AppInfoService> appInfoService,
                         std::shared_ptr<DeviceInfoService> deviceInfoService);

    QCoro::Task<void> onRequest(QNetworkRequest &request) override;
    QCoro::Task<QString> getUserAgent();

private:
    std::shared_ptr<AppInfoService> _appInfoService;
    std::shared_ptr<DeviceInfoService> _deviceInfoService;
};
