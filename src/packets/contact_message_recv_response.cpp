/*
 * Decodes a direct message in either form, reading the three leading bytes only for the newer one.
 */
#include "packets/contact_message_recv_response.h"

#include "constants.h"
#include "io/buffer_reader.h"

ContactMessageRecvResponse ContactMessageRecvResponse::decode(BufferReader &reader, bool isV3) {
    ContactMessageRecvResponse message;
    if (isV3) {
        message.snr = reader.readInt8() / 4.0;
        reader.readBytes(2);
    }
    message.pubKeyPrefix = reader.readBytes(6);
    message.pathLen = reader.readUInt8();
    message.txtType = reader.readInt8();
    message.senderTimestamp = reader.readUInt32LE();
    // The author prefix lies between timestamp and text; left unread, its 4 bytes would end up in
    // the text.
    if (message.txtType == Constants::txtTypes.signedPlain) message.roomPostAuthorPubKeyPrefix = reader.readBytes(4);
    message.text = reader.readString();
    return message;
}
