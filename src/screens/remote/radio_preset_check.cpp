/*
 * Turns a preset's texts into typed radio values or the first refusal that applies. Numbers are
 * parsed first, then looked up in the constant lists; the frequency is only matched against a
 * pattern and stays text.
 */
#include "radio_preset_check.h"

#include "constants.h"
#include "objects/suggested_radio_setting.h"
#include "r.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {
// A text that did not parse arrives as an empty optional and is refused just like an unlisted
// value. For bandwidths the match is exact equality of doubles.
template <typename T, std::size_t N> bool offered(const std::array<T, N> &values, std::optional<T> value) {
    return value && std::find(values.begin(), values.end(), *value) != values.end();
}

std::optional<double> readDecimal(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<int> readInteger(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}
} // namespace

std::variant<RadioSettingsReply, QString> RadioPresetCheck::check(const SuggestedRadioSetting &preset) {
    const AppLocalizations &strings = R::strings();
    const auto bandwidth = readDecimal(preset.bandwidth);
    const auto spreadingFactor = readInteger(preset.spreadingFactor);
    const auto codingRate = readInteger(preset.codingRate);
    if (!offered(Constants::loraSettings.bandwidths, bandwidth))
        return strings.the_selected_bandwidth_is_not_supported();
    if (!offered(Constants::loraSettings.spreadingFactors, spreadingFactor)) {
        return strings.the_selected_spreading_factor_is_not_supported();
    }
    if (!offered(Constants::loraSettings.codingRates, codingRate)) {
        return strings.the_selected_coding_rate_is_not_supported();
    }
    // "869.525", "869." and ".5" match; an empty text, "-1", "8e2" and "869,5" do not.
    static const QRegularExpression plainDecimal(QStringLiteral("^(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!plainDecimal.match(preset.frequency).hasMatch()) return strings.radio_settings_could_not_be_parsed();
    // The optionals can be dereferenced here because offered() returned true for each of them.
    return RadioSettingsReply{preset.frequency, *bandwidth, *spreadingFactor, *codingRate};
}
