/*
 * Reads the fields of a channel data frame in wire order, discarding those the struct has no
 * member for.
 */
#include "packets/channel_data_recv_response.h"

#include "io/buffer_reader.h"

ChannelDataRecvResponse ChannelDataRecvResponse::decode(BufferReader &reader) {
    reader.readInt8();   // SNR
    reader.readBytes(2); // reserved
    ChannelDataRecvResponse data;
    data.channelIdx = reader.readInt8();
    reader.readUInt8(); // path length
    data.dataType = reader.readUInt16LE();
    data.dataLen = reader.readUInt8();
    // Moves the reader past the payload.
    reader.readBytes(data.dataLen);
    return data;
}
