/*
 * Feeds BufferReader short hand-made byte arrays and checks the values it returns, how far it
 * moves, and that a read it refuses leaves its position alone. Each test builds its own readers,
 * but the reads on one reader share its position, so their order within a test matters.
 */
#include "io/buffer_reader.h"

#include <gtest/gtest.h>

namespace {
// Takes int because a value such as 0xFF in a braced list of char would be a narrowing error where
// char is signed. The cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}
} // namespace

TEST(BufferReader, IntegersAreLittleEndianAndSignedAsTheirType) {
    struct Case {
        QByteArray input;
        int64_t expected;
        // Each result is widened to int64_t, so -1 and 4294967295, both read from four FF bytes,
        // remain different values.
        int64_t (*read)(BufferReader &);
        const char *name;
    };
    const Case cases[] = {
        {bytes({0xFF}), -1, [](BufferReader &r) -> int64_t { return r.readInt8(); }, "readInt8"},
        {bytes({0xFF}), 255, [](BufferReader &r) -> int64_t { return r.readByte(); }, "readByte"},
        {bytes({0xFF}), 255, [](BufferReader &r) -> int64_t { return r.readUInt8(); }, "readUInt8"},
        {bytes({0xFF, 0x7F}), 32767, [](BufferReader &r) -> int64_t { return r.readInt16LE(); }, "readInt16LE max"},
        {bytes({0x00, 0x80}), -32768, [](BufferReader &r) -> int64_t { return r.readInt16LE(); }, "readInt16LE min"},
        {bytes({0x34, 0x12}), 0x1234, [](BufferReader &r) -> int64_t { return r.readUInt16LE(); }, "readUInt16LE"},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF}), -1, [](BufferReader &r) -> int64_t { return r.readInt32LE(); },
         "readInt32LE"},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF}), 4294967295LL, [](BufferReader &r) -> int64_t { return r.readUInt32LE(); },
         "readUInt32LE"},
    };
    for (const auto &c : cases) {
        BufferReader reader(c.input);
        EXPECT_EQ(c.read(reader), c.expected) << c.name;
        // Nothing left over shows that the read took exactly the width of its type.
        EXPECT_EQ(reader.remainingBytesCount(), 0) << c.name;
    }
}

TEST(BufferReader, ReadPastTheEndThrowsAndKeepsThePosition) {
    BufferReader reader(bytes({1, 2, 3, 4}));
    reader.readByte();
    // One of the four bytes is used, so three are left and each request for four must fail. The
    // position stays at 1, and the next two bytes, 2 and 3, then read as 0x0302.
    EXPECT_THROW(reader.readUInt32LE(), RangeError);
    EXPECT_EQ(reader.position(), 1);
    EXPECT_THROW(reader.readBytes(4), RangeError);
    EXPECT_THROW(reader.readCString(4), RangeError);
    EXPECT_THROW(reader.readInt8List(4), RangeError);
    EXPECT_EQ(reader.readUInt16LE(), 0x0302);
    EXPECT_EQ(reader.readByte(), 4);
    EXPECT_THROW(reader.readByte(), RangeError);
    // The reader is at its end here, where a negative length must be refused and not taken as
    // fitting.
    EXPECT_THROW(reader.readBytes(-1), RangeError);
}

TEST(BufferReader, EmptyReadsDoNotMove) {
    BufferReader reader(bytes({9}));
    EXPECT_TRUE(reader.readBytes(0).isEmpty());
    EXPECT_EQ(reader.position(), 0);
    reader.readByte();
    EXPECT_TRUE(reader.readRemainingBytes().isEmpty());
    EXPECT_EQ(reader.readString(), QString());
}

TEST(BufferReader, CStringConsumesItsWholeFieldAndStopsAtZero) {
    // The field is 3 + 1 + 8 = 12 bytes, followed by Z. It is joined from parts because a single
    // literal would end at the zero byte.
    QByteArray frame = QByteArray("abc") + QByteArray(1, '\0') + QByteArray("defghijk") + QByteArray("Z");
    BufferReader reader(frame);
    EXPECT_EQ(reader.readCString(12), QStringLiteral("abc"));
    EXPECT_EQ(reader.position(), 12);
    EXPECT_EQ(reader.readString(), QStringLiteral("Z"));

    // A field without a zero byte is bounded by its size alone.
    BufferReader full(QByteArray("abcd"));
    EXPECT_EQ(full.readCString(4), QStringLiteral("abcd"));
}

TEST(BufferReader, MalformedUtf8BecomesReplacementCharacter) {
    // C3 opens a two-byte character, but b cannot continue it. Only C3 is replaced, and b is kept.
    BufferReader reader(bytes({'a', 0xC3, 'b'}));
    EXPECT_EQ(reader.readString(), QString::fromUtf16(u"a\uFFFDb"));
}

TEST(BufferReader, StringKeepsZeroBytesAndRemainingBytesAreCopies) {
    BufferReader reader(bytes({'a', 0, 'b'}));
    EXPECT_EQ(reader.readString().size(), 3);
    QByteArray source = bytes({1, 2, 3});
    BufferReader copyReader(source);
    QByteArray copy = copyReader.readRemainingBytes();
    // QByteArray shares its data until one holder writes, so this write must leave copy with its
    // 1.
    source[0] = 9;
    EXPECT_EQ(copy[0], 1);
}

TEST(BufferReader, Int8ListIsSigned) {
    BufferReader reader(bytes({0x80, 0x7F, 0xFF}));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(reader.readInt8List(3), (std::vector<int8_t>{-128, 127, -1}));
}
