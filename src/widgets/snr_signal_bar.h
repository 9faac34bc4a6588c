#pragma once

#include "widgets/signal_level.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Rates a signal-to-noise ratio against the radio's spreading factor.
class SnrSignalBar {
public:
    // The factor assumed while no self information is known.
    static constexpr int defaultSpreadingFactor = 11;

    // `strong` or `okay` from the factor's thresholds (dB, inclusive); a
    // factor outside 5..12 rates every ratio `weak`.
    static SignalLevel determineSignalLevel(int spreadingFactor, double snr);
    // The spreading factor of the current self information.
    static int currentSpreadingFactor();
    // The shortest decimal text with at least one decimal digit, then "dB": "7.25dB", "-3.0dB".
    static QString formatSnr(double snr);
    // The information bar explaining the rating at the current spreading factor.
    static QCoro::Task<void> showInfo(double snr);
};
