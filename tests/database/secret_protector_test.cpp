#include "database/aes_gcm_secret_protector.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
