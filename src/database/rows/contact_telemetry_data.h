/*
 * Holds a whole row of "contact_telemetry" as plain values, with the sensor bytes kept undecoded.
 * fields() lists the same column names in the same order as the companion, so a column added to
 * one belongs in the other as well.
 */
#pragma once

#include "database/record_support.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <tuple>

// The sensor data of a contact's last telemetry answer (Cayenne LPP bytes). One row of "contact_telemetry".
struct ContactTelemetryData {
    static constexpr const char *recordName = "ContactTelemetryData";
    static constexpr const char *tableName = "contact_telemetry";

    int64_t id = 0;
    QString contactPublicKey;
    QByteArray lppSensorData;
    int64_t fetchedAt = 0;

    // Compares the raw sensor bytes along with the id and fetch time, so identical readings
    // fetched at different times are unequal.
    bool operator==(const ContactTelemetryData &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &ContactTelemetryData::id),
                          column("contact_public_key", &ContactTelemetryData::contactPublicKey),
                          column("lpp_sensor_data", &ContactTelemetryData::lppSensorData),
                          column("fetched_at", &ContactTelemetryData::fetchedAt)};
    }
};
