/*
 * Answers protocol version questions from an installed source or else by querying the radio.
 */
#include "manager/firmware_version_manager.h"

#include "manager/connection_manager.h"

namespace {
FirmwareVersionManager::VersionSource &versionSource() {
    static FirmwareVersionManager::VersionSource source;
    return source;
}
} // namespace

void FirmwareVersionManager::setVersionSource(VersionSource source) { versionSource() = std::move(source); }

QCoro::Task<int> FirmwareVersionManager::getFirmwareProtocolVersion() {
    // Copying the source keeps the called function alive until its answer arrives, even when
    // setVersionSource replaces the stored one meanwhile.
    if (const auto source = versionSource()) co_return co_await source();
    const DeviceInfoResponse deviceInfo = co_await ConnectionManager::connection().getDeviceInfo();
    co_return deviceInfo.firmwareProtocolVersion;
}

QCoro::Task<bool> FirmwareVersionManager::isFirmwareProtocolVersionSupported(int version) {
    co_return co_await getFirmwareProtocolVersion() >= version;
}
