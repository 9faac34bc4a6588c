#pragma once

#include "constants.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class BufferReader;

// Response 3 and push 138: one contact of the radio's table (148 bytes).
struct ContactResponse {
    QByteArray publicKey;
    // Advert type: 1 chat, 2 repeater, 3 room server, 4 sensor.
    uint8_t type = 0;
    // Bit 0 favourite; bits 1 to 4 the permissions granted to the contact.
    uint8_t flags = 0;
    // The path length byte; 0xFF means no known path (reached by flood).
    uint8_t outPathLen = 0;
    // 64 bytes; only those the path length byte covers are meaningful.
    QByteArray outPath;
    QString advName;
    // Unix seconds of the contact's last advert.
    uint32_t lastAdvert = 0;
    // Micro-degrees.
    int32_t advLat = 0;
    int32_t advLon = 0;
    // Unix seconds, the radio's time of its last update of the contact.
    uint32_t lastMod = 0;

    bool hasPermissionTelemetryModeBase() const { return hasPermission(Constants::telemetryPermissions.base); }
    bool hasPermissionTelemetryModeLocation() const { return hasPermission(Constants::telemetryPermissions.location); }
    bool hasPermissionTelemetryModeEnvironment() const {
        return hasPermission(Constants::telemetryPermissions.environment);
    }
    bool hasPermissionRemoteCli() const { return hasPermission(Constants::telemetryPermissions.remoteCli); }

    // A frame that ends inside the name logs the failure and throws RangeError.
    static ContactResponse decode(BufferReader &reader);
    bool operator==(const ContactResponse &) const = default;

private:
    // The flags byte holds the permissions shifted left by one.
    bool hasPermission(int permission) const { return flags & (permission << 1); }
};
