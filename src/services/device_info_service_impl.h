#pragma once

#include "services/device_info_service.h"

// The desktop platform names no manufacturer: every answer is "unknown".
class DeviceInfoServiceImpl : public DeviceInfoService {
public:
    QCoro::Task<QString> getManufacturer() override;
};
