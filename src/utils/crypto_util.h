#pragma once

#include <QByteArray>

// Thin wrappers over OpenSSL for the primitives the program uses.
class CryptoUtil {
public:
    static QByteArray sha256(const QByteArray &data);
    static QByteArray hmacSha256(const QByteArray &key, const QByteArray &data);
};
