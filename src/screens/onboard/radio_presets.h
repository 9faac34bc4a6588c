#pragma once

#include "objects/suggested_radio_setting.h"

#include <QList>
#include <QString>

#include <optional>

// The suggested radio presets of the first-run setup as pure functions: which
// presets match the radio's values, the name shown for them, and the checks
// a chosen preset passes before it is applied. A preset text that is not a
// plain number never matches and is never applied.
class RadioPresets {
public:
    RadioPresets() = delete;

    // Frequency in MHz and bandwidth in kHz; none until known.
    struct Values {
        std::optional<double> frequency;
        std::optional<double> bandwidth;
        std::optional<int> spreadingFactor;
        std::optional<int> codingRate;

        bool operator==(const Values &) const = default;
    };

    // Why a preset is refused, or ok.
    enum class Check { ok, unsupportedBandwidth, unsupportedSpreadingFactor, unsupportedCodingRate };

    // The preset's four numbers as parsed; a text that does not parse gives none.
    static Values valuesOf(const SuggestedRadioSetting &preset);

    // The presets, in order, whose four numbers equal `values` exactly.
    static QList<SuggestedRadioSetting> matching(const QList<SuggestedRadioSetting> &presets, const Values &values);
    // Their titles joined with ", "; "Custom" (the catalogue's) when none matches.
    static QString presetName(const QList<SuggestedRadioSetting> &presets, const Values &values);
    // The presets, in order, whose frequency text is `frequencyText` as
    // written ("869.5250" is not "869.525") and whose other three numbers
    // equal `values`' (its frequency is not looked at).
    static QList<SuggestedRadioSetting> matchingByText(const QList<SuggestedRadioSetting> &presets,
                                                       const QString &frequencyText, const Values &values);
    // The titles of `matches` joined with ", "; "Custom" when there is none.
    static QString titlesOf(const QList<SuggestedRadioSetting> &matches);

    // The first check the preset's values fail: an allowed bandwidth, a
    // spreading factor of 5 to 12, a coding rate of 5 to 8.
    static Check check(const SuggestedRadioSetting &preset);
    // The message of a refusal ("The selected bandwidth is not supported").
    static QString refusalText(Check check);

    // The path hash mode a preset sets (its path hash size of 1, 2 or 3,
    // less one), or none.
    static std::optional<int> pathHashModeOf(const SuggestedRadioSetting &preset);
};
