#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

// Feature gates by the connected radio's companion protocol version. Every
// check asks the radio again; nothing is cached.
class FirmwareVersionManager {
public:
    // Asks the connected radio for its companion protocol version. Fails with
    // DeviceNotConnectedException without a radio, and as the device query fails.
    using VersionSource = std::function<QCoro::Task<int>()>;

    // Installed by the connection layer (and by tests); an empty source means
    // no radio can be asked.
    static void setVersionSource(VersionSource source);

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
