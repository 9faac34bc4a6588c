#pragma once

#include "screens/remote/titled_refusal.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>

// A node's Ed25519 identity (RFC 8032) as the identity key screen makes it:
// from a seed, at random, or by searching for a public key that begins with
// chosen hexadecimal digits; and the command that writes it to a node.
class IdentityKey {
public:
    struct KeyPair {
        QByteArray seed;
        QByteArray publicKey;
    };

    IdentityKey() = delete;

    static KeyPair fromSeed(const QByteArray &seed);
    static KeyPair random();
    // SHA-512 of the seed with the scalar clamped: byte 0 AND 0xF8, byte 31
    // AND 0x3F OR 0x40; the 64-byte form of the secret key.
    static QByteArray expandPrivateKey(const QByteArray &seed);
    // "set prv.key " and the expanded key in lowercase hexadecimal.
    static QString setCommand(const QByteArray &expandedKey);

    // Random key pairs until one's public key text begins with `prefix` (any
    // letter case); none once `limit` has passed or `stop` is set, both
    // checked before each attempt.
    static std::optional<KeyPair> findForPrefix(const QString &prefix, std::chrono::milliseconds limit,
                                                const std::atomic_bool &stop);

    // Why a typed seed or prefix cannot be used, or none.
    static std::optional<TitledRefusal> seedRefusal(const QString &text);
    static std::optional<TitledRefusal> prefixRefusal(const QString &text);

    // How the node answered "set prv.key".
    enum class Reply { Failed, FirmwareTooOld, Accepted, Other };
    static Reply readReply(const QString &reply);
};
