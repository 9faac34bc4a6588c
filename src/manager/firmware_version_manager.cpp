#include "manager/firmware_version_manager.h"

#include "exceptions/device_not_connected_exception.h"

namespace {
FirmwareVersionManager::VersionSource &versionSource() {
    static FirmwareVersionManager::VersionSource source;
    return source;
}
} // namespace

void FirmwareVersionManager::setVersionSource(VersionSource source) { versionSource() = std::move(source); }

QCoro::Task<int> FirmwareVersionManager::getFirmwareProtocolVersion() {
    const auto source = versionSource();
    if (!source) throw DeviceNotConnectedException();
    co_return co_await source();
}

QCoro::Task<bool> FirmwareVersionManager::isFirmwareProtocolVersionSupported(int version) {
    co_return co_await getFirmwareProtocolVersion() >= version;
}
