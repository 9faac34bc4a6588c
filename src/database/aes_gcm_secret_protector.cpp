#include "database/aes_gcm_secret_protector.h"

#include "database/database_exception.h"
#include "database/keychain_entry.h"
#include "utils/app_logger.h"
#include "utils/random_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>

namespace {
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QLatin1String kPrefix("aesgcm1:");
// The secret service's entries: the key, and the keys values may still be
// protected with (the keys one after another).
const QLatin1String kKeyEntry("secret_key");
const QLatin1String kEarlierKeysEntry("earlier_secret_keys");
// How long a key file shorter than a key may still be one that an older
// version, which created the file before writing the key into it, is writing.
constexpr std::chrono::seconds kUnfinishedWriteTime(1);

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

unsigned char *bytes(QByteArray &array) { return reinterpret_cast<unsigned char *>(array.data()); }
const unsigned char *bytes(const QByteArray &array) {
    return reinterpret_cast<const unsigned char *>(array.constData());
}

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A file descriptor, closed at the end of its scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

// The start of the key file open as `fd`: one byte more than a key at most,
// so that a longer file shows.
QByteArray readKeyFile(int fd, const QString &path) {
    QByteArray data(kKeySize + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < data.size()) {
        const ssize_t count = ::pread(fd, data.data() + total, size_t(data.size() - total), off_t(total));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw DatabaseException(QStringLiteral("cannot read key file %1").arg(path));
        if (count == 0) break;
        total += count;
    }
    data.truncate(total);
    return data;
}

// Whether the file open as `fd` was written less than kUnfinishedWriteTime ago.
bool writtenJustNow(int fd) {
    struct stat info {};
    timespec now{};
    if (::fstat(fd, &info) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    const auto age = std::chrono::seconds(now.tv_sec - info.st_mtim.tv_sec) +
                     std::chrono::nanoseconds(now.tv_nsec - info.st_mtim.tv_nsec);
    return age < kUnfinishedWriteTime;
}

// Flushes the folder of `path`, so that a name just placed in it outlives a crash.
void syncFolder(const QString &path) {
    const FileDescriptor folder(
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

struct TemporaryKeyFile {
    QByteArray name;
    QByteArray key;
};

// A new random key in a temporary file beside `path`, readable and writable
// by the user only, and on the disk.
TemporaryKeyFile writeTemporaryKeyFile(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray key = RandomUtil::secureRandomBytes(kKeySize);
    QByteArray name = QFile::encodeName(path) + ".new-XXXXXX";
    const FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC)); // mode 0600
    if (file.get() < 0)
        throw DatabaseException(QStringLiteral("cannot create key file %1: %2").arg(path, errorText(errno)));
    qsizetype written = 0;
    while (written < key.size()) {
        const ssize_t count = ::write(file.get(), key.constData() + written, size_t(key.size() - written));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        written += count;
    }
    if (written != key.size() || ::fsync(file.get()) != 0) {
        ::unlink(name.constData());
        throw DatabaseException(QStringLiteral("cannot write key file %1").arg(path));
    }
    return {name, key};
}

// Puts a new key at `path` unless a file is there: the name appears with the
// whole key in it, or not at all. Returns the key, or nothing when another
// process's file was there first.
std::optional<QByteArray> placeNewKeyFile(const QString &path) {
    const TemporaryKeyFile temporary = writeTemporaryKeyFile(path);
    const QByteArray name = QFile::encodeName(path);
    int result = ::link(temporary.name.constData(), name.constData());
    int error = errno;
    bool temporaryLeft = true;
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    // A file system without hard links may still rename without replacing.
    if (result != 0 && (error == EPERM || error == EOPNOTSUPP || error == ENOSYS)) {
        result = ::renameat2(AT_FDCWD, temporary.name.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE);
        error = errno;
        temporaryLeft = result != 0;
    }
#endif
    if (temporaryLeft) ::unlink(temporary.name.constData());
    if (result != 0) {
        if (error == EEXIST) return std::nullopt;
        throw DatabaseException(QStringLiteral("cannot create key file %1: %2").arg(path, errorText(error)));
    }
    syncFolder(path);
    return temporary.key;
}

// Replaces the key file `path`, open as `fd` and shorter than a key, with a
// new key, and returns it; or nothing when the file changed meanwhile
// (another process replaced it, or finished writing it): it is to be read again.
std::optional<QByteArray> replaceShortKeyFile(const QString &path, int fd) {
    // Processes that found the same short file take turns: the first replaces
    // it, the next ones find another file at the name.
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) throw DatabaseException(QStringLiteral("cannot read key file %1").arg(path));
    const QByteArray name = QFile::encodeName(path);
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::stat(name.constData(), &named) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino)
        return std::nullopt;
    if (readKeyFile(fd, path).size() >= kKeySize) return std::nullopt;
    const TemporaryKeyFile temporary = writeTemporaryKeyFile(path);
    if (::rename(temporary.name.constData(), name.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.name.constData());
        throw DatabaseException(QStringLiteral("cannot create key file %1: %2").arg(path, errorText(error)));
    }
    syncFolder(path);
    return temporary.key;
}

