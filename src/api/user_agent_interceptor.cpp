/*
 * Builds the user agent text from the application and device services and puts it on a request.
 * Nothing is cached: onRequest has the text built anew each time.
 */
#include "api/user_agent_interceptor.h"

#include "services/app_info_service.h"
#include "services/device_info_service.h"

#include <QNetworkRequest>
#include <QStringList>

UserAgentInterceptor::UserAgentInterceptor(std::shared_ptr<AppInfoService> appInfoService,
                                           std::shared_ptr<DeviceInfoService> deviceInfoService)
    : _appInfoService(std::move(appInfoService)), _deviceInfoService(std::move(deviceInfoService)) {}

// The request is held by reference across the wait, so the caller must keep it alive until the
// task completes. An earlier "user-agent" value is replaced.
QCoro::Task<void> UserAgentInterceptor::onRequest(QNetworkRequest &request) {
    const QString userAgent = co_await getUserAgent();
    request.setRawHeader("user-agent", userAgent.toUtf8());
}

QCoro::Task<QString> UserAgentInterceptor::getUserAgent() {
    const QString name = co_await _appInfoService->getPackageName();
    const QString version = co_await _appInfoService->getPackageVersion();
    // The platform's device description has four fields; each comes from the
    // manufacturer query.
    QStringList device;
    for (int i = 0; i < 4; ++i)
        device.append(co_await _deviceInfoService->getManufacturer());
    // With name "app", version "1.2" and manufacturer "Acme" this gives "app/1.2 (Acme; Acme;
    // Acme; Acme)".
    co_return name + QLatin1Char('/') + version + QStringLiteral(" (") + device.join(QStringLiteral("; ")) +
        QLatin1Char(')');
}
