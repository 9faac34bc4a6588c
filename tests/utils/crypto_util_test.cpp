#include "support/bcrypt_hash.h"
#include "utils/crypto_util.h"

#include <gtest/gtest.h>

namespace {

using testing_support::bcryptHash;

TEST(CryptoUtilBcrypt, MatchesOnlyTheExactPassword) {
    const QByteArray hash = bcryptHash("correct horse");
    ASSERT_EQ(hash.size(), 60);
    struct Case {
        QString text;
        bool matches;
    };
    const Case cases[] = {
        {QStringLiteral("correct horse"), true},
        {QStringLiteral("correct horse "), false},
        {QStringLiteral(" correct horse"), false},
        {QStringLiteral("Correct horse"), false},
        {QStringLiteral(""), false},
        {QStringLiteral("correct hors"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CryptoUtil::bcryptMatches(c.text, hash), c.matches) << c.text.toStdString();
}

TEST(CryptoUtilBcrypt, UnicodeIsCheckedAsUtf8) {
    const QString password = QStringLiteral("pässwörd ✓");
    const QByteArray hash = bcryptHash(password.toUtf8());
    EXPECT_TRUE(CryptoUtil::bcryptMatches(password, hash));
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QString::fromLatin1(password.toUtf8()), hash));
}

// bcrypt reads 72 bytes at most and stops at a NUL: a longer text beginning
// with the password, or the password followed by U+0000 and more, would match.
TEST(CryptoUtilBcrypt, LongerTextsAndNulsNeverMatch) {
    const QByteArray password72(72, 'p');
    const QByteArray hash72 = bcryptHash(password72);
    EXPECT_TRUE(CryptoUtil::bcryptMatches(QString::fromLatin1(password72), hash72));
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QString::fromLatin1(password72 + "x"), hash72));
    // 71 ASCII bytes and a two-byte character: 73 bytes.
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QString::fromLatin1(password72.left(71)) + QChar(0xe9), hash72));

    const QByteArray hash = bcryptHash("pass");
    EXPECT_TRUE(CryptoUtil::bcryptMatches(QStringLiteral("pass"), hash));
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QStringLiteral("pass") + QChar(0) + QStringLiteral("x"), hash));
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QStringLiteral("pass") + QChar(0), hash));
}

TEST(CryptoUtilBcrypt, AnUnreadableHashMatchesNothing) {
    const QByteArray hash = bcryptHash("pass");
    const QByteArray cases[] = {
        {},
        "*0",
        hash.left(59),
        hash + "x",
        "$1$" + hash.mid(3),
        QByteArray(60, '$'),
        hash.left(29) + '\0' + hash.mid(30),
    };
    for (const QByteArray &bad : cases)
        EXPECT_FALSE(CryptoUtil::bcryptMatches(QStringLiteral("pass"), bad)) << bad.toStdString();
}

TEST(CryptoUtilBcrypt, TheDevelopersCostIsChecked) {
    const QByteArray hash = bcryptHash("developer", 12);
    ASSERT_TRUE(hash.startsWith("$2a$12$"));
    EXPECT_TRUE(CryptoUtil::bcryptMatches(QStringLiteral("developer"), hash));
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QStringLiteral("developeR"), hash));
}

} // namespace
