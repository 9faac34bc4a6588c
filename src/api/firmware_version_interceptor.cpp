#include "api/firmware_version_interceptor.h"

#include <QNetworkRequest>

namespace {
// The texts come from the radio: control characters (line breaks above all)
// would let them start headers of their own, so they are left out.
QByteArray headerValue(const QString &text) {
    QByteArray value = text.toUtf8();
    value.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    return value;
}
} // namespace

FirmwareVersionInterceptor::FirmwareVersionInterceptor(DeviceInfoSource currentDeviceInfo)
    : _currentDeviceInfo(std::move(currentDeviceInfo)) {}

QCoro::Task<void> FirmwareVersionInterceptor::onRequest(QNetworkRequest &request) {
    const auto deviceInfo = _currentDeviceInfo ? _currentDeviceInfo() : std::nullopt;
    if (!deviceInfo) co_return;
    // Radios of protocol version 1 report no firmware version: that header is left out.
    if (deviceInfo->firmwareVersion) {
        request.setRawHeader("X-Trellune-Firmware-Version", headerValue(*deviceInfo->firmwareVersion));
    }
    request.setRawHeader("X-Trellune-Firmware-Build-Date", headerValue(deviceInfo->firmwareBuildDate));
    request.setRawHeader("X-Trellune-Companion-Protocol-Version",
                         QByteArray::number(deviceInfo->firmwareProtocolVersion));
    request.setRawHeader("X-Trellune-Manufacturer-Model", headerValue(deviceInfo->manufacturerModel));
}
