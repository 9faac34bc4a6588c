/*
 * Decodes push message bodies into records and compares them with expected values. The bodies
 * leave out the leading code byte, so a frame is one byte longer than the body built here. Bodies
 * that end too early must throw RangeError, while a path discovery body with a nonzero first byte
 * gives no record at all. Several tests cut a valid body just short of a required field to show
 * where that limit lies.
 */
#include "connection/sample_frames.h"
#include "packets/advert_push.h"
#include "packets/binary_response_push.h"
#include "packets/contact_deleted_push.h"
#include "packets/control_data_push.h"
#include "packets/log_rx_data_push.h"
#include "packets/login_success_push.h"
#include "packets/path_discovery_response_push.h"
#include "packets/path_updated_push.h"
#include "packets/send_confirmed_push.h"
#include "packets/status_response_push.h"
#include "packets/telemetry_response_push.h"
#include "packets/trace_data_push.h"
#include "record_test_support.h"

#include <gtest/gtest.h>

namespace {
const QByteArray kKey = countingBytes(32, 0x10);
const QByteArray kPrefix = countingBytes(6, 0xC0);
} // namespace

TEST(PushRecords, PublicKeyPushes) {
    EXPECT_EQ(decodeBody<AdvertPush>(kKey), AdvertPush{kKey});
    EXPECT_EQ(decodeBody<PathUpdatedPush>(kKey), PathUpdatedPush{kKey});
    // Bytes after the 32-byte key are ignored, but one byte fewer is an error.
    EXPECT_EQ(decodeBody<ContactDeletedPush>(kKey + "extra"), ContactDeletedPush{kKey});
    EXPECT_THROW(decodeBody<AdvertPush>(kKey.left(31)), RangeError);
    EXPECT_THROW(decodeBody<PathUpdatedPush>(kKey.left(31)), RangeError);
    EXPECT_THROW(decodeBody<ContactDeletedPush>(kKey.left(31)), RangeError);
}

TEST(PushRecords, SendConfirmedNeedsTheRoundTripTime) {
    // The 950 has to be there although the expected record holds only the acknowledgement code.
    EXPECT_EQ(decodeBody<SendConfirmedPush>(body().writeUInt32LE(0xDEADBEEF).writeUInt32LE(950).toBytes()),
              SendConfirmedPush{0xDEADBEEF});
    // A 5-byte frame: code and acknowledgement code only.
    EXPECT_THROW(decodeBody<SendConfirmedPush>(body().writeUInt32LE(0xDEADBEEF).toBytes()), RangeError);
}

