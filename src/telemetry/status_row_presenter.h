#pragma once

#include "telemetry/status_row.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

struct RepeaterStats;
struct RoomStats;

// The rows of the repeater and room server status tabs, in the catalogue's
// language.
class StatusRowPresenter {
public:
    StatusRowPresenter() = delete;

    // Whole percent of the 3000-4200 mV range (floored), then the volts:
    // "58% / 3.70v" for 3700.
    static QString batteryText(int milliVolts);
    static int batteryPercent(int milliVolts);
    // The node reports 31 when it has no reading.
    static QString noiseFloorText(int noiseFloor);
    // Quarter dB to dB with one decimal.
    static QString snrText(int quarterDb);

    // `clockAtLogin`: Unix seconds, absent on a resumed session.
    static QList<StatusRow> repeaterRows(const RepeaterStats &stats, std::optional<int64_t> clockAtLogin);
    static QList<StatusRow> roomRows(const RoomStats &stats);
};
