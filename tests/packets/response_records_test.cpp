/*
 * Feeds frame bodies to the record decoders and compares the records that come out. A body is the
 * frame without its leading code byte, so the offsets and frame sizes named in the cases are one
 * higher than positions in the body. Good bodies mostly go through expectDecodes, while
 * expectShort wants a RangeError from bodies that end inside a required field. Optional trailing
 * fields behave differently: when their bytes are missing, the record decodes with empty
 * optionals. ChannelInfoResponse can also decode to nothing, when its secret has the wrong length.
 */
#include "connection/sample_frames.h"
#include "packets/advert_path.h"
#include "packets/allowed_repeat_freq.h"
#include "packets/auto_add_config.h"
#include "packets/battery_and_storage_response.h"
#include "packets/channel_data_recv_response.h"
#include "packets/channel_info_response.h"
#include "packets/channel_message_recv_response.h"
#include "packets/cli_reply_response.h"
#include "packets/contact_message_recv_response.h"
#include "packets/contact_response.h"
#include "packets/contacts_start_response.h"
#include "packets/current_time_response.h"
#include "packets/custom_vars_response.h"
#include "packets/default_flood_scope_response.h"
#include "packets/device_info_response.h"
#include "packets/end_of_contacts_response.h"
#include "packets/export_contact_response.h"
#include "packets/private_key_response.h"
#include "packets/self_info_response.h"
#include "packets/sent_response.h"
#include "packets/sign_start_response.h"
#include "packets/signature_response.h"
#include "packets/stats_response.h"
#include "packets/tuning_params.h"
#include "record_test_support.h"

#include <gtest/gtest.h>

namespace {

// One row of a decode table: the bytes to read and the record they must give. The name only labels
// failures.
template <typename Record> struct Case {
    const char *name;
    QByteArray body;
    Record expected;
};

// The caller has to name Record, because it cannot be deduced from a braced list. Extra arguments
// are handed on to Record::decode after the reader, which is how the message tests ask for the
// newer form with its SNR.
template <typename Record, typename... Args> void expectDecodes(const std::vector<Case<Record>> &cases, Args... args) {
    for (const auto &c : cases) {
        // Adds the row's name to a failure, since the line number alone is the same for all rows.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeBody<Record>(c.body, args...), c.expected);
    }
}

// Bodies that lack a field the decoder must read.
template <typename Record, typename... Args> void expectShort(const std::vector<QByteArray> &bodies, Args... args) {
    // The hex dump tells the bodies apart on failure. Only RangeError passes, so a decoder that
    // returns a half-filled record or throws another type fails here.
    for (const auto &b : bodies)
        EXPECT_THROW(decodeBody<Record>(b, args...), RangeError) << b.toHex().toStdString();
}

// Builds a contact body of 147 bytes: 32 for the key, 3 single bytes, 64 for the path, 32 for the
// name and four 4-byte integers. The name must already be 32 bytes long, as nameField makes it, or
// the integers after it move. The negative latitude is written as its two's complement bit pattern
// and has to be read back as signed.
QByteArray contactBody(int pathLen, const QByteArray &name) {
    return body()
        .writeBytes(countingBytes(32, 0xA0))
        .writeByte(4)
        .writeByte(0x1F)
        .writeByte(pathLen)
        .writeBytes(countingBytes(64, 1))
        .writeBytes(name)
        .writeUInt32LE(1700000000)
        .writeUInt32LE(-33868820)
        .writeUInt32LE(151209290)
        .writeUInt32LE(1700000100)
        .toBytes();
}

// Pads with zero bytes to the 32-byte name field. The text may be at most 32 bytes, counted in
// bytes and not characters, or the padding length goes negative.
QByteArray nameField(const QByteArray &text) { return text + QByteArray(32 - text.size(), '\0'); }
} // namespace

