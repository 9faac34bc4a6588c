#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>

// The radio's clock against the computer's, asked for once a second. A tick
// is skipped while the previous request is unanswered (the request layer
// bounds it); a failed request, or no radio, keeps the last values.
class ClockDriftScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString appClockText READ appClockText NOTIFY clocksChanged)
    Q_PROPERTY(QString companionClockText READ companionClockText NOTIFY clocksChanged)
    Q_PROPERTY(QString driftText READ driftText NOTIFY clocksChanged)
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr std::chrono::milliseconds refreshInterval{1000};

    // Asks at once, then on every tick.
    explicit ClockDriftScreenState(Args args, QObject *parent = nullptr);
    ~ClockDriftScreenState() override;

    // "No Drift", "App Ahead: 2 seconds", "Companion Ahead: 1 second".
    static QString driftText(int64_t appSeconds, int64_t companionSeconds);
    // A clock's row text: its local date and time with seconds, a line
    // break and its Unix seconds.
    static QString clockText(int64_t seconds);

    // The time between ticks (tests shorten it).
    void setRefreshInterval(std::chrono::milliseconds interval) { _timer.setInterval(interval); }

    QString appClockText() const { return clockText(_appSeconds); }
    QString companionClockText() const { return clockText(_companionSeconds); }
    QString driftText() const { return driftText(_appSeconds, _companionSeconds); }
    int64_t appSeconds() const { return _appSeconds; }
    int64_t companionSeconds() const { return _companionSeconds; }
    // A request for the radio's time is unanswered.
    bool refreshing() const { return _refreshing; }

Q_SIGNALS:
    void clocksChanged();

private:
    void tick();
    OwnedTask<void> refresh();

    QTimer _timer;
    bool _refreshing = false;
    int64_t _appSeconds = 0;
    int64_t _companionSeconds = 0;
};
