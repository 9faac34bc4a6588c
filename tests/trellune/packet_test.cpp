/*
 * Checks packet decoding from raw bytes to typed payload records. Decoding first splits the bytes
 * into header, optional transport codes, path and payload, and throws when anything before the
 * payload is cut short. Parsing the payload is a separate step that picks a record by the header's
 * type and gives an empty optional when there is none or the payload is too short. The packet hash
 * is tested against fixed digests, to show which parts of a packet it covers.
 */
#include "io/buffer_reader.h"
#include "trellune/packet.h"

#include <gtest/gtest.h>

namespace {
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// An advert payload: key 01..20, timestamp, 64-byte signature, then the application data.
QByteArray advertPayload(const QByteArray &appData) {
    // Ascending key bytes make a read at a wrong offset visible, which a constant fill would hide.
    // Key, timestamp and signature add up to 100 bytes.
    QByteArray payload;
    for (int i = 1; i <= 32; ++i)
        payload.append(char(i));
    payload.append(hex("78563412"));
    payload.append(QByteArray(64, '\x5A'));
    return payload + appData;
}
} // namespace

TEST(Packet, DecodesHeaderTransportCodesPathAndPayload) {
    struct Case {
        const char *name;
        QByteArray raw;
        int routeType;
        std::optional<uint16_t> code1, code2;
        int hashSize, hopCount;
        QByteArray path, payload;
        const char *routeName, *payloadName;
    };
    const QByteArray advert = advertPayload(QByteArray(1, '\x01'));
    // The low two header bits are the route, the four above them the type: 0x14 is route 0, type
    // 5. Routes 0 and 3 carry two little-endian 16-bit codes before the path length, so 3412 reads
    // as 0x1234; for the others the codes are absent, not zero. The length byte 0x83 means three
    // hops of 3 bytes, so 9 path bytes follow and the rest is payload. An empty payload is valid.
    const Case cases[] = {
        {"flood advert", hex("1100") + advert, 1, std::nullopt, std::nullopt, 1, 0, {}, advert, "FLOOD", "ADVERT"},
        {"transport flood group text", hex("14 3412 cdab 02 aabb 05 0102 03"), 0, 0x1234, 0xABCD, 1, 2, hex("aabb"),
         hex("05010203"), "TRANSPORT_FLOOD", "GROUP_TEXT"},
        {"direct, three 3-byte hops", hex("0e 83 111111 222222 333333 12345678"), 2, std::nullopt, std::nullopt, 3, 3,
         hex("111111222222333333"), hex("12345678"), "DIRECT", "ACK"},
        {"transport direct, one 4-byte hop",
         hex("27 0100 0200 c1 01020304"),
         3,
         1,
         2,
         4,
         1,
         hex("01020304"),
         {},
         "TRANSPORT_DIRECT",
         "TRACE"},
        {"empty payload of an unnamed type", hex("3500"), 1, std::nullopt, std::nullopt, 1, 0, {}, {}, "FLOOD", "0x0d"},
    };
    for (const auto &c : cases) {
        const Packet packet = Packet::fromBytes(c.raw);
        EXPECT_EQ(packet.raw(), c.raw) << c.name;
        EXPECT_EQ(packet.header(), uint8_t(c.raw[0])) << c.name;
        EXPECT_EQ(packet.getRouteType(), c.routeType) << c.name;
        EXPECT_EQ(packet.hasTransportCodes(), c.code1.has_value()) << c.name;
        EXPECT_EQ(packet.transportCode1(), c.code1) << c.name;
        EXPECT_EQ(packet.transportCode2(), c.code2) << c.name;
        EXPECT_EQ(packet.getPathHashSize(), c.hashSize) << c.name;
        EXPECT_EQ(packet.getPathHashCount(), c.hopCount) << c.name;
        EXPECT_EQ(packet.path(), c.path) << c.name;
        EXPECT_EQ(packet.getPathItems().size(), c.hopCount) << c.name;
        EXPECT_EQ(packet.payload(), c.payload) << c.name;
        EXPECT_EQ(packet.getRouteTypeString(), QLatin1String(c.routeName)) << c.name;
        EXPECT_EQ(packet.getPayloadTypeString(), QLatin1String(c.payloadName)) << c.name;
    }
    // The path is split in order into pieces of the hash size.
    EXPECT_EQ(Packet::fromBytes(hex("0e 83 111111 222222 333333")).getPathItems(),
              QList<QByteArray>({hex("111111"), hex("222222"), hex("333333")}));
}

TEST(Packet, TruncatedPacketsFailToDecode) {
    // In turn these lack the header, the codes, half of the second code, the path length, the last
    // of 9 path bytes and the second of 2.
    for (const char *raw : {"", "14", "14 3412 cd", "14 3412 cdab", "0e 83 1111112222223333", "11 02 aa"}) {
        EXPECT_THROW(Packet::fromBytes(hex(raw)), RangeError) << raw;
    }
}

TEST(Packet, PayloadTypeNames) {
    // The index is the type. Values without a name are shown as two-digit hex, and 16 entries
    // cover the four type bits.
    const char *names[] = {"REQUEST",    "RESPONSE",     "TEXT_MESSAGE", "ACK",       "ADVERT",    "GROUP_TEXT",
                           "GROUP_DATA", "ANON_REQUEST", "PATH",         "TRACE",     "MULTIPART", "CONTROL",
                           "0x0c",       "0x0d",         "0x0e",         "RAW_CUSTOM"};
    for (int type = 0; type < 16; ++type)
        EXPECT_EQ(Packet::getPayloadTypeAsString(type), QLatin1String(names[type]));
}

