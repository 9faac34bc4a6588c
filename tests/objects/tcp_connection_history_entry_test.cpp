/*
 * Writes and reads a saved TCP connection whose three members are all optional. None members are
 * left out when writing, and a missing or null member reads as none.
 */
#include "objects/tcp_connection_history_entry.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(TcpConnectionHistoryEntry, WritesOnlyTheMembersThatAreSet) {
    const TcpConnectionHistoryEntry entry{.host = QStringLiteral("192.168.1.20"), .port = QStringLiteral("5000")};
    EXPECT_EQ(entry.toJson().dump(), R"({"host":"192.168.1.20","port":"5000"})");
    EXPECT_EQ(TcpConnectionHistoryEntry{}.toJson().dump(), "{}");
    // The empty braces make the port none, not an empty text, so its key is left out and must read
    // back as none.
    const TcpConnectionHistoryEntry full{.name = QStringLiteral("Roof"), .host = QStringLiteral("h"), .port = {}};
    EXPECT_EQ(TcpConnectionHistoryEntry::fromJson(full.toJson()), full);
}

TEST(TcpConnectionHistoryEntry, MissingOrNullMembersReadAsNone) {
    const auto entry = TcpConnectionHistoryEntry::fromJson(nlohmann::json::parse(R"({"name":null,"host":"h"})"));
    EXPECT_EQ(entry.name, std::nullopt);
    EXPECT_EQ(entry.host, QStringLiteral("h"));
    EXPECT_EQ(entry.port, std::nullopt);
}

TEST(TcpConnectionHistoryEntry, RejectsMistypedMembers) {
    // The port is text, so the number 5000 is refused, as is a document that is not an object.
    for (const char *document : {R"({"port":5000})", R"({"host":["h"]})", R"("h:5000")"}) {
        EXPECT_THROW(TcpConnectionHistoryEntry::fromJson(nlohmann::json::parse(document)), FormatException) << document;
    }
}
