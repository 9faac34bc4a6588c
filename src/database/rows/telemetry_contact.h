/*
 * A plain value type for one stored dashboard entry, compared member by member. fields() ties each
 * column name to its member, so the names must match the schema's table, where contact_public_key
 * is unique: one row per contact.
 */
#pragma once

#include "database/record_support.h"

#include <QString>

#include <cstdint>
#include <tuple>

// A contact on the sensors dashboard, at its position. One row of "telemetry_contacts".
struct TelemetryContact {
    static constexpr const char *recordName = "TelemetryContact";
    static constexpr const char *tableName = "telemetry_contacts";

    int64_t id = 0;
    QString contactPublicKey;
    int64_t addedAt = 0;
    int64_t sortOrder = 0;

    bool operator==(const TelemetryContact &) const = default;

    static constexpr auto fields() {
        return std::tuple{
            column("id", &TelemetryContact::id), column("contact_public_key", &TelemetryContact::contactPublicKey),
            column("added_at", &TelemetryContact::addedAt), column("sort_order", &TelemetryContact::sortOrder)};
    }
};