TEST(ResponseRecords, ContactsStartAndEndAndTime) {
    // Writing -1 as an unsigned 32-bit value sets all bits, so the count must be read as
    // 4294967295 and not as a negative number.
    expectDecodes<ContactsStartResponse>({{"count", body().writeUInt32LE(300).toBytes(), {300}},
                                          {"largest count", body().writeUInt32LE(-1).toBytes(), {4294967295u}}});
    expectDecodes<CurrentTimeResponse>({{"clock", body().writeUInt32LE(1700000400).toBytes(), {1700000400}}});
    // The four timestamp bytes must be present although the record drops them, so the 3-byte body
    // below is still an error.
    expectDecodes<EndOfContactsResponse>({{"timestamp not kept", body().writeUInt32LE(5).toBytes(), {}}});
    expectShort<ContactsStartResponse>({QByteArray(), QByteArray(3, 'x')});
    expectShort<EndOfContactsResponse>({QByteArray(3, 'x')});
    expectShort<CurrentTimeResponse>({QByteArray(3, 'x')});
}

TEST(ResponseRecords, Contact) {
    const ContactResponse base{.publicKey = countingBytes(32, 0xA0),
                               .type = 4,
                               .flags = 0x1F,
                               .outPathLen = 2,
                               .outPath = countingBytes(64, 1),
                               .advName = QStringLiteral("Hilltop"),
                               .lastAdvert = 1700000000,
                               .advLat = -33868820,
                               .advLon = 151209290,
                               .lastMod = 1700000100};
    // Copies the base record and changes only the two fields that vary between the rows, so the
    // other fields stay checked in each of them.
    auto with = [&](uint8_t pathLen, const QString &name) {
        ContactResponse contact = base;
        contact.outPathLen = pathLen;
        contact.advName = name;
        return contact;
    };
    expectDecodes<ContactResponse>({
        {"all fields", contactBody(2, nameField("Hilltop")), base},
        // The path length byte is unsigned: only 0xFF means no path.
        {"no path", contactBody(0xFF, nameField("Hilltop")), with(0xFF, QStringLiteral("Hilltop"))},
        {"two-byte hops, none yet", contactBody(0x80, nameField("Hilltop")), with(0x80, QStringLiteral("Hilltop"))},
        {"name filling its field", contactBody(2, QByteArray(32, 'n')), with(2, QString(32, QLatin1Char('n')))},
        {"bytes after the zero ignored", contactBody(2, nameField(QByteArray("Ab\0zz", 5))),
         with(2, QStringLiteral("Ab"))},
        {"malformed UTF-8 replaced", contactBody(2, nameField("x\xC3")), with(2, QStringLiteral("x\uFFFD"))},
    });
    // The first body lacks the last byte of lastMod. The second ends inside the name field, which
    // covers bytes 99 to 130, so a short name does not excuse a cut field.
    expectShort<ContactResponse>({contactBody(2, nameField("a")).left(146), contactBody(2, nameField("a")).left(120)});
}

// Flag bit 0 grants none of these permissions, and the four permissions sit in bits 1 to 4. Each
// bit is tried alone so that two swapped masks would show, then 0x1F sets them all together.
TEST(ResponseRecords, ContactPermissionsAreTheFlagsShiftedByOne) {
    struct Expect {
        uint8_t flags;
        bool base, location, environment, remoteCli;
    };
    for (const auto &e : {Expect{0x01, false, false, false, false}, Expect{0x02, true, false, false, false},
                          Expect{0x04, false, true, false, false}, Expect{0x08, false, false, true, false},
                          Expect{0x10, false, false, false, true}, Expect{0x1F, true, true, true, true}}) {
        ContactResponse contact;
        contact.flags = e.flags;
        // The flags are printed as int because a uint8_t would be streamed as a character.
        EXPECT_EQ(contact.hasPermissionTelemetryModeBase(), e.base) << int(e.flags);
        EXPECT_EQ(contact.hasPermissionTelemetryModeLocation(), e.location) << int(e.flags);
        EXPECT_EQ(contact.hasPermissionTelemetryModeEnvironment(), e.environment) << int(e.flags);
        EXPECT_EQ(contact.hasPermissionRemoteCli(), e.remoteCli) << int(e.flags);
    }
}