// The secret sealed (nonce, ciphertext and tag) under `key`; nothing when
// the key is not the one or the value was changed.
std::optional<QString> openSealed(const QByteArray &sealed, QByteArray key) {
    const QByteArray nonce = sealed.left(kNonceSize);
    QByteArray tag = sealed.right(kTagSize);
    const QByteArray input = sealed.mid(kNonceSize, sealed.size() - kNonceSize - kTagSize);
    QByteArray output(input.size(), '\0');
    auto context = newContext();
    int length = 0;
    int finalLength = 0;
    const bool ok = context &&
                    EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) == 1 &&
                    EVP_DecryptUpdate(context.get(), bytes(output), &length, bytes(input), int(input.size())) == 1 &&
                    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
                    EVP_DecryptFinal_ex(context.get(), bytes(output) + length, &finalLength) == 1;
    if (!ok) return std::nullopt;
    return QString::fromUtf8(output.left(length + finalLength));
}
} // namespace

AesGcmSecretProtector::AesGcmSecretProtector(QString keyFile, QString keychainService,
                                             std::chrono::milliseconds serviceTimeout)
    : _keyFile(std::move(keyFile)), _keychainService(std::move(keychainService)), _serviceTimeout(serviceTimeout) {}

QString AesGcmSecretProtector::defaultKeyFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secret_key");
}

QString AesGcmSecretProtector::defaultKeychainService() { return QStringLiteral("Trellune"); }

QByteArray AesGcmSecretProtector::key(bool create) {
    std::lock_guard lock(_mutex);
    return loadKey(create);
}

QList<QByteArray> AesGcmSecretProtector::readingKeys() {
    std::lock_guard lock(_mutex);
    return QList<QByteArray>{loadKey(false)} + _earlierKeys;
}

QByteArray AesGcmSecretProtector::loadKey(bool create) {
    if (!_key.isEmpty()) return _key;
    if (_serviceFailed) throw DatabaseException(QStringLiteral("the secret service failed earlier in this run"));
    if (_keychainService.isEmpty()) return _key = keyFromFile(create);
    const KeychainEntry entry(_keychainService, kKeyEntry, _serviceTimeout);
    const KeychainEntry::Read stored = entry.read();
    switch (stored.outcome) {
    case KeychainEntry::Outcome::NoService: return _key = keyFromFile(create);
    case KeychainEntry::Outcome::Failed: serviceFailed(QStringLiteral("did not answer when asked for the key"));
    case KeychainEntry::Outcome::Found:
        if (stored.data.size() != kKeySize) throw DatabaseException(QStringLiteral("the stored key is damaged"));
        readEarlierKeys();
        keepFileKeyBeside(stored.data);
        return _key = stored.data;
    case KeychainEntry::Outcome::NotFound: break;
    }
    if (QFileInfo(_keyFile).size() >= kKeySize) {
        // A key kept in the file while no service ran: the one earlier values
        // were protected with, so it becomes the service's key. (A shorter
        // file, left by a crash of an older version, holds none.)
        const QByteArray fileKey = keyFromFile(false);
        if (entry.write(fileKey)) QFile::remove(_keyFile);
        return _key = fileKey;
    }
    if (!create) throw DatabaseException(QStringLiteral("no key yet"));
    const QByteArray newKey = RandomUtil::secureRandomBytes(kKeySize);
    // A service that answered but does not keep the key gets no second one in a file.
    if (!entry.write(newKey)) serviceFailed(QStringLiteral("did not keep a new key"));
    return _key = newKey;
}

