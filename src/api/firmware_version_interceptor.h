#pragma once

#include "api/request_interceptor.h"
#include "packets/device_info_response.h"

#include <functional>
#include <optional>

// While a radio's device information is current, sets four headers that
// describe its firmware; otherwise adds none.
class FirmwareVersionInterceptor : public RequestInterceptor {
public:
    // Answers the current device information, or none without a radio.
    using DeviceInfoSource = std::function<std::optional<DeviceInfoResponse>()>;

    explicit FirmwareVersionInterceptor(DeviceInfoSource currentDeviceInfo);

    QCoro::Task<void> onRequest(QNetworkRequest &request) override;

private:
    DeviceInfoSource _currentDeviceInfo;
};
