/*
 * Computes digests, MACs, Ed25519 public keys, AES-ECB plaintext and bcrypt checks on top of
 * OpenSSL and crypt. A failing OpenSSL step surfaces as std::runtime_error. HMAC-SHA256 runs in
 * two stages: hmacKey() finds or prepares the two half-finished digests of a key in a per-thread
 * cache, and hmacSha256Digest() continues copies of them for each message. Cache and work context
 * are thread_local, so MACs on different threads share neither and need no lock.
 */
#include "utils/crypto_util.h"

#include <QHash>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <crypt.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext newDigestContext() { return {EVP_MD_CTX_new(), &EVP_MD_CTX_free}; }

// SHA-256 looked up once: naming it on each call (EVP_sha256()) makes
// OpenSSL look its implementation up again every time, which costs more than
// hashing a packet.
const EVP_MD *sha256Digest() {
    // A function-local static is set up once, even when several threads arrive together. If the
    // fetch fails it stays null, so later calls throw as well.
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> digest(EVP_MD_fetch(nullptr, "SHA256", nullptr),
                                                                        &EVP_MD_free);
    if (!digest) throw std::runtime_error("SHA-256 is not available");
    return digest.get();
}

// The OpenSSL calls checked here report success as 1. Callers pass 0 themselves for a context or
// key that came back null, so one test covers both cases.
void check(int result, const char *what) {
    if (result != 1) throw std::runtime_error(what);
}

constexpr int kBlockSize = 64;

// HMAC-SHA256 under one key: the digests of the key's two padded blocks,
// from which each MAC under that key goes on.
struct HmacKey {
    // Each context has taken in one 64-byte padded block and is not finalised: MACs go on from
    // copies, so one prepared key serves many messages.
    DigestContext inner = newDigestContext();
    DigestContext outer = newDigestContext();
};

std::unique_ptr<HmacKey> prepareKey(const QByteArray &key) {
    std::array<unsigned char, kBlockSize> block{};
    // A key of up to 64 bytes is used as it is, with zeros behind it; a longer one is replaced by
    // its SHA-256. A 65-byte key thus gives 32 digest bytes and 32 zeros, and the copy cannot
    // overrun the block.
    const QByteArray shortKey = key.size() > kBlockSize ? CryptoUtil::sha256(key) : key;
    std::copy(shortKey.cbegin(), shortKey.cend(), block.begin());
    auto prepared = std::make_unique<HmacKey>();
    for (const auto &[context, pad] :
         {std::pair{prepared->inner.get(), 0x36}, std::pair{prepared->outer.get(), 0x5c}}) {
        std::array<unsigned char, kBlockSize> padded;
        for (int i = 0; i < kBlockSize; ++i)
            padded[i] = static_cast<unsigned char>(block[i] ^ pad);
        check(context ? EVP_DigestInit_ex2(context, sha256Digest(), nullptr) : 0, "HMAC-SHA256 failed");
        check(EVP_DigestUpdate(context, padded.data(), padded.size()), "HMAC-SHA256 failed");
    }
    return prepared;
}

// The keys used lately, per thread: a received group text is tried against
// every stored channel's secret in turn, packet after packet.
const HmacKey &hmacKey(const QByteArray &key) {
    constexpr qsizetype kKeptKeys = 256;
    thread_local QHash<QByteArray, std::shared_ptr<HmacKey>> keys;
    if (const auto found = keys.constFind(key); found != keys.cend()) return **found;
    // With 256 keys kept, one more distinct key empties the whole table before it is stored. A
    // returned reference therefore holds only until the next call on this thread.
    if (keys.size() >= kKeptKeys) keys.clear();
    return **keys.insert(key, prepareKey(key));
}
} // namespace

QByteArray CryptoUtil::sha512(const QByteArray &data) {
    QByteArray digest(SHA512_DIGEST_LENGTH, '\0');
    check(EVP_Digest(data.constData(), static_cast<size_t>(data.size()),
                     reinterpret_cast<unsigned char *>(digest.data()), nullptr, EVP_sha512(), nullptr),
          "SHA-512 failed");
    return digest;
}

