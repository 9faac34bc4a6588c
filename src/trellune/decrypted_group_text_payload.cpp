/*
 * Finds the channel of a group text by trial and decrypts it. fromPacket hashes the ciphertext
 * with each channel's secret and compares the result with the payload's MAC; the first channel
 * that matches, decrypts and parses is the answer. fromBytes then reads timestamp, flags and text
 * in that order.
 */
#include "trellune/decrypted_group_text_payload.h"

#include "io/buffer_reader.h"
#include "utils/crypto_util.h"

#include <stdexcept>

namespace {
constexpr int kMacSize = 2;
constexpr int kCiphertextOffset = 1 + kMacSize;
} // namespace

std::optional<DecryptedGroupTextPayload> DecryptedGroupTextPayload::fromPacket(const QList<Channel> &channels,
                                                                               const Packet &packet) {
    const QByteArray &payload = packet.payload();
    // A payload of exactly 3 bytes passes, with an empty ciphertext.
    if (payload.size() < kCiphertextOffset) return std::nullopt;
    const QByteArray mac = payload.mid(1, kMacSize);
    const QByteArray ciphertext = payload.mid(kCiphertextOffset);
    for (const Channel &channel : channels) {
        try {
            // A two-byte match can be a coincidence, so a failure after it moves on to the next
            // channel instead of ending the search.
            if (CryptoUtil::hmacSha256(channel.secret, ciphertext).left(kMacSize) != mac) continue;
            return fromBytes(channel, CryptoUtil::aesEcbDecrypt(channel.secret, ciphertext));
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
    result.senderTimestamp = reader.readUInt32LE();
    result.flags = reader.readUInt8();
    // AES yields whole 16-byte blocks, so zero bytes may follow the text.
    result.text = reader.readCString(reader.remainingBytesCount());
    return result;
}
