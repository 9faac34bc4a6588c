#pragma once

#include <QByteArray>

class BufferReader;

// Response 20: a 64-byte Ed25519 signature.
struct SignatureResponse {
    QByteArray signature;

    static SignatureResponse decode(BufferReader &reader);
    bool operator==(const SignatureResponse &) const = default;
};
