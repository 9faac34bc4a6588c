/*
 * Draws bytes and bounded integers from OpenSSL's generator, throwing when it fails rather than
 * returning weak output.
 */
#include "utils/random_util.h"

#include <openssl/rand.h>

#include <stdexcept>

QByteArray RandomUtil::secureRandomBytes(int n) {
    QByteArray out(n, '\0');
    if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), n) != 1) {
        throw std::runtime_error("secure random source failed");
    }
    return out;
}

uint32_t RandomUtil::randomNumber(uint32_t bound) {
    if (bound == 0) throw std::invalid_argument("randomNumber: bound must be positive");
    // Rejection sampling keeps the result unbiased for every bound.
    const uint64_t range = uint64_t(1) << 32;
    // Largest multiple of bound within the range: for 10, 4294967296 leaves 6, so limit is
    // 4294967290 and the top six values are redrawn.
    const uint64_t limit = range - (range % bound);
    for (;;) {
        uint32_t value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char *>(&value), sizeof value) != 1) {
            throw std::runtime_error("secure random source failed");
        }
        if (value < limit) return value % bound;
    }
}

// Since 256 divides the range evenly, no draw is ever rejected here.
QByteArray RandomUtil::randomBytes() {
    QByteArray out(16, '\0');
    for (auto &byte : out)
        byte = static_cast<char>(randomNumber(256));
    return out;
}
