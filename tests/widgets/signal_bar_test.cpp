/*
 * Checks how SNR and RSSI readings turn into a level, a label, an icon, a colour and an
 * information bar. The table tests call static functions with explicit inputs, while the fixture
 * tests go through ConnectionManager, whose self information supplies the spreading factor that
 * SNR ratings depend on. That state outlives a single test, so the fixture resets it both before
 * and after each one.
 */
#include "widgets/ble_signal_bar.h"
#include "widgets/signal_bar_presentation.h"
#include "widgets/snr_signal_bar.h"

#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences/preference_store.h"
#include "support/recording_dialog_presenter.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;

namespace {
// Makes a failed rating readable in the test output. The switch has no default, so a compiler can
// warn about an unhandled enumerator; the return after it covers values outside the enumeration.
const char *levelName(SignalLevel level) {
    switch (level) {
    case SignalLevel::strong: return "strong";
    case SignalLevel::okay: return "okay";
    case SignalLevel::weak: return "weak";
    }
    return "?";
}

class SignalBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with settings
        // on an invalid path.
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        // Leaves no self information behind, which the fallback to factor 11 depends on.
        ConnectionManager::resetForTesting();
    }
    void TearDown() override {
        ConnectionManager::resetForTesting();
        // Waits for the reset to finish while _folder still exists, since members are destroyed
        // only after TearDown.
        await(DatabaseManager::resetForTesting());
    }

    // Installs self information carrying the given factor and waits for the setter to complete, so
    // code that runs next sees it. The value is narrowed to uint8_t, so it must lie within 0 to
    // 255.
    static void setSpreadingFactor(int spreadingFactor) {
        SelfInfoResponse selfInfo;
        selfInfo.publicKey = QByteArray(32, '\x21');
        selfInfo.name = QStringLiteral("Base");
        selfInfo.radioSf = uint8_t(spreadingFactor);
        await(ConnectionManager::setCurrentSelfInfo(selfInfo));
    }

private:
    QTemporaryDir _folder;
};
} // namespace

TEST(SnrSignalBar, RatesTheRatioByTheSpreadingFactorsThresholds) {
    // Rows sit on and just below the bounds, which are inclusive: at factor 11, -2.0 is strong,
    // -2.25 okay, -8.0 still okay and -8.25 weak. A higher factor tolerates a lower ratio, so
    // strong starts at 6.0 for 7 but at -4.0 for 12. Factors 4, 13 and 0 rate weak, the first two
    // even at 30.0.
    const struct {
        int spreadingFactor;
        double snr;
        SignalLevel level;
    } cases[] = {
        {11, -2.0, SignalLevel::strong}, {11, -2.25, SignalLevel::okay},  {11, -8.0, SignalLevel::okay},
        {11, -8.25, SignalLevel::weak},  {7, 6.0, SignalLevel::strong},   {7, 5.75, SignalLevel::okay},
        {7, 0.0, SignalLevel::okay},     {7, -0.25, SignalLevel::weak},   {5, 10.0, SignalLevel::strong},
        {5, 4.99, SignalLevel::weak},    {12, -4.0, SignalLevel::strong}, {12, -10.0, SignalLevel::okay},
        {12, -10.5, SignalLevel::weak},  {4, 30.0, SignalLevel::weak},    {13, 30.0, SignalLevel::weak},
        {0, 0.0, SignalLevel::weak},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SnrSignalBar::determineSignalLevel(c.spreadingFactor, c.snr), c.level)
            << "SF " << c.spreadingFactor << " SNR " << c.snr << " gave "
            << levelName(SnrSignalBar::determineSignalLevel(c.spreadingFactor, c.snr));
    }
}

TEST(BleSignalBar, RatesTheStrengthFromMinus60AndMinus80) {
    // Both bounds belong to the better level: -60 is strong and -61 okay, -80 is okay and -81
    // weak.
    const struct {
        int rssi;
        SignalLevel level;
    } cases[] = {{-40, SignalLevel::strong}, {-60, SignalLevel::strong}, {-61, SignalLevel::okay},
                 {-80, SignalLevel::okay},   {-81, SignalLevel::weak},   {-120, SignalLevel::weak}};
    for (const auto &c : cases)
        EXPECT_EQ(BleSignalBar::determineSignalLevel(c.rssi), c.level) << c.rssi;
}

