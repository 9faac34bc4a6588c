/*
 * Tests and builds a permission value in which a role and two alert flags share the same bits.
 */
#include "objects/acl_permissions.h"

#include "constants.h"

bool AclPermissions::isRecvAlertsHiEnabled() const {
    return (value & Constants::aclPermissions.recvAlertsHi) == Constants::aclPermissions.recvAlertsHi;
}

bool AclPermissions::isRecvAlertsLoEnabled() const {
    return (value & Constants::aclPermissions.recvAlertsLo) == Constants::aclPermissions.recvAlertsLo;
}

AclPermissions AclPermissions::fromValues(int role, bool receiveHighAlerts, bool receiveLowAlerts) {
    int value = role;
    if (receiveLowAlerts) value |= Constants::aclPermissions.recvAlertsLo;
    if (receiveHighAlerts) value |= Constants::aclPermissions.recvAlertsHi;
    // The cast keeps the low eight bits, so anything a role carries above 255 is dropped.
    return {static_cast<uint8_t>(value)};
}
