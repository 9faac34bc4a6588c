/*
 * Checks, without a radio or an event loop, how a settings form becomes either a refusal message
 * or converted values with an ordered list of commands. RadioSettingsSave::of does that work, and
 * most cases start from validForm and change a field or two, so that a failure points at the
 * change. The rest covers the rule for repeat mode, which holds a frequency in kHz against the
 * allowed ranges, and the texts those ranges are shown with.
 */
#include "screens/settings/radio_settings_save.h"

#include "database/rows/transport_key_util.h"

#include <gtest/gtest.h>

namespace {

using Step = RadioSettingsSave::Step;

// A form that passes every check, as a radio at 869.525 MHz loads it.
RadioSettingsForm validForm() {
    // Both coordinates have more than six decimals, so that the conversion test can tell which way
    // the remainder is rounded.
    return {.name = QStringLiteral("Base"),
            .latitude = QStringLiteral("45.123456789"),
            .longitude = QStringLiteral("-45.1234567"),
            .frequency = QStringLiteral("869.525"),
            .bandwidth = 62.5,
            .spreadingFactor = 8,
            .codingRate = 5,
            .txPower = QStringLiteral("22"),
            .pathHashMode = 1};
}

// The first failing check wins, and a refused form sends nothing. Values
// that do not fit the radio's fields are refused with their bounds instead
// of going out cut to their low bits.
TEST(RadioSettingsSave, RefusesTheFirstFailingCheckWithItsMessage) {
    struct Case {
        const char *name;
        std::function<void(RadioSettingsForm &)> change;
        const char *message;
    };
    // The limits are those of the radio's fields. 30 letters and an "é" of two UTF-8 bytes make 32
    // bytes in 31 characters. A power of 300 cut to a byte would be 44, and 4294967.296 MHz is
    // 2^32 kHz, which would wrap to 0. Coordinates go as millionths of a degree in 32 signed bits,
    // hence 2147 and not 90 or 180.
    const Case cases[] = {
        {"blank name", [](auto &f) { f.name = QStringLiteral("   "); }, "Name is required"},
        {"31 characters of 32 bytes", [](auto &f) { f.name = QString(30, QLatin1Char('a')) + QStringLiteral("é"); },
         "Name too long. 32/31 bytes used. Try removing emojis."},
        {"colon", [](auto &f) { f.name = QStringLiteral("a:b"); }, "Name must not contain a colon ':'"},
        {"name before frequency",
         [](auto &f) {
             // Two faults at once: the name's message must win, which fixes the order of the
             // checks.
             f.name.clear();
             f.frequency.clear();
         },
         "Name is required"},
        {"empty frequency", [](auto &f) { f.frequency.clear(); }, "Frequency is required!"},
        {"no bandwidth", [](auto &f) { f.bandwidth.reset(); }, "Bandwidth is required!"},
        {"no spreading factor", [](auto &f) { f.spreadingFactor.reset(); }, "Spreading Factor is required!"},
        {"no coding rate", [](auto &f) { f.codingRate.reset(); }, "Coding Rate is required!"},
        {"decimal power", [](auto &f) { f.txPower = QStringLiteral("22.5"); }, "Transmit Power is required!"},
        {"power beyond a byte", [](auto &f) { f.txPower = QStringLiteral("300"); },
         "Transmit Power: Must be between -128 and 127."},
        {"power below a byte", [](auto &f) { f.txPower = QStringLiteral("-129"); },
         "Transmit Power: Must be between -128 and 127."},
        {"latitude in micro-degrees", [](auto &f) { f.latitude = QStringLiteral("45123456"); },
         "Latitude: Must be between -2147 and 2147."},
        {"longitude in micro-degrees", [](auto &f) { f.longitude = QStringLiteral("-174763336"); },
         "Longitude: Must be between -2147 and 2147."},
        {"frequency beyond 32 bits of kHz", [](auto &f) { f.frequency = QStringLiteral("4294967.296"); },
         "Frequency: Must be between 0 and 4294967."},
    };
    for (const Case &c : cases) {
        // A fresh form for each case, so that changes do not add up.
        RadioSettingsForm form = validForm();
        c.change(form);
        const RadioSettingsSave save = RadioSettingsSave::of(form);
        EXPECT_EQ(save.refusal.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.message)) << c.name;
        EXPECT_TRUE(save.commands.isEmpty()) << c.name;
    }
}

// Read on the decimal text and rounded down; what fits goes as it is.
TEST(RadioSettingsSave, ConvertsTheTextsDownToTheRadiosUnits) {
    const RadioSettingsSave save = RadioSettingsSave::of(validForm());
    ASSERT_FALSE(save.refusal) << save.refusal->toStdString();
    EXPECT_EQ(save.values.name, QStringLiteral("Base"));
    // 45123456.789 goes down to 45123456, while -45123456.7 goes down to -45123457: rounding is
    // towards the lower number, not towards zero.
    EXPECT_EQ(save.values.latitude, 45123456);
    EXPECT_EQ(save.values.longitude, -45123457);
    EXPECT_EQ(save.values.frequencyKhz, 869525u);
    EXPECT_EQ(save.values.bandwidthHz, 62500u);
    EXPECT_EQ(save.values.txPower, 22);

    RadioSettingsForm edges = validForm();
    edges.name = QStringLiteral("  Base  ");
    // An empty coordinate and a lone minus sign both count as 0 and are not refused, unlike an
    // empty frequency.
    edges.latitude.clear();
    edges.longitude = QStringLiteral("-");
    // 128.003 has no exact binary form, so scaling a floating-point value and rounding down could
    // come out one kHz short; working on the decimal text cannot.
    edges.frequency = QStringLiteral("128.003");
    // The lowest value a signed byte holds, one above the -129 refused earlier.
    edges.txPower = QStringLiteral("-128");
    const RadioSettingsSave edgeSave = RadioSettingsSave::of(edges);
    ASSERT_FALSE(edgeSave.refusal) << edgeSave.refusal->toStdString();
    EXPECT_EQ(edgeSave.values.name, QStringLiteral("Base"));
    EXPECT_EQ(edgeSave.values.latitude, 0);
    EXPECT_EQ(edgeSave.values.longitude, 0);
    EXPECT_EQ(edgeSave.values.frequencyKhz, 128003u);
    EXPECT_EQ(edgeSave.values.txPower, -128);
}

