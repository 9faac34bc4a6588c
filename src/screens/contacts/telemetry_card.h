#pragma once

#include "telemetry/cayenne_lpp_telemetry.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

// One reading of a telemetry channel as its card shows it. Cards of a
// channel come in a fixed order of types, not in the order of the data; a
// type that appears twice on a channel shows its first reading.
struct TelemetryCard {
    int type = 0;
    QString label;
    QString value;
    QString icon;
    // A position reading: the text the copy button copies, and where its map
    // is centred (only when both coordinates are non-zero).
    bool isPosition = false;
    QString copyText;
    bool hasMap = false;
    double latitude = 0;
    double longitude = 0;

    bool operator==(const TelemetryCard &) const = default;
    QVariantMap toVariant() const;

    // The channel of the radio's own readings (battery, position).
    static constexpr int selfChannel = 1;

    // The cards of one channel.
    static std::vector<TelemetryCard> forChannel(const CayenneLppTelemetry &telemetry, int channel);
    // The channels of the readings in ascending order.
    static std::vector<int> sortedChannels(const CayenneLppTelemetry &telemetry);
    // Battery charge of a cell voltage: 0 at 3.000 V or less, 100 at 4.200 V
    // or more, linear between, rounded down.
    static int batteryPercentage(double volts);
    // The battery gauge icon of a charge.
    static QString batteryIcon(int percentage);
};
