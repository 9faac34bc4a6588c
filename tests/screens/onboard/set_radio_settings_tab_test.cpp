/*
 * Checks the matching and refusing of suggested radio presets as plain functions, then the radio
 * settings page against the fake radio. A page test sets the radio's state, canned replies or
 * stored presets first, because the page reads the radio when it starts, and then opens the page
 * with openPage, which returns after those reads are answered. Saving is judged by the raw frames
 * the radio received: code 11 carries the radio values and code 61 the path hash mode.
 */
#include "onboard_fixture.h"

#include "modals/suggested_radio_settings_selector_bottom_sheet_state.h"
#include "preferences.h"
#include "screens/onboard/radio_presets.h"
#include "screens/onboard/set_radio_settings_tab_state.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

// Only stops a test that has already failed.
constexpr auto kGiveUp = 20s;

// The values stay texts, as a stored preset holds them, so that a case can give one that does not
// parse. Mind the order: this helper takes the bandwidth before the spreading factor, while the
// struct's initializer takes the spreading factor first.
SuggestedRadioSetting preset(const QString &title, const QString &frequency, const QString &bandwidth,
                             const QString &sf, const QString &cr, std::optional<int64_t> pathHashSize = std::nullopt) {
    SuggestedRadioSetting made{title, QString(), frequency, sf, bandwidth, cr, std::nullopt};
    // Without a size the preset has no network settings at all, which is a case of its own for
    // pathHashModeOf.
    if (pathHashSize) made.networkSettings = NetworkSettings{pathHashSize};
    return made;
}

TEST(RadioPresetsTest, MatchingIsExactOnTheFourParsedValues) {
    // Frequency in MHz, bandwidth in kHz, spreading factor and coding rate, in that order.
    const RadioPresets::Values radio{869.525, 250.0, 11, 5};
    struct Case {
        const char *name;
        QList<SuggestedRadioSetting> presets;
        QString expected;
    };
    // Numbers are compared, not texts: "869.5250" and "250.0" still match 869.525 and 250.0, and
    // both titles are then joined in list order. One differing value is enough to rule a preset
    // out, as 869.5 or spreading factor 10 does here. "869.525MHz" must fail as a whole rather
    // than be read up to its unit.
    const Case cases[] = {
        {"one match",
         {preset(QStringLiteral("EU"), QStringLiteral("869.525"), QStringLiteral("250"), QStringLiteral("11"),
                 QStringLiteral("5")),
          preset(QStringLiteral("US"), QStringLiteral("910.525"), QStringLiteral("250"), QStringLiteral("11"),
                 QStringLiteral("5"))},
         QStringLiteral("EU")},
        {"two matches",
         {preset(QStringLiteral("A"), QStringLiteral("869.525"), QStringLiteral("250"), QStringLiteral("11"),
                 QStringLiteral("5")),
          preset(QStringLiteral("B"), QStringLiteral("869.5250"), QStringLiteral("250.0"), QStringLiteral("11"),
                 QStringLiteral("5"))},
         QStringLiteral("A, B")},
        {"none",
         {preset(QStringLiteral("EU"), QStringLiteral("869.5"), QStringLiteral("250"), QStringLiteral("11"),
                 QStringLiteral("5")),
          preset(QStringLiteral("SF"), QStringLiteral("869.525"), QStringLiteral("250"), QStringLiteral("10"),
                 QStringLiteral("5"))},
         QStringLiteral("Custom")},
        {"a text that is not a number",
         {preset(QStringLiteral("Bad"), QStringLiteral("869.525MHz"), QStringLiteral("250"), QStringLiteral("11"),
                 QStringLiteral("5"))},
         QStringLiteral("Custom")},
        {"no presets", {}, QStringLiteral("Custom")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RadioPresets::presetName(c.presets, radio), c.expected);
    }
    // Values that were never filled in match nothing, even with a usable preset in the list.
    EXPECT_EQ(RadioPresets::presetName({preset(QStringLiteral("EU"), QStringLiteral("869.525"), QStringLiteral("250"),
                                               QStringLiteral("11"), QStringLiteral("5"))},
                                       RadioPresets::Values{}),
              QStringLiteral("Custom"));
}

