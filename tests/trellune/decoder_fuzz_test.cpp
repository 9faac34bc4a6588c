// Random and truncated input for every over-the-air and sensor-data decoder: each either gives a
// result or fails with its documented failure, never anything else (run under the sanitizer
// build, this also catches reads outside the input).
#include "database/rows/decrypted_group_text_payload.h"
#include "io/buffer_reader.h"
#include "telemetry/cayenne_lpp.h"
#include "trellune/packet.h"
#include "trellune/trellune_path.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <random>

namespace {
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// 0xf2 announces every optional field for type 2, so cuts of this payload can end inside each of
// them: 100 + 1 + 8 + 4 + 7 = 120 bytes.
QByteArray advertPayload() {
    return QByteArray(32, '\x11') + QByteArray(4, '\x01') + QByteArray(64, '\x22') +
           hex("f2 1c3d8602 c0dedcf7 0102 0304") + "Hilltop";
}

// Valid samples of every kind; the fuzzing mutates and cuts them as well as drawing plain noise.
std::vector<QByteArray> samples() {
    // The first six are whole packets, header byte first; the last is a sensor record for the
    // telemetry parser. Each decoder gets all of them, so it also sees well-formed input meant for
    // another.
    return {
        hex("1100") + advertPayload(),
        hex("14 3412 cdab 02 aabb 05 0102 0304050607080910111213141516171819"),
        hex("0e 83 111111 222222 333333 12345678ff"),
        hex("27 0100 0200 c1 01020304 0403020100000000"),
        hex("2900 23 78563412"),
        hex("1d00 a1") + QByteArray(32, '\x33'),
        hex("016700EB 0274019A 038806765FF2960A0003E8 0365FFFF 026850 0182000004D2"),
    };
}

class DecoderFuzz : public ::testing::Test {
protected:
    // The fixed seed makes a failure repeatable. The fixture is built anew for each test, so
    // inputs() starts from the same state in each; an added draw shifts everything drawn after it.
    std::mt19937 random{20240611};

    QByteArray noise(int maxLength) {
        // Both ends are inclusive, so empty input is drawn too. The distributions use int because
        // the standard does not define them for char.
        QByteArray bytes(std::uniform_int_distribution<int>(0, maxLength)(random), '\0');
        for (char &b : bytes)
            b = char(std::uniform_int_distribution<int>(0, 255)(random));
        return bytes;
    }

    // Overwrites one to four bytes of its own copy and keeps the length. Positions may repeat and
    // a byte may be replaced by itself, so a result can equal the sample. The empty check keeps
    // the position range from becoming 0 to -1, which is undefined.
    QByteArray mutate(QByteArray bytes) {
        const int flips = std::uniform_int_distribution<int>(1, 4)(random);
        for (int i = 0; i < flips && !bytes.isEmpty(); ++i) {
            bytes[std::uniform_int_distribution<int>(0, int(bytes.size()) - 1)(random)] =
                char(std::uniform_int_distribution<int>(0, 255)(random));
        }
        return bytes;
    }

    // Noise, mutated samples, and every sample cut at every length.
    std::vector<QByteArray> inputs() {
        std::vector<QByteArray> all;
        // A third of the noise has at most 12 bytes, to hit the checks on leading fields often;
        // the rest runs up to 260.
        for (int i = 0; i < 3000; ++i)
            all.push_back(noise(i % 3 == 0 ? 12 : 260));
        for (const QByteArray &sample : samples()) {
            for (int i = 0; i < 300; ++i)
                all.push_back(mutate(sample));
            for (int length = 0; length <= sample.size(); ++length)
                all.push_back(sample.left(length));
        }
        return all;
    }
};

// A RangeError from decoding is accepted only for payloads under 100 bytes. The ASSERT macros
// return from this function alone, so the calling loop goes on with its next input.
void checkAdvert(const QByteArray &payload) {
    try {
        const Advert advert = Advert::fromBytes(payload);
        ASSERT_EQ(advert.publicKey.size(), 32);
        ASSERT_EQ(advert.appData, payload.mid(100));
        // Application data may run out during parsing. That error has to be caught here, or the
        // outer handler would take it for a failed decode and reject a payload of 100 bytes or
        // more.
        try {
            advert.parseAppData();
        } catch (const RangeError &) {
        }
        if (!advert.appData.isEmpty()) {
            ASSERT_FALSE(advert.getTypeString().isEmpty());
        } else {
            ASSERT_THROW(advert.getType(), RangeError);
        }
    } catch (const RangeError &) {
        ASSERT_LT(payload.size(), 100);
    }
}
} // namespace

TEST_F(DecoderFuzz, PacketDecoderFailsCleanly) {
    for (const QByteArray &bytes : inputs()) {
        std::optional<Packet> packet;
        // Just the decode may throw. The calls below stay outside the try, so an exception from
        // one of them fails the test.
        try {
            packet = Packet::fromBytes(bytes);
        } catch (const RangeError &) {
            continue;
        }
        ASSERT_EQ(packet->path().size(), packet->getPathHashSize() * packet->getPathHashCount());
        ASSERT_EQ(packet->getPathItems().size(), packet->getPathHashCount());
        ASSERT_EQ(packet->calculatePacketHash().size(), 8);
        ASSERT_FALSE(packet->getPayloadTypeString().isEmpty());
        ASSERT_FALSE(packet->getRouteTypeString().isEmpty());
        // The result may be empty, as for a payload too short for its type, but nothing may be
        // thrown.
        packet->parsePayload();
    }
}

