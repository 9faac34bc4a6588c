// The set-path screen's text: what its save writes or why it refuses (one table).
#include "database/rows/contact_path_text.h"
#include "utils/hex_util.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {
// Whether pathLen is set decides which half of a row counts: with a length, path is compared and
// refusal ignored; without one, only refusal is compared.
struct ParseCase {
    const char *name;
    QString text;
    int bytesPerHop;
    // The expected length byte packs two values: the low six bits hold the hop count, the top two
    // hold bytesPerHop minus one. Two hops of two bytes give 0x40 | 2 = 0x42.
    std::optional<int> pathLen;
    QByteArray path;
    QString refusal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase; failures then print the row's name.
void PrintTo(const ParseCase &c, std::ostream *out) { *out << c.name; }

class ContactPathParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ContactPathParseTest, TheSaveWritesOrRefuses) {
    const ParseCase &c = GetParam();
    const auto parsed = ContactPathText::parse(c.text, c.bytesPerHop);
    if (c.pathLen) {
        // get_if gives null when the variant holds the other alternative, and the ASSERT stops the
        // test before that null is dereferenced.
        const auto *path = std::get_if<ContactPathText::Path>(&parsed);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->pathLen, *c.pathLen);
        EXPECT_EQ(path->bytes, c.path);
    } else {
        const auto *refusal = std::get_if<ContactPathText::Refusal>(&parsed);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, c.refusal);
    }
}

// Joins without a trailing comma: repeated("ab", 3) gives "ab,ab,ab".
QString repeated(const char *hop, int count) {
    return QStringList(count, QString::fromLatin1(hop)).join(QLatin1Char(','));
}

// The hop limit depends on the hop size. Six bits count to 63 at most, and 32 two-byte or 21
// three-byte hops take 64 and 63 bytes, while 33 or 22 would take 66. Row names become test names,
// so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, ContactPathParseTest,
    ::testing::Values(
        ParseCase{"empty_entries_skipped", QStringLiteral("aa,,bb,"), 1, 0x02, QByteArray::fromHex("aabb"),
                  QStringLiteral("")},
        ParseCase{"two_byte_hops", QStringLiteral("a1b2,C3D4"), 2, 0x42, QByteArray::fromHex("a1b2c3d4"),
                  QStringLiteral("")},
        ParseCase{"direct_of_one_byte", QStringLiteral(""), 1, 0x00, QByteArray(), QStringLiteral("")},
        ParseCase{"direct_of_two_bytes", QStringLiteral(""), 2, 0x40, QByteArray(), QStringLiteral("")},
        ParseCase{"direct_of_three_bytes", QStringLiteral(""), 3, 0x80, QByteArray(), QStringLiteral("")},
        ParseCase{"wrong_length",
                  QStringLiteral("aa,bbb"),
                  1,
                  std::nullopt,
                  {},
                  QStringLiteral("Each path entry must be 1-byte (2 hex chars) separated by a comma.")},
        ParseCase{"two_bytes_typed_for_one",
                  QStringLiteral("aabb"),
                  1,
                  std::nullopt,
                  {},
                  QStringLiteral("Each path entry must be 1-byte (2 hex chars) separated by a comma.")},
        ParseCase{"sixty_three_one_byte_hops", repeated("ab", 63), 1, 63, QByteArray(63, '\xAB'), QStringLiteral("")},
        ParseCase{"sixty_four_one_byte_hops",
                  repeated("ab", 64),
                  1,
                  std::nullopt,
                  {},
                  QStringLiteral("64 hops. Must be between 0 and 63.")},
        ParseCase{"thirty_three_two_byte_hops",
                  repeated("abcd", 33),
                  2,
                  std::nullopt,
                  {},
                  QStringLiteral("33 hops. Must be between 0 and 32.")},
        ParseCase{"twenty_one_three_byte_hops", repeated("abcdef", 21), 3, 0x80 | 21,
                  QByteArray::fromHex(repeated("abcdef", 21).remove(QLatin1Char(',')).toLatin1()), QStringLiteral("")},
        ParseCase{"twenty_two_three_byte_hops",
                  repeated("abcdef", 22),
                  3,
                  std::nullopt,
                  {},
                  QStringLiteral("22 hops. Must be between 0 and 21.")}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

// "zz" has the right length for one byte, so it gets past the length rule and fails in decoding.
// That failure arrives as an exception, not as a Refusal, so a caller has two failure routes to
// handle.
TEST(ContactPathParse, AnEntryThatIsNotHexFailsWithTheDecodingFailure) {
    EXPECT_THROW(ContactPathText::parse(QStringLiteral("zz"), 1), FormatException);
}
} // namespace