TEST(Packet, ParsesTheLeadingFieldsOfEachPayloadType) {
    // Flood route, no path: header = type << 2 | 1.
    auto parse = [](int type, const char *payload) {
        // The char '\0' appends a real zero byte, the path length; the string "\0" would append
        // nothing.
        return Packet::fromBytes(QByteArray(1, char(type << 2 | 1)) + '\0' + hex(payload)).parsePayload();
    };
    const QByteArray key = hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

    EXPECT_EQ(parse(0, "a1b2ffffff"), PacketPayload(EncryptedRequest{0xA1, 0xB2}));
    EXPECT_EQ(parse(1, "a1b2"), PacketPayload(EncryptedResponse{0xA1, 0xB2}));
    EXPECT_EQ(parse(2, "a1b2cc"), PacketPayload(TxtMsg{0xA1, 0xB2}));
    // Numbers are little-endian, and bytes after the leading fields are ignored, as the next case
    // shows.
    EXPECT_EQ(parse(3, "78563412"), PacketPayload(Ack{0x12345678}));
    EXPECT_EQ(parse(3, "7856341299"), PacketPayload(Ack{0x12345678}));
    EXPECT_EQ(parse(5, "42ffff"), PacketPayload(GrpTxt{0x42}));
    // The key contains a zero byte, so it goes in as hex text; as a raw C string it would end
    // there.
    EXPECT_EQ(parse(7, ("a1" + key.toHex() + "ee").constData()), PacketPayload(AnonReq{0xA1, key}));
    EXPECT_EQ(parse(8, "a1b2"), PacketPayload(PathResponse{0xA1, 0xB2}));
    EXPECT_EQ(parse(9, "04030201 00000000"), PacketPayload(Trace{0x01020304}));
    // The first byte splits into 2 in the high four bits and the inner type 3 in the low four. An
    // inner type 3 is read as an Ack. If its bytes run short, or the inner type is another such as
    // 5, the record stays and just its inner part is empty.
    EXPECT_EQ(parse(10, "23 78563412"), PacketPayload(Multipart{2, 3, Ack{0x12345678}}));
    EXPECT_EQ(parse(10, "23 785634"), PacketPayload(Multipart{2, 3, std::nullopt}));
    EXPECT_EQ(parse(10, "25 78563412"), PacketPayload(Multipart{2, 5, std::nullopt}));

    const QByteArray appData = hex("92 40420f00 c0bdf0ff") + "Hilltop";
    const auto advert = parse(4, advertPayload(appData).toHex().constData());
    // Stops the test here if the record is of another kind, since the std::get calls below would
    // throw.
    ASSERT_TRUE(advert && std::holds_alternative<Advert>(*advert));
    EXPECT_EQ(std::get<Advert>(*advert).publicKey, QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10"
                                                                       "1112131415161718191a1b1c1d1e1f20"));
    EXPECT_EQ(std::get<Advert>(*advert).appData, appData);

    // No record for these types, nor for payloads too short for their fields.
    const std::pair<int, const char *> none[] = {
        {6, "0102030405"}, {11, "80"}, {12, "01"}, {15, "01"}, {0, "a1"}, {1, ""},         {2, "a1"},
        {3, "785634"},     {4, "00"},  {5, ""},    {7, "a1"},  {8, "a1"}, {9, "04030201"}, {10, ""},
    };
    for (const auto &[type, payload] : none)
        EXPECT_EQ(parse(type, payload), std::nullopt) << type << " " << payload;
}

TEST(Packet, PathLengthByteFields) {
    // Top two bits plus one give the size, the low six the count: 0x7F is 01 111111, so size 2 and
    // 63 hops. The byte is just split here, with no check that such a path would fit.
    const std::tuple<int, int, int> cases[] = {{0x00, 1, 0}, {0x83, 3, 3}, {0xC1, 4, 1}, {0x7F, 2, 63}, {0xFF, 4, 63}};
    for (const auto &[byte, size, count] : cases) {
        EXPECT_EQ(Packet::extractPathHashSize(byte), size) << byte;
        EXPECT_EQ(Packet::extractPathHashCount(byte), count) << byte;
    }
}

// Expected hashes: python3 -c "import hashlib; print(hashlib.sha256(bytes([3]) +
// bytes.fromhex('1234567899')).hexdigest()[:16])", and for the trace bytes([9, n]) + payload.
TEST(Packet, HashCoversTypeAndPayloadAndTheTracePathLength) {
    // The same type and payload under three routes, with different paths and transport codes, must
    // give one hash, so that copies of a packet that travelled differently compare equal. The hash
    // is the first 8 bytes of the SHA-256 digest.
    const QByteArray ackHash = QByteArray::fromHex("b5c78b3cf3a88039");
    EXPECT_EQ(Packet::fromBytes(hex("0d 00 1234567899")).calculatePacketHash(), ackHash);
    EXPECT_EQ(Packet::fromBytes(hex("0e 42 aabbccdd 1234567899")).calculatePacketHash(), ackHash);
    EXPECT_EQ(Packet::fromBytes(hex("0f 0100 0200 01 aa 1234567899")).calculatePacketHash(), ackHash);

    // For a trace the path length byte is hashed too: the same payload with 02 and with 00 gives
    // two different hashes.
    EXPECT_EQ(Packet::fromBytes(hex("26 02 aabb 0403020100000000")).calculatePacketHash(),
              QByteArray::fromHex("4cad099ed1a45016"));
    EXPECT_EQ(Packet::fromBytes(hex("26 00 0403020100000000")).calculatePacketHash(),
              QByteArray::fromHex("4d6a446bb2d994ce"));
}