TEST(ResponseRecords, SelfInfo) {
    // The sample is a whole frame, so each use below skips byte 0, the code byte.
    const QByteArray frame = sampleFrame("selfInfo").frame;
    const SelfInfoResponse expected{.type = 1,
                                    .txPower = 22,
                                    .maxTxPower = 30,
                                    .publicKey = countingBytes(32, 0x10),
                                    .advLat = 51500000,
                                    .advLon = -120000,
                                    .multiAcks = 1,
                                    .advertLocationPolicy = 1,
                                    .telemetryModes = 0x25,
                                    .manualAddContacts = 0,
                                    .radioFreq = 869525,
                                    .radioBw = 250000,
                                    .radioSf = 11,
                                    .radioCr = 5,
                                    .name = QStringLiteral("Base")};
    SelfInfoResponse negativePower = expected;
    negativePower.txPower = -9;
    negativePower.name = QStringLiteral("Zürich");
    // These 57 body bytes hold everything before the name, so another name can be appended. Index
    // 1 is the transmit power, after the type byte, and 0xF7 read as signed is 247 - 256 = -9.
    QByteArray negativeFrame = frame.mid(1, 57);
    negativeFrame[1] = char(0xF7);
    expectDecodes<SelfInfoResponse>({
        {"all fields", frame.mid(1), expected},
        {"negative power, UTF-8 name", negativeFrame + QStringLiteral("Zürich").toUtf8(), negativePower},
    });
    SelfInfoResponse unnamed = expected;
    unnamed.name.clear();
    // The name runs to the end of the body and may be absent: 57 bytes decode with an empty name,
    // while 56 bytes cut the last radio field and must throw.
    EXPECT_EQ(decodeBody<SelfInfoResponse>(frame.mid(1, 57)), unnamed);
    // Ends after the public key.
    expectShort<SelfInfoResponse>({frame.mid(1, 35), frame.mid(1, 56)});
}

TEST(ResponseRecords, Sent) {
    // The first byte is signed, so 0xFF becomes -1. The two integers after it are unsigned, and
    // 0xDEADBEEF must keep its top bit as part of the value.
    expectDecodes<SentResponse>({
        {"flood", body().writeByte(1).writeUInt32LE(0xDEADBEEF).writeUInt32LE(4500).toBytes(), {1, 0xDEADBEEF, 4500}},
        {"negative result", body().writeByte(0xFF).writeUInt32LE(7).writeUInt32LE(0).toBytes(), {-1, 7, 0}},
    });
    // Seven of the nine bytes: the last integer has only two of its four.
    expectShort<SentResponse>({body().writeByte(1).writeUInt32LE(7).writeUInt16LE(0).toBytes()});
}

TEST(ResponseRecords, ContactMessage) {
    const QByteArray prefix = countingBytes(6, 0xC0);
    // Writes the 12 bytes that come before the text or the author prefix. The lambda returns the
    // writer by value, so each row can append its own ending without affecting the others.
    auto older = [&](int pathLen, int txtType) {
        return body().writeBytes(prefix).writeByte(pathLen).writeByte(txtType).writeUInt32LE(1700000200);
    };
    const ContactMessageRecvResponse plain{.pubKeyPrefix = prefix,
                                           .pathLen = 0xFF,
                                           .txtType = 0,
                                           .senderTimestamp = 1700000200,
                                           .roomPostAuthorPubKeyPrefix = std::nullopt,
                                           .text = QStringLiteral("hi"),
                                           .snr = std::nullopt};
    ContactMessageRecvResponse roomPost = plain;
    roomPost.pathLen = 0x82;
    // Text type 2 is what makes the decoder take four author bytes before the text. With types 0
    // and 1 the text starts at once.
    roomPost.txtType = 2;
    roomPost.roomPostAuthorPubKeyPrefix = countingBytes(4, 0xE0);
    roomPost.text = QStringLiteral("post");
    ContactMessageRecvResponse withZero = plain;
    withZero.txtType = 1;
    // QStringLiteral takes its length from the literal, so the zero character is kept. The
    // QByteArray in the matching row needs the explicit length 3 for the same result.
    withZero.text = QStringLiteral("a\0b");
    expectDecodes<ContactMessageRecvResponse>({
        // The path length byte is unsigned: 0xFF is 255, no path.
        {"plain text at offset 13", older(0xFF, 0).writeString(QStringLiteral("hi")).toBytes(), plain},
        {"room post carries the author",
         older(0x82, 2).writeBytes(countingBytes(4, 0xE0)).writeString(QStringLiteral("post")).toBytes(), roomPost},
        {"zero bytes stay in the text", older(0xFF, 1).writeBytes(QByteArray("a\0b", 3)).toBytes(), withZero},
    });
    ContactMessageRecvResponse newer = plain;
    // The newer form puts three bytes in front of the older layout. The first is the SNR in
    // quarters, signed: 0xF4 is -12, and -12 / 4 = -3.0. The next two are skipped.
    newer.snr = -3.0;
    newer.pathLen = 2;
    // The bytes do not say which form they are in, so the trailing true selects the newer one.
    // Without it the SNR byte would be read as part of the key prefix.
    expectDecodes<ContactMessageRecvResponse>({{"newer form adds the SNR",
                                                body()
                                                    .writeByte(0xF4)
                                                    .writeUInt16LE(0)
                                                    .writeBytes(older(2, 0).writeString(QStringLiteral("hi")).toBytes())
                                                    .toBytes(),
                                                newer}},
                                              true);
    // The room post has three of its four author bytes, and the other body stops after two of the
    // four timestamp bytes.
    expectShort<ContactMessageRecvResponse>({older(0, 2).writeBytes("abc").toBytes(), older(0, 0).toBytes().left(10)});
    expectShort<ContactMessageRecvResponse>({body().writeByte(0xF4).writeUInt16LE(0).writeBytes(prefix).toBytes()},
                                            true);
}

