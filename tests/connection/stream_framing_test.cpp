#include "connection/stream_framing.h"

#include "support/log_capture.h"
#include "support/test_support.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QByteArray hex(const char *text) { return HexUtil::hexToUint8List(QString::fromLatin1(text).remove(QLatin1Char(' '))); }

QStringList hexList(const QList<QByteArray> &payloads) {
    QStringList list;
    for (const auto &payload : payloads)
        list << HexUtil::bytesToHex(payload);
    return list;
}

struct ChunkCase {
    const char *name;
    std::vector<const char *> chunks;
    // Payloads delivered after each chunk, as hex, joined by ",".
    std::vector<const char *> deliveredAfterChunk;
};

class StreamFramingChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(StreamFramingChunks, DeliversCompletePayloadsInOrder) {
    const auto &c = GetParam();
    StreamFraming framing(false, {});
    QList<QByteArray> delivered;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
        delivered.clear();
        framing.consume(hex(c.chunks[i]), [&](const QByteArray &payload) { delivered << payload; });
        EXPECT_EQ(hexList(delivered).join(QLatin1Char(',')), QString::fromLatin1(c.deliveredAfterChunk[i]))
            << "after chunk " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamFramingChunks,
    ::testing::Values(ChunkCase{"SplitFrame", {"3E 03 00 05 01", "02"}, {"", "050102"}},
                      ChunkCase{"TwoFramesInOneChunk", {"3E 01 00 0A 3E 02 00 83 01"}, {"0a,8301"}},
                      ChunkCase{"StrayBytesBeforeAFrame", {"78 79 3E 01 00 0A"}, {"0a"}},
                      ChunkCase{"ZeroLengthDropsOneByte", {"3E 00 00 3E 01 00 0A"}, {"0a"}},
                      ChunkCase{"ZeroLengthThenFrame", {"3E 00 00", "3E 01 00 0B"}, {"", "0b"}},
                      ChunkCase{"DirectionTowardsTheRadioIsAccepted", {"3C 01 00 0A"}, {"0a"}},
                      ChunkCase{"HeaderSplitAcrossChunks", {"3E", "02", "00 05", "06"}, {"", "", "", "0506"}},
                      ChunkCase{"LengthLargerThanWhatArrived", {"3E FF 00 01 02 03"}, {""}},
                      ChunkCase{"OnlyTwoBytesWaitForMore", {"3E 01", "00 0A"}, {"", "0a"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StreamFraming, ResyncIsSilentOnTcpAndLoggedOnUsb) {
    const QByteArray stream = hex("41 3E 00 00 3E 01 00 0A");
    {
        LogCapture logs;
        StreamFraming tcp(false, QStringLiteral("[TCPConnection] "));
        tcp.consume(stream, [](const QByteArray &) {});
        EXPECT_TRUE(logs.lines().isEmpty()) << logs.lines().join(QLatin1Char('\n')).toStdString();
    }
    {
        LogCapture logs;
        StreamFraming usb(true, {});
        int delivered = 0;
        usb.consume(stream, [&](const QByteArray &) { ++delivered; });
        EXPECT_EQ(delivered, 1);
        // After the zero length only the 3E is dropped; the two zero bytes
        // behind it are stray bytes in turn.
        EXPECT_EQ(
            logs.lines(),
            QStringList({QStringLiteral("unexpected frame type: 65"), QStringLiteral("unexpected frame length: 0"),
                         QStringLiteral("unexpected frame type: 0"), QStringLiteral("unexpected frame type: 0")}));
    }
}

TEST(StreamFraming, FailingPayloadIsLoggedAndTheNextFrameStillArrives) {
    // The first payload makes the dispatcher throw; the second one, complete
    // in the same chunk, must not wait for more bytes to arrive.
    LogCapture logs;
    StreamFraming framing(false, QStringLiteral("[TCPConnection] "));
    QList<QByteArray> delivered;
    framing.consume(hex("3E 02 00 05 00 3E 01 00 0A 3E 05"), [&](const QByteArray &payload) {
        if (payload.at(0) == 5) throw std::out_of_range("range error");
        delivered << payload;
    });
    EXPECT_EQ(hexList(delivered), QStringList({QStringLiteral("0a")}));
    EXPECT_EQ(logs.lines(), QStringList({QStringLiteral("[TCPConnection] Failed to process frame: range error")}));
    EXPECT_EQ(framing.bufferedSize(), 2);
}

TEST(StreamFraming, ResetForgetsBufferedBytes) {
    StreamFraming framing(false, {});
    int delivered = 0;
    framing.consume(hex("3E 02 00 05"), [&](const QByteArray &) { ++delivered; });
    framing.reset();
    framing.consume(hex("3E 01 00 0A"), [&](const QByteArray &) { ++delivered; });
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(framing.bufferedSize(), 0);
}

TEST(StreamFraming, OutgoingFrameCarriesDirectionAndLittleEndianLength) {
    EXPECT_EQ(HexUtil::bytesToHex(StreamFraming::frameOutgoing(hex("06 00 F1 53 65"))),
              QStringLiteral("3c05000600f15365"));
    const QByteArray largest(StreamFraming::maxPayloadLength, '\x01');
    EXPECT_EQ(StreamFraming::frameOutgoing(largest).left(3), hex("3C FF FF"));
    // A length that does not fit the field would corrupt the stream.
    EXPECT_THROW(StreamFraming::frameOutgoing(QByteArray(StreamFraming::maxPayloadLength + 1, '\x01')),
                 std::length_error);
    EXPECT_THROW(StreamFraming::frameOutgoing(QByteArray()), std::length_error);
}

} // namespace

// A corrupted length announces more bytes than the frame has: the frames
// after it are swallowed until the frame is given up as stalled, and then
// come out, in order, from the bytes scanned again.
TEST(StreamFraming, AFrameThatStallsIsGivenUpAndTheFramesItSwallowedComeOut) {
    StreamFraming framing(false, {});
    framing.setStallTimeout(std::chrono::milliseconds(20));
    QList<QByteArray> delivered;
    const auto sink = [&](const QByteArray &payload) { delivered << payload; };
    // "3E 03 00 05 01 02" with its length's high byte flipped, then two frames.
    framing.consume(hex("3E 03 01 05 01 02 3E 01 00 0A"), sink);
    framing.consume(hex("3E 02 00 83 01"), sink);
    EXPECT_TRUE(delivered.isEmpty());
    ASSERT_TRUE(testing_support::runUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(hexList(delivered), QStringList({QStringLiteral("0a"), QStringLiteral("8301")}));
    EXPECT_EQ(framing.bufferedSize(), 0);

    // A frame that completes in time is never given up.
    delivered.clear();
    framing.consume(hex("3E 02 00 07"), sink);
    framing.consume(hex("08"), sink);
    testing_support::waitPast(std::chrono::milliseconds(60));
    EXPECT_EQ(hexList(delivered), QStringList({QStringLiteral("0708")}));
}
