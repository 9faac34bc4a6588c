#include "utils/channel_notification_setting.h"
#include "utils/channel_util.h"
#include "utils/crypto_util.h"
#include "utils/transport_key_util.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

namespace {
RegionTransportKey region(int64_t id, const char *name) {
    return {id, QString::fromUtf8(name), TransportKeyUtil::getHashtagRegionKey(QString::fromUtf8(name))};
}

TransportKeyUtil::RegionKeysReader keysReader(QList<RegionTransportKey> keys, int *reads) {
    return [keys, reads]() -> QCoro::Task<QList<RegionTransportKey>> {
        ++*reads;
        co_return keys;
    };
}
} // namespace

// Transport codes computed in Python: for each region key,
//   d = hmac.new(key, bytes([payload_type]) + payload, hashlib.sha256).digest(); d[0] + 256 * d[1]
// over the group-text payload 11223344556677 (type 5): #nz 0x0917, #au 0xf2b1, #de 0x0af3,
// #r35632 0x0000 and #r185577 0xffff (found by search); #nz over a text-message payload
// (type 2) gives 0xfd10.
TEST(TransportKeyUtil, FindRegionsByPacketMatchesTheFirstTransportCode) {
    const QList<RegionTransportKey> stored{region(1, "#nz"),      region(2, "#au"),  region(3, "#r35632"),
                                           region(4, "#r185577"), region(5, "#nz2"), region(6, "#de")};
    const QByteArray payload = QByteArray::fromHex("11223344556677");
    const struct {
        const char *name;
        const char *headerAndCodes; // header, transport code 1, transport code 2 (little-endian)
        QList<int64_t> ids;
    } cases[] = {
        {"transport flood", "14 1709 0000", {1}},
        {"transport direct", "17 b1f2 1709", {2}},
        {"second code takes no part", "14 0000 1709", {}},
        {"computed 0 matches 1", "14 0100 0000", {3}},
        {"computed 0xffff matches 0xfffe", "14 feff 0000", {4}},
        {"payload type is part of the message", "14 10fd 0000", {}},
        {"payload type 2", "08 10fd 0000", {1}},
        {"no match", "14 3412 0000", {}},
    };
    for (const auto &c : cases) {
        int reads = 0;
        const Packet packet = Packet::fromBytes(QByteArray::fromHex(c.headerAndCodes) + '\0' + payload);
        const auto found =
            testing_support::await(TransportKeyUtil::findRegionsByPacket(packet, keysReader(stored, &reads)));
        QList<int64_t> ids;
        for (const RegionTransportKey &key : found)
            ids.append(key.id);
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(reads, 1) << c.name;
    }

    // Several regions holding the same key all match, in stored order.
    int reads = 0;
    const Packet packet = Packet::fromBytes(QByteArray::fromHex("14 1709 0000 00") + payload);
    const QList<RegionTransportKey> twice{region(7, "#nz"), region(2, "#au"), region(8, "nz")};
    EXPECT_EQ(testing_support::await(TransportKeyUtil::findRegionsByPacket(packet, keysReader(twice, &reads))),
              (QList<RegionTransportKey>{twice[0], twice[2]}));
}

TEST(TransportKeyUtil, FindRegionsByPacketWithoutCodesOrKeysIsEmpty) {
    const QByteArray payload = QByteArray::fromHex("11223344556677");
    // Flood and direct routes carry no transport codes: the keys are not even read.
    for (const char *header : {"1500", "1600"}) {
        int reads = 0;
        const Packet packet = Packet::fromBytes(QByteArray::fromHex(header) + payload);
        EXPECT_TRUE(testing_support::await(
                        TransportKeyUtil::findRegionsByPacket(packet, keysReader({region(1, "#nz")}, &reads)))
                        .isEmpty())
            << header;
        EXPECT_EQ(reads, 0) << header;
    }
    const Packet packet = Packet::fromBytes(QByteArray::fromHex("14 1709 0000 00") + payload);
    int reads = 0;
    EXPECT_TRUE(
        testing_support::await(TransportKeyUtil::findRegionsByPacket(packet, keysReader({}, &reads))).isEmpty());
    // No open database: the read fails and the result is empty.
    const auto failing = []() -> QCoro::Task<QList<RegionTransportKey>> {
        throw std::runtime_error("no database");
        co_return {};
    };
    EXPECT_TRUE(testing_support::await(TransportKeyUtil::findRegionsByPacket(packet, failing)).isEmpty());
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

// FIPS-197 appendix C vectors; the two-block case from
// `printf 'Hello, channel! 0123456789abcdef' | openssl enc -aes-128-ecb -K 2b7e1516... -nopad`.
TEST(CryptoUtil, AesEcbDecryptsBlockByBlockWithoutRemovingPadding) {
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
    EXPECT_THROW(CryptoUtil::aesEcbDecrypt(QByteArray(16, '\0'), QByteArray(20, '\0')), std::invalid_argument);
    EXPECT_THROW(CryptoUtil::aesEcbDecrypt(QByteArray(15, '\0'), QByteArray(16, '\0')), std::invalid_argument);
}

TEST(ChannelUtil, ClassifiesPublicThenHashtagThenPrivate) {
    // Base64 "Wq4tLb8rUe1mZy0pDk7sHg==" decoded with `base64 -d | xxd -p`.
    const QByteArray publicSecret = QByteArray::fromHex("5aae2d2dbf2b51ed66672d290e4eec1e");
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
