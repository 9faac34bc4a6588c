/*
 * Checks the functions that derive keys from names and that tell public, hashtag and private
 * channels apart by name and secret alone. A derived key is the first 16 bytes of the SHA-256 of
 * the name, given as hex text for channels and as raw bytes for regions. The same key for "#test"
 * runs through the tests, so the two derivations and the classification are held against one
 * value.
 */
#include "database/rows/channel_util.h"
#include "database/rows/transport_key_util.h"

#include <gtest/gtest.h>

TEST(ChannelUtil, HashtagKeyUsesTheNameExactlyAsGiven) {
    // printf '#test' | openssl dgst -sha256 | cut -c1-32
    EXPECT_EQ(ChannelUtil::getHashtagChannelKey(QStringLiteral("#test")),
              QStringLiteral("9cd8fcf22a47333b591d96a2b848b73f"));
    EXPECT_NE(ChannelUtil::getHashtagChannelKey(QStringLiteral("test")),
              ChannelUtil::getHashtagChannelKey(QStringLiteral("#test")));
}

TEST(TransportKeyUtil, RegionKeyAddsTheMissingHash) {
    // Unlike the channel function, this one puts a # in front of a name that lacks it, so "test"
    // gives the key that a channel gets for "#test".
    EXPECT_EQ(TransportKeyUtil::getHashtagRegionKey(QStringLiteral("test")).toHex(),
              "9cd8fcf22a47333b591d96a2b848b73f");
    EXPECT_EQ(TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#test")),
              TransportKeyUtil::getHashtagRegionKey(QStringLiteral("test")));
}

TEST(ChannelUtil, FreeSlotAndSenderName) {
    EXPECT_TRUE(ChannelUtil::isChannelDetailsEmpty(QString(), QByteArray(16, '\0')));
    // A single nonzero byte at the very end is enough for a slot to count as taken, and so is a
    // name made of one space below.
    EXPECT_FALSE(ChannelUtil::isChannelDetailsEmpty(QString(), QByteArray(15, '\0') + '\x01'));
    EXPECT_FALSE(ChannelUtil::isChannelDetailsEmpty(QStringLiteral(" "), QByteArray(16, '\0')));
    // The name ends at the first colon, so later ones belong to the message. Without a colon the
    // whole text comes back, and a text that starts with one gives an empty name.
    const std::pair<const char *, const char *> cases[] = {
        {"Alice: hi: there", "Alice"}, {"ok thanks", "ok thanks"}, {": hi", ""}};
    for (const auto &[text, name] : cases) {
        EXPECT_EQ(ChannelUtil::getChannelMessageSenderName(QString::fromUtf8(text)), QString::fromUtf8(name)) << text;
    }
}

TEST(ChannelUtil, ClassifiesPublicThenHashtagThenPrivate) {
    // Base64 "Wq4tLb8rUe1mZy0pDk7sHg==" decoded with `base64 -d | xxd -p`.
    const QByteArray publicSecret = QByteArray::fromHex("5abf1be01db21faa4c7e8b2569c87ec5");
    const QByteArray testKey = QByteArray::fromHex("9cd8fcf22a47333b591d96a2b848b73f"); // "#test", as above
    struct Case {
        const char *name;
        QByteArray secret;
        bool isPublic, isHashtag;
        const char *icon;
        const char *label;
    };
    // The public secret decides first, whatever the name, so even "#test" is public with it. A
    // hashtag channel needs a secret that is the key of exactly its name: "#Test" and "test" with
    // the key of "#test" fall through to private, like every other pair here.
    const Case cases[] = {
        {"Public", publicSecret, true, false, "sensors", "Public Channel"},
        {"#test", publicSecret, true, false, "sensors", "Public Channel"},
        {"#test", testKey, false, true, "tag", "Hashtag Channel"},
        {"#Test", testKey, false, false, "lock", "Private Channel"},
        {"test", testKey, false, false, "lock", "Private Channel"},
        {"Friends", QByteArray(16, '\x07'), false, false, "lock", "Private Channel"},
        {"", QByteArray(16, '\0'), false, false, "lock", "Private Channel"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ChannelUtil::isPublicChannelFromDetails(c.secret), c.isPublic) << c.name;
        EXPECT_EQ(ChannelUtil::isHashtagChannelFromDetails(name, c.secret), c.isHashtag) << c.name;
        EXPECT_EQ(ChannelUtil::getChannelIconFromDetails(name, c.secret), QLatin1String(c.icon)) << c.name;
        EXPECT_EQ(ChannelUtil::getChannelTypeLabelFromDetails(name, c.secret), QLatin1String(c.label)) << c.name;
    }
}
