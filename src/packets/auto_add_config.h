#pragma once

#include "constants.h"

#include <cstdint>
#include <optional>

class BufferReader;

// Response 25: which node types the radio adds as contacts by itself.
struct AutoAddConfig {
    // Bits of Constants::autoAddConfigFlags.
    uint8_t flags = 0;
    // The radio's stored hop limit.
    std::optional<uint8_t> maxHops;

    bool autoAddOverwriteOldest() const { return hasFlag(Constants::autoAddConfigFlags.overwriteOldest); }
    bool autoAddChat() const { return hasFlag(Constants::autoAddConfigFlags.chat); }
    bool autoAddRepeater() const { return hasFlag(Constants::autoAddConfigFlags.repeater); }
    bool autoAddRoomServer() const { return hasFlag(Constants::autoAddConfigFlags.roomServer); }
    bool autoAddSensor() const { return hasFlag(Constants::autoAddConfigFlags.sensor); }

    static AutoAddConfig decode(BufferReader &reader);
    bool operator==(const AutoAddConfig &) const = default;

private:
    bool hasFlag(int flag) const { return (flags & flag) == flag; }
};
