#pragma once

#include <QByteArray>

#include <cstdint>

class RandomUtil {
public:
    // Uniform integer in [0, bound) from the operating system's secure source. bound must be > 0.
    static uint32_t randomNumber(uint32_t bound);
    // n bytes from the secure source.
    static QByteArray secureRandomBytes(int n);
    // 16 bytes, each drawn on its own as randomNumber(256): a private channel's secret.
    static QByteArray randomBytes();
};
