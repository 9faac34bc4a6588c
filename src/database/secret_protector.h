#pragma once

#include <QString>

#include <memory>
#include <optional>

// Protects secrets (remembered login passwords) before the store writes them,
// under a key that the desktop's secret service keeps for the user (see
// AesGcmSecretProtector for where it is kept when no secret service runs).
// Implementations are safe to use from several threads.
class SecretProtector {
public:
    virtual ~SecretProtector() = default;

    // The stored form of `plain`. Throws when the secret cannot be protected;
    // the caller then writes nothing.
    virtual QString protect(const QString &plain) = 0;
    // The secret of a stored value; a value that is not in protected form is
    // the secret itself, and one that cannot be unprotected gives std::nullopt.
    virtual std::optional<QString> unprotect(const QString &stored) = 0;
    // The form a stored value should be kept in instead: for a value in
    // clear, or one protected under a key that no longer protects new values.
    // std::nullopt when it is to stay as it is, also when it cannot be read.
    // Throws when the secret cannot be protected.
    virtual std::optional<QString> reprotected(const QString &stored) = 0;

    // The protector of this platform, created on first use.
    static std::shared_ptr<SecretProtector> current();
    // Replaces the current protector (tests); nullptr restores the platform's.
    static void setCurrentForTesting(std::shared_ptr<SecretProtector> protector);
};
