#include "utils/crypto_util.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <memory>
#include <stdexcept>

QByteArray CryptoUtil::sha256(const QByteArray &data) {
    QByteArray digest(SHA256_DIGEST_LENGTH, '\0');
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), reinterpret_cast<unsigned char *>(digest.data()),
                   nullptr, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

QByteArray CryptoUtil::hmacSha256(const QByteArray &key, const QByteArray &data) {
    QByteArray mac(SHA256_DIGEST_LENGTH, '\0');
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char *>(data.constData()), static_cast<size_t>(data.size()),
              reinterpret_cast<unsigned char *>(mac.data()), &length)) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    mac.resize(length);
    return mac;
}

QByteArray CryptoUtil::aesEcbDecrypt(const QByteArray &key, const QByteArray &data) {
    const EVP_CIPHER *cipher = nullptr;
    switch (key.size()) {
    case 16: cipher = EVP_aes_128_ecb(); break;
    case 24: cipher = EVP_aes_192_ecb(); break;
    case 32: cipher = EVP_aes_256_ecb(); break;
    default: throw std::invalid_argument("AES key must be 16, 24 or 32 bytes");
    }
    if (data.size() % 16 != 0) throw std::invalid_argument("AES-ECB data must be a whole number of 16-byte blocks");

    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    QByteArray plain(data.size(), '\0');
    int written = 0;
    int finalWritten = 0;
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    if (!context ||
        EVP_DecryptInit_ex(context.get(), cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                           nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                          static_cast<int>(data.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        throw std::runtime_error("AES-ECB decryption failed");
    }
    plain.resize(written + finalWritten);
    return plain;
}
