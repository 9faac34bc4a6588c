#pragma once

#include "packets/frequency_range.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The settings screen's form as the user left it, and what was loaded with it.
struct RadioSettingsForm {
    QString name;
    QString latitude;
    QString longitude;
    // MHz.
    QString frequency;
    // kHz.
    std::optional<double> bandwidth;
    std::optional<int> spreadingFactor;
    std::optional<int> codingRate;
    // dBm.
    QString txPower;
    int advertLocationPolicy = 0;
    bool clientRepeat = false;
    std::optional<int> pathHashMode;
    // Without its "#"; empty for none.
    QString defaultScope;
    // What the radio's firmware has, as its device information tells.
    bool pathHashModeSupported = true;
    bool defaultScopeSupported = true;
};

// What saving a form sends: refused with the first message a check gives,
// or the commands in their order, each with the label its failure is shown
// with. Worked out without the radio.
struct RadioSettingsSave {
    enum class Step {
        advertName,
        advertPosition,
        // Only the advert location policy; the radio keeps its other parameters.
        otherParams,
        radioParams,
        txPower,
        pathHashMode,
        setDefaultScope,
        clearDefaultScope,
    };
    struct Command {
        Step step;
        // "Transmit Power"; empty for the steps whose failure is shown by
        // itself, without a title.
        QString failureLabel;
        bool operator==(const Command &) const = default;
    };
    // The values the commands carry, in the radio's units.
    struct Values {
        QString name;
        int64_t latitude = 0;
        int64_t longitude = 0;
        int advertLocationPolicy = 0;
        uint32_t frequencyKhz = 0;
        uint32_t bandwidthHz = 0;
        int spreadingFactor = 0;
        int codingRate = 0;
        bool clientRepeat = false;
        int txPower = 0;
        int pathHashMode = 0;
        QString defaultScope;
        QByteArray defaultScopeKey;
    };

    // The message of the first check the form fails; then nothing is sent.
    std::optional<QString> refusal;
    Values values;
    QList<Command> commands;

    // Checks in this order: the name (required, then its rules), the
    // frequency, the three radio choices and the power given at all, then
    // that each value fits the radio's field (coordinates and frequency read
    // on the text, rounded down; a coordinate that does not read is 0).
    static RadioSettingsSave of(const RadioSettingsForm &form);

    // A range as messages write it: "869.4MHz - 869.65MHz".
    static QString rangeText(const FrequencyRange &range);
    // A range as the repeat choice offers it: equal bounds once, "869.525MHz".
    static QString rangeChoiceText(const FrequencyRange &range);
    // Whether `frequencyKhz` lies in one of the ranges, bounds included.
    static bool allowed(uint32_t frequencyKhz, const std::vector<FrequencyRange> &ranges);
    // Why repeat mode refuses `frequencyKhz`: the message of a firmware
    // without ranges (shown as an error), or the restriction dialog's text
    // with every range; none when the frequency is allowed.
    struct RepeatRefusal {
        // None for the error message, else the dialog's title.
        std::optional<QString> dialogTitle;
        QString message;
    };
    static std::optional<RepeatRefusal> repeatRefusal(uint32_t frequencyKhz, const std::vector<FrequencyRange> &ranges);
};