TEST(ResponseRecords, ChannelMessage) {
    // Seven fixed bytes precede the text, which is offset 8 once the code byte is counted.
    auto older = [](int channel, int pathLen) {
        return body().writeByte(channel).writeByte(pathLen).writeByte(0).writeUInt32LE(1700000300);
    };
    const ChannelMessageRecvResponse message{.channelIdx = 3,
                                             .pathLen = 0x41,
                                             .txtType = 0,
                                             .senderTimestamp = 1700000300,
                                             .text = QStringLiteral("Ann: hi"),
                                             .snr = std::nullopt};
    ChannelMessageRecvResponse noPath = message;
    noPath.pathLen = 0xFF;
    // The body ends right after the timestamp. That is a valid message with empty text, not a
    // short one.
    noPath.text.clear();
    expectDecodes<ChannelMessageRecvResponse>({
        {"text from offset 8", older(3, 0x41).writeString(QStringLiteral("Ann: hi")).toBytes(), message},
        {"no path, empty text", older(3, 0xFF).toBytes(), noPath},
    });
    ChannelMessageRecvResponse newer = message;
    // The same quarter steps as for contact messages: 0x0A is 10, and 10 / 4 = 2.5.
    newer.snr = 2.5;
    expectDecodes<ChannelMessageRecvResponse>(
        {{"newer form adds the SNR",
          body()
              .writeByte(0x0A)
              .writeUInt16LE(0)
              .writeBytes(older(3, 0x41).writeString(QStringLiteral("Ann: hi")).toBytes())
              .toBytes(),
          newer}},
        true);
    expectShort<ChannelMessageRecvResponse>({older(3, 0).toBytes().left(6)});
}

TEST(ResponseRecords, BatteryStorageIsPresentOnlyWithAllEightBytes) {
    // Both storage values come together or not at all. With seven bytes after the battery value
    // the first integer would fit, yet both stay empty and the leftover bytes do not cause an
    // error.
    expectDecodes<BatteryAndStorageResponse>({
        {"battery only", body().writeUInt16LE(4100).toBytes(), {4100, std::nullopt, std::nullopt}},
        {"seven more bytes",
         body().writeUInt16LE(4100).writeBytes(QByteArray(7, '\1')).toBytes(),
         {4100, std::nullopt, std::nullopt}},
        {"with storage",
         body().writeUInt16LE(3700).writeUInt32LE(120).writeUInt32LE(4096).toBytes(),
         {3700, 120, 4096}},
    });
    expectShort<BatteryAndStorageResponse>({QByteArray(1, '\1')});
}

