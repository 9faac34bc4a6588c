/*
 * Carries a partial row of the sensors dashboard: each column sits in a Value slot that starts
 * absent, so a column to be written can be told from one to be left out. fields() pairs the column
 * names with the slots for code that walks them.
 */
#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QString>

#include <cstdint>
#include <tuple>
#include <utility>

// The columns an insert or update of "telemetry_contacts" sets; every slot absent by default.
struct TelemetryContactsCompanion {
    static constexpr const char *recordName = "TelemetryContactsCompanion";
    static constexpr const char *tableName = "telemetry_contacts";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QString> contactPublicKey;
    Value<int64_t> addedAt;
    Value<int64_t> sortOrder;

    bool operator==(const TelemetryContactsCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static TelemetryContactsCompanion insert(QString contactPublicKey, int64_t addedAt) {
        // id and sortOrder stay absent. The schema gives sort_order the default 0, so a caller
        // that wants another position sets the slot on the returned companion.
        TelemetryContactsCompanion companion;
        companion.contactPublicKey = std::move(contactPublicKey);
        companion.addedAt = addedAt;
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{column("id", &TelemetryContactsCompanion::id),
                          column("contact_public_key", &TelemetryContactsCompanion::contactPublicKey),
                          column("added_at", &TelemetryContactsCompanion::addedAt),
                          column("sort_order", &TelemetryContactsCompanion::sortOrder)};
    }
};
