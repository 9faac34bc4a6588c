#pragma once

#include <cstdint>
#include <optional>

class BufferReader;

// Response 12: battery voltage and, when the radio sends it, storage use.
struct BatteryAndStorageResponse {
    uint16_t batteryMilliVolts = 0;
    // kB; both present or both absent.
    std::optional<uint32_t> storageUsed;
    std::optional<uint32_t> storageTotal;

    static BatteryAndStorageResponse decode(BufferReader &reader);
    bool operator==(const BatteryAndStorageResponse &) const = default;
};