TEST(SignalBarLabels, ShowTheShortestDecimalWithAtLeastOneDigitAndWholeStrengths) {
    // Whole ratios keep one decimal, so -3.0 does not shrink to "-3", while 7.25 keeps both of its
    // digits. 0.1 has no exact binary form and would show stray digits if printed at full
    // precision.
    const struct {
        double snr;
        const char *text;
    } cases[] = {{7.25, "7.25dB"},   {-3.0, "-3.0dB"}, {6.5, "6.5dB"}, {0.0, "0.0dB"},
                 {-0.25, "-0.25dB"}, {12.0, "12.0dB"}, {0.1, "0.1dB"}};
    for (const auto &c : cases)
        EXPECT_EQ(SnrSignalBar::formatSnr(c.snr), QString::fromUtf8(c.text)) << c.snr;
    EXPECT_EQ(BleSignalBar::formatRssi(-72), QStringLiteral("-72dB"));
    EXPECT_EQ(BleSignalBar::formatRssi(0), QStringLiteral("0dB"));
}

TEST_F(SignalBarTest, TheSnrBarUsesFactor11WithoutSelfInformationAndFollowsTheRadio) {
    SignalBarPresentation presentation;
    EXPECT_EQ(presentation.spreadingFactor(), 11);
    EXPECT_EQ(presentation.snrLevel(presentation.spreadingFactor(), -2.0), int(SignalLevel::strong));

    QSignalSpy changed(&presentation, &SignalBarPresentation::spreadingFactorChanged);
    setSpreadingFactor(7);
    // The signal may already have arrived while setSpreadingFactor was waiting. QSignalSpy::wait
    // only notices a new emission, so the count is checked first to avoid a needless timeout.
    ASSERT_TRUE(changed.count() > 0 || changed.wait(20000));
    EXPECT_EQ(presentation.spreadingFactor(), 7);
    // The same -2.0 that was strong at factor 11 falls below the okay bound of 0.0 at factor 7.
    EXPECT_EQ(presentation.snrLevel(presentation.spreadingFactor(), -2.0), int(SignalLevel::weak));
}

TEST_F(SignalBarTest, TapsExplainTheRatingInAnInformationBar) {
    // Never passed to the showInfo calls, yet it collects their message bars, so it has to exist
    // before the first of them.
    RecordingDialogPresenter presenter;
    // The factor matters for the second bar: -6.0 is okay at 10 but would be weak at 7.
    setSpreadingFactor(10);
    await(SnrSignalBar::showInfo(6.5));
    await(SnrSignalBar::showInfo(-6.0));
    await(BleSignalBar::showInfo(-81));
    await(BleSignalBar::showInfo(-60));
    // Has to be fatal, because the loop runs to the recorded size and would read past the four
    // expected entries if more bars had been shown.
    ASSERT_EQ(presenter.messageBars.size(), 4u);
    const struct {
        const char *title;
        const char *message;
    } expected[] = {{"Strong Signal", "SNR: 6.5dB"},
                    {"Okay Signal", "SNR: -6.0dB"},
                    {"Weak Signal", "RSSI: -81dB"},
                    {"Strong Signal", "RSSI: -60dB"}};
    for (size_t i = 0; i < presenter.messageBars.size(); ++i) {
        const auto &bar = presenter.messageBars[i];
        EXPECT_EQ(bar.kind, DialogPresenter::MessageBarKind::Info) << i;
        EXPECT_EQ(bar.title, QString::fromUtf8(expected[i].title)) << i;
        EXPECT_EQ(bar.message, QString::fromUtf8(expected[i].message)) << i;
    }
}

TEST(SignalBarPresentation, DrawsEachLevelWithItsBarsAndColour) {
    SignalBarPresentation presentation;
    // The presentation takes levels as int, hence the cast on each call.
    EXPECT_EQ(presentation.icon(int(SignalLevel::strong)), QStringLiteral("signal_cellular_alt"));
    EXPECT_EQ(presentation.icon(int(SignalLevel::okay)), QStringLiteral("signal_cellular_alt_2_bar"));
    EXPECT_EQ(presentation.icon(int(SignalLevel::weak)), QStringLiteral("signal_cellular_alt_1_bar"));
    EXPECT_EQ(presentation.colour(int(SignalLevel::strong)), QColor(0x4C, 0xAF, 0x50));
    EXPECT_EQ(presentation.colour(int(SignalLevel::okay)), QColor(0xFF, 0x98, 0x00));
    EXPECT_EQ(presentation.colour(int(SignalLevel::weak)), QColor(0xF4, 0x43, 0x36));
    EXPECT_EQ(presentation.text(int(SignalLevel::okay)), QStringLiteral("Okay Signal"));
}
