#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Information about the computer the program runs on.
class DeviceInfoService {
public:
    virtual ~DeviceInfoService() = default;
    virtual QCoro::Task<QString> getManufacturer() = 0;
};
