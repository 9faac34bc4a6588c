#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class BufferReader;

// Responses 8 and 17 (its newer form, which adds the SNR): a channel message.
// Both are delivered under 8.
struct ChannelMessageRecvResponse {
    int8_t channelIdx = 0;
    // The path length byte; 0xFF means no path (flood).
    uint8_t pathLen = 0;
    uint8_t txtType = 0;
    // Unix seconds by the sender's clock.
    uint32_t senderTimestamp = 0;
    // The sender's name, then the message.
    QString text;
    // dB; only the newer form carries it.
    std::optional<double> snr;

    static ChannelMessageRecvResponse decode(BufferReader &reader, bool isV3 = false);
    bool operator==(const ChannelMessageRecvResponse &) const = default;
};