QByteArray CryptoUtil::ed25519PublicKey(const QByteArray &seed) {
    constexpr int keySize = 32;
    if (seed.size() != keySize) throw std::invalid_argument("an Ed25519 seed is 32 bytes");
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                     reinterpret_cast<const unsigned char *>(seed.constData()), keySize),
        &EVP_PKEY_free);
    QByteArray publicKey(keySize, '\0');
    // Room in the buffer on entry, bytes written on return.
    size_t length = keySize;
    check(key ? EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(publicKey.data()), &length)
              : 0,
          "Ed25519 key generation failed");
    return publicKey;
}

QByteArray CryptoUtil::sha256(const QByteArray &data) {
    QByteArray digest(SHA256_DIGEST_LENGTH, '\0');
    check(EVP_Digest(data.constData(), static_cast<size_t>(data.size()),
                     reinterpret_cast<unsigned char *>(digest.data()), nullptr, sha256Digest(), nullptr),
          "SHA-256 failed");
    return digest;
}

CryptoUtil::Sha256 CryptoUtil::hmacSha256Digest(const QByteArray &key, QByteArrayView data) {
    const HmacKey &prepared = hmacKey(key);
    // Reused for each MAC on this thread, which spares an allocation per message; the copy below
    // replaces whatever state the previous MAC left.
    thread_local const DigestContext work = newDigestContext();
    Sha256 inner{};
    Sha256 mac{};
    check(work ? EVP_MD_CTX_copy_ex(work.get(), prepared.inner.get()) : 0, "HMAC-SHA256 failed");
    check(EVP_DigestUpdate(work.get(), data.data(), static_cast<size_t>(data.size())), "HMAC-SHA256 failed");
    check(EVP_DigestFinal_ex(work.get(), inner.data(), nullptr), "HMAC-SHA256 failed");
    // The first digest is already in `inner`, so the same context can take over the outer stage,
    // which hashes the 0x5c block followed by those 32 bytes.
    check(EVP_MD_CTX_copy_ex(work.get(), prepared.outer.get()), "HMAC-SHA256 failed");
    check(EVP_DigestUpdate(work.get(), inner.data(), inner.size()), "HMAC-SHA256 failed");
    check(EVP_DigestFinal_ex(work.get(), mac.data(), nullptr), "HMAC-SHA256 failed");
    return mac;
}

QByteArray CryptoUtil::hmacSha256(const QByteArray &key, const QByteArray &data) {
    const Sha256 mac = hmacSha256Digest(key, data);
    return QByteArray(reinterpret_cast<const char *>(mac.data()), qsizetype(mac.size()));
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
    // Stops at the first step that fails. Padding has to be off before the data goes in, or the
    // final call would read the last block's end as padding and either fail or drop bytes.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                           nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                          static_cast<int>(data.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        throw std::runtime_error("AES-ECB decryption failed");
    }
    // With padding off and whole blocks only, the final call adds nothing and the size stays that
    // of `data`.
    plain.resize(written + finalWritten);
    return plain;
}

bool CryptoUtil::bcryptMatches(const QString &text, const QByteArray &hash) {
    constexpr qsizetype maxPasswordBytes = 72;
    constexpr qsizetype hashLength = 60;
    QByteArray password = text.toUtf8();
    // Checked before crypt_rn runs, which reads C strings: without a NUL inside, it sees all 60
    // characters, and the comparison below stays within the hash.
    const bool readable = hash.size() == hashLength && hash.startsWith("$2") && !hash.contains('\0');
    if (!readable || password.size() > maxPasswordBytes || password.contains('\0')) return false;
    // Large (tens of kilobytes), so on the heap; zeroed, as crypt_rn asks.
    auto data = std::make_unique<crypt_data>();
    const char *computed = crypt_rn(password.constData(), hash.constData(), data.get(), int(sizeof(crypt_data)));
    // A failed crypt call yields null or a text starting with '*'. The length test comes before
    // CRYPTO_memcmp so that it does not read past a shorter result.
    const bool matches = computed && computed[0] != '*' && std::strlen(computed) == size_t(hashLength) &&
                         CRYPTO_memcmp(computed, hash.constData(), size_t(hashLength)) == 0;
    // Wipes the working state and the plain password before their memory is released; unlike a
    // plain memset, OPENSSL_cleanse is not optimised away.
    OPENSSL_cleanse(data.get(), sizeof(crypt_data));
    OPENSSL_cleanse(password.data(), size_t(password.size()));
    return matches;
}
