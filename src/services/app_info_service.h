#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The application's package information.
class AppInfoService {
public:
    virtual ~AppInfoService() = default;
    // "unknown" when the platform gives no package information.
    virtual QCoro::Task<QString> getPackageName() = 0;
    virtual QCoro::Task<QString> getPackageVersion() = 0;
};