TEST(RadioPresetsTest, APresetIsRefusedForItsFirstUnsupportedValue) {
    using Check = RadioPresets::Check;
    struct Case {
        SuggestedRadioSetting preset;
        Check expected;
    };
    // The order of checking is bandwidth, spreading factor, coding rate. The "bw" row also has a
    // spreading factor of 4 and a coding rate of 9, and the "sf" row a coding rate of 9, yet each
    // reports just the earlier value. A bandwidth that is not a number counts as unsupported. The
    // "cr" row gets as far as its coding rate, so 12 passes as a spreading factor where 13 does
    // not.
    const Case cases[] = {
        {preset(QStringLiteral("ok"), QStringLiteral("869.525"), QStringLiteral("62.5"), QStringLiteral("7"),
                QStringLiteral("8")),
         Check::ok},
        {preset(QStringLiteral("bw"), QStringLiteral("869.525"), QStringLiteral("200"), QStringLiteral("4"),
                QStringLiteral("9")),
         Check::unsupportedBandwidth},
        {preset(QStringLiteral("bw text"), QStringLiteral("869.525"), QStringLiteral("wide"), QStringLiteral("11"),
                QStringLiteral("5")),
         Check::unsupportedBandwidth},
        {preset(QStringLiteral("sf"), QStringLiteral("869.525"), QStringLiteral("250"), QStringLiteral("13"),
                QStringLiteral("9")),
         Check::unsupportedSpreadingFactor},
        {preset(QStringLiteral("cr"), QStringLiteral("869.525"), QStringLiteral("250"), QStringLiteral("12"),
                QStringLiteral("4")),
         Check::unsupportedCodingRate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset.title.toStdString());
        EXPECT_EQ(RadioPresets::check(c.preset), c.expected);
    }
    EXPECT_EQ(RadioPresets::refusalText(Check::unsupportedBandwidth),
              QStringLiteral("The selected bandwidth is not supported"));
    // The mode is the size in bytes less one, so size 2 gives mode 1. Size 4 has no mode, and
    // neither has a preset without network settings; both give nullopt rather than a default.
    EXPECT_EQ(RadioPresets::pathHashModeOf(preset(QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("250"),
                                                  QStringLiteral("11"), QStringLiteral("5"), 2)),
              1);
    EXPECT_EQ(RadioPresets::pathHashModeOf(preset(QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("250"),
                                                  QStringLiteral("11"), QStringLiteral("5"), 4)),
              std::nullopt);
    EXPECT_EQ(RadioPresets::pathHashModeOf(preset(QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("250"),
                                                  QStringLiteral("11"), QStringLiteral("5"))),
              std::nullopt);
}

class SetRadioSettingsTabTest : public OnboardFixture {
protected:
    // A started page, once the radio's device information, its last read, has been taken.
    std::unique_ptr<SetRadioSettingsTabState> openPage() {
        // Counted before the start, because a test may open several pages without clearing the
        // frames. The wait is for one more request than before, not just for any.
        const qsizetype asked = sent(22).size();
        auto page = std::make_unique<SetRadioSettingsTabState>();
        page->start();
        EXPECT_TRUE(runUntil([&] { return sent(22).size() > asked; }, kGiveUp));
        // The wait above ends when the request has arrived, not when its answer has been taken.
        // This later request is answered after it, so the page holds the radio's values when it is
        // returned.
        roundTrip();
        return page;
    }
};

TEST_F(SetRadioSettingsTabTest, ThePresetFieldNamesTheRadiosValuesAndFollowsThePresets) {
    // The name can match because the fake radio starts out with 869.525 MHz, 250 kHz, 11 and 5.
    await(Preferences::configSuggestedRadioSettingsEntries().set(
        QList<SuggestedRadioSetting>{preset(QStringLiteral("EU Narrow"), QStringLiteral("869.525"),
                                            QStringLiteral("250"), QStringLiteral("11"), QStringLiteral("5"))}));
    auto page = openPage();
    EXPECT_EQ(page->presetName(), QStringLiteral("EU Narrow"));
    // The page stays open while the stored presets change, and it must show the new match without
    // being started again. The second preset writes its bandwidth as "250.0" and still counts.
    await(Preferences::configSuggestedRadioSettingsEntries().set(
        QList<SuggestedRadioSetting>{preset(QStringLiteral("EU Narrow"), QStringLiteral("869.525"),
                                            QStringLiteral("250"), QStringLiteral("11"), QStringLiteral("5")),
                                     preset(QStringLiteral("Europe"), QStringLiteral("869.525"),
                                            QStringLiteral("250.0"), QStringLiteral("11"), QStringLiteral("5"))}));
    EXPECT_EQ(page->presetName(), QStringLiteral("EU Narrow, Europe"));
}

