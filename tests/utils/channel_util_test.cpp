/*
 * Checks the hash, MAC and AES helpers against fixed vectors, then the rules built on them for
 * channels and regions. A hashtag channel's key comes from the SHA-256 of its name, and a channel
 * is classified by comparing its secret with the public one and with that derived key. One digest
 * therefore appears in several tests: as a channel key, as a region key and as the secret of a
 * channel to classify. The notification settings are checked last and do not depend on the rest.
 */
#include "utils/channel_notification_setting.h"
#include "utils/channel_util.h"
#include "utils/crypto_util.h"
#include "utils/transport_key_util.h"

#include <gtest/gtest.h>

// Expected digests computed with `openssl dgst -sha256` / `openssl mac -digest SHA256 HMAC`.
TEST(CryptoUtil, MatchesIndependentVectors) {
    // toHex writes small letters, so the expected digests must be in small letters too.
    EXPECT_EQ(CryptoUtil::sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(CryptoUtil::hmacSha256("key", "The quick brown fox jumps over the lazy dog").toHex(),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

// RFC 4231 cases 1, 2 and 6 (a key longer than a block), each asked again
// after more other keys than are kept prepared between two MACs.
TEST(CryptoUtil, HmacMatchesPublishedVectorsWhicheverKeysCameBetween) {
    // SHA-256 works on blocks of 64 bytes. HMAC fills the keys of 20 and 4 bytes up to a block
    // with zeros, but hashes the key of 131 bytes first, so the last row takes a different path.
    const struct {
        QByteArray key;
        QByteArray data;
        const char *mac;
    } cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    // The first round asks for each MAC before the 300 other keys have been used, the second one
    // after them. A failure only in round 1 points at the handling of prepared keys, not at the
    // MAC itself.
    for (int round = 0; round < 2; ++round) {
        for (const auto &vector : cases) {
            EXPECT_EQ(CryptoUtil::hmacSha256(vector.key, vector.data).toHex(), vector.mac) << "round " << round;
            // The same MAC through the variant that returns a digest object; 32 is the length of a
            // SHA-256 digest in bytes.
            const CryptoUtil::Sha256 digest = CryptoUtil::hmacSha256Digest(vector.key, vector.data);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(digest.data()), 32).toHex(), vector.mac);
        }
        for (int other = 0; other < 300; ++other)
            CryptoUtil::hmacSha256(QByteArray::number(other), "filler");
    }
}

// The key is the first 32 hexadecimal digits of the digest, that is 16 of its 32 bytes. The "#" is
// part of what is hashed and is not added here, so "test" and "#test" give different keys.
TEST(ChannelUtil, HashtagKeyUsesTheNameExactlyAsGiven) {
    // printf '#test' | openssl dgst -sha256 | cut -c1-32
    EXPECT_EQ(ChannelUtil::getHashtagChannelKey(QStringLiteral("#test")),
              QStringLiteral("9cd8fcf22a47333b591d96a2b848b73f"));
    EXPECT_NE(ChannelUtil::getHashtagChannelKey(QStringLiteral("test")),
              ChannelUtil::getHashtagChannelKey(QStringLiteral("#test")));
}

// Unlike the channel key, a region name without "#" gets one before hashing. Both spellings
// therefore give the same 16 bytes, equal to the channel key of "#test", but as raw bytes and not
// as hexadecimal text.
TEST(TransportKeyUtil, RegionKeyAddsTheMissingHash) {
    EXPECT_EQ(TransportKeyUtil::getHashtagRegionKey(QStringLiteral("test")).toHex(),
              "9cd8fcf22a47333b591d96a2b848b73f");
    EXPECT_EQ(TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#test")),
              TransportKeyUtil::getHashtagRegionKey(QStringLiteral("test")));
}

TEST(ChannelUtil, FreeSlotAndSenderName) {
    // Name and secret must both be empty for a free slot. A name of one blank, or a secret whose
    // last byte is 1, already makes the slot a used one.
    EXPECT_TRUE(ChannelUtil::isChannelDetailsEmpty(QString(), QByteArray(16, '\0')));
    EXPECT_FALSE(ChannelUtil::isChannelDetailsEmpty(QString(), QByteArray(15, '\0') + '\x01'));
    EXPECT_FALSE(ChannelUtil::isChannelDetailsEmpty(QStringLiteral(" "), QByteArray(16, '\0')));
    // The sender is what stands before the first separator, so later colons belong to the message.
    // Without a separator the whole text is returned, and a text that starts with one gives an
    // empty name.
    const std::pair<const char *, const char *> cases[] = {
        {"Alice: hi: there", "Alice"}, {"ok thanks", "ok thanks"}, {": hi", ""}};
    for (const auto &[text, name] : cases) {
        EXPECT_EQ(ChannelUtil::getChannelMessageSenderName(QString::fromUtf8(text)), QString::fromUtf8(name)) << text;
    }
}

// FIPS-197 appendix C vectors; the two-block case from
// `printf 'Hello, channel! 0123456789abcdef' | openssl enc -aes-128-ecb -K 2b7e1516... -nopad`.
TEST(CryptoUtil, AesEcbDecryptsBlockByBlockWithoutRemovingPadding) {
    // The key length chooses the cipher: 16 bytes for AES-128, 32 for AES-256. ECB decrypts each
    // block of 16 bytes by itself, so the 32 bytes of the third row give 32 bytes back, with
    // nothing taken off the end. Empty input gives empty output.
    const std::tuple<const char *, const char *, QByteArray> cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a",
         QByteArray::fromHex("00112233445566778899aabbccddeeff")},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089",
         QByteArray::fromHex("00112233445566778899aabbccddeeff")},
        {"2b7e151628aed2a6abf7158809cf4f3c", "b8339b54b38c3c57a8182b85e1564da25d9caf02529ee002dcff2b13ff1a8f70",
         "Hello, channel! 0123456789abcdef"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "", QByteArray()},
    };
    for (const auto &[key, ciphertext, plaintext] : cases) {
        EXPECT_EQ(CryptoUtil::aesEcbDecrypt(QByteArray::fromHex(key), QByteArray::fromHex(ciphertext)), plaintext)
            << ciphertext;
    }
    // 20 bytes are not a whole number of blocks, and 15 bytes are no AES key length. Both are
    // refused with an exception, not filled up or cut.
    EXPECT_THROW(CryptoUtil::aesEcbDecrypt(QByteArray(16, '\0'), QByteArray(20, '\0')), std::invalid_argument);
    EXPECT_THROW(CryptoUtil::aesEcbDecrypt(QByteArray(15, '\0'), QByteArray(16, '\0')), std::invalid_argument);
}

