#pragma once

#include <cstdint>

// The permission byte of a remote node's access list: the role in bits 0-1
// (Constants::aclPermissions) and the two alert bits.
struct AclPermissions {
    uint8_t value = 0;

    bool isRecvAlertsHiEnabled() const;
    bool isRecvAlertsLoEnabled() const;
    static AclPermissions fromValues(int role, bool receiveHighAlerts, bool receiveLowAlerts);

    bool operator==(const AclPermissions &) const = default;
};
