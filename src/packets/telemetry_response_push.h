#pragma once

#include <QByteArray>

class BufferReader;

// Push 139: a node's answer to a telemetry request.
struct TelemetryResponsePush {
    QByteArray pubKeyPrefix;
    // Cayenne LPP readings.
    QByteArray lppSensorData;

    static TelemetryResponsePush decode(BufferReader &reader);
    bool operator==(const TelemetryResponsePush &) const = default;
};
