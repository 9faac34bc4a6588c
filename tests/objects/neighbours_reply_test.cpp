/*
 * Parses the text of a neighbours reply into a kind and a list of entries, skipping lines it
 * cannot read.
 */
#include "objects/neighbours_reply.h"

#include <gtest/gtest.h>

namespace {

TEST(NeighboursReplyTest, ReadsEntriesAndSkipsMalformedLines) {
    const NeighboursReply reply =
        NeighboursReply::read(QStringLiteral("a1b2c3d4:120:-24\na1b2c3d4:1000000000:40\nzz:1:2\na1b2\n:120:4\nabc:1:1\n"
                                             "A1B2:999999999:4:extra\nffee:x:1"));
    ASSERT_EQ(reply.kind, NeighboursReply::Kind::List);
    ASSERT_EQ(reply.neighbours.size(), 3);
    EXPECT_EQ(reply.neighbours[0], (NeighbourInfo{QByteArray::fromHex("a1b2c3d4"), std::nullopt, 120, -6.0}));
    EXPECT_EQ(reply.neighbours[1], (NeighbourInfo{QByteArray::fromHex("a1b2c3d4"), 1000000000, std::nullopt, 10.0}));
    EXPECT_EQ(reply.neighbours[2], (NeighbourInfo{QByteArray::fromHex("a1b2"), std::nullopt, 999999999, 1.0}));
}

TEST(NeighboursReplyTest, UnknownAndNoneInAnyCase) {
    const std::pair<const char *, NeighboursReply::Kind> cases[] = {
        {"Unknown command", NeighboursReply::Kind::NotSupported},
        {"UNKNOWN", NeighboursReply::Kind::NotSupported},
        {"-NONE-", NeighboursReply::Kind::Empty},
        {"-none-", NeighboursReply::Kind::Empty},
        {"", NeighboursReply::Kind::List},
    };
    for (const auto &[text, kind] : cases) {
        SCOPED_TRACE(text);
        const NeighboursReply reply = NeighboursReply::read(QString::fromUtf8(text));
        EXPECT_EQ(reply.kind, kind);
        EXPECT_TRUE(reply.neighbours.isEmpty());
    }
}

} // namespace
