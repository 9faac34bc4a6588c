/*
 * Compares suggested presets, which carry their numbers as text, with numeric radio values.
 * valuesOf turns the texts into optional numbers, and both the matching and the support check work
 * on its result. No state is kept: every answer depends on the arguments, the supported-value
 * lists in Constants and the current language.
 */
#include "screens/onboard/radio_presets.h"

#include "constants.h"
#include "r.h"

#include <algorithm>

namespace {
std::optional<double> parseReal(const QString &text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<int> parseInt(const QString &text) {
    bool ok = false;
    // The fixed base 10 makes "010" ten and leaves "0x0A" or "7.0" without a value.
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

template <typename T, std::size_t N> bool contains(const std::array<T, N> &allowed, const std::optional<T> &value) {
    return value && std::find(allowed.begin(), allowed.end(), *value) != allowed.end();
}
} // namespace

RadioPresets::Values RadioPresets::valuesOf(const SuggestedRadioSetting &preset) {
    return Values{parseReal(preset.frequency), parseReal(preset.bandwidth), parseInt(preset.spreadingFactor),
                  parseInt(preset.codingRate)};
}

QList<SuggestedRadioSetting> RadioPresets::matching(const QList<SuggestedRadioSetting> &presets, const Values &values) {
    QList<SuggestedRadioSetting> matches;
    for (const SuggestedRadioSetting &preset : presets) {
        // Frequency and bandwidth are compared as doubles with no tolerance. That works when the
        // caller divides whole units by 1000.0: 869525 / 1000.0 and the text "869.525" both round
        // to the same nearest double.
        const Values parsed = valuesOf(preset);
        // A value that is missing on either side never matches.
        if (!parsed.frequency || !values.frequency || *parsed.frequency != *values.frequency) continue;
        if (!parsed.bandwidth || !values.bandwidth || *parsed.bandwidth != *values.bandwidth) continue;
        // The other side needs no test of its own here: an optional that holds a number never
        // equals an empty one.
        if (!parsed.spreadingFactor || parsed.spreadingFactor != values.spreadingFactor) continue;
        if (!parsed.codingRate || parsed.codingRate != values.codingRate) continue;
        matches.append(preset);
    }
    return matches;
}

QList<SuggestedRadioSetting> RadioPresets::matchingByText(const QList<SuggestedRadioSetting> &presets,
                                                          const QString &frequencyText, const Values &values) {
    QList<SuggestedRadioSetting> matches;
    for (const SuggestedRadioSetting &preset : presets) {
        if (preset.frequency != frequencyText) continue;
        Values compared = values;
        // Putting the preset's own frequency in makes that test in matching pass by itself, so the
        // other three numbers decide. A frequency text that does not parse still fails there.
        compared.frequency = valuesOf(preset).frequency;
        if (!matching({preset}, compared).isEmpty()) matches.append(preset);
    }
    return matches;
}

QString RadioPresets::presetName(const QList<SuggestedRadioSetting> &presets, const Values &values) {
    return titlesOf(matching(presets, values));
}

QString RadioPresets::titlesOf(const QList<SuggestedRadioSetting> &matches) {
    if (matches.isEmpty()) return R::strings().custom();
    QStringList titles;
    for (const SuggestedRadioSetting &preset : matches)
        titles.append(preset.title);
    return titles.join(QStringLiteral(", "));
}

RadioPresets::Check RadioPresets::check(const SuggestedRadioSetting &preset) {
    const Values values = valuesOf(preset);
    // The first failing test decides the answer: a preset with an unsupported bandwidth and an
    // unsupported coding rate is reported for its bandwidth. A text that did not parse counts as
    // unsupported.
    if (!contains(Constants::loraSettings.bandwidths, values.bandwidth)) return Check::unsupportedBandwidth;
    if (!contains(Constants::loraSettings.spreadingFactors, values.spreadingFactor))
        return Check::unsupportedSpreadingFactor;
    if (!contains(Constants::loraSettings.codingRates, values.codingRate)) return Check::unsupportedCodingRate;
    return Check::ok;
}

QString RadioPresets::refusalText(Check check) {
    switch (check) {
    case Check::unsupportedBandwidth: return R::strings().the_selected_bandwidth_is_not_supported();
    case Check::unsupportedSpreadingFactor: return R::strings().the_selected_spreading_factor_is_not_supported();
    case Check::unsupportedCodingRate: return R::strings().the_selected_coding_rate_is_not_supported();
    case Check::ok: break;
    }
    return {};
}

std::optional<int> RadioPresets::pathHashModeOf(const SuggestedRadioSetting &preset) {
    if (!preset.networkSettings) return std::nullopt;
    const auto size = preset.networkSettings->pathHashSize;
    // The range is tested before the conversion, so the result is 0, 1 or 2: size 2 gives mode 1,
    // size 4 gives none.
    if (!size || *size < 1 || *size > 3) return std::nullopt;
    return int(*size) - 1;
}
