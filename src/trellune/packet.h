#pragma once

#include "trellune/packet_payload.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// An over-the-air packet as the radio heard it: header, optional transport codes, path of hop
// hashes and payload. Immutable once decoded.
class Packet {
public:
    static constexpr int routeTypeTransportFlood = 0;
    static constexpr int routeTypeFlood = 1;
    static constexpr int routeTypeDirect = 2;
    static constexpr int routeTypeTransportDirect = 3;

    static constexpr int payloadTypeRequest = 0;
    static constexpr int payloadTypeResponse = 1;
    static constexpr int payloadTypeTextMessage = 2;
    static constexpr int payloadTypeAck = 3;
    static constexpr int payloadTypeAdvert = 4;
    static constexpr int payloadTypeGroupText = 5;
    static constexpr int payloadTypeGroupData = 6;
    static constexpr int payloadTypeAnonRequest = 7;
    static constexpr int payloadTypePath = 8;
    static constexpr int payloadTypeTrace = 9;
    static constexpr int payloadTypeMultipart = 10;
    static constexpr int payloadTypeControl = 11;
    static constexpr int payloadTypeRawCustom = 15;

    // Throws RangeError when the bytes end before the header, the transport codes, the path
    // length byte or the announced path.
    static Packet fromBytes(const QByteArray &raw);

    // Bytes per hop hash ((byte >> 6) + 1) and hop count (byte & 0x3F) of a path length byte.
    static int extractPathHashSize(int pathLen) { return ((pathLen >> 6) & 0x03) + 1; }
    static int extractPathHashCount(int pathLen) { return pathLen & 0x3F; }
    // "REQUEST", "RESPONSE", ... or "0x" and two hex digits for a type without a name.
    static QString getPayloadTypeAsString(int payloadType);

    const QByteArray &raw() const { return _raw; }
    int header() const { return _header; }
    int pathLen() const { return _pathLen; }
    const QByteArray &path() const { return _path; }
    const QByteArray &payload() const { return _payload; }
    std::optional<uint16_t> transportCode1() const { return _transportCode1; }
    std::optional<uint16_t> transportCode2() const { return _transportCode2; }

    int getRouteType() const { return _header & 0x03; }
    int getPayloadType() const { return (_header >> 2) & 0x0F; }
    bool hasTransportCodes() const;
    int getPathHashSize() const { return extractPathHashSize(_pathLen); }
    int getPathHashCount() const { return extractPathHashCount(_pathLen); }
    QList<QByteArray> getPathItems() const;
    QString getRouteTypeString() const;
    QString getPayloadTypeString() const { return getPayloadTypeAsString(getPayloadType()); }

    // The payload's leading fields by payload type; none for a type without a record or a
    // payload too short for its fields. Never throws.
    std::optional<PacketPayload> parsePayload() const;

    // First 8 bytes of SHA-256 over the payload type, (for a trace) the number of path bytes,
    // and the payload.
    QByteArray calculatePacketHash() const;

private:
    QByteArray _raw;
    int _header = 0;
    int _pathLen = 0;
    QByteArray _path;
    QByteArray _payload;
    std::optional<uint16_t> _transportCode1;
    std::optional<uint16_t> _transportCode2;
};
