/*
 * Builds encrypted group text packets byte by byte with OpenSSL. payload() encrypts the text and
 * puts a hash byte and a MAC before it, transportCode() computes a code over that finished
 * payload, and packet() adds the header and path. The payload therefore has to exist before its
 * codes, and the codes before the packet.
 */
#include "group_text_packets.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

namespace GroupTextPackets {
namespace {
// Used twice: shifted into the packet's header byte, and as the byte hashed ahead of the payload
// in transportCode().
constexpr int kGroupText = 5;

QByteArray sha256(const QByteArray &data) {
    QByteArray digest(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()),
           reinterpret_cast<unsigned char *>(digest.data()));
    return digest;
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &data) {
    QByteArray digest(32, '\0');
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char *>(data.constData()),
         size_t(data.size()), reinterpret_cast<unsigned char *>(digest.data()), &length);
    return digest;
}

// Needs a key of at least 16 bytes and a plaintext that is a multiple of 16 bytes long; payload()
// fills its text up to that.
QByteArray aesEcbEncrypt(const QByteArray &key, const QByteArray &plain) {
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                       nullptr);
    // With padding left on, OpenSSL would add a whole extra block to a plaintext that already
    // fills its blocks.
    EVP_CIPHER_CTX_set_padding(context, 0);
    QByteArray out(plain.size() + 16, '\0');
    int written = 0, finalWritten = 0;
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(out.data()), &written,
                      reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(out.data()) + written, &finalWritten);
    EVP_CIPHER_CTX_free(context);
    // Trims the spare block: 16 bytes in give a 32-byte buffer, 16 written, 0 from the final call,
    // and 16 returned.
    out.resize(written + finalWritten);
    return out;
}

// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
void appendLe32(QByteArray &bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}
} // namespace

QByteArray payload(const QByteArray &secret, uint32_t timestamp, int flags, const QString &text) {
    QByteArray plain;
    appendLe32(plain, timestamp);
    plain.append(char(flags));
    plain.append(text.toUtf8());
    // "hi" makes 4 + 1 + 2 = 7 bytes and grows to 16; a text of 11 bytes already gives 16 and gets
    // no zeros.
    while (plain.size() % 16 != 0)
        plain.append('\0');
    const QByteArray cipher = aesEcbEncrypt(secret, plain);
    QByteArray result;
    result.append(sha256(secret).at(0));
    // The MAC covers the ciphertext, not the plain text, so encryption comes first.
    result.append(hmacSha256(secret, cipher).left(2));
    result.append(cipher);
    return result;
}

QByteArray regionKey(const QString &name) { return sha256(QStringLiteral("#").append(name).toUtf8()).left(16); }

uint16_t transportCode(const QByteArray &key, const QByteArray &groupTextPayload) {
    const QByteArray digest = hmacSha256(key, QByteArray(1, char(kGroupText)) + groupTextPayload);
    // Digest bytes 34 12 give 0x1234. Without the uint8_t casts a byte of 0x80 or more could turn
    // negative where char is signed and spoil the upper bits.
    return uint16_t(uint8_t(digest.at(0)) | (uint8_t(digest.at(1)) << 8));
}

QByteArray packet(const QByteArray &groupTextPayload, const QByteArray &path, int pathLen,
                  std::optional<std::pair<uint16_t, uint16_t>> transportCodes) {
    QByteArray bytes;
    // A plain flood gives (5 << 2) | 1 = 0x15, and one with transport codes gives 0x14.
    bytes.append(char((kGroupText << 2) | (transportCodes ? 0 : 1)));
    if (transportCodes) {
        bytes.append(char(transportCodes->first & 0xFF)).append(char(transportCodes->first >> 8));
        bytes.append(char(transportCodes->second & 0xFF)).append(char(transportCodes->second >> 8));
    }
    // Written as passed and not derived from path.size(), so the caller keeps the two in step.
    bytes.append(char(pathLen));
    bytes.append(path);
    bytes.append(groupTextPayload);
    return bytes;
}

} // namespace GroupTextPackets
