#include "database/aes_gcm_secret_protector.h"
#include "database/keychain_entry.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>

class SecretProtectorTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString keyFile() const { return folder.filePath("keys/secret_key"); }
};

TEST_F(SecretProtectorTest, RoundTripNeverStoresTheSecretInClear) {
    AesGcmSecretProtector protector(keyFile());
    const QString stored = protector.protect(QStringLiteral("pässword"));
    EXPECT_TRUE(stored.startsWith("aesgcm1:"));
    EXPECT_FALSE(stored.contains("pässword"));
    EXPECT_NE(protector.protect(QStringLiteral("pässword")), stored) << "each value gets its own nonce";
    EXPECT_EQ(protector.unprotect(stored), QStringLiteral("pässword"));
    // Another process of the same user reads it with the same key file.
    EXPECT_EQ(AesGcmSecretProtector(keyFile()).unprotect(stored), QStringLiteral("pässword"));
    EXPECT_EQ(protector.unprotect(protector.protect(QString())), QString());
}

TEST_F(SecretProtectorTest, KeyFileIsReadableByTheUserOnly) {
    AesGcmSecretProtector protector(keyFile());
    protector.protect(QStringLiteral("x"));
    EXPECT_EQ(QFile::permissions(keyFile()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFile(keyFile()).size(), 32);
}

TEST_F(SecretProtectorTest, ValuesThatCannotBeUnprotectedReadAsAbsent) {
    AesGcmSecretProtector protector(keyFile());
    const QString stored = protector.protect(QStringLiteral("secret"));

    QByteArray sealed = QByteArray::fromBase64(stored.mid(8).toLatin1());
    sealed[14] = char(sealed[14] ^ 0x01); // a ciphertext byte
    const QString tampered = "aesgcm1:" + QString::fromLatin1(sealed.toBase64());
    QTemporaryDir otherFolder;
    const struct {
        const char *what;
        QString value;
        AesGcmSecretProtector *reader;
    } cases[] = {
        {"tampered", tampered, &protector},
        {"not base64", QStringLiteral("aesgcm1:***"), &protector},
        {"too short", QStringLiteral("aesgcm1:AAAA"), &protector},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.reader->unprotect(c.value), std::nullopt) << c.what;
    AesGcmSecretProtector otherKey(otherFolder.filePath("secret_key"));
    otherKey.protect(QStringLiteral("creates its own key"));
    EXPECT_EQ(otherKey.unprotect(stored), std::nullopt);
    // A value written before protection existed is the secret itself.
    EXPECT_EQ(protector.unprotect(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST_F(SecretProtectorTest, DamagedKeyFileRefusesToProtect) {
    QDir().mkpath(folder.filePath("keys"));
    QFile file(keyFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();
    AesGcmSecretProtector protector(keyFile());
    EXPECT_THROW(protector.protect(QStringLiteral("x")), std::exception);
}

namespace {
// A secret service entry of this test's own, removed at the end.
class SecretServiceTest : public SecretProtectorTest {
protected:
    void TearDown() override { KeychainEntry(service, QStringLiteral("secret_key")).remove(); }

    // Whether a secret service answers and stores entries in this session.
    bool secretServiceRuns() const {
        const KeychainEntry probe(service, QStringLiteral("probe"), std::chrono::seconds(3));
        const bool stores = probe.write("x");
        if (stores) probe.remove();
        return stores;
    }
    QByteArray keyInTheService() const { return KeychainEntry(service, QStringLiteral("secret_key")).read().data; }
    QByteArray keyInTheFile() const {
        QFile file(keyFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const QString service = QStringLiteral("Trellune test %1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
};
} // namespace

TEST_F(SecretServiceTest, AKeyInTheFileMovesIntoTheSecretServiceAndEarlierValuesStayReadable) {
    if (!secretServiceRuns()) GTEST_SKIP() << "no secret service in this session";
    const QString stored = AesGcmSecretProtector(keyFile()).protect(QStringLiteral("pässword"));
    const QByteArray fileKey = keyInTheFile();
    ASSERT_EQ(fileKey.size(), 32);

    AesGcmSecretProtector protector(keyFile(), service);
    EXPECT_EQ(protector.unprotect(stored), QStringLiteral("pässword"));
    EXPECT_FALSE(QFile::exists(keyFile()));
    EXPECT_EQ(keyInTheService(), fileKey);

    // Later runs find the key in the service alone.
    AesGcmSecretProtector later(keyFile(), service);
    EXPECT_EQ(later.unprotect(stored), QStringLiteral("pässword"));
    EXPECT_EQ(later.unprotect(later.protect(QStringLiteral("new"))), QStringLiteral("new"));
    EXPECT_FALSE(QFile::exists(keyFile()));
}

TEST_F(SecretServiceTest, ANewKeyIsKeptInTheSecretServiceAndNeverInAFile) {
    if (!secretServiceRuns()) GTEST_SKIP() << "no secret service in this session";
    const QString stored = AesGcmSecretProtector(keyFile(), service).protect(QStringLiteral("pässword"));
    EXPECT_FALSE(QFile::exists(keyFile()));
    EXPECT_EQ(keyInTheService().size(), 32);
    EXPECT_EQ(AesGcmSecretProtector(keyFile(), service).unprotect(stored), QStringLiteral("pässword"));
}

TEST_F(SecretServiceTest, WithoutASecretServiceTheKeyIsKeptInTheUserOnlyFile) {
    // This process's session bus is gone: no secret service can answer.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/trellune-test-bus");
    if (QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "this process reached a session bus before";
    AesGcmSecretProtector protector(keyFile(), service);
    const QString stored = protector.protect(QStringLiteral("pässword"));
    EXPECT_EQ(keyInTheFile().size(), 32);
    EXPECT_EQ(QFile::permissions(keyFile()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(AesGcmSecretProtector(keyFile(), service).unprotect(stored), QStringLiteral("pässword"));
}