TEST(ResponseRecords, DeviceInfo) {
    // Writes the 19 bytes shared by all versions: three single bytes, a 4-byte pin and a 12-byte
    // date field. The contact limit is sent halved, so 50 stands for 100 and 175 for 350.
    auto head = [](int version, int halfContacts) {
        return body()
            .writeByte(version)
            .writeByte(halfContacts)
            .writeByte(8)
            .writeUInt32LE(123456)
            .writeCString(QStringLiteral("12 Mar 2025"), 12);
    };
    // Adds a 40-byte model and a 20-byte version, 79 bytes in all, then up to two optional bytes.
    // They are told apart by position alone, so the path hash mode cannot be sent without the
    // repeat byte before it.
    auto newer = [&](int extra) {
        BufferWriter w = head(9, 175);
        w.writeCString(QStringLiteral("Heltec V3"), 40).writeCString(QStringLiteral("v1.9.0"), 20);
        if (extra >= 1) w.writeByte(1);
        if (extra >= 2) w.writeByte(2);
        return w.toBytes();
    };
    const DeviceInfoResponse v1{.firmwareProtocolVersion = 1,
                                .maxContacts = 100,
                                .maxChannels = 8,
                                .blePin = 123456,
                                .firmwareBuildDate = QStringLiteral("12 Mar 2025"),
                                .manufacturerModel = QStringLiteral("T-Beam S3 v2"),
                                .firmwareVersion = std::nullopt,
                                .clientRepeat = std::nullopt,
                                .pathHashMode = std::nullopt};
    DeviceInfoResponse v9 = v1;
    v9.firmwareProtocolVersion = 9;
    v9.maxContacts = 350;
    v9.manufacturerModel = QStringLiteral("Heltec V3");
    v9.firmwareVersion = QStringLiteral("v1.9.0");
    DeviceInfoResponse v9Repeat = v9;
    v9Repeat.clientRepeat = 1;
    DeviceInfoResponse v9All = v9Repeat;
    v9All.pathHashMode = 2;
    // Guards the fixture: the row names and the cut at 78 bytes below rely on this size, which is
    // 80 with the code byte.
    ASSERT_EQ(newer(0).size(), 79);
    expectDecodes<DeviceInfoResponse>({
        {"version 1: model text to end", head(1, 50).writeString(QStringLiteral("T-Beam S3 v2")).toBytes(), v1},
        {"80-byte frame", newer(0), v9},
        {"81-byte frame", newer(1), v9Repeat},
        {"82-byte frame", newer(2), v9All},
    });
    // Version 2 with nothing after the head is short, since it no longer takes the model as free
    // text to the end. The other two bodies lack one byte of the version field and one byte of the
    // date field.
    expectShort<DeviceInfoResponse>({head(2, 1).toBytes(), newer(0).left(78), head(0, 1).toBytes().left(18)});
}

TEST(ResponseRecords, KeysAndSignatures) {
    expectDecodes<PrivateKeyResponse>({{"64 bytes", countingBytes(64, 0x40), {countingBytes(64, 0x40)}}});
    expectDecodes<SignatureResponse>({{"64 bytes", countingBytes(64, 0x80), {countingBytes(64, 0x80)}}});
    // The byte before the length is read but not kept, so five bytes are needed and four are
    // short.
    expectDecodes<SignStartResponse>({{"max length", body().writeByte(0).writeUInt32LE(8192).toBytes(), {8192}}});
    // The whole body becomes the data, whatever its length, so an empty body is accepted and there
    // is no short case.
    expectDecodes<ExportContactResponse>(
        {{"advert", countingBytes(100, 3), {countingBytes(100, 3)}}, {"empty", QByteArray(), {QByteArray()}}});
    expectShort<PrivateKeyResponse>({countingBytes(63)});
    expectShort<SignatureResponse>({countingBytes(63)});
    expectShort<SignStartResponse>({countingBytes(4)});
}

