#include "io/buffer_writer.h"

#include <gtest/gtest.h>

TEST(BufferWriter, WritesEachFieldAsSpecified) {
    struct Case {
        QByteArray actual;
        QByteArray expectedHex;
    };
    const Case cases[] = {
        {BufferWriter().writeCString(QStringLiteral("abcdef"), 4).toBytes(), "61626300"},
        {BufferWriter().writeCString(QStringLiteral("ab"), 4).toBytes(), "61620000"},
        {BufferWriter().writeCString(QString(), 1).toBytes(), "00"},
        {BufferWriter().writeUInt16LE(0x1234).toBytes(), "3412"},
        {BufferWriter().writeUInt32LE(-1).toBytes(), "ffffffff"},
        {BufferWriter().writeUInt32LE(0x01020304).toBytes(), "04030201"},
        {BufferWriter().writeByte(0x1FF).toBytes(), "ff"},
        {BufferWriter().writeString(QStringLiteral("hé")).toBytes(), "68c3a9"},
        {BufferWriter().writeByte(1).writeBytes(QByteArray::fromHex("aabb")).writeByte(2).toBytes(), "01aabb02"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.actual.toHex(), c.expectedHex);
}

TEST(BufferWriter, CStringCutsAMultiByteCharacterAtTheByteBoundary) {
    // "é" is two bytes; a 2-byte field keeps only its first byte, then the zero.
    EXPECT_EQ(BufferWriter().writeCString(QStringLiteral("é"), 2).toBytes().toHex(), "c300");
}
