#pragma once

#include "database/secret_protector.h"

#include <QByteArray>

#include <mutex>

// AES-256-GCM under a random per-user key, created on first use. The key is
// kept in the desktop's secret service when one answers; only when none does
// is it kept in a file that only the user may read (mode 0600). A key
// already in that file moves into the secret service once one answers, so
// nothing stored before becomes unreadable. A protected value is the text
// "aesgcm1:" followed by base64 of nonce, ciphertext and tag.
//
// The key file is written whole under a temporary name and then linked to
// its name unless a file is there already, so processes that start together
// on a new profile (the app and the probe, two instances) agree on one key
// and never read a part of one. A file shorter than a key, left by an older
// version that crashed between creating the file and writing it, is replaced
// by a new key; a longer one is refused and left as it is.
class AesGcmSecretProtector : public SecretProtector {
public:
    // `keyFile`: the key file; by default "secret_key" in the application's
    // data directory. `keychainService`: the secret service's entry is this
    // service's "secret_key"; empty keeps the key in the file only.
    explicit AesGcmSecretProtector(QString keyFile = defaultKeyFile(), QString keychainService = {});

    QString protect(const QString &plain) override;
    std::optional<QString> unprotect(const QString &stored) override;

    static QString defaultKeyFile();
    static QString defaultKeychainService();

private:
    // The key, created when there is none yet and `create` is set. Throws when it cannot.
    QByteArray key(bool create);
    // The key in the key file, which gets one first when `create` is set and it has none.
    QByteArray keyFromFile(bool create);

    QString _keyFile;
    QString _keychainService;
    std::mutex _mutex;
    QByteArray _key;
};
