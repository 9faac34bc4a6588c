/*
 * Decodes a received frame into its fields and, on request, the payload's leading fields into a
 * typed record. Packet::fromBytes cuts the frame from front to back and keeps the payload
 * undecoded; parsePayload later picks a layout by the payload type held in the header. Both walk a
 * BufferReader whose reads advance, so the order of the reads is the wire layout. A frame cut
 * short makes fromBytes throw, while a short payload only leaves parsePayload without a record.
 */
#include "trellune/packet.h"

#include "io/buffer_reader.h"
#include "utils/crypto_util.h"
#include "utils/hex_util.h"

namespace {
// Reads four bytes, lowest first, so 01 02 03 04 gives 0x04030201, then uses up one further byte
// if there is one. Serves both a plain ack and one inside a multipart.
Ack readAck(BufferReader &reader) {
    Ack ack{reader.readUInt32LE()};
    if (reader.remainingBytesCount() > 0) reader.readUInt8();
    return ack;
}

std::optional<PacketPayload> readPayload(int payloadType, const QByteArray &payload) {
    BufferReader reader(payload);
    switch (payloadType) {
    case Packet::payloadTypeRequest: {
        // Initialisers in braces run left to right, so the first byte fills the first field.
        // Ordinary function arguments have no such order, so keep the braces here and in the cases
        // below.
        EncryptedRequest request{reader.readUInt8(), reader.readUInt8()};
        reader.readRemainingBytes();
        return request;
    }
    case Packet::payloadTypeResponse: return EncryptedResponse{reader.readUInt8(), reader.readUInt8()};
    case Packet::payloadTypeTextMessage: return TxtMsg{reader.readUInt8(), reader.readUInt8()};
    case Packet::payloadTypeAck: return readAck(reader);
    case Packet::payloadTypeAdvert: return Advert::fromBytes(payload);
    case Packet::payloadTypeGroupText: return GrpTxt{reader.readUInt8()};
    case Packet::payloadTypeAnonRequest: {
        AnonReq request;
        request.destinationHash = reader.readUInt8();
        request.senderPublicKey = reader.readBytes(32);
        return request;
    }
    case Packet::payloadTypePath: return PathResponse{reader.readUInt8(), reader.readUInt8()};
    case Packet::payloadTypeTrace: {
        Trace trace{reader.readUInt32LE()};
        // These four bytes are not kept, but reading them means a trace shorter than 8 bytes
        // yields no record.
        reader.readUInt32LE();
        return trace;
    }
    case Packet::payloadTypeMultipart: {
        const int first = reader.readUInt8();
        // High four bits, then low four: 0x23 gives remainingCount 2 and innerPayloadType 3, an
        // ack.
        Multipart multipart{first >> 4, first & 0x0F, std::nullopt};
        // The length is tested first because a failing read would lose the whole record; a short
        // ack leaves just the ack field empty.
        if (multipart.innerPayloadType == Packet::payloadTypeAck && reader.remainingBytesCount() >= 4) {
            multipart.ack = readAck(reader);
        }
        return multipart;
    }
    default: return std::nullopt;
    }
}
} // namespace

Packet Packet::fromBytes(const QByteArray &raw) {
    BufferReader reader(raw);
    Packet packet;
    packet._raw = raw;
    packet._header = reader.readUInt8();
    // Tests the header stored just above, so it can't move before that read.
    if (packet.hasTransportCodes()) {
        packet._transportCode1 = reader.readUInt16LE();
        packet._transportCode2 = reader.readUInt16LE();
    }
    packet._pathLen = reader.readUInt8();
    // Needs _pathLen to be set. For 0x42 the hashes are 2 bytes and the hops 2, so 4 bytes are
    // cut; 0x00 gives an empty path.
    packet._path = reader.readBytes(packet.getPathHashSize() * packet.getPathHashCount());
    packet._payload = reader.readRemainingBytes();
    return packet;
}

QString Packet::getPayloadTypeAsString(int payloadType) {
    switch (payloadType) {
    case payloadTypeRequest: return QStringLiteral("REQUEST");
    case payloadTypeResponse: return QStringLiteral("RESPONSE");
    case payloadTypeTextMessage: return QStringLiteral("TEXT_MESSAGE");
    case payloadTypeAck: return QStringLiteral("ACK");
    case payloadTypeAdvert: return QStringLiteral("ADVERT");
    case payloadTypeGroupText: return QStringLiteral("GROUP_TEXT");
    case payloadTypeGroupData: return QStringLiteral("GROUP_DATA");
    case payloadTypeAnonRequest: return QStringLiteral("ANON_REQUEST");
    case payloadTypePath: return QStringLiteral("PATH");
    case payloadTypeTrace: return QStringLiteral("TRACE");
    case payloadTypeMultipart: return QStringLiteral("MULTIPART");
    case payloadTypeControl: return QStringLiteral("CONTROL");
    case payloadTypeRawCustom: return QStringLiteral("RAW_CUSTOM");
    default: return QStringLiteral("0x") + HexUtil::byteToHex(payloadType);
    }
}

bool Packet::hasTransportCodes() const {
    const int routeType = getRouteType();
    return routeType == routeTypeTransportFlood || routeType == routeTypeTransportDirect;
}

QList<QByteArray> Packet::getPathItems() const {
    const int size = getPathHashSize();
    QList<QByteArray> items;
    for (int i = 0; i + size <= _path.size(); i += size)
        items.append(_path.mid(i, size));
    return items;
}

QString Packet::getRouteTypeString() const {
    switch (getRouteType()) {
    case routeTypeTransportFlood: return QStringLiteral("TRANSPORT_FLOOD");
    case routeTypeFlood: return QStringLiteral("FLOOD");
    case routeTypeDirect: return QStringLiteral("DIRECT");
    // The route type is two bits wide, so only 3 is left here.
    default: return QStringLiteral("TRANSPORT_DIRECT");
    }
}

std::optional<PacketPayload> Packet::parsePayload() const {
    try {
        return readPayload(getPayloadType(), _payload);
    } catch (const RangeError &) {
        return std::nullopt;
    }
}

// The route type, transport codes and hop hashes stay out, so the same payload heard over another
// route hashes alike. For a trace the path's length counts too.
QByteArray Packet::calculatePacketHash() const {
    QByteArray message;
    message.reserve(2 + _payload.size());
    message.append(static_cast<char>(getPayloadType()));
    if (getPayloadType() == payloadTypeTrace) message.append(static_cast<char>(_path.size() & 0xFF));
    message.append(_payload);
    return CryptoUtil::sha256(message).left(8);
}
