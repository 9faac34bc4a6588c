/*
 * Checks hex and Base64 conversion: output is lowercase and padded, input may use either case, and
 * malformed text throws a FormatException.
 */
#include "utils/base64_util.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>

TEST(HexUtil, RoundTripsAndPadsLowercase) {
    // The explicit length of 3 is needed because the data begins with a NUL, where a C string
    // would end.
    const QByteArray bytes = QByteArray::fromRawData("\x00\x0a\xff", 3);
    EXPECT_EQ(HexUtil::bytesToHex(bytes), QStringLiteral("000aff"));
    EXPECT_EQ(HexUtil::hexToUint8List(QStringLiteral("000AFF")), bytes);
    EXPECT_EQ(HexUtil::hexToBytes(QStringLiteral("00ff")), (std::vector<uint8_t>{0, 255}));
    EXPECT_EQ(HexUtil::bytesToHex({}), QString());
    EXPECT_EQ(HexUtil::byteToHex(10), QStringLiteral("0a"));
    EXPECT_EQ(HexUtil::uint16ToHex(0x1a2), QStringLiteral("01a2"));
}

TEST(HexUtil, RejectsMalformedText) {
    // An odd length, foreign characters and a leading space are all refused, not skipped.
    for (const char *bad : {"abc", "zz", "0g", " 00"}) {
        EXPECT_THROW(HexUtil::hexToUint8List(QString::fromLatin1(bad)), FormatException) << bad;
    }
    EXPECT_TRUE(HexUtil::hexToUint8List(QString()).isEmpty());
}

TEST(HexUtil, IsHex) {
    EXPECT_FALSE(HexUtil::isHex(QString()));
    EXPECT_TRUE(HexUtil::isHex(QStringLiteral("00fF")));
    // isHex looks at the characters only: "abc" passes here, though its odd length makes
    // hexToUint8List throw.
    EXPECT_TRUE(HexUtil::isHex(QStringLiteral("abc")));
    EXPECT_FALSE(HexUtil::isHex(QStringLiteral("0x00")));
}

TEST(Base64Util, DecodesStandardPaddedTextAndRejectsTheRest) {
    EXPECT_EQ(Base64Util::toBytes(QStringLiteral("AAECAwQFBgcICQoLDA0ODw==")).toHex(),
              "000102030405060708090a0b0c0d0e0f");
    EXPECT_THROW(Base64Util::toBytes(QStringLiteral("not base64!")), FormatException);
    EXPECT_THROW(Base64Util::toBytes(QStringLiteral("AAE")), FormatException);
}
