#pragma once

#include <cstdint>

class BufferReader;

// Response 27: binary data received on a channel. The data is not kept.
struct ChannelDataRecvResponse {
    int8_t channelIdx = 0;
    uint16_t dataType = 0;
    uint8_t dataLen = 0;

    static ChannelDataRecvResponse decode(BufferReader &reader);
    bool operator==(const ChannelDataRecvResponse &) const = default;
};