// The preset comes from the suggested-settings picker, which closes with it.
TEST_F(SetRadioSettingsTabTest, APresetChosenInThePickerIsCheckedAndTakesItsPathHashSize) {
    // The path hash part needs protocol 10: with 9 the page reports it as unsupported and saving
    // sends no code 61.
    radio.state().firmwareProtocolVersion = 10;
    const SuggestedRadioSetting odd = preset(QStringLiteral("Odd"), QStringLiteral("869.0"), QStringLiteral("200"),
                                             QStringLiteral("11"), QStringLiteral("5"));
    const SuggestedRadioSetting us = preset(QStringLiteral("US"), QStringLiteral("910.525"), QStringLiteral("62.5"),
                                            QStringLiteral("7"), QStringLiteral("8"), 2);
    await(Preferences::configSuggestedRadioSettingsEntries().set(QList<SuggestedRadioSetting>{odd, us}));
    auto page = openPage();
    const RadioPresets::Values before = page->values();
    // Opens the picker, makes sure it is the screen on top, and closes it with `result` as its
    // answer. The events are processed so that the page has taken the answer when this returns.
    const auto choose = [&](const QVariant &result) {
        page->chooseRadioPreset();
        ASSERT_TRUE(navigator.top<SuggestedRadioSettingsSelectorBottomSheetState>());
        navigator.closeTop(result);
        processEvents();
    };
    // The close button gives nothing.
    choose({});
    EXPECT_TRUE(presenter.messageBars.empty());
    EXPECT_EQ(page->values(), before);

    // A bandwidth of 200 is refused as a whole: one message, and none of the preset's values reach
    // the page, not even its valid frequency.
    choose(QVariant::fromValue(odd));
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, kGiveUp));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("The selected bandwidth is not supported"));
    EXPECT_EQ(page->values(), before);

    choose(QVariant::fromValue(us));
    EXPECT_EQ(page->presetName(), QStringLiteral("US"));
    // Size 2 in the preset has become mode 1 on the page.
    EXPECT_EQ(page->pathHashMode(), 1);
    page->save();
    // Waiting for code 61 covers both frames, since the radio values go out before the path hash
    // mode. Were that order turned round, first() below could be called on an empty list.
    ASSERT_TRUE(runUntil([&] { return !sent(61).isEmpty(); }, kGiveUp));
    // After the code 0b come two little-endian 32-bit numbers: bde40d00 is 910525 kHz and 24f40000
    // is 62500 Hz. Then follow spreading factor 7, coding rate 8 and a zero for client repeat off.
    EXPECT_EQ(sent(11).first(), QByteArray::fromHex("0bbde40d0024f40000070800"));
    // The code 3d is 61, and the last byte is the mode, 1.
    EXPECT_EQ(sent(61).first(), QByteArray::fromHex("3d0001"));
}

