#include "utils/crypto_util.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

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
