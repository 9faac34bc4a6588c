/*
 * Checks password matching against bcrypt hashes, SHA-256 and HMAC-SHA-256 digests, and AES
 * decryption in ECB mode. The bcrypt tests make their hashes with a support helper and concentrate
 * on texts that bcrypt alone would confuse and on hashes that cannot be read. The digest and
 * cipher tests compare with values obtained independently of the code under test. The HMAC test
 * also repeats its vectors after many other keys, so that a result cannot depend on which keys
 * were used before.
 */
#include "support/bcrypt_hash.h"
#include "utils/crypto_util.h"

#include <gtest/gtest.h>

namespace {

using testing_support::bcryptHash;

TEST(CryptoUtilBcrypt, MatchesOnlyTheExactPassword) {
    const QByteArray hash = bcryptHash("correct horse");
    // A bcrypt text is 7 characters of version and cost, 22 of salt and 31 of hash, 60 in all. The
    // malformed hashes further down are cut and patched around these positions.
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
    // Reading the UTF-8 bytes as Latin-1 turns each byte into a character of its own, so this is a
    // different text, and its own UTF-8 form is longer than the password's.
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QString::fromLatin1(password.toUtf8()), hash));
}

// bcrypt reads 72 bytes at most and stops at a NUL: a longer text beginning
// with the password, or the password followed by U+0000 and more, would match.
TEST(CryptoUtilBcrypt, LongerTextsAndNulsNeverMatch) {
    const QByteArray password72(72, 'p');
    const QByteArray hash72 = bcryptHash(password72);
    // Exactly 72 bytes is still within the limit and has to match; the next check adds one byte
    // and must fail although the first 72 are equal.
    EXPECT_TRUE(CryptoUtil::bcryptMatches(QString::fromLatin1(password72), hash72));
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QString::fromLatin1(password72 + "x"), hash72));
    // 71 ASCII bytes and a two-byte character: 73 bytes.
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QString::fromLatin1(password72.left(71)) + QChar(0xe9), hash72));

    const QByteArray hash = bcryptHash("pass");
    EXPECT_TRUE(CryptoUtil::bcryptMatches(QStringLiteral("pass"), hash));
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QStringLiteral("pass") + QChar(0) + QStringLiteral("x"), hash));
    // A QString counts an embedded U+0000 in its length, so even a lone trailing one makes a
    // different text from "pass".
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QStringLiteral("pass") + QChar(0), hash));
}

TEST(CryptoUtilBcrypt, AnUnreadableHashMatchesNothing) {
    const QByteArray hash = bcryptHash("pass");
    // Some entries have the wrong length (0, 2, 59 and 61), while the others keep 60 characters,
    // so that a length check alone would let them through: a foreign "$1$" prefix, nothing but
    // dollar signs, and a NUL in place of the first character after the salt.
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
    // Confirms that the helper really used cost 12, which means 2^12 = 4096 rounds; otherwise the
    // two checks below would say nothing about that cost.
    ASSERT_TRUE(hash.startsWith("$2a$12$"));
    EXPECT_TRUE(CryptoUtil::bcryptMatches(QStringLiteral("developer"), hash));
    EXPECT_FALSE(CryptoUtil::bcryptMatches(QStringLiteral("developeR"), hash));
}

} // namespace

// Expected digests computed with `openssl dgst -sha256` / `openssl mac -digest SHA256 HMAC`.
TEST(CryptoUtil, MatchesIndependentVectors) {
    EXPECT_EQ(CryptoUtil::sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(CryptoUtil::hmacSha256("key", "The quick brown fox jumps over the lazy dog").toHex(),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

// RFC 4231 cases 1, 2 and 6 (a key longer than a block), each asked again
// after more other keys than are kept prepared between two MACs.
TEST(CryptoUtil, HmacMatchesPublishedVectorsWhicheverKeysCameBetween) {
    const struct {
        QByteArray key;
        QByteArray data;
        const char *mac;
    } cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    // Round 0 meets each key for the first time. After every vector come the 300 filler keys "0"
    // to "299", so in round 1 each vector's key returns after all of them and must still give the
    // same MAC.
    for (int round = 0; round < 2; ++round) {
        for (const auto &vector : cases) {
            EXPECT_EQ(CryptoUtil::hmacSha256(vector.key, vector.data).toHex(), vector.mac) << "round " << round;
            // The digest form returns the raw 32 bytes in an array and has to agree with the
            // QByteArray form for the same key and data.
            const CryptoUtil::Sha256 digest = CryptoUtil::hmacSha256Digest(vector.key, vector.data);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(digest.data()), 32).toHex(), vector.mac);
        }
        for (int other = 0; other < 300; ++other)
            CryptoUtil::hmacSha256(QByteArray::number(other), "filler");
    }
}

// FIPS-197 appendix C vectors; the two-block case from
// `printf 'Hello, channel! 0123456789abcdef' | openssl enc -aes-128-ecb -K 2b7e1516... -nopad`.
TEST(CryptoUtil, AesEcbDecryptsBlockByBlockWithoutRemovingPadding) {
    // The first two rows give the same plaintext from a 16-byte and a 32-byte key. The third has
    // two blocks of 16 bytes and must come back whole, with no final bytes taken for padding. An
    // empty ciphertext is zero blocks and gives empty output.
    const std::tuple<const char *, const char *, QByteArray> cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a",
         QByteArray::fromHex("00112233445566778899aabbccddeeff")},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089",
         QByteArray::fromHex("00112233445566778899aabbccddeeff")},
        {"2b7e151628aed2a6abf7158809cf4f3c", "b8339b54b38c3c57a8182b85e1564da25d9caf02529ee002dcff2b13ff1a8f70",
         "Hello, channel! 0123456789abcdef"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "", QByteArray()},
    };
    for (const auto &[key, ciphertext, plaintext] : cases) {
        EXPECT_EQ(CryptoUtil::aesEcbDecrypt(QByteArray::fromHex(key), QByteArray::fromHex(ciphertext)), plaintext)
            << ciphertext;
    }
    // Each call has one thing wrong: 20 bytes of data are not a multiple of the 16-byte block, and
    // 15 bytes are no AES key length.
    EXPECT_THROW(CryptoUtil::aesEcbDecrypt(QByteArray(16, '\0'), QByteArray(20, '\0')), std::invalid_argument);
    EXPECT_THROW(CryptoUtil::aesEcbDecrypt(QByteArray(15, '\0'), QByteArray(16, '\0')), std::invalid_argument);
}
