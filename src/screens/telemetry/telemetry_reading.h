#pragma once

#include "telemetry/cayenne_lpp_telemetry.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

// One reading of a dashboard card's tile: a value with its unit, labelled,
// with the icon and colour of its kind.
struct TelemetryReading {
    int channel = 0;
    QString icon;
    QColor colour;
    QString label;
    // Formatted, with its unit where the unit belongs to the value.
    QString value;
    // Shown after the value in small type: a second unit, or the unit.
    std::optional<QString> secondary;

    bool operator==(const TelemetryReading &) const = default;
    QVariantMap toVariant() const;

    // The readings of decoded sensor data: channels in ascending order, and
    // within a channel one reading per kind in a fixed order of kinds (the
    // first reading of a kind on a channel counts).
    static std::vector<TelemetryReading> fromTelemetry(const CayenneLppTelemetry &telemetry);
};
