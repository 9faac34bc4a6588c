/*
 * Turns the typed settings form into whole numbers in the radio's units and an ordered list of
 * commands, with no radio involved. of() runs check() first and builds commands only if nothing
 * was refused; values are compared as scaled integers, while messages give the limits in typed
 * units. The remaining functions format frequency ranges and decide whether repeat mode accepts a
 * frequency. Nothing is kept between calls, and message texts are taken from the strings current
 * at the call.
 */
#include "screens/settings/radio_settings_save.h"

#include "database/rows/transport_key_util.h"
#include "r.h"
#include "utils/decimal_util.h"
#include "utils/validation_util.h"

#include <limits>

namespace {

using Step = RadioSettingsSave::Step;

// The first bound a value breaks, as "Latitude: Must be between -2147 and 2147.".
struct Bounds {
    // These two limit the scaled integer that is sent, not the number as typed.
    int64_t lowest;
    int64_t highest;
    // The bounds as the message gives them, in the unit the user types.
    int64_t shownLowest;
    int64_t shownHighest;
};

// Coordinates are scaled by a million, so the limit 2147483647 is 2147.483647 as typed and is
// shown cut to 2147. A typed 2147.5 becomes 2147500000 and is refused; 2147.4 still passes.
constexpr Bounds kCoordinate{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -2147, 2147};
// Compared in kHz but shown in MHz: 4294967295 kHz is 4294967.295 MHz.
constexpr Bounds kFrequency{0, std::numeric_limits<uint32_t>::max(), 0, 4294967};
constexpr Bounds kPower{std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max(), -128, 127};

std::optional<QString> outside(int64_t value, const Bounds &bounds, const QString &label) {
    // Both bounds belong to the range: a power of 127 passes, 128 gives the message.
    if (value >= bounds.lowest && value <= bounds.highest) return std::nullopt;
    return label + QStringLiteral(": ") + R::strings().must_be_between_x_and_y(bounds.shownLowest, bounds.shownHighest);
}

// A whole number of dBm: a sign and digits only.
std::optional<int64_t> wholeNumber(const QString &text) {
    // Without this test "20.5" would be rounded down to 20 and saved unnoticed. An empty result
    // makes check() say that the power is required.
    if (text.contains(QLatin1Char('.'))) return std::nullopt;
    return DecimalUtil::floorScaled(text, 0);
}

// The kHz value in MHz, its shortest text: 869525 is "869.525", 869000 "869.0".
QString megahertz(uint32_t kilohertz) { return DecimalUtil::shortestText(kilohertz / 1000.0); }

// The first message a check of `form` gives, filling `values` as it goes.
std::optional<QString> check(const RadioSettingsForm &form, RadioSettingsSave::Values &values) {
    const AppLocalizations &strings = R::strings();
    // The trimmed name is both checked and sent, so a name of spaces alone counts as missing.
    values.name = form.name.trimmed();
    if (values.name.isEmpty()) return strings.name_is_required();
    if (const std::optional<QString> broken = ValidationUtil::validateName(values.name)) return broken;
    // Three decimals turn MHz into kHz: "869.525" becomes 869525. Text that does not read as a
    // number gets the same message as an empty field.
    const std::optional<int64_t> frequency = DecimalUtil::floorScaled(form.frequency, 3);
    if (!frequency) return strings.frequency_is_required();
    if (!form.bandwidth) return strings.bandwidth_is_required();
    if (!form.spreadingFactor) return strings.spreading_factor_is_required();
    if (!form.codingRate) return strings.coding_rate_is_required();
    const std::optional<int64_t> power = wholeNumber(form.txPower);
    if (!power) return strings.transmit_power_is_required();

    // Six decimals are kept: "51.5" becomes 51500000. Unlike frequency and power, a coordinate is
    // not required.
    const int64_t latitude = DecimalUtil::floorScaled(form.latitude, 6).value_or(0);
    const int64_t longitude = DecimalUtil::floorScaled(form.longitude, 6).value_or(0);
    // In the order the commands send them.
    const std::optional<QString> misfits[] = {
        outside(latitude, kCoordinate, strings.latitude()),
        outside(longitude, kCoordinate, strings.longitude()),
        outside(*frequency, kFrequency, strings.frequency()),
        outside(*power, kPower, strings.transmit_power()),
    };
    // The first misfit in the array wins, so a latitude out of range hides a power out of range
    // until it is corrected.
    for (const std::optional<QString> &misfit : misfits) {
        if (misfit) return misfit;
    }
    values.latitude = latitude;
    values.longitude = longitude;
    // The cast loses nothing, because kFrequency has already limited the value to 32 bits without
    // sign; kPower does the same for the power below.
    values.frequencyKhz = uint32_t(*frequency);
    // The bandwidths offered are few and small: 62.5 kHz is 62500 Hz exactly.
    values.bandwidthHz = uint32_t(DecimalUtil::floorScaled(DecimalUtil::shortestText(*form.bandwidth), 3).value_or(0));
    values.spreadingFactor = *form.spreadingFactor;
    values.codingRate = *form.codingRate;
    values.txPower = int(*power);
    return std::nullopt;
}

} // namespace