TEST_F(DecoderFuzz, AdvertDecoderFailsCleanly) {
    for (const QByteArray &bytes : inputs())
        checkAdvert(bytes);
    // The samples carry a two-byte packet front, which shifts the advert fields. These cuts start
    // at the key, so they cover each length from 0 to 120 with the fields in place.
    for (int length = 0; length <= advertPayload().size(); ++length)
        checkAdvert(advertPayload().left(length));
}

TEST_F(DecoderFuzz, PathDecodersFailCleanly) {
    for (const QByteArray &bytes : inputs()) {
        // The cast keeps bytes from 0x80 up positive where char is signed.
        const int pathLen = bytes.isEmpty() ? 0 : uint8_t(bytes[0]);
        const auto path = TrellunePath::fromPathAndLength(bytes.mid(1), pathLen);
        if (path) {
            ASSERT_EQ(path->hops().size(), path->hopCount());
            ASSERT_EQ(path->toPath().size(), 64);
        }
        // The cut can fall anywhere in "aa,bb,...": three characters leave "aa,", four leave
        // "aa,b". Both an empty result and a FormatException are fine.
        const QString text =
            QString::fromLatin1(bytes.toHex(',')).left(std::uniform_int_distribution<int>(0, 40)(random));
        try {
            TrellunePath::fromPathList(text);
        } catch (const FormatException &) {
        }
    }
}

TEST_F(DecoderFuzz, SensorDecoderFailsCleanly) {
    for (const QByteArray &bytes : inputs()) {
        try {
            CayenneLpp::parse(bytes);
        } catch (const RangeError &) {
        }
    }
}

namespace {
// The first two bytes of HMAC-SHA256, computed here with OpenSSL itself so that random
// ciphertexts get past the MAC check and reach decryption and the plaintext reader.
QByteArray mac(const QByteArray &key, const QByteArray &data) {
    // HMAC is not told the buffer's size, so it must hold a whole SHA-256 digest of 32 bytes.
    unsigned char digest[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char *>(data.constData()),
         size_t(data.size()), digest, &length);
    return QByteArray(reinterpret_cast<const char *>(digest), 2);
}

Channel channelWithSecret(int idx, const QByteArray &secret) {
    Channel channel;
    channel.id = idx + 1;
    channel.channelIdx = idx;
    channel.secret = secret;
    return channel;
}
} // namespace

TEST_F(DecoderFuzz, GroupTextDecoderFailsCleanly) {
    // Secrets AES takes (16, 24 and 32 bytes) and secrets it does not (empty, 2 and 17 bytes).
    QList<Channel> channels;
    // The list size before each append serves as the channel index, and the fill byte follows the
    // length, so no two channels share an index or a non-empty secret.
    for (const int length : {0, 2, 16, 17, 24, 32})
        channels.append(channelWithSecret(int(channels.size()), QByteArray(length, char(length + 1))));
    for (const QByteArray &bytes : inputs()) {
        // The input as it is, and with a MAC that one of the channels gives its ciphertext.
        const Channel &keyed = channels[std::uniform_int_distribution<int>(0, int(channels.size()) - 1)(random)];
        const QByteArray ciphertext = bytes.mid(3);
        // Payload layout: one leading byte, two MAC bytes, ciphertext. The second variant replaces
        // just the MAC, so both have the same ciphertext and the checks below fit either.
        const QByteArray payloads[] = {bytes, bytes.left(1) + mac(keyed.secret, ciphertext) + ciphertext};
        for (const QByteArray &payload : payloads) {
            // 0x15 is a flood group text (5 << 2 | 1) and 00 an empty path, so all that follows is
            // payload and the packet itself decodes.
            const Packet packet = Packet::fromBytes(QByteArray::fromHex("1500") + payload);
            const auto result = DecryptedGroupTextPayload::fromPacket(channels, packet);
            if (!result) continue;
            ASSERT_TRUE(channels.contains(result->channel));
            const int keyLength = int(result->channel.secret.size());
            ASSERT_TRUE(keyLength == 16 || keyLength == 24 || keyLength == 32) << payload.toHex().constData();
            // AES works on 16-byte blocks: a result from a 35-byte input means 32 bytes of
            // ciphertext, two blocks.
            ASSERT_EQ(ciphertext.size() % 16, 0);
            ASSERT_GE(ciphertext.size(), 16);
        }
        try {
            // Feeds the raw input to the plaintext reader without decryption. The two checks
            // together set its limit: 5 bytes must decode, 4 must throw.
            DecryptedGroupTextPayload::fromBytes(keyed, bytes);
            ASSERT_GE(bytes.size(), 5);
        } catch (const RangeError &) {
            ASSERT_LT(bytes.size(), 5);
        }
    }
}
