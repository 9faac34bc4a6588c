/*
 * Carries the column values for a write to "contact_telemetry", with each slot either present or
 * absent. insert() sets what a new row needs, while an update can start from an empty companion
 * and set just the slots that change. fields() maps the slots to their SQL column names.
 */
#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <tuple>
#include <utility>

// The columns an insert or update of "contact_telemetry" sets; every slot absent by default.
struct ContactTelemetryCompanion {
    static constexpr const char *recordName = "ContactTelemetryCompanion";
    static constexpr const char *tableName = "contact_telemetry";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QString> contactPublicKey;
    Value<QByteArray> lppSensorData;
    Value<int64_t> fetchedAt;

    bool operator==(const ContactTelemetryCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static ContactTelemetryCompanion insert(QString contactPublicKey, QByteArray lppSensorData, int64_t fetchedAt) {
        ContactTelemetryCompanion companion;
        // Both the key and the sensor bytes arrive by value and are moved on, so a caller that
        // passes temporaries pays for no deep copy. The id is left absent.
        companion.contactPublicKey = std::move(contactPublicKey);
        companion.lppSensorData = std::move(lppSensorData);
        companion.fetchedAt = fetchedAt;
        return companion;
    }

    static constexpr auto fields() {
        // The slots hold different types, so their descriptors go in a tuple and not in an array.
        return std::tuple{column("id", &ContactTelemetryCompanion::id),
                          column("contact_public_key", &ContactTelemetryCompanion::contactPublicKey),
                          column("lpp_sensor_data", &ContactTelemetryCompanion::lppSensorData),
                          column("fetched_at", &ContactTelemetryCompanion::fetchedAt)};
    }
};
