#include "database/aes_gcm_secret_protector.h"

#include "database/database_exception.h"
#include "database/keychain_entry.h"
#include "utils/random_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QLatin1String kPrefix("aesgcm1:");

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

unsigned char *bytes(QByteArray &array) { return reinterpret_cast<unsigned char *>(array.data()); }
const unsigned char *bytes(const QByteArray &array) {
    return reinterpret_cast<const unsigned char *>(array.constData());
}

// Writes a new random key to `path`, readable and writable by the user only.
// Returns false when the file already exists.
bool createKeyFile(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw DatabaseException(
            QStringLiteral("cannot create key file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    const QByteArray key = RandomUtil::secureRandomBytes(kKeySize);
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        QFile::remove(path);
        throw DatabaseException(QStringLiteral("cannot write key file %1").arg(path));
    }
    return true;
}
} // namespace

AesGcmSecretProtector::AesGcmSecretProtector(QString keyFile, QString keychainService)
    : _keyFile(std::move(keyFile)), _keychainService(std::move(keychainService)) {}

QString AesGcmSecretProtector::defaultKeyFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secret_key");
}

QString AesGcmSecretProtector::defaultKeychainService() { return QStringLiteral("Trellune"); }

QByteArray AesGcmSecretProtector::key(bool create) {
    std::lock_guard lock(_mutex);
    if (!_key.isEmpty()) return _key;
    if (_keychainService.isEmpty()) return _key = keyFromFile(create);
    const KeychainEntry entry(_keychainService, QStringLiteral("secret_key"));
    const KeychainEntry::Read stored = entry.read();
    if (stored.outcome == KeychainEntry::Outcome::NoService) return _key = keyFromFile(create);
    if (QFileInfo::exists(_keyFile)) {
        // A key kept in the file before the secret service answered: it is
        // the one earlier values were protected with, so it moves over.
        const QByteArray fileKey = keyFromFile(false);
        if (entry.write(fileKey)) QFile::remove(_keyFile);
        return _key = fileKey;
    }
    if (stored.outcome == KeychainEntry::Outcome::Found) {
        if (stored.data.size() != kKeySize) throw DatabaseException(QStringLiteral("the stored key is damaged"));
        return _key = stored.data;
    }
    if (!create) throw DatabaseException(QStringLiteral("no key yet"));
    const QByteArray newKey = RandomUtil::secureRandomBytes(kKeySize);
    if (entry.write(newKey)) return _key = newKey;
    return _key = keyFromFile(true);
}

QByteArray AesGcmSecretProtector::keyFromFile(bool create) {
    if (create) createKeyFile(_keyFile);
    QFile file(_keyFile);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseException(QStringLiteral("cannot read key file %1").arg(_keyFile));
    const QByteArray key = file.read(kKeySize + 1);
    if (key.size() != kKeySize) throw DatabaseException(QStringLiteral("key file %1 is damaged").arg(_keyFile));
    return key;
}

QString AesGcmSecretProtector::protect(const QString &plain) {
    const QByteArray secretKey = key(true);
    const QByteArray nonce = RandomUtil::secureRandomBytes(kNonceSize);
    const QByteArray input = plain.toUtf8();
    QByteArray output(input.size() + kTagSize, '\0');
    auto context = newContext();
    int length = 0;
    int finalLength = 0;
    const bool ok =
        context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(secretKey), bytes(nonce)) == 1 &&
        EVP_EncryptUpdate(context.get(), bytes(output), &length, bytes(input), int(input.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), bytes(output) + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, bytes(output) + length + finalLength) == 1;
    if (!ok) throw DatabaseException(QStringLiteral("cannot protect a secret"));
    return kPrefix + QString::fromLatin1((nonce + output).toBase64());
}

std::optional<QString> AesGcmSecretProtector::unprotect(const QString &stored) {
    if (!stored.startsWith(kPrefix)) return stored;
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize) return std::nullopt;
    QByteArray secretKey;
    try {
        secretKey = key(false);
    } catch (const DatabaseException &) {
        return std::nullopt;
    }
    const QByteArray nonce = decoded.decoded.left(kNonceSize);
    QByteArray tag = decoded.decoded.right(kTagSize);
    const QByteArray input = decoded.decoded.mid(kNonceSize, decoded.decoded.size() - kNonceSize - kTagSize);
    QByteArray output(input.size(), '\0');
    auto context = newContext();
    int length = 0;
    int finalLength = 0;
    const bool ok =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(secretKey), bytes(nonce)) == 1 &&
        EVP_DecryptUpdate(context.get(), bytes(output), &length, bytes(input), int(input.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), bytes(output) + length, &finalLength) == 1;
    if (!ok) return std::nullopt;
    return QString::fromUtf8(output.left(length + finalLength));
}
