/*
 * Decodes a channel slot, whose name is read before its key.
 */
#include "packets/channel_info_response.h"

#include "io/buffer_reader.h"

std::optional<ChannelInfoResponse> ChannelInfoResponse::decode(BufferReader &reader) {
    ChannelInfoResponse channel;
    channel.channelIdx = reader.readUInt8();
    channel.name = reader.readCString(32);
    // Tested before the key is read, so a longer rest is rejected, not cut to 16.
    if (reader.remainingBytesCount() != 16) return std::nullopt;
    channel.secret = reader.readBytes(16);
    return channel;
}
