#pragma once

#include <QByteArray>

class BufferReader;

// Response 14: the radio's Ed25519 private key in its 64-byte form.
struct PrivateKeyResponse {
    QByteArray privateKey;

    static PrivateKeyResponse decode(BufferReader &reader);
    bool operator==(const PrivateKeyResponse &) const = default;
};
