#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

// Feature gates by the connected radio's companion protocol version. Every
// check asks the radio again; nothing is cached.
class FirmwareVersionManager {
public:
    // Answers the connected radio's companion protocol version.
    using VersionSource = std::function<QCoro::Task<int>()>;

    // Tests install their own source; without one (the default) the current
    // connection of ConnectionManager is asked with getDeviceInfo.
    static void setVersionSource(VersionSource source);

    // Fails with DeviceNotConnectedException without a connected radio, and
    // as the device query fails.

    static QCoro::Task<int> getFirmwareProtocolVersion();
    static QCoro::Task<bool> isFirmwareProtocolVersionSupported(int version);

    static QCoro::Task<bool> isSingleContactFetchSupported() { return isFirmwareProtocolVersionSupported(3); }
    static QCoro::Task<bool> isUnlimitedTextMessageRetriesSupported() { return isFirmwareProtocolVersionSupported(4); }
    static QCoro::Task<bool> isSharePositionInAdvertSupported() { return isFirmwareProtocolVersionSupported(6); }
    static QCoro::Task<bool> isDiscoverRequestResponseSupported() { return isFirmwareProtocolVersionSupported(8); }
    static QCoro::Task<bool> isDefaultFloodScopeSupported() { return isFirmwareProtocolVersionSupported(11); }
    static QCoro::Task<bool> isSettingUnscopedFloodScopeSupported() { return isFirmwareProtocolVersionSupported(12); }
    static QCoro::Task<bool> isAnonReqSupportedToNonContacts() { return isFirmwareProtocolVersionSupported(13); }
};
