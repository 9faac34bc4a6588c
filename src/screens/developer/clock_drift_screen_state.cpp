/*
 * Polls a device's clock on a repeating timer. Each tick that finds no request pending launches a
 * coroutine that awaits the device's time, samples the local clock, stores the pair and signals
 * the view. The texts are computed from those two stored values on every read, so both clocks and
 * the drift change together.
 */
#include "screens/developer/clock_drift_screen_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "utils/time_util.h"

const ScreenRegistration &ClockDriftScreenState::registration =
    ScreenRegistry::add<ClockDriftScreenState>("ClockDriftScreen");

ClockDriftScreenState::ClockDriftScreenState(Args, QObject *parent) : ScreenState(parent) {
    _timer.setInterval(refreshInterval);
    connect(&_timer, &QTimer::timeout, this, &ClockDriftScreenState::tick);
    tick();
    _timer.start();
}

ClockDriftScreenState::~ClockDriftScreenState() = default;

QString ClockDriftScreenState::driftText(int64_t appSeconds, int64_t companionSeconds) {
    if (appSeconds == companionSeconds) return QStringLiteral("No Drift");
    // The larger minus the smaller, so the number is never negative and the prefix alone gives the
    // direction: 105 against 103 gives 2 with the app ahead.
    const int64_t difference =
        appSeconds > companionSeconds ? appSeconds - companionSeconds : companionSeconds - appSeconds;
    const QString ahead =
        appSeconds > companionSeconds ? QStringLiteral("App Ahead: ") : QStringLiteral("Companion Ahead: ");
    return ahead + QString::number(difference) +
           (difference == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}

QString ClockDriftScreenState::clockText(int64_t seconds) {
    return TimeUtil::formatTimestampToDateTimeString(seconds * 1000, true) + QLatin1Char('\n') +
           QString::number(seconds);
}

void ClockDriftScreenState::tick() {
    if (_refreshing) return;
    start(refresh());
}

OwnedTask<void> ClockDriftScreenState::refresh() {
    _refreshing = true;
    try {
        const CurrentTimeResponse answer = co_await ConnectionManager::connection().getDeviceTime();
        // Read once the answer is in: taken before the request, it would be older than the radio's
        // reading by the time the request took to get there.
        _appSeconds = TimeUtil::getCurrentTimestampSeconds();
        _companionSeconds = answer.time;
        Q_EMIT clocksChanged();
    } catch (const std::exception &) {
        // The next tick asks again; the last values stay.
    }
    _refreshing = false;
}
