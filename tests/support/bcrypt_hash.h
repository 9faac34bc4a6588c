#pragma once

#include <QByteArray>

#include <crypt.h>

#include <memory>

namespace testing_support {

// The bcrypt hash ("$2a$", cost `cost`) of `password` with a fresh salt, made
// by libcrypt (link PkgConfig::LIBCRYPT); empty when it cannot be made.
inline QByteArray bcryptHash(const QByteArray &password, unsigned long cost = 4) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2a$", cost, nullptr, 0, salt, sizeof salt)) return {};
    auto data = std::make_unique<crypt_data>();
    const char *hash = crypt_rn(password.constData(), salt, data.get(), int(sizeof(crypt_data)));
    return hash && hash[0] != '*' ? QByteArray(hash) : QByteArray();
}

} // namespace testing_support
