/*
 * Drives the Bluetooth PIN settings screen against a fake radio, with a presenter that records the
 * message bars. Most tests set the PIN the radio reports, open a screen, wait for its first load,
 * then edit and save. Outcomes are read from three places: the screen's flags and fields, the
 * frames the radio received and the bars shown. The last test uses no fixture and checks the digit
 * filter of the field and two fixed texts.
 */
#include "screens/onboard/onboard_fixture.h"

#include "screens/settings/bluetooth_settings_screen_state.h"
#include "support/fake_radio_frames.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::runUntil;

namespace {

// Also the first byte of the frame: 37 is the 25 that opens each expected hex string in the save
// cases.
constexpr int setDevicePinCode = 37;
// Counted to tell whether a save was followed by a re-read from the radio.
constexpr int deviceQueryCode = 22;
// Only stops a test that has already failed.
constexpr auto kGiveUp = 20s;

class BluetoothSettingsTest : public OnboardFixture {
protected:
    // A screen as the navigator makes it, after its first load.
    std::unique_ptr<BluetoothSettingsScreenState> openLoaded() {
        // Loading has to be true as soon as the constructor returns, so the load starts without a
        // further call. The wait ends after a failed load as well as a good one, which the silent
        // radio case relies on.
        auto screen = std::make_unique<BluetoothSettingsScreenState>(BluetoothSettingsScreenState::Args{});
        EXPECT_TRUE(screen->loading());
        EXPECT_TRUE(runUntil([&] { return !screen->loading(); }, kGiveUp));
        return screen;
    }
    // Joins title and message so that one comparison covers both. Bars of other kinds are skipped,
    // so a success bar does not count here.
    QStringList errorTexts() const {
        QStringList texts;
        for (const auto &bar : presenter.messageBars) {
            if (bar.kind == DialogPresenter::MessageBarKind::Error)
                texts.append(bar.title + QStringLiteral(" | ") + bar.message);
        }
        return texts;
    }
};

TEST_F(BluetoothSettingsTest, TheRadiosPinChoosesTheTypeAndFillsTheField) {
    struct Case {
        uint32_t radioPin;
        bool custom;
        const char *text;
    };
    // A PIN of 0 means the random type, and the field then shows 0 instead of staying empty. Any
    // other PIN, here 123456, selects custom. Neither sets pinChanged, since nothing has been
    // saved.
    for (const Case &c : {Case{0, false, "0"}, Case{123456, true, "123456"}}) {
        SCOPED_TRACE(c.radioPin);
        radio.state().blePin = c.radioPin;
        auto screen = openLoaded();
        EXPECT_EQ(screen->customPin(), c.custom);
        EXPECT_EQ(screen->pinText(), QString::fromUtf8(c.text));
        EXPECT_FALSE(screen->pinChanged());
    }
}

// The checks run in their order, and what passes them reaches the radio as
// an unsigned 32-bit little-endian number.
TEST_F(BluetoothSettingsTest, SavingChecksThePinAndSendsIt) {
    struct Case {
        const char *name;
        bool custom;
        const char *text;
        const char *sentHex; // nullptr: nothing sent
        const char *error;   // "title | message" of the error bar
    };
    // The check for an empty field applies to both types, so random fails on it too, although it
    // would send zero whatever the text. Custom 0 passes in spite of its single digit. 012345 has
    // six digits, but its value 12345 is below 100000, so it gets the range error and not the
    // length error.
    const Case cases[] = {
        {"custom zero", true, "0", "2500000000", nullptr},
        {"custom six digits", true, "123456", "2540e20100", nullptr},
        {"random sends zero whatever the field holds", false, "654321", "2500000000", nullptr},
        {"five digits", true, "12345", nullptr, "Error | Bluetooth Pin must be exactly 6 digits."},
        {"a leading zero fails the range", true, "012345", nullptr,
         "Invalid Bluetooth Pin | Must be between 100000 and 999999."},
        {"empty custom", true, "", nullptr, "Error | Bluetooth Pin is required!"},
        {"empty random", false, "", nullptr, "Error | Bluetooth Pin is required!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One radio serves all the cases, so each starts again from the random type.
        radio.state().blePin = 0;
        auto screen = openLoaded();
        presenter.messageBars.clear();
        // Frames pile up from case to case, so the checks below are relative to this count.
        const qsizetype sentBefore = sent(setDevicePinCode).size();
        screen->setCustomPin(c.custom);
        screen->setPinText(QString::fromLatin1(c.text));
        screen->save();
        if (c.sentHex) {
            ASSERT_TRUE(runUntil([&] { return screen->pinChanged(); }, kGiveUp));
            // Must be fatal: last() needs a list that is not empty, and with a wrong count it
            // could compare an earlier case's frame.
            ASSERT_EQ(sent(setDevicePinCode).size(), sentBefore + 1);
            // 123456 is 0x0001e240, so after the code 25 the low byte goes first: 40 e2 01 00.
            EXPECT_EQ(sent(setDevicePinCode).last().toHex(), c.sentHex);
            EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_TRUE(runUntil([&] { return !errorTexts().isEmpty(); }, kGiveUp));
            // The count waits for this exchange, since one taken as soon as the error shows could
            // miss a frame still on its way.
            roundTrip();
            EXPECT_EQ(sent(setDevicePinCode).size(), sentBefore);
            EXPECT_EQ(errorTexts(), QStringList{QString::fromUtf8(c.error)});
            EXPECT_FALSE(screen->pinChanged());
        }
        EXPECT_FALSE(screen->isBusy());
    }
}

// The radio applies a new PIN only after a reboot: the banner stays even
// when the re-read still reports the old PIN.
TEST_F(BluetoothSettingsTest, ASuccessfulSaveKeepsTheRebootBannerAfterTheReRead) {
    radio.state().blePin = 0;
    // The handler only answers ok and leaves blePin at 0. The re-read therefore differs from the
    // saved 222333, which is what shows that its answer was taken.
    radio.setHandler(setDevicePinCode, [this](const QByteArray &) { radio.send(FakeRadioFrames::ok()); });
    auto screen = openLoaded();
    screen->setCustomPin(true);
    screen->setPinText(QStringLiteral("222333"));
    // Taken after the load, so that only reads caused by the save are counted.
    const qsizetype readsBefore = sent(deviceQueryCode).size();
    screen->save();
    // Busy has to be set inside save() itself, without waiting for an answer, or the second call
    // would start another save.
    EXPECT_TRUE(screen->isBusy());
    screen->save(); // a second save while saving does nothing
    ASSERT_TRUE(runUntil([&] { return sent(deviceQueryCode).size() == readsBefore + 1; }, kGiveUp));
    // The re-read's answer is taken: the radio still reports no PIN.
    EXPECT_TRUE(runUntil([&] { return screen->pinText() == QStringLiteral("0"); }, kGiveUp))
        << screen->pinText().toStdString();
    EXPECT_EQ(sent(setDevicePinCode).size(), 1);
    EXPECT_TRUE(screen->pinChanged());
    // The type and the field follow the re-read value 0, while pinChanged keeps what the save set.
    EXPECT_FALSE(screen->customPin());
    EXPECT_EQ(screen->pinText(), QStringLiteral("0"));
    ASSERT_FALSE(presenter.messageBars.empty());
    EXPECT_EQ(presenter.messageBars.front().kind, DialogPresenter::MessageBarKind::Success);
    EXPECT_EQ(presenter.messageBars.front().message, QStringLiteral("Settings Saved!"));
}

TEST_F(BluetoothSettingsTest, FailuresAreShownAndLeaveTheFieldsAsTheyWere) {
    // A refused PIN: its error, the flags cleared, no re-read.
    radio.state().blePin = 123456;
    auto screen = openLoaded();
    radio.setReplies(setDevicePinCode, {QByteArray::fromHex("0106")});
    const qsizetype readsBefore = sent(deviceQueryCode).size();
    // The loaded PIN 123456 has already made the type custom, so changing the text is enough.
    screen->setPinText(QStringLiteral("654321"));
    screen->save();
    ASSERT_TRUE(runUntil([&] { return !screen->isBusy() && !errorTexts().isEmpty(); }, kGiveUp));
    roundTrip();
    EXPECT_FALSE(screen->pinChanged());
    EXPECT_EQ(sent(deviceQueryCode).size(), readsBefore);
    ASSERT_EQ(errorTexts().size(), 1);

    // A silent radio: the first load ends with its title, the type stays random.
    presenter.messageBars.clear();
    radio.setSilent(true);
    expectNoMoreAnswers();
    auto silent = openLoaded();
    EXPECT_FALSE(silent->customPin());
    EXPECT_TRUE(silent->pinText().isEmpty());
    // The bars were cleared before this screen opened, so the one error comes from its load.
    ASSERT_EQ(errorTexts().size(), 1);
    EXPECT_TRUE(errorTexts().first().startsWith(QStringLiteral("Failed to fetch device info | ")))
        << errorTexts().first().toStdString();
}

TEST(BluetoothSettingsPinField, LetsSixDigitsThroughAndNothingElse) {
    BluetoothSettingsScreenState screen({});
    // Characters other than 0 to 9 are dropped and the rest is cut after six: 12a3-4 56 becomes
    // 123456, and 1234567 loses its 7. Digits of other scripts are dropped too, so the filter
    // can't rest on a Unicode digit test.
    const std::pair<const char *, const char *> cases[] = {
        {"123456", "123456"}, {"12a3-4 56", "123456"}, {"1234567", "123456"}, {"abc", ""}, {"٣٤٥", ""}};
    for (const auto &[typed, kept] : cases) {
        screen.setPinText(QString::fromUtf8(typed));
        EXPECT_EQ(screen.pinText(), QString::fromUtf8(kept)) << typed;
    }
    EXPECT_EQ(bluetoothPinTypeName(BluetoothPinType::random), QStringLiteral("BluetoothPinType.random"));
    EXPECT_TRUE(
        BluetoothSettingsScreenState::forgottenPinText().contains(BluetoothSettingsScreenState::usbWebAppAddress()));
}

} // namespace
