#pragma once

#include "navigation/screen_registry.h"
#include "screens/developer/developer_menu_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The developer tools: the clock drift, telemetry, repeater health and setup
// screens, the resets of stored onboarding, banner and identity state, the
// radio's find-me tune and two developer switches. The screens another part
// of the program builds show only once they exist.
class DeveloperMenuScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool launchNotificationEnabled READ launchNotificationEnabled NOTIFY switchesChanged)
    Q_PROPERTY(bool bleSignalStrengthShown READ bleSignalStrengthShown NOTIFY switchesChanged)
    Q_PROPERTY(bool hasTelemetryScreen READ hasTelemetryScreen CONSTANT)
    Q_PROPERTY(bool hasRepeaterHealthScreen READ hasRepeaterHealthScreen CONSTANT)
public:
    using Screen = DeveloperMenuScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // Reads both switches.
    explicit DeveloperMenuScreenState(Args args, QObject *parent = nullptr);
    ~DeveloperMenuScreenState() override;

    Q_INVOKABLE void openClockDrift();
    Q_INVOKABLE void openTelemetry();
    Q_INVOKABLE void openRepeaterHealth();
    Q_INVOKABLE void openSetup();
    // Forgets the onboarded radios and the stored identity, so that the next
    // connection to a radio runs the first-run setup again.
    Q_INVOKABLE void resetOnboarding();
    // Shows the five one-time information banners again.
    Q_INVOKABLE void resetInfoBanners();
    // Forgets the stored copy of the radio's identity; the current
    // connection's stays.
    Q_INVOKABLE void resetSelfInfo();
    // Makes the radio play its find-me tune.
    Q_INVOKABLE void playTune();
    // Each stores the opposite of the value shown, then reads both again.
    Q_INVOKABLE void toggleLaunchNotification();
    Q_INVOKABLE void toggleBleSignalStrength();

    bool launchNotificationEnabled() const { return _launchNotificationEnabled; }
    bool bleSignalStrengthShown() const { return _bleSignalStrengthShown; }
    bool hasTelemetryScreen() const;
    bool hasRepeaterHealthScreen() const;

Q_SIGNALS:
    void switchesChanged();

private:
    void loadPreferences();
    template <typename Screen> void openDeclared(typename Screen::Args args = {});

    bool _launchNotificationEnabled = false;
    bool _bleSignalStrengthShown = false;
};
