/*
 * Maps an RSSI value to one of three levels and shows the value with the text for its level.
 */
#include "widgets/ble_signal_bar.h"

#include "navigation/dialog_util.h"
#include "widgets/signal_bar_presentation.h"

SignalLevel BleSignalBar::determineSignalLevel(int rssi) {
    if (rssi >= -60) return SignalLevel::strong;
    // Only values below -60 get here: -80 is still okay, -81 weak.
    if (rssi >= -80) return SignalLevel::okay;
    return SignalLevel::weak;
}

QString BleSignalBar::formatRssi(int rssi) { return QString::number(rssi) + QStringLiteral("dB"); }

QCoro::Task<void> BleSignalBar::showInfo(int rssi) {
    co_await DialogUtil::showInfoMessage(QStringLiteral("RSSI: ") + formatRssi(rssi),
                                         SignalBarPresentation::textFor(determineSignalLevel(rssi)));
}
