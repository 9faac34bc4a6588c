#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

class BufferReader;

// Push 133: a remote node accepted a login.
struct LoginSuccessPush {
    // 1 when the session has administrator rights.
    uint8_t isAdmin = 0;
    QByteArray pubKeyPrefix;
    // The node's clock, Unix seconds.
    std::optional<uint32_t> clockAtLogin;
    // The session's access-list permissions; 0 is a guest that may not post in a room.
    std::optional<uint8_t> aclPermissions;
    // The node's firmware feature level.
    std::optional<uint8_t> firmwareVerLevel;

    static LoginSuccessPush decode(BufferReader &reader);
    bool operator==(const LoginSuccessPush &) const = default;
};