RadioSettingsSave RadioSettingsSave::of(const RadioSettingsForm &form) {
    RadioSettingsSave save;
    // A refused save can hold half-filled values: with the frequency missing, the name is already
    // set. Look at `refusal` before using them; `commands` is still empty then.
    save.refusal = check(form, save.values);
    if (save.refusal) return save;
    Values &values = save.values;
    values.advertLocationPolicy = form.advertLocationPolicy;
    values.clientRepeat = form.clientRepeat;

    const AppLocalizations &strings = R::strings();
    // These five steps go into every accepted save; the ones that depend on the firmware are
    // appended behind them.
    save.commands = {
        {Step::advertName, {}},
        {Step::advertPosition, strings.latitude() + QLatin1Char('/') + strings.longitude()},
        {Step::otherParams, {}},
        {Step::radioParams, strings.radio_settings()},
        {Step::txPower, strings.transmit_power()},
    };
    // Support alone is not enough: with no mode in the form, no command is added and
    // values.pathHashMode keeps its default 0, which then does not stand for a choice.
    if (form.pathHashModeSupported && form.pathHashMode) {
        values.pathHashMode = *form.pathHashMode;
        save.commands.append({Step::pathHashMode, strings.path_hash_size()});
    }
    if (form.defaultScopeSupported) {
        values.defaultScope = form.defaultScope;
        // An empty scope is a choice of its own and sends a clear; leaving the step out would send
        // the radio no change at all. The key is derived only when there is a name to set.
        if (form.defaultScope.isEmpty()) {
            save.commands.append({Step::clearDefaultScope, strings.default_region_scope()});
        } else {
            values.defaultScopeKey = TransportKeyUtil::getHashtagRegionKey(form.defaultScope);
            save.commands.append({Step::setDefaultScope, strings.default_region_scope()});
        }
    }
    return save;
}

QString RadioSettingsSave::rangeText(const FrequencyRange &range) {
    return megahertz(range.lower) + QStringLiteral("MHz - ") + megahertz(range.upper) + QStringLiteral("MHz");
}

QString RadioSettingsSave::rangeChoiceText(const FrequencyRange &range) {
    if (range.lower == range.upper) return megahertz(range.lower) + QStringLiteral("MHz");
    return rangeText(range);
}

bool RadioSettingsSave::allowed(uint32_t frequencyKhz, const std::vector<FrequencyRange> &ranges) {
    // The ranges may overlap or come in any order, as one match is enough. An empty list allows
    // nothing.
    for (const FrequencyRange &range : ranges) {
        if (range.lower <= frequencyKhz && frequencyKhz <= range.upper) return true;
    }
    return false;
}

std::optional<RadioSettingsSave::RepeatRefusal>
RadioSettingsSave::repeatRefusal(uint32_t frequencyKhz, const std::vector<FrequencyRange> &ranges) {
    // The empty list is handled before allowed(), which would return false for it and lead to a
    // restriction dialog that lists no ranges.
    const AppLocalizations &strings = R::strings();
    if (ranges.empty())
        return RepeatRefusal{std::nullopt,
                             strings.please_disable_repeat_mode_your_firmware_hasnt_allowed_any_frequency_ranges()};
    if (allowed(frequencyKhz, ranges)) return std::nullopt;
    // One line for each range: 868000 against 433000 to 434000 and 869400 to 869650 lists
    // "433.0MHz - 434.0MHz" and "869.4MHz - 869.65MHz" below a blank line. A range with equal
    // bounds is written with both here.
    QStringList lines;
    for (const FrequencyRange &range : ranges)
        lines.append(rangeText(range));
    return RepeatRefusal{strings.repeat_mode_restricted(),
                         strings.the_frequency_you_have_selected_is_not_allowed_when_repeat_mode_is_enabled() +
                             QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'))};
}
