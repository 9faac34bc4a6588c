#pragma once

#include "database/secret_protector.h"

#include <QByteArray>

#include <mutex>

// AES-256-GCM under a random per-user key kept in a file that only the user
// may read (mode 0600), created on first use. A protected value is the text
// "aesgcm1:" followed by base64 of nonce, ciphertext and tag.
class AesGcmSecretProtector : public SecretProtector {
public:
    // `keyFile`: where the key is kept; by default "secret_key" in the
    // application's data directory.
    explicit AesGcmSecretProtector(QString keyFile = defaultKeyFile());

    QString protect(const QString &plain) override;
    std::optional<QString> unprotect(const QString &stored) override;

    static QString defaultKeyFile();

private:
    // Reads the key, creating the file when it does not exist yet. Throws when it cannot.
    QByteArray key(bool create);

    QString _keyFile;
    std::mutex _mutex;
    QByteArray _key;
};
