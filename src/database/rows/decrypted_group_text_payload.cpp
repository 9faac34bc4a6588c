/*
 * Opens a group text by trial: each channel's secret is used to compute an HMAC over the
 * ciphertext, and a match with the packet's MAC leads to decryption and parsing through
 * fromBytes(). A channel that fails at any of these steps is passed over for the next.
 */
#include "database/rows/decrypted_group_text_payload.h"

#include "io/buffer_reader.h"
#include "utils/crypto_util.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr int kMacSize = 2;
// One leading byte, then the two MAC bytes, so the ciphertext starts at offset 3.
constexpr int kCiphertextOffset = 1 + kMacSize;
} // namespace

std::optional<DecryptedGroupTextPayload> DecryptedGroupTextPayload::fromPacket(const QList<Channel> &channels,
                                                                               const Packet &packet) {
    const QByteArray &payload = packet.payload();
    if (payload.size() < kCiphertextOffset) return std::nullopt;
    // Both this pointer and the ciphertext view refer into payload, which must stay alive and
    // unchanged through the loop.
    const auto mac = reinterpret_cast<const unsigned char *>(payload.constData()) + 1;
    const QByteArrayView ciphertext = QByteArrayView(payload).sliced(kCiphertextOffset);
    for (const Channel &channel : channels) {
        try {
            const CryptoUtil::Sha256 digest = CryptoUtil::hmacSha256Digest(channel.secret, ciphertext);
            if (!std::equal(mac, mac + kMacSize, digest.cbegin())) continue;
            return fromBytes(channel, CryptoUtil::aesEcbDecrypt(channel.secret, ciphertext.toByteArray()));
        } catch (const std::exception &) {
            // Not whole blocks, a key AES does not take, or a plaintext too short: try the next.
        }
    }
    return std::nullopt;
}

DecryptedGroupTextPayload DecryptedGroupTextPayload::fromBytes(const Channel &channel, const QByteArray &plaintext) {
    BufferReader reader(plaintext);
    DecryptedGroupTextPayload result;
    result.channel = channel;
    // The order of reads is the layout: 4 bytes, then 1, then the rest. A 16-byte plaintext leaves
    // 11 bytes for the text.
    result.senderTimestamp = reader.readUInt32LE();
    result.flags = reader.readUInt8();
    result.text = reader.readCString(reader.remainingBytesCount());
    return result;
}
