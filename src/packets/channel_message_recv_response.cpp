/*
 * Decodes a channel message in either form; the newer one differs only by three leading bytes.
 */
#include "packets/channel_message_recv_response.h"

#include "io/buffer_reader.h"

ChannelMessageRecvResponse ChannelMessageRecvResponse::decode(BufferReader &reader, bool isV3) {
    ChannelMessageRecvResponse message;
    if (isV3) {
        // The byte is signed and in quarter dB: -30 gives -7.5.
        message.snr = reader.readInt8() / 4.0;
        reader.readBytes(2);
    }
    message.channelIdx = reader.readInt8();
    message.pathLen = reader.readUInt8();
    message.txtType = reader.readUInt8();
    message.senderTimestamp = reader.readUInt32LE();
    message.text = reader.readString();
    return message;
}
