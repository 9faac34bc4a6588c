#include "widgets/snr_signal_bar.h"

#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "widgets/signal_bar_presentation.h"

#include <QLocale>

#include <cmath>

namespace {
struct Thresholds {
    int spreadingFactor;
    double strong;
    double okay;
};
constexpr Thresholds thresholds[] = {{5, 10, 5}, {6, 8, 3},   {7, 6, 0},    {8, 4, -2},
                                     {9, 2, -4}, {10, 0, -6}, {11, -2, -8}, {12, -4, -10}};
} // namespace

SignalLevel SnrSignalBar::determineSignalLevel(int spreadingFactor, double snr) {
    for (const Thresholds &row : thresholds) {
        if (row.spreadingFactor != spreadingFactor) continue;
        if (snr >= row.strong) return SignalLevel::strong;
        if (snr >= row.okay) return SignalLevel::okay;
        return SignalLevel::weak;
    }
    return SignalLevel::weak;
}

int SnrSignalBar::currentSpreadingFactor() {
    const std::optional<SelfInfoResponse> selfInfo = ConnectionManager::currentSelfInfo();
    return selfInfo ? selfInfo->radioSf : defaultSpreadingFactor;
}

QString SnrSignalBar::formatSnr(double snr) {
    QString text = QString::number(snr, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(snr) && !text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text + QStringLiteral("dB");
}

QCoro::Task<void> SnrSignalBar::showInfo(double snr) {
    const SignalLevel level = determineSignalLevel(currentSpreadingFactor(), snr);
    co_await DialogUtil::showInfoMessage(QStringLiteral("SNR: ") + formatSnr(snr),
                                         SignalBarPresentation::textFor(level));
}
