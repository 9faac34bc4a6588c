#include "utils/channel_util.h"
#include "utils/crypto_util.h"
#include "utils/transport_key_util.h"

#include <gtest/gtest.h>

// Expected digests computed with `openssl dgst -sha256` / `openssl mac -digest SHA256 HMAC`.
TEST(CryptoUtil, MatchesIndependentVectors) {
    EXPECT_EQ(CryptoUtil::sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(CryptoUtil::hmacSha256("key", "The quick brown fox jumps over the lazy dog").toHex(),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

TEST(ChannelUtil, HashtagKeyUsesTheNameExactlyAsGiven) {
    // printf '#test' | openssl dgst -sha256 | cut -c1-32
    EXPECT_EQ(ChannelUtil::getHashtagChannelKey(QStringLiteral("#test")),
              QStringLiteral("9cd8fcf22a47333b591d96a2b848b73f"));
    EXPECT_NE(ChannelUtil::getHashtagChannelKey(QStringLiteral("test")),
              ChannelUtil::getHashtagChannelKey(QStringLiteral("#test")));
}

TEST(TransportKeyUtil, RegionKeyAddsTheMissingHash) {
    EXPECT_EQ(TransportKeyUtil::getHashtagRegionKey(QStringLiteral("test")).toHex(),
              "9cd8fcf22a47333b591d96a2b848b73f");
    EXPECT_EQ(TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#test")),
              TransportKeyUtil::getHashtagRegionKey(QStringLiteral("test")));
}

TEST(ChannelUtil, FreeSlotAndSenderName) {
    EXPECT_TRUE(ChannelUtil::isChannelDetailsEmpty(QString(), QByteArray(16, '\0')));
    EXPECT_FALSE(ChannelUtil::isChannelDetailsEmpty(QString(), QByteArray(15, '\0') + '\x01'));
    EXPECT_FALSE(ChannelUtil::isChannelDetailsEmpty(QStringLiteral(" "), QByteArray(16, '\0')));
    const std::pair<const char *, const char *> cases[] = {
        {"Alice: hi: there", "Alice"}, {"ok thanks", "ok thanks"}, {": hi", ""}};
    for (const auto &[text, name] : cases) {
        EXPECT_EQ(ChannelUtil::getChannelMessageSenderName(QString::fromUtf8(text)), QString::fromUtf8(name)) << text;
    }
}
