#pragma once

#include "services/app_info_service.h"

#include <functional>
#include <optional>

// Reads the package information once, on the first call that finds it
// available; a call that finds none answers "unknown" and the next one asks
// the platform again.
class AppInfoServiceImpl : public AppInfoService {
public:
    struct PackageInfo {
        QString packageName;
        QString version;
    };
    using PlatformSource = std::function<std::optional<PackageInfo>()>;

    explicit AppInfoServiceImpl(PlatformSource source = platformPackageInfo);

    QCoro::Task<QString> getPackageName() override;
    QCoro::Task<QString> getPackageVersion() override;

    // The running application's name and version; none without an application object.
    static std::optional<PackageInfo> platformPackageInfo();

private:
    void load();

    PlatformSource _source;
    bool _loaded = false;
    std::optional<QString> _packageName;
    std::optional<QString> _packageVersion;
};
