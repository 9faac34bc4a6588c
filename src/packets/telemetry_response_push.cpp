/*
 * Skips a reserved byte, then splits the push into a six-byte key prefix and undecoded sensor
 * data.
 */
#include "packets/telemetry_response_push.h"

#include "io/buffer_reader.h"

TelemetryResponsePush TelemetryResponsePush::decode(BufferReader &reader) {
    reader.readUInt8(); // reserved
    TelemetryResponsePush telemetry;
    telemetry.pubKeyPrefix = reader.readBytes(6);
    telemetry.lppSensorData = reader.readRemainingBytes();
    return telemetry;
}
