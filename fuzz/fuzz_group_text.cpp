// Group-text decryption: a group-text packet opens with the channel whose
// secret gives its MAC or with none, and never throws; the plaintext reader
// reads or fails with RangeError. The input's first byte picks a channel
// whose MAC is put on the ciphertext so that decryption is reached, not
// just the MAC check.
#include "database/rows/decrypted_group_text_payload.h"
#include "io/buffer_reader.h"
#include "utils/crypto_util.h"

#include "fuzz_support.h"

namespace {
QList<Channel> channels() {
    // Secrets AES takes (16 and 32 bytes) and secrets it does not.
    QList<Channel> all;
    for (const int length : {0, 2, 16, 17, 24, 32}) {
        Channel channel;
        channel.id = all.size() + 1;
        channel.channelIdx = all.size();
        channel.secret = QByteArray(length, char(length + 1));
        all << channel;
    }
    return all;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QList<Channel> stored = channels();
    if (size < 2) return 0;
    const Channel &keyed = stored[data[0] % stored.size()];
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    const QByteArray ciphertext = bytes.mid(3);
    const QByteArray payloads[] = {bytes, bytes.left(1) + CryptoUtil::hmacSha256(keyed.secret, ciphertext).left(2) +
                                              ciphertext};
    for (const QByteArray &payload : payloads) {
        const Packet packet = Packet::fromBytes(QByteArray::fromHex("1500") + payload);
        const auto result = DecryptedGroupTextPayload::fromPacket(stored, packet);
        if (!result) continue;
        FUZZ_CHECK(stored.contains(result->channel));
        FUZZ_CHECK(ciphertext.size() % 16 == 0 && ciphertext.size() >= 16);
    }
    try {
        const auto plain = DecryptedGroupTextPayload::fromBytes(keyed, bytes);
        FUZZ_CHECK(bytes.size() >= 5);
        FUZZ_CHECK(!plain.text.contains(QChar(0)));
    } catch (const RangeError &) {
        FUZZ_CHECK(bytes.size() < 5);
    }
    return 0;
}
