/*
 * Checks the exact bytes BufferWriter produces, the numbers it refuses, and where it cuts text for
 * a field of fixed size. Calls are chained on a temporary writer where only the result counts; the
 * test of refusals keeps a named one to see that its earlier content survives.
 */
#include "io/buffer_writer.h"

#include "exceptions/value_range_exception.h"

#include <gtest/gtest.h>

#include <functional>

TEST(BufferWriter, WritesEachFieldAsSpecified) {
    struct Case {
        QByteArray actual;
        QByteArray expectedHex;
    };
    // A fixed text field keeps its last byte for a zero, so "abcdef" in 4 bytes becomes "abc" and
    // 00. The unsigned writers also take negative numbers as two's complement, -1 giving ffff or
    // ffffffff.
    const Case cases[] = {
        {BufferWriter().writeCString(QStringLiteral("abcdef"), 4).toBytes(), "61626300"},
        {BufferWriter().writeCString(QStringLiteral("ab"), 4).toBytes(), "61620000"},
        {BufferWriter().writeCString(QString(), 1).toBytes(), "00"},
        {BufferWriter().writeUInt16LE(0x1234).toBytes(), "3412"},
        {BufferWriter().writeUInt16LE(-1).toBytes(), "ffff"},
        {BufferWriter().writeUInt32LE(-1).toBytes(), "ffffffff"},
        {BufferWriter().writeUInt32LE(0x01020304).toBytes(), "04030201"},
        {BufferWriter().writeUInt32LE(4294967295).toBytes(), "ffffffff"},
        {BufferWriter().writeByte(255).toBytes(), "ff"},
        {BufferWriter().writeByte(-1).toBytes(), "ff"},
        {BufferWriter().writeInt8(-128).toBytes(), "80"},
        {BufferWriter().writeInt8(127).toBytes(), "7f"},
        {BufferWriter().writeInt32LE(-36848461).toBytes(), "b3bccdfd"},
        {BufferWriter().writeInt32LE(2147483647).toBytes(), "ffffff7f"},
        {BufferWriter().writeString(QStringLiteral("hé")).toBytes(), "68c3a9"},
        {BufferWriter().writeByte(1).writeBytes(QByteArray::fromHex("aabb")).writeByte(2).toBytes(), "01aabb02"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual.toHex(), c.expectedHex);
}

// A number its field cannot hold is refused, never cut to its low bits, and
// nothing of it is written.
TEST(BufferWriter, RefusesANumberItsFieldCannotHold) {
    struct Case {
        const char *name;
        std::function<void(BufferWriter &)> write;
        // These are the values the exception must carry: the number as it was given and the limits
        // of the field. The lower limits of byte, uint16 and uint32 are those of the signed type
        // of the same width, so a byte takes -128 to 255.
        int64_t value, minimum, maximum;
    };
    const Case cases[] = {
        {"byte", [](BufferWriter &w) { w.writeByte(300); }, 300, -128, 255},
        {"byteBelow", [](BufferWriter &w) { w.writeByte(-129); }, -129, -128, 255},
        {"uint16", [](BufferWriter &w) { w.writeUInt16LE(65536); }, 65536, -32768, 65535},
        {"uint32", [](BufferWriter &w) { w.writeUInt32LE(4294967296); }, 4294967296, -2147483648, 4294967295},
        {"uint32Below", [](BufferWriter &w) { w.writeUInt32LE(-2147483649); }, -2147483649, -2147483648, 4294967295},
        {"int8", [](BufferWriter &w) { w.writeInt8(128); }, 128, -128, 127},
        {"int8Below", [](BufferWriter &w) { w.writeInt8(-129); }, -129, -128, 127},
        {"int32", [](BufferWriter &w) { w.writeInt32LE(2147483648); }, 2147483648, -2147483648, 2147483647},
    };
    for (const Case &c : cases) {
        BufferWriter writer;
        // One byte is written beforehand, so the check at the end also shows that a refusal leaves
        // earlier bytes in place.
        writer.writeByte(1);
        // Uses try and catch because the exception's members are compared, which EXPECT_THROW
        // alone does not allow.
        try {
            c.write(writer);
            ADD_FAILURE() << c.name << ": written";
        } catch (const ValueRangeException &refused) {
            EXPECT_EQ(refused.value, c.value) << c.name;
            EXPECT_EQ(refused.minimum, c.minimum) << c.name;
            EXPECT_EQ(refused.maximum, c.maximum) << c.name;
        }
        EXPECT_EQ(writer.toBytes().toHex(), "01") << c.name;
    }
}

// A name that fills a fixed field keeps only whole UTF-8 characters, so the
// radio never stores or forwards a broken one.
TEST(BufferWriter, CStringCutsAfterTheLastWholeCharacterThatFits) {
    struct Case {
        const char *name;
        QString text;
        // Counted in UTF-8 bytes, not in QString units: the four-byte character is two units in a
        // QString.
        int size;
        QByteArray kept;
    };
    const QString twoByte = QStringLiteral("é");           // c3 a9
    const QString threeByte = QStringLiteral("⛰");         // e2 9b b0
    const QString fourByte = QStringLiteral("\U0001F30B"); // U+1F30B
    // The cases place each character length at its possible cut points. Ten three-byte characters
    // take 30 bytes and an eleventh would need 33, so ten are kept. In a field of 2 only one byte
    // is free for text, too little for a two-byte character, and the field is all zeros.
    const Case cases[] = {
        {"twoByteFitsExactly", QString(29, QLatin1Char('a')) + twoByte, 32, QByteArray(29, 'a') + "\xc3\xa9"},
        {"twoByteAcrossTheEnd", QString(30, QLatin1Char('a')) + twoByte, 32, QByteArray(30, 'a')},
        {"threeByteOneByteOver", QString(29, QLatin1Char('a')) + threeByte, 32, QByteArray(29, 'a')},
        {"threeByteTwoBytesOver", QString(30, QLatin1Char('a')) + threeByte, 32, QByteArray(30, 'a')},
        {"threeByteFitsExactly", QString(28, QLatin1Char('a')) + threeByte, 32, QByteArray(28, 'a') + "\xe2\x9b\xb0"},
        {"fourByteEachCutPoint1", QString(28, QLatin1Char('a')) + fourByte, 32, QByteArray(28, 'a')},
        {"fourByteEachCutPoint2", QString(29, QLatin1Char('a')) + fourByte, 32, QByteArray(29, 'a')},
        {"fourByteEachCutPoint3", QString(30, QLatin1Char('a')) + fourByte, 32, QByteArray(30, 'a')},
        {"fourByteFitsExactly", QString(27, QLatin1Char('a')) + fourByte + QLatin1Char('b'), 32,
         QByteArray(27, 'a') + "\xf0\x9f\x8c\x8b"},
        {"onlyMultiByteCharacters", threeByte.repeated(11), 32, threeByte.repeated(10).toUtf8()},
        {"aCharacterLongerThanTheField", twoByte, 2, QByteArray()},
    };
    for (const Case &c : cases) {
        const QByteArray &kept = c.kept;
        const QByteArray field = BufferWriter().writeCString(c.text, c.size).toBytes();
        ASSERT_EQ(field.size(), c.size) << c.name;
        EXPECT_EQ(field.left(kept.size()).toHex(), kept.toHex()) << c.name;
        // The rest must be zeros throughout, so no first byte of a dropped character is left
        // behind.
        EXPECT_EQ(field.mid(kept.size()), QByteArray(c.size - kept.size(), '\0')) << c.name;
        // Checks the table, not the writer: a broken sequence in kept would decode to U+FFFD and
        // come back as different bytes.
        EXPECT_EQ(QString::fromUtf8(kept).toUtf8(), kept) << c.name << ": kept bytes are valid UTF-8";
    }
}
