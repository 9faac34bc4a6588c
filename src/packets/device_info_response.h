#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class BufferReader;

// Response 13: the radio's firmware and capacities.
struct DeviceInfoResponse {
    uint8_t firmwareProtocolVersion = 0;
    // The contact capacity (the radio sends half of it).
    int maxContacts = 0;
    // Number of channel slots.
    uint8_t maxChannels = 0;
    // 0 means the radio picks a random PIN.
    uint32_t blePin = 0;
    QString firmwareBuildDate;
    QString manufacturerModel;
    // The fields below come only with protocol version 2 and later; the last
    // two only from firmware that sends them.
    std::optional<QString> firmwareVersion;
    // Bit 0 set when the radio repeats packets as a portable repeater.
    std::optional<uint8_t> clientRepeat;
    // 0, 1 or 2: 1, 2 or 3 bytes per hop.
    std::optional<uint8_t> pathHashMode;

    static DeviceInfoResponse decode(BufferReader &reader);
    bool operator==(const DeviceInfoResponse &) const = default;
};
