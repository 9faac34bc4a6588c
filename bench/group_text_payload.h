#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <memory>

// A group text as a channel's members send it: channel hash (the secret's
// first byte), 2-byte HMAC-SHA256 of the ciphertext, AES-128-ECB ciphertext
// of the time stamp, the text type and the text. Made with OpenSSL directly,
// apart from the code the benchmarks measure.
inline QByteArray groupTextPayload(const QByteArray &secret, const QString &text, uint32_t timestamp) {
    QByteArray plain(4, '\0');
    qToLittleEndian(timestamp, plain.data());
    plain.append('\0');
    plain.append(text.toUtf8());
    plain.append(QByteArray((16 - plain.size() % 16) % 16, '\0'));

    QByteArray cipher(plain.size(), '\0');
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    int written = 0;
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char *>(secret.data()),
                       nullptr);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &written,
                      reinterpret_cast<const unsigned char *>(plain.data()), int(plain.size()));

    unsigned char mac[32];
    unsigned int macLength = 0;
    HMAC(EVP_sha256(), secret.data(), int(secret.size()), reinterpret_cast<const unsigned char *>(cipher.data()),
         size_t(cipher.size()), mac, &macLength);
    return QByteArray(1, secret[0]) + QByteArray(reinterpret_cast<const char *>(mac), 2) + cipher;
}
