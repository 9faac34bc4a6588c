#pragma once

#include "widgets/signal_level.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Rates a Bluetooth received signal strength.
class BleSignalBar {
public:
    // `strong` from -60 dBm, `okay` from -80 dBm, else `weak`.
    static SignalLevel determineSignalLevel(int rssi);
    // The strength as a whole number, then "dB": "-72dB".
    static QString formatRssi(int rssi);
    // The information bar explaining the rating.
    static QCoro::Task<void> showInfo(int rssi);
};
