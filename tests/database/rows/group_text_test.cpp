#include "database/rows/decrypted_group_text_payload.h"
#include "io/buffer_reader.h"

#include <gtest/gtest.h>

// The group-text payloads below were computed outside this program, per packet:
//   plaintext  = u32 LE timestamp, flags byte, text, zero bytes up to the next 16-byte boundary
//   ciphertext = openssl enc -aes-128-ecb -K <secret hex> -nopad  (over the plaintext)
//   mac        = python3: hmac.new(secret, ciphertext, hashlib.sha256).digest()[:2]
//   payload    = 0x11 (channel hash), mac, ciphertext
namespace {
QByteArray textHex(const char *text) { return QByteArray::fromHex(text); }

// The public channel's secret (base64 Wq4tLb8rUe1mZy0pDk7sHg==) and the hashtag secret of #test.
const QByteArray kPublicSecret = textHex("5aae2d2dbf2b51ed66672d290e4eec1e");
const QByteArray kTestSecret = textHex("9cd8fcf22a47333b591d96a2b848b73f");

// "Alice: hello", timestamp 1700000000, flags 0, public secret.
const char *kAliceHello = "110ea5773e95387b39c38bf79208ac9ad33c7e12634ecd222f406c574d866eb34fdd82";
// "Bob: a message that runs over two blocks!", timestamp 1, flags 2, #test secret.
const char *kBobTwoBlocks = "116286e0fc3a5822c518849bd26dc1358b5e6cf509b8d9911eeacfdb2ec69f2949abf05e448669fd2fb9"
                            "6966a029d84fdbc4a1";
// "full block text", timestamp 0xFFFFFFFF, flags 0x80, #test secret.
const char *kFullBlock = "114646e9e37ed2c12fa364c9f9ebb6330f67c86479fedc4e98c4490ac6cf7fe5a2f07b";
// "Eve: twenty-seven bytes!!!!" filling the plaintext to its end (no zero byte), public secret.
const char *kNoTerminator = "119d77a81497c3e77c5c7681924a47099d985bcf0cf27ae9f1cac3a51f089b9607e49e";
// "Z: " + bytes ff fe + " ok", timestamp 5, public secret.
const char *kMalformedUtf8 = "115dccb5a7b59e6a4d906a38cc9384f752b553";
// A 20-byte ciphertext (bytes 00..13) with the MAC the public secret gives it.
const char *kNotWholeBlocks = "115a9a000102030405060708090a0b0c0d0e0f10111213";
// No ciphertext at all, with the public secret's MAC of the empty text.
const char *kEmptyCiphertext = "11c376";

Channel channel(int idx, const char *name, const QByteArray &secret) {
    Channel row;
    row.id = idx + 1;
    row.channelIdx = idx;
    row.name = QString::fromUtf8(name);
    row.secret = secret;
    return row;
}

Packet groupText(const char *payload) { return Packet::fromBytes(textHex("1500") + textHex(payload)); }

const Channel kPublic = channel(0, "Public", kPublicSecret);
const Channel kTest = channel(1, "#test", kTestSecret);
const Channel kOther = channel(2, "Other", textHex("00112233445566778899aabbccddeeff"));
// A secret whose HMAC over the ciphertext of kAliceHello also begins with 0e a5 (found by
// searching SHA-256("collide" + n) in Python); openssl decrypts that ciphertext with it to a
// plaintext starting 4cce1020 ea.
const Channel kCollider = channel(3, "Collider", textHex("e36e7deb8b32c783d7219e08be362f7a"));
} // namespace

TEST(DecryptedGroupTextPayload, OpensWithTheChannelWhoseSecretMatches) {
    struct Case {
        const char *name;
        const char *payload;
        Channel channel;
        uint32_t timestamp;
        int flags;
        QString text;
    };
    const Case cases[] = {
        {"public channel, zero padding dropped", kAliceHello, kPublic, 1700000000, 0, QStringLiteral("Alice: hello")},
        {"two blocks", kBobTwoBlocks, kTest, 1, 2, QStringLiteral("Bob: a message that runs over two blocks!")},
        {"flags kept as received", kFullBlock, kTest, 0xFFFFFFFF, 0x80, QStringLiteral("full block text")},
        {"text to the end", kNoTerminator, kPublic, 1700000001, 0, QStringLiteral("Eve: twenty-seven bytes!!!!")},
        {"malformed UTF-8 accepted", kMalformedUtf8, kPublic, 5, 0, QStringLiteral("Z: \uFFFD\uFFFD ok")},
    };
    const QList<Channel> channels{kOther, kTest, kPublic};
    for (const auto &c : cases) {
        const auto result = DecryptedGroupTextPayload::fromPacket(channels, groupText(c.payload));
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->channel, c.channel) << c.name;
        EXPECT_EQ(result->senderTimestamp, c.timestamp) << c.name;
        EXPECT_EQ(result->flags, c.flags) << c.name;
        EXPECT_EQ(result->text, c.text) << c.name;
    }
}

TEST(DecryptedGroupTextPayload, YieldsNothingWhenNoChannelOpensIt) {
    const QList<Channel> channels{kOther, kTest, kPublic};
    const std::pair<const char *, QList<Channel>> cases[] = {
        {kAliceHello, {kOther, kTest}},
        {kAliceHello, {}},
        {"11c3", channels},
        {"", channels},
        {kNotWholeBlocks, channels},
        {kEmptyCiphertext, channels},
    };
    for (const auto &[payload, tried] : cases) {
        EXPECT_EQ(DecryptedGroupTextPayload::fromPacket(tried, groupText(payload)), std::nullopt) << payload;
    }
    // A secret AES does not take is skipped, not fatal.
    EXPECT_EQ(DecryptedGroupTextPayload::fromPacket({channel(3, "Odd", textHex("0102"))}, groupText(kAliceHello)),
              std::nullopt);
}

TEST(DecryptedGroupTextPayload, TheFirstChannelWithAMatchingMacWins) {
    const auto result = DecryptedGroupTextPayload::fromPacket({kCollider, kPublic}, groupText(kAliceHello));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->channel, kCollider);
    EXPECT_EQ(result->senderTimestamp, 0x2010ce4cu);
    EXPECT_EQ(result->flags, 0xea);
    EXPECT_NE(result->text, QStringLiteral("Alice: hello"));
}

TEST(DecryptedGroupTextPayload, TheChannelHashByteIsNotUsed) {
    QByteArray payload = textHex(kAliceHello);
    payload[0] = char(0xEE);
    const auto result =
        DecryptedGroupTextPayload::fromPacket({kTest, kPublic}, Packet::fromBytes(textHex("1500") + payload));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->channel, kPublic);
}

TEST(DecryptedGroupTextPayload, FromBytesReadsThePlaintext) {
    const auto result =
        DecryptedGroupTextPayload::fromBytes(kPublic, textHex("00f15365 07") + "Al: hi" + textHex("000041"));
    EXPECT_EQ(result.senderTimestamp, 1700000000u);
    EXPECT_EQ(result.flags, 7);
    EXPECT_EQ(result.text, QStringLiteral("Al: hi"));
    EXPECT_EQ(DecryptedGroupTextPayload::fromBytes(kPublic, textHex("00f1536507")).text, QString());
    EXPECT_THROW(DecryptedGroupTextPayload::fromBytes(kPublic, textHex("00f15365")), RangeError);
}
