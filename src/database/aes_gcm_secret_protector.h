#pragma once

#include "database/secret_protector.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <mutex>

// AES-256-GCM under a random per-user key, created on first use. The key is
// kept in the desktop's secret service when one answers; only when none runs
// is it kept in a file that only the user may read (mode 0600). A protected
// value is the text "aesgcm1:" followed by base64 of nonce, ciphertext and tag.
//
// A secret service that runs but does not answer in time (an unlock prompt
// left open) or answers with an error is not "no service": no key is created
// then, in the file or elsewhere. For the rest of that run nothing can be
// protected and protected values read as absent; that is logged once.
//
// A key in the service is never replaced. A key found in the file moves into
// the service: as the service's key when it has none, else into the service's
// list of earlier keys; the file goes once its key is kept there. Values are
// read under the service's key or any earlier one, and new values are always
// protected under the service's key; reprotected() moves a value over.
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
    // `serviceTimeout`: how long the service may take to answer one request.
    explicit AesGcmSecretProtector(QString keyFile = defaultKeyFile(), QString keychainService = {},
                                   std::chrono::milliseconds serviceTimeout = std::chrono::seconds(10));

    QString protect(const QString &plain) override;
    std::optional<QString> unprotect(const QString &stored) override;
    std::optional<QString> reprotected(const QString &stored) override;

    static QString defaultKeyFile();
    static QString defaultKeychainService();

private:
    struct Opened {
        QString plain;
        bool underCurrentKey = false;
    };

    // The key new values are protected with, created when there is none yet
    // and `create` is set. Throws when it cannot.
    QByteArray key(bool create);
    // key(), with _mutex held.
    QByteArray loadKey(bool create);
    // The key and then the earlier ones; throws when there is no key.
    QList<QByteArray> readingKeys();
    // The key in the key file, which gets one first when `create` is set and it has none.
    QByteArray keyFromFile(bool create);
    // Reads the service's earlier keys into _earlierKeys; throws when the service fails.
    void readEarlierKeys();
    // Keeps a key still in the key file beside `serviceKey`, the service's
    // key: among the earlier keys, in the service, before the file goes.
    void keepFileKeyBeside(const QByteArray &serviceKey);
    // Remembers for this run that the service failed, logs it, and throws.
    [[noreturn]] void serviceFailed(const QString &what);
    // The secret of a protected value and whether the current key protected it.
    std::optional<Opened> openStored(const QString &stored);

    QString _keyFile;
    QString _keychainService;
    std::chrono::milliseconds _serviceTimeout;
    std::mutex _mutex;
    QByteArray _key;
    // Keys that values may still be protected with; never used for new ones.
    QList<QByteArray> _earlierKeys;
    bool _earlierKeysWritable = true;
    bool _serviceFailed = false;
};
