#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class BufferReader;

// Response 18: one channel slot. An empty name with 16 zero bytes is an unused slot.
struct ChannelInfoResponse {
    uint8_t channelIdx = 0;
    QString name;
    // The channel's 16-byte key.
    QByteArray secret;

    // Nothing when the bytes after the name are not exactly 16.
    static std::optional<ChannelInfoResponse> decode(BufferReader &reader);
    bool operator==(const ChannelInfoResponse &) const = default;
};
