#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// Thin wrappers over OpenSSL for the primitives the program uses.
class CryptoUtil {
public:
    static QByteArray sha256(const QByteArray &data);
    static QByteArray sha512(const QByteArray &data);
    // The Ed25519 public key (RFC 8032) of a 32-byte seed; throws
    // std::invalid_argument for another length.
    static QByteArray ed25519PublicKey(const QByteArray &seed);
    using Sha256 = std::array<unsigned char, 32>;

    static QByteArray hmacSha256(const QByteArray &key, const QByteArray &data);
    // As hmacSha256(), into a fixed array. The key's padded blocks are
    // digested once per thread and kept for the next MACs under that key.
    static Sha256 hmacSha256Digest(const QByteArray &key, QByteArrayView data);
    // AES in ECB mode, block by block, no padding removed: AES-128, -192 or -256 by the key's
    // length (16, 24 or 32 bytes). Throws std::invalid_argument for another key length or for
    // data that is not a whole number of 16-byte blocks.
    static QByteArray aesEcbDecrypt(const QByteArray &key, const QByteArray &data);
    // Whether `text` is the password of the bcrypt hash `hash` ("$2a$", "$2b$" or "$2y$", 60
    // characters). bcrypt reads at most 72 bytes and stops at a NUL, so a text of more than 72
    // UTF-8 bytes or holding U+0000 never matches (it would match a shorter password); neither
    // does any text against a hash that cannot be read. The hashes are compared in constant time.
    static bool bcryptMatches(const QString &text, const QByteArray &hash);
};