// The public secret wins whatever the name is, so "#test" with that secret is public and not a
// hashtag channel. Otherwise the key derived from the name must equal the secret. "#Test" and
// "test" fail this with the key of "#test", since case and "#" both change the digest, and count
// as private.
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
    const Case cases[] = {
        {"Public", publicSecret, true, false, "sensors", "Public Channel"},
        {"#test", publicSecret, true, false, "sensors", "Public Channel"},
        {"#test", testKey, false, true, "tag", "Hashtag Channel"},
        {"#Test", testKey, false, false, "lock", "Private Channel"},
        {"test", testKey, false, false, "lock", "Private Channel"},
        {"Friends", QByteArray(16, '\x07'), false, false, "lock", "Private Channel"},
        {"", QByteArray(16, '\0'), false, false, "lock", "Private Channel"},
    };
    // Icon and label follow the same order as the two predicates, so a channel that changes its
    // class must change in all of these columns.
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ChannelUtil::isPublicChannelFromDetails(c.secret), c.isPublic) << c.name;
        EXPECT_EQ(ChannelUtil::isHashtagChannelFromDetails(name, c.secret), c.isHashtag) << c.name;
        EXPECT_EQ(ChannelUtil::getChannelIconFromDetails(name, c.secret), QLatin1String(c.icon)) << c.name;
        EXPECT_EQ(ChannelUtil::getChannelTypeLabelFromDetails(name, c.secret), QLatin1String(c.label)) << c.name;
    }
}

TEST(ChannelNotificationSetting, FlagsAndLabels) {
    struct Case {
        ChannelNotificationSetting setting;
        std::pair<bool, bool> flags;
        const char *label;
    };
    // The first flag stands for new messages, the second for mentions. A setting turned into flags
    // and read back must be the same setting again.
    const Case cases[] = {
        {ChannelNotificationSetting::allMessages, {true, true}, "All Messages"},
        {ChannelNotificationSetting::mentionsOnly, {false, true}, "Mentions Only"},
        {ChannelNotificationSetting::none, {false, false}, "None"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(channelNotificationSettingFlags(c.setting), c.flags) << c.label;
        EXPECT_EQ(channelNotificationSettingFromFlags(c.flags.first, c.flags.second), c.setting) << c.label;
        EXPECT_EQ(toString(c.setting), QLatin1String(c.label));
    }
    // New-message notifications on means every message, whatever the mention flag says.
    EXPECT_EQ(channelNotificationSettingFromFlags(true, false), ChannelNotificationSetting::allMessages);
}
