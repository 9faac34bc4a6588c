/*
 * Checks that colour text and 32-bit values with alpha in the top byte convert both ways.
 */
#include "utils/colour_util.h"

#include <gtest/gtest.h>

#include <optional>

TEST(ColourUtil, HexToAndFrom) {
    const struct {
        const char *text;
        std::optional<uint32_t> colour;
    } cases[] = {
        {"#ff9800", 0xFFFF9800u}, {"FF9800", 0xFFFF9800u}, {"80ff9800", 0x80FF9800u},  {"#12#3456", 0xFF123456u},
        {"zz", std::nullopt},     {"", std::nullopt},      {"0x123456", std::nullopt}, {" 123456", std::nullopt},
        {"fff", 0x00000FFFu}, // other lengths are read as they are
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColourUtil::fromHex(QString::fromLatin1(c.text)), c.colour) << c.text;
    // Writing drops the alpha byte and keeps leading zeros: 0x00010203 has alpha 0 and still gives
    // all six digits, "#010203".
    EXPECT_EQ(ColourUtil::toHex(0xFFFF9800u), QStringLiteral("#FF9800"));
    EXPECT_EQ(ColourUtil::toHex(0x00010203u), QStringLiteral("#010203"));
}