TEST_F(SetRadioSettingsTabTest, SavingSendsTheRadioValuesWithClientRepeatOff) {
    struct Case {
        const char *name;
        uint32_t khz, hz;
        int sf, cr;
        QByteArray frame;
    };
    // The radio counts in kHz and Hz, while the page holds MHz and kHz, so each case goes through
    // both conversions. In the first frame 95440d00 is 869525 and 24f40000 is 62500; in the second
    // 02d00700 is 512002 and 90d00300 is 250000. The final 00 is client repeat.
    const Case cases[] = {
        {"869.525 MHz, 62.5 kHz", 869525, 62500, 11, 5,
         QByteArray::fromHex("0b95440d0024f40000"
                             "0b0500")},
        // floor(512.002 * 1000) is 512001 in binary: the nearest whole kHz is sent.
        {"512.002 MHz unchanged", 512002, 250000, 9, 6,
         QByteArray::fromHex("0b02d00700"
                             "90d00300"
                             "090600")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        radio.state().radioFrequencyKhz = c.khz;
        radio.state().radioBandwidthHz = c.hz;
        radio.state().radioSpreadingFactor = c.sf;
        radio.state().radioCodingRate = c.cr;
        // Each case must see its own frames alone, as exactly one of code 11 is expected below.
        // The state is set before openPage because the page reads it on starting.
        radio.clearReceivedFrames();
        auto page = openPage();
        // Attached before save(), so that the signal cannot be missed.
        QSignalSpy saved(page.get(), &SetRadioSettingsTabState::saved);
        page->save();
        ASSERT_TRUE(saved.wait());
        ASSERT_EQ(sent(11).size(), 1);
        EXPECT_EQ(sent(11).first(), c.frame);
        EXPECT_EQ(radio.state().radioFrequencyKhz, c.khz);
        EXPECT_TRUE(sent(61).isEmpty()); // protocol 9: no path hash command
    }
}

TEST_F(SetRadioSettingsTabTest, PathHashFollowsTheProtocolVersionAndItsTrailingByte) {
    radio.state().firmwareProtocolVersion = 9;
    auto old = openPage();
    EXPECT_FALSE(old->pathHashSupported());

    radio.state().firmwareProtocolVersion = 10;
    radio.state().pathHashMode = 2;
    radio.clearReceivedFrames();
    // A new page is needed, since the version and the mode are read when a page starts.
    auto current = openPage();
    EXPECT_TRUE(current->pathHashSupported());
    EXPECT_EQ(current->pathHashMode(), 2);

    // Protocol 10 without the trailing bytes: no mode.
    const QByteArray shortInfo = QByteArray::fromHex("0d0a1008") + QByteArray(4, '\0') + QByteArray(12, '\0') +
                                 QByteArray(40, '\0') + QByteArray(20, '\0');
    // The reply is 80 bytes long, and its second byte, 0a, is protocol 10. It replaces the answer
    // built from the radio's state, so the mode 2 set above must not show: the version alone makes
    // path hashes supported, and the absent byte gives -1 instead of a made-up mode 0.
    radio.setReplies(22, {shortInfo});
    radio.clearReceivedFrames();
    auto bare = openPage();
    EXPECT_TRUE(bare->pathHashSupported());
    EXPECT_EQ(bare->pathHashMode(), -1);
}

TEST_F(SetRadioSettingsTabTest, SaveFailures) {
    // Before the self information: the frequency is missing.
    radio.ignore(5);
    // Saved without start(), so no read has given this page a frequency. The save must stop at
    // that check, before a frame of code 11 goes out.
    SetRadioSettingsTabState early;
    early.save();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, kGiveUp));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Frequency is required!"));
    EXPECT_TRUE(sent(11).isEmpty());
    radio.resetHandler(5);

    // A refused path hash mode stays on the page with its error.
    radio.state().firmwareProtocolVersion = 10;
    // Just code 61 gets the error reply. The radio values are still answered as usual, so this
    // save fails at its second step.
    radio.setReplies(61, {QByteArray::fromHex("0102")});
    presenter.messageBars.clear();
    auto page = openPage();
    // Counts to the end of the test: saved must not be emitted when one part of the save was
    // refused.
    QSignalSpy saved(page.get(), &SetRadioSettingsTabState::saved);
    page->save();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, kGiveUp));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to Save"));
    // The prefix tells the user which part failed. What follows it is the error's own text, which
    // this test leaves open.
    EXPECT_TRUE(presenter.messageBars[0].message.startsWith(QStringLiteral("Path Hash Size: ")))
        << presenter.messageBars[0].message.toStdString();
    // The page must be usable again by the time the error shows, so that the user can retry.
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(saved.count(), 0);
}

TEST_F(SetRadioSettingsTabTest, ThePathHashInformationIsFourBulletedLines) {
    auto page = openPage();
    page->showPathHashInfo();
    ASSERT_TRUE(runUntil([&] { return !presenter.infoDialogs.empty(); }, kGiveUp));
    ASSERT_EQ(presenter.infoDialogs.size(), 1u);
    EXPECT_EQ(presenter.infoDialogs[0].title, QStringLiteral("Path Hash Size"));
    // A blank line separates the points, so splitting at the double line break gives one entry for
    // each bullet. The first is compared in full, the others by their bullet.
    const QStringList lines = presenter.infoDialogs[0].message.split(QStringLiteral("\n\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("• Trellune firmware v1.14.0+ supports multi-byte path hashes."));
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("• ")));
}

} // namespace