TEST(ResponseRecords, ChannelInfoNeedsExactlySixteenSecretBytes) {
    // A channel index byte and a 32-byte name field, followed by as many secret bytes as the test
    // asks for.
    auto frame = [](int secretLength) {
        return body()
            .writeByte(1)
            .writeCString(QStringLiteral("#hiking"), 32)
            .writeBytes(countingBytes(secretLength, 0x70))
            .toBytes();
    };
    EXPECT_EQ(decodeBody<ChannelInfoResponse>(frame(16)),
              (ChannelInfoResponse{1, QStringLiteral("#hiking"), countingBytes(16, 0x70)}));
    // A secret of the wrong length gives an empty optional, not an exception. RangeError is left
    // for bodies that end before the secret, like the 20-byte one below, which stops inside the
    // name.
    EXPECT_EQ(decodeBody<ChannelInfoResponse>(frame(15)), std::nullopt);
    EXPECT_EQ(decodeBody<ChannelInfoResponse>(frame(17)), std::nullopt);
    // The 48 bytes fill the name and the secret exactly, so the length rule is met and a record
    // comes back, with an empty name.
    const QByteArray unused = body().writeByte(4).writeBytes(QByteArray(48, '\0')).toBytes();
    EXPECT_EQ(decodeBody<ChannelInfoResponse>(unused), (ChannelInfoResponse{4, QString(), QByteArray(16, '\0')}));
    expectShort<ChannelInfoResponse>({frame(0).left(20)});
}

TEST(ResponseRecords, TextResponses) {
    expectDecodes<CustomVarsResponse>(
        {{"pairs", QByteArray("gps:1,ble:0"), {QStringLiteral("gps:1,ble:0")}}, {"empty", QByteArray(), {QString()}}});
    expectDecodes<CliReplyResponse>({{"reply", QByteArray("07|> OK"), {QStringLiteral("07|> OK")}}});
    expectDecodes<DefaultFloodScopeResponse>(
        {{"name, key not kept",
          body().writeCString(QStringLiteral("#europe"), 31).writeBytes(countingBytes(16)).toBytes(),
          {QStringLiteral("#europe")}}});
    // The key is dropped from the record but its 16 bytes must still be there: 15 of them throw,
    // as does a name shorter than its 31-byte field.
    expectShort<DefaultFloodScopeResponse>(
        {body().writeCString(QStringLiteral("#europe"), 31).writeBytes(countingBytes(15)).toBytes(),
         QByteArray("#eu")});
}

TEST(ResponseRecords, AdvertPathTakesHopSizeTimesHopCountBytes) {
    // The four timestamp bytes come first and do not appear in the expected records.
    auto frame = [](int pathLen, int pathBytes) {
        return body().writeUInt32LE(1700000700).writeByte(pathLen).writeBytes(countingBytes(pathBytes, 0x21)).toBytes();
    };
    // The top two bits of the length byte hold the hop size minus one and the low six the hop
    // count. 0x43 gives size 1 + 1 = 2 and count 3, so 6 bytes; 0xC2 gives 4 times 2 = 8. When
    // fewer bytes are left, the path takes what there is and does not throw.
    expectDecodes<AdvertPath>({
        {"3 hops of 2 bytes, 4 bytes left", frame(0x43, 4), {0x43, countingBytes(4, 0x21)}},
        {"3 hops of 2 bytes, extra bytes ignored", frame(0x43, 8), {0x43, countingBytes(6, 0x21)}},
        {"2 hops of 4 bytes", frame(0xC2, 8), {0xC2, countingBytes(8, 0x21)}},
        {"direct", frame(0x00, 3), {0x00, QByteArray()}},
        // Only 0xFF means no path: it carries no path bytes, whatever follows.
        {"no path", frame(0xFF, 5), {0xFF, QByteArray()}},
    });
    expectShort<AdvertPath>({frame(0x43, 0).left(4)});
}

TEST(ResponseRecords, TuningParamsAndChannelDataKeepWhatTheyShould) {
    // Both integers have to be read, yet the record equals a default one. Seven bytes are
    // therefore short.
    expectDecodes<TuningParams>({{"two values", body().writeUInt32LE(1).writeUInt32LE(2).toBytes(), {}}});
    expectShort<TuningParams>({countingBytes(7)});
    // The declared length and the number of bytes really written are separate, so that a body can
    // promise more data than it has.
    auto data = [](int length, int present) {
        return body()
            .writeByte(0x08)
            .writeUInt16LE(0)
            .writeByte(0xFE)
            .writeByte(0x01)
            .writeUInt16LE(0x1234)
            .writeByte(length)
            .writeBytes(countingBytes(present))
            .toBytes();
    };
    // 0xFE is read as a signed byte and gives -2. The record keeps the declared length but not the
    // data, which still has to be present in full.
    expectDecodes<ChannelDataRecvResponse>(
        {{"data read, not kept", data(3, 3), {-2, 0x1234, 3}}, {"no data", data(0, 0), {-2, 0x1234, 0}}});
    expectShort<ChannelDataRecvResponse>({data(3, 2)});
}