TEST(PushRecords, LoginSuccessOptionalFieldsEachTestTheirOwnPosition) {
    // One byte and the six-byte prefix make a seven-byte body, the 8-byte frame of the first case;
    // the tail holds the optional fields.
    auto frame = [](const QByteArray &tail) {
        return body().writeByte(1).writeBytes(kPrefix).writeBytes(tail).toBytes();
    };
    struct Case {
        const char *name;
        QByteArray body;
        LoginSuccessPush expected;
    };
    // The clock needs four bytes. With only two after the prefix it is none, and those bytes are
    // read as the two later fields, 3 and 2. With six bytes all three are set, and a field holding
    // 0 is still different from none.
    const Case cases[] = {
        {"8-byte frame", frame({}), {1, kPrefix, std::nullopt, std::nullopt, std::nullopt}},
        {"10-byte frame: no clock", frame(QByteArray::fromHex("0302")), {1, kPrefix, std::nullopt, 3, 2}},
        {"9-byte frame", frame(QByteArray::fromHex("03")), {1, kPrefix, std::nullopt, 3, std::nullopt}},
        {"12-byte frame: clock only",
         frame(body().writeUInt32LE(1700000800).toBytes()),
         {1, kPrefix, 1700000800, std::nullopt, std::nullopt}},
        {"14-byte frame",
         frame(body().writeUInt32LE(1700000800).writeByte(0).writeByte(2).toBytes()),
         {1, kPrefix, 1700000800, 0, 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeBody<LoginSuccessPush>(c.body), c.expected) << c.name;
    // Six bytes cut off the last byte of the prefix, which is required.
    EXPECT_THROW(decodeBody<LoginSuccessPush>(frame({}).left(6)), RangeError);
}

TEST(PushRecords, BodiesAfterAKeyPrefix) {
    const QByteArray lpp = QByteArray::fromHex("0174016a");
    // The first byte is skipped and does not show in the record; whatever follows the prefix is
    // kept as data, even when empty.
    EXPECT_EQ(decodeBody<StatusResponsePush>(body().writeByte(0).writeBytes(kPrefix).writeBytes(lpp).toBytes()),
              (StatusResponsePush{kPrefix, lpp}));
    EXPECT_EQ(decodeBody<TelemetryResponsePush>(body().writeByte(0).writeBytes(kPrefix).writeBytes(lpp).toBytes()),
              (TelemetryResponsePush{kPrefix, lpp}));
    EXPECT_EQ(decodeBody<TelemetryResponsePush>(body().writeByte(0).writeBytes(kPrefix).toBytes()),
              (TelemetryResponsePush{kPrefix, QByteArray()}));
    EXPECT_EQ(decodeBody<BinaryResponsePush>(body().writeByte(0).writeUInt32LE(0xCAFE0001).writeBytes(lpp).toBytes()),
              (BinaryResponsePush{0xCAFE0001, lpp}));
    // The prefix alone is six bytes, one short of the skipped byte plus prefix. The four-byte
    // binary response below is short by one in the same way.
    EXPECT_THROW(decodeBody<StatusResponsePush>(kPrefix), RangeError);
    EXPECT_THROW(decodeBody<TelemetryResponsePush>(kPrefix), RangeError);
    EXPECT_THROW(decodeBody<BinaryResponsePush>(QByteArray(4, '\0')), RangeError);
}

TEST(PushRecords, LogRxData) {
    // The first byte is signed and in quarters: 0xF6 is -10, so -2.5. The second byte is not kept.
    EXPECT_EQ(decodeBody<LogRxDataPush>(body().writeByte(0xF6).writeByte(0xA0).writeBytes(countingBytes(30)).toBytes()),
              (LogRxDataPush{-2.5, countingBytes(30)}));
    EXPECT_EQ(decodeBody<LogRxDataPush>(QByteArray::fromHex("1ca0")), (LogRxDataPush{7.0, QByteArray()}));
    // The second byte is required even though its value is dropped.
    EXPECT_THROW(decodeBody<LogRxDataPush>(QByteArray::fromHex("1c")), RangeError);
}

TEST(PushRecords, TraceDataCarriesOneSnrPerHop) {
    // The number of SNR bytes is separate from the path length, and the final one can be left out,
    // so that bodies can contradict their own header.
    auto frame = [](int pathLen, int flags, int snrs, bool last = true) {
        BufferWriter w;
        w.writeByte(0).writeByte(pathLen).writeByte(flags).writeUInt32LE(0x01020304).writeUInt32LE(0xFFFFFFFF);
        w.writeBytes(countingBytes(pathLen, 0x31));
        for (int i = 0; i < snrs; ++i)
            w.writeByte(0xF8 + i);
        if (last) w.writeByte(0x28);
        return w.toBytes();
    };
    struct Case {
        const char *name;
        QByteArray body;
        TraceDataPush expected;
    };
    // The hop count is the path length divided by the hash size, and flags 0, 1 and 3 stand for
    // sizes 1, 2 and 8. So 6 bytes with flags 1 are 3 hops, and 16 bytes with flags 3 are 2.
    const Case cases[] = {
        {"6 bytes of 2-byte hashes: 3 hops",
         frame(6, 1, 3),
         {6, 1, 0x01020304, countingBytes(6, 0x31), {-8, -7, -6}, 40}},
        {"1-byte hashes", frame(2, 0, 2), {2, 0, 0x01020304, countingBytes(2, 0x31), {-8, -7}, 40}},
        {"8-byte hashes", frame(16, 3, 2), {16, 3, 0x01020304, countingBytes(16, 0x31), {-8, -7}, 40}},
        {"no hops", frame(0, 0, 0), {0, 0, 0x01020304, QByteArray(), {}, 40}},
    };
    // Eleven header bytes, 6 of path, 3 hop values and the final one make 21, plus the code byte
    // 22.
    ASSERT_EQ(frame(6, 1, 3).size() + 1, 22);
    ASSERT_EQ(frame(0, 0, 0).size() + 1, 13);
    for (const auto &c : cases)
        EXPECT_EQ(decodeBody<TraceDataPush>(c.body), c.expected) << c.name;
    // Three hops need four values including the final one. The first two bodies carry three, and
    // the last stops after a single path byte.
    EXPECT_THROW(decodeBody<TraceDataPush>(frame(6, 1, 3, false)), RangeError);
    EXPECT_THROW(decodeBody<TraceDataPush>(frame(6, 1, 2)), RangeError);
    EXPECT_THROW(decodeBody<TraceDataPush>(frame(6, 1, 0).left(12)), RangeError);
}

TEST(PushRecords, PathDiscoveryNeedsAZeroFirstByteAndBothPaths) {
    auto frame = [](int first, int outLength, int inLength) {
        return body()
            .writeByte(first)
            .writeBytes(kPrefix)
            .writeByte(outLength)
            .writeBytes(countingBytes(outLength))
            .writeByte(inLength)
            .writeBytes(countingBytes(inLength))
            .toBytes();
    };
    // The record equals a default one whatever the paths hold; they are read only to make sure
    // they are complete.
    EXPECT_EQ(decodeBody<PathDiscoveryResponsePush>(frame(0, 2, 1)), PathDiscoveryResponsePush{});
    EXPECT_EQ(decodeBody<PathDiscoveryResponsePush>(frame(0, 0, 0)), PathDiscoveryResponsePush{});
    EXPECT_EQ(decodeBody<PathDiscoveryResponsePush>(frame(1, 2, 1)), std::nullopt);
    // Dropping one byte leaves two of the three inbound path bytes; nine bytes in the next line
    // end inside the outbound path.
    EXPECT_THROW(decodeBody<PathDiscoveryResponsePush>(frame(0, 2, 3).chopped(1)), RangeError);
    EXPECT_THROW(decodeBody<PathDiscoveryResponsePush>(frame(0, 2, 0).left(9)), RangeError);
}

TEST(PushRecords, ControlDataAndDiscoveredNodes) {
    // The answer starts with 0x92, whose high nibble 9 marks it as a discovered node, followed by
    // one more byte, a four-byte little-endian number and the key.
    const QByteArray answer =
        body().writeByte(0x92).writeByte(0x10).writeUInt32LE(0x0BADF00D).writeBytes(kKey).toBytes();
    // 0x14 is 20 quarters, so 5.0. The next two bytes are consumed without appearing in the
    // record.
    const auto control =
        decodeBody<ControlDataPush>(body().writeByte(0x14).writeByte(0xB0).writeByte(2).writeBytes(answer).toBytes());
    EXPECT_EQ(control, (ControlDataPush{5.0, answer}));
    EXPECT_EQ(control.asDiscoveredNode(), (DiscoveredNode{0x0BADF00D, kKey}));

    QByteArray otherType = answer;
    // Only the high nibble changes, from 9 to 8, so the rejection cannot come from the length or
    // the rest of the content.
    otherType[0] = char(0x82);
    struct Case {
        const char *name;
        QByteArray payload;
    };
    for (const auto &c :
         {Case{"high nibble 8", otherType}, Case{"empty", QByteArray()}, Case{"5 bytes", answer.left(5)}}) {
        // An unsuitable payload gives none instead of throwing, even when five bytes end inside
        // the four-byte number.
        EXPECT_EQ((ControlDataPush{0, c.payload}).asDiscoveredNode(), std::nullopt) << c.name;
    }
    // The third header byte is missing, so the push itself cannot be read.
    EXPECT_THROW(decodeBody<ControlDataPush>(QByteArray::fromHex("1420")), RangeError);
}
