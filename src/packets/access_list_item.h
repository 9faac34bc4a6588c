#pragma once

#include "objects/acl_permissions.h"

#include <QByteArray>

// One entry of a remote node's access list.
struct AccessListItem {
    // 6 bytes.
    QByteArray pubKeyPrefix;
    AclPermissions permissions;

    bool operator==(const AccessListItem &) const = default;
};