TEST(ResponseRecords, StatsAndRadioStats) {
    // Twelve bytes: 2 + 1 + 1 + 4 + 4. The first value is written as the 16-bit pattern of -110
    // and parsed back as signed.
    const QByteArray radio =
        body().writeUInt16LE(-110).writeByte(0xA6).writeByte(0x20).writeUInt32LE(7).writeUInt32LE(9).toBytes();
    // The decoder keeps the first byte as the type and the rest unparsed. parseRadioStats reads
    // the rest later and gives nothing, without throwing, if it is shorter than 12 bytes.
    const auto stats = decodeBody<StatsResponse>(QByteArray(1, '\1') + radio);
    EXPECT_EQ(stats, (StatsResponse{1, radio}));
    EXPECT_EQ(stats.parseRadioStats(), RadioStatsData{-110});
    EXPECT_EQ((StatsResponse{1, radio.left(11)}).parseRadioStats(), std::nullopt);
    EXPECT_EQ((StatsResponse{1, QByteArray()}).parseRadioStats(), std::nullopt);
    expectShort<StatsResponse>({QByteArray()});
}

TEST(ResponseRecords, AutoAddConfig) {
    // The second byte is optional, so a one-byte body leaves the hop limit empty. Only an empty
    // body is short.
    expectDecodes<AutoAddConfig>({{"flags only", QByteArray::fromHex("06"), {0x06, std::nullopt}},
                                  {"with hop limit", QByteArray::fromHex("1f04"), {0x1F, 4}}});
    struct Expect {
        uint8_t flags;
        bool overwriteOldest, chat, repeater, roomServer, sensor;
    };
    // Here the flags start at bit 0, with no shift as in the contact permissions. Single bits
    // catch swapped masks, and 0x00 and 0x1F check none and all.
    for (const auto &e :
         {Expect{0x00, false, false, false, false, false}, Expect{0x01, true, false, false, false, false},
          Expect{0x02, false, true, false, false, false}, Expect{0x04, false, false, true, false, false},
          Expect{0x08, false, false, false, true, false}, Expect{0x10, false, false, false, false, true},
          Expect{0x1F, true, true, true, true, true}}) {
        const AutoAddConfig config{e.flags, std::nullopt};
        EXPECT_EQ(config.autoAddOverwriteOldest(), e.overwriteOldest) << int(e.flags);
        EXPECT_EQ(config.autoAddChat(), e.chat) << int(e.flags);
        EXPECT_EQ(config.autoAddRepeater(), e.repeater) << int(e.flags);
        EXPECT_EQ(config.autoAddRoomServer(), e.roomServer) << int(e.flags);
        EXPECT_EQ(config.autoAddSensor(), e.sensor) << int(e.flags);
    }
    expectShort<AutoAddConfig>({QByteArray()});
}

TEST(ResponseRecords, AllowedRepeatFrequencies) {
    // Five 4-byte values make two full ranges of eight bytes and half of a third.
    const QByteArray twoAndAHalf = body()
                                       .writeUInt32LE(433000)
                                       .writeUInt32LE(434000)
                                       .writeUInt32LE(869400)
                                       .writeUInt32LE(869650)
                                       .writeUInt32LE(915000)
                                       .toBytes();
    const auto allowed = decodeBody<AllowedRepeatFreq>(twoAndAHalf);
    // The raw bytes are kept whole, with the unpaired 915000. Only getFrequencyRanges leaves it
    // out, and it gives an empty list for an empty body.
    EXPECT_EQ(allowed.data, twoAndAHalf);
    EXPECT_EQ(allowed.getFrequencyRanges(), (std::vector<FrequencyRange>{{433000, 434000}, {869400, 869650}}));
    EXPECT_TRUE(decodeBody<AllowedRepeatFreq>(QByteArray()).getFrequencyRanges().empty());
}
