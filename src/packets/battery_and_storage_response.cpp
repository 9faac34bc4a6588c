/*
 * Reads the battery voltage, then the optional storage figures.
 */
#include "packets/battery_and_storage_response.h"

#include "io/buffer_reader.h"

BatteryAndStorageResponse BatteryAndStorageResponse::decode(BufferReader &reader) {
    BatteryAndStorageResponse battery;
    battery.batteryMilliVolts = reader.readUInt16LE();
    // Testing for both 4-byte values at once means neither is set without the other.
    if (reader.remainingBytesCount() >= 8) {
        battery.storageUsed = reader.readUInt32LE();
        battery.storageTotal = reader.readUInt32LE();
    }
    return battery;
}
