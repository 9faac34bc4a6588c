#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/notification_settings_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Which events raise a notification, and whether the radio may sound its
// buzzer. The six notification check boxes are preferences the view binds
// through AppSettings and writes at once; the state holds the buzzer, a
// setting of the radio read and written through its own command line. A
// radio that lacks a buzzer (its reply says "unknown"), or one that does not
// answer, leaves the buzzer unknown and its row hidden.
class NotificationSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The radio reported its buzzer as on or off.
    Q_PROPERTY(bool buzzerKnown READ buzzerKnown NOTIFY buzzerChanged)
    Q_PROPERTY(bool buzzerOn READ buzzerOn NOTIFY buzzerChanged)
public:
    using Screen = NotificationSettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // Starts the first load: the buzzer's state, with the loading flag on.
    explicit NotificationSettingsScreenState(Args args, QObject *parent = nullptr);
    ~NotificationSettingsScreenState() override;

    // Shows `on` at once, sends it, then reads the radio's value back; a
    // refusal shows its error and the opposite until the value is read.
    Q_INVOKABLE void setBuzzerOn(bool on);

    bool loading() const { return _loading; }
    std::optional<bool> buzzer() const { return _buzzer; }
    bool buzzerKnown() const { return _buzzer.has_value(); }
    bool buzzerOn() const { return _buzzer.value_or(false); }

Q_SIGNALS:
    void loadingChanged();
    void buzzerChanged();

private:
    OwnedTask<void> initialLoad();
    OwnedTask<void> getBuzzerStatus();
    OwnedTask<void> sendBuzzer(bool on);
    void setBuzzer(std::optional<bool> buzzer);

    bool _loading = false;
    std::optional<bool> _buzzer;
};