// The optional steps follow what the firmware has; each step carries the
// label its failure is shown with.
TEST(RadioSettingsSave, SendsTheStepsTheFirmwareHasInTheirOrder) {
    // These five lead the list in each case below. The lists are compared element by element, so a
    // changed order or label fails as well as a missing step.
    const QList<RadioSettingsSave::Command> always = {
        {Step::advertName, {}},
        {Step::advertPosition, QStringLiteral("Latitude/Longitude")},
        {Step::otherParams, {}},
        {Step::radioParams, QStringLiteral("Radio Settings")},
        {Step::txPower, QStringLiteral("Transmit Power")},
    };
    const RadioSettingsSave::Command pathHash{Step::pathHashMode, QStringLiteral("Path Hash Size")};
    const RadioSettingsSave::Command clear{Step::clearDefaultScope, QStringLiteral("Default Region Scope")};
    // Setting and clearing share one label, and a form leads to one of them at most.
    const RadioSettingsSave::Command set{Step::setDefaultScope, QStringLiteral("Default Region Scope")};
    struct Case {
        const char *name;
        bool pathHashSupported;
        std::optional<int> pathHashMode;
        bool scopeSupported;
        const char *scope;
        QList<RadioSettingsSave::Command> tail;
    };
    // An empty scope is cleared on the radio and a filled one is set. Support decides first: the
    // last case has both a mode and a scope, yet sends neither. A missing mode drops just its own
    // step.
    const Case cases[] = {
        {"everything, no scope", true, 1, true, "", {pathHash, clear}},
        {"a scope", true, 1, true, "hiking", {pathHash, set}},
        {"no mode chosen", true, std::nullopt, true, "", {clear}},
        {"neither supported", false, 1, false, "hiking", {}},
    };
    for (const Case &c : cases) {
        RadioSettingsForm form = validForm();
        form.pathHashModeSupported = c.pathHashSupported;
        form.pathHashMode = c.pathHashMode;
        form.defaultScopeSupported = c.scopeSupported;
        form.defaultScope = QString::fromUtf8(c.scope);
        const RadioSettingsSave save = RadioSettingsSave::of(form);
        EXPECT_EQ(save.commands, always + c.tail) << c.name;
    }
    // The scope is typed without a hash sign, yet its key must be the one derived from "#hiking".
    RadioSettingsForm scoped = validForm();
    scoped.defaultScope = QStringLiteral("hiking");
    EXPECT_EQ(RadioSettingsSave::of(scoped).values.defaultScopeKey,
              TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#hiking")));
}

TEST(RadioSettingsSave, RepeatModeAllowsOnlyFrequenciesInsideARange) {
    // In kHz, with both bounds allowed: 869400 and 869650 pass, and 869651 is refused.
    const std::vector<FrequencyRange> ranges = {{869400, 869650}};
    EXPECT_FALSE(RadioSettingsSave::repeatRefusal(869650, ranges));
    EXPECT_FALSE(RadioSettingsSave::repeatRefusal(869400, ranges));
    const auto restricted = RadioSettingsSave::repeatRefusal(869651, ranges);
    ASSERT_TRUE(restricted);
    EXPECT_EQ(restricted->dialogTitle, QStringLiteral("Repeat Mode Restricted"));
    EXPECT_TRUE(restricted->message.endsWith(QStringLiteral("\n\n869.4MHz - 869.65MHz")))
        << restricted->message.toStdString();

    // With no ranges at all the refusal has a message but no dialog title, unlike a frequency that
    // misses the listed ranges.
    const auto none = RadioSettingsSave::repeatRefusal(869525, {});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->dialogTitle);
    EXPECT_TRUE(none->message.startsWith(QStringLiteral("Please disable repeat mode"))) << none->message.toStdString();

    // Equal bounds: offered once, listed as a range.
    const FrequencyRange single{869525, 869525};
    EXPECT_EQ(RadioSettingsSave::rangeChoiceText(single), QStringLiteral("869.525MHz"));
    EXPECT_EQ(RadioSettingsSave::rangeText(single), QStringLiteral("869.525MHz - 869.525MHz"));
    // Trailing zeros are dropped but one decimal stays: 869650 kHz reads 869.65 and 869000 kHz
    // reads 869.0.
    EXPECT_EQ(RadioSettingsSave::rangeChoiceText({869000, 869650}), QStringLiteral("869.0MHz - 869.65MHz"));
}

} // namespace