void AesGcmSecretProtector::readEarlierKeys() {
    _earlierKeys.clear();
    const KeychainEntry::Read earlier = KeychainEntry(_keychainService, kEarlierKeysEntry, _serviceTimeout).read();
    if (earlier.outcome == KeychainEntry::Outcome::NotFound) return;
    if (earlier.outcome != KeychainEntry::Outcome::Found)
        serviceFailed(QStringLiteral("did not answer when asked for the earlier keys"));
    // An entry that is not whole keys is read as far as it goes and never written over.
    _earlierKeysWritable = earlier.data.size() % kKeySize == 0;
    if (!_earlierKeysWritable) AppLogger::logDebug(QStringLiteral("[SecretProtector] the earlier keys are damaged"));
    for (qsizetype at = 0; at + kKeySize <= earlier.data.size(); at += kKeySize)
        _earlierKeys.append(earlier.data.mid(at, kKeySize));
}

void AesGcmSecretProtector::keepFileKeyBeside(const QByteArray &serviceKey) {
    if (QFileInfo(_keyFile).size() < kKeySize) return; // none, or one left short by a crash: no key in it
    QByteArray fileKey;
    try {
        fileKey = keyFromFile(false);
    } catch (const DatabaseException &) {
        return; // gone meanwhile (another process moved it), or damaged: left as it is
    }
    if (fileKey != serviceKey && !_earlierKeys.contains(fileKey)) {
        // Values protected with it while no service ran stay readable in this
        // run whatever happens, and in later runs once the service keeps it.
        _earlierKeys.append(fileKey);
        if (!_earlierKeysWritable ||
            !KeychainEntry(_keychainService, kEarlierKeysEntry, _serviceTimeout).write(_earlierKeys.join())) {
            AppLogger::logDebug(
                QStringLiteral("[SecretProtector] the secret service did not keep the key file's key; the file stays"));
            return;
        }
    }
    QFile::remove(_keyFile);
}

void AesGcmSecretProtector::serviceFailed(const QString &what) {
    _serviceFailed = true;
    const QString message = QStringLiteral("the secret service %1: remembered passwords can be neither read nor "
                                           "kept until the next start")
                                .arg(what);
    AppLogger::logDebug(QStringLiteral("[SecretProtector] ") + message);
    throw DatabaseException(message);
}

QByteArray AesGcmSecretProtector::keyFromFile(bool create) {
    const QByteArray name = QFile::encodeName(_keyFile);
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        const FileDescriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0) {
            if (errno != ENOENT || !create)
                throw DatabaseException(QStringLiteral("cannot read key file %1").arg(_keyFile));
            if (const std::optional<QByteArray> key = placeNewKeyFile(_keyFile)) return *key;
            continue; // another process's key came first
        }
        const QByteArray key = readKeyFile(file.get(), _keyFile);
        if (key.size() == kKeySize) return key;
        // A longer file may hold the key and more: it stays as it is.
        if (key.size() > kKeySize || !create)
            throw DatabaseException(QStringLiteral("key file %1 is damaged").arg(_keyFile));
        // A shorter one comes from an older version, which created the file
        // before writing the key into it: it crashed in between, so no value
        // can have been protected with this file's key, or it is writing the
        // key right now, and gets a moment to finish.
        if (writtenJustNow(file.get()) && std::chrono::steady_clock::now() - started < kUnfinishedWriteTime) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (const std::optional<QByteArray> replaced = replaceShortKeyFile(_keyFile, file.get())) return *replaced;
    }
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
    const std::optional<Opened> opened = openStored(stored);
    if (!opened) return std::nullopt;
    return opened->plain;
}

std::optional<QString> AesGcmSecretProtector::reprotected(const QString &stored) {
    // A value from before protection, or from a store whose values were never protected.
    if (!stored.startsWith(kPrefix)) return protect(stored);
    const std::optional<Opened> opened = openStored(stored);
    if (!opened || opened->underCurrentKey) return std::nullopt;
    return protect(opened->plain);
}

std::optional<AesGcmSecretProtector::Opened> AesGcmSecretProtector::openStored(const QString &stored) {
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize) return std::nullopt;
    QList<QByteArray> keys;
    try {
        keys = readingKeys();
    } catch (const DatabaseException &) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (std::optional<QString> plain = openSealed(decoded.decoded, keys[i])) return Opened{*plain, i == 0};
    }
    return std::nullopt;
}
