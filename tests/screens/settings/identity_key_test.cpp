/*
 * Checks how a private key is read from text, exported from a fake radio and imported into it.
 * Decoding is tested alone first, as a static function that returns 64 bytes or throws. The other
 * tests go through the screen: export fills its key text, import decodes that text and sends the
 * bytes, and the outcome appears as a message bar. Bad text is stopped before any frame is sent,
 * while a radio without a key refuses both commands itself.
 */
#include "settings_tools_fixture.h"

#include "exceptions/custom_exception.h"
#include "screens/settings/manage_identity_key_screen_state.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using testing_support::runUntil;

namespace {

constexpr int importPrivateKeyCode = 24;

TEST(IdentityKeyDecoding, TakesOnlySixtyFourBytesOfHexadecimalInEitherCase) {
    // 0xAB has letters for both digits, so the upper-case case below really differs from this
    // text.
    const QString full = QString::fromLatin1(QByteArray(64, '\xAB').toHex());
    struct Case {
        QString text;
        const char *failure; // nullptr: decoded to 64 bytes of 0xab
    };
    // Each bad text fails one check. "abc" has an odd number of digits, and that is reported
    // before the length. Empty text is even but gives 0 bytes, 64 digits give 32 and 130 give 65.
    // The last one has the right 128 characters, so only its "zz" can be at fault.
    const Case cases[] = {
        {full, nullptr},
        {full.toUpper(), nullptr},
        {QStringLiteral("abc"), "Invalid input length, must be even."},
        {QString(), "Expanded private key is unexpected length."},
        {full.left(64), "Expanded private key is unexpected length."},
        {full + QStringLiteral("00"), "Expanded private key is unexpected length."},
        {full.left(126) + QStringLiteral("zz"), "Invalid hexadecimal text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            const QByteArray key = ManageIdentityKeyScreenState::decodeKey(c.text);
            // Reached only when decoding succeeded, so a case that expected a failure is caught
            // here.
            EXPECT_EQ(c.failure, nullptr);
            EXPECT_EQ(key, QByteArray(64, '\xAB'));
        } catch (const CustomException &failure) {
            // For a case that should have decoded, "(decoded)" stands in as the expected text and
            // makes the mismatch readable.
            EXPECT_EQ(failure.message, QString::fromLatin1(c.failure ? c.failure : "(decoded)"));
        }
    }
}

class IdentityKeyTest : public SettingsToolsFixture {
protected:
    std::unique_ptr<ManageIdentityKeyScreenState> open() {
        return std::make_unique<ManageIdentityKeyScreenState>(ManageIdentityKeyScreenState::Args{});
    }
    // The bytes run from 0xA0 to 0xAF four times over. Neighbouring bytes differ, so a changed
    // order would show.
    static QByteArray radioKey() {
        QByteArray key;
        for (int i = 0; i < 64; ++i)
            key.append(char(0xA0 + i % 16));
        return key;
    }
};

// The key goes out and back in as it was read; it never reaches the log.
TEST_F(IdentityKeyTest, AnExportedKeyImportsBackUnchangedAndIsNeverLogged) {
    radio.state().privateKey = radioKey();
    // Begins before the screen exists, so lines logged while it opens are searched too.
    LogCapture log;
    const auto screen = open();
    EXPECT_EQ(screen->subtitle(), QStringLiteral("Fake Radio"));
    screen->exportPrivateKey();
    ASSERT_TRUE(runUntil([&] { return !screen->keyText().isEmpty(); }, giveUp));
    EXPECT_EQ(screen->keyText(), QString::fromLatin1(radioKey().toHex()));

    // The radio's key is wiped so that finding it again below proves the import wrote it. Without
    // this the check would pass on the key that was there from the start.
    radio.state().privateKey = QByteArray(64, '\0');
    screen->setKeyText(screen->keyText().toUpper());
    screen->importPrivateKey();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, giveUp));
    ASSERT_EQ(bars(DialogPresenter::MessageBarKind::Success).size(), 1);
    EXPECT_TRUE(
        bars(DialogPresenter::MessageBarKind::Success)
            .first()
            .endsWith(QStringLiteral("| Private key imported successfully. Your device identity has been updated.")));
    ASSERT_EQ(sent(importPrivateKeyCode).size(), 1);
    // The command byte 24 is followed by the 64 raw bytes, not by the hexadecimal text.
    EXPECT_EQ(sent(importPrivateKeyCode).first(), QByteArray(1, char(importPrivateKeyCode)) + radioKey());
    EXPECT_EQ(radio.state().privateKey, radioKey());
    // The key does not stay in the field after a successful import.
    EXPECT_TRUE(screen->keyText().isEmpty());

    const QString keyHex = QString::fromLatin1(radioKey().toHex());
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(keyHex, Qt::CaseInsensitive)) << line.toStdString();
        // The first 32 digits are one full run of A0 to AF, so a log line holding only a quarter
        // of the key fails as well.
        EXPECT_FALSE(line.contains(keyHex.left(32), Qt::CaseInsensitive)) << line.toStdString();
    }
}

TEST_F(IdentityKeyTest, RefusalsAreShownUnderTheirTitles) {
    // A key of the wrong length, or none, is refused before anything is sent.
    for (const QString &text : {QString(), QString(64, QLatin1Char('a')), QStringLiteral("abc")}) {
        SCOPED_TRACE(text.toStdString());
        presenter.messageBars.clear();
        const auto screen = open();
        screen->setKeyText(text);
        screen->importPrivateKey();
        ASSERT_TRUE(runUntil([&] { return !errors().isEmpty(); }, giveUp));
        EXPECT_TRUE(errors().first().startsWith(QStringLiteral("Failed to import private key! | ")))
            << errors().first().toStdString();
    }
    // The round trip gives a frame sent by mistake time to reach the radio before the list is
    // checked for being empty.
    roundTrip();
    EXPECT_TRUE(sent(importPrivateKeyCode).isEmpty());

    // A radio whose firmware has both disabled: its texts, for 30 s.
    radio.state().privateKey.reset();
    presenter.messageBars.clear();
    const auto screen = open();
    screen->exportPrivateKey();
    // A valid key, so that the import passes decoding and the refusal comes from the radio.
    screen->setKeyText(QString::fromLatin1(radioKey().toHex()));
    screen->importPrivateKey();
    // Export and import were started without a wait between them, so both errors are awaited and
    // then looked up in either order.
    ASSERT_TRUE(runUntil([&] { return errors().size() == 2; }, giveUp));
    EXPECT_TRUE(errors().contains(
        QLatin1String("Failed to export private key! | Exporting private keys is disabled in your device "
                      "firmware. You will need to flash new firmware with this setting enabled to export "
                      "your private key.")))
        << errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors().contains(
        QLatin1String("Failed to import private key! | Importing private keys is disabled in your device "
                      "firmware. You will need to flash new firmware with this setting enabled to import "
                      "a private key.")))
        << errors().join(QLatin1Char('\n')).toStdString();
    for (const auto &bar : presenter.messageBars)
        EXPECT_EQ(bar.duration, std::chrono::seconds(30));

    // An error answer reads "error".
    presenter.messageBars.clear();
    // 23 is the export command. The prepared reply replaces the "disabled" answer the radio gave
    // above for having no key, so the same call now ends in the general error text.
    radio.setReplies(23, {FakeRadioFrames::error(1)});
    screen->exportPrivateKey();
    ASSERT_TRUE(runUntil([&] { return !errors().isEmpty(); }, giveUp));
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Failed to export private key! | error")});
}

} // namespace
