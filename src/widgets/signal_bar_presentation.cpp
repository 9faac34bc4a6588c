#include "widgets/signal_bar_presentation.h"

#include "manager/connection_manager.h"
#include "r.h"
#include "ui/theme.h"
#include "utils/task_owner.h"
#include "widgets/ble_signal_bar.h"
#include "widgets/snr_signal_bar.h"

namespace {
SignalLevel toLevel(int level) {
    switch (level) {
    case int(SignalLevel::strong): return SignalLevel::strong;
    case int(SignalLevel::okay): return SignalLevel::okay;
    default: return SignalLevel::weak;
    }
}
} // namespace

SignalBarPresentation::SignalBarPresentation(QObject *parent) : QObject(parent) {
    connect(ConnectionManager::selfInfoChangedStream(), &ConnectionManager::selfInfoChanged, this,
            &SignalBarPresentation::spreadingFactorChanged);
}

int SignalBarPresentation::spreadingFactor() const { return SnrSignalBar::currentSpreadingFactor(); }

int SignalBarPresentation::snrLevel(int spreadingFactor, double snr) const {
    return int(SnrSignalBar::determineSignalLevel(spreadingFactor, snr));
}

int SignalBarPresentation::bleLevel(int rssi) const { return int(BleSignalBar::determineSignalLevel(rssi)); }

QString SignalBarPresentation::snrText(double snr) const { return SnrSignalBar::formatSnr(snr); }

QString SignalBarPresentation::rssiText(int rssi) const { return BleSignalBar::formatRssi(rssi); }

QString SignalBarPresentation::text(int level) const { return textFor(toLevel(level)); }

QString SignalBarPresentation::textFor(SignalLevel level) {
    switch (level) {
    case SignalLevel::strong: return R::strings().strong_signal();
    case SignalLevel::okay: return R::strings().okay_signal();
    case SignalLevel::weak: break;
    }
    return R::strings().weak_signal();
}

QString SignalBarPresentation::icon(int level) const {
    switch (toLevel(level)) {
    case SignalLevel::strong: return QStringLiteral("signal_cellular_alt");
    case SignalLevel::okay: return QStringLiteral("signal_cellular_alt_2_bar");
    case SignalLevel::weak: break;
    }
    return QStringLiteral("signal_cellular_alt_1_bar");
}

QColor SignalBarPresentation::colour(int level) const {
    const Theme *theme = Theme::instance();
    switch (toLevel(level)) {
    case SignalLevel::strong: return theme->success();
    case SignalLevel::okay: return theme->warning();
    case SignalLevel::weak: break;
    }
    return theme->failure();
}

// The message is the application's: it stays after the element that asked is gone.
void SignalBarPresentation::showSnrInfo(double snr) const {
    TaskOwner::application().start([snr]() -> OwnedTask<void> { co_await SnrSignalBar::showInfo(snr); });
}

void SignalBarPresentation::showBleInfo(int rssi) const {
    TaskOwner::application().start([rssi]() -> OwnedTask<void> { co_await BleSignalBar::showInfo(rssi); });
}
