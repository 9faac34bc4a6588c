#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/wifi_settings_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The radio's Wi-Fi client, read and written through the radio's own command
// line: on or off, network name and password, and the status and address the
// radio reports, read again on every tick of the status timer. The radio
// takes changed settings only after a reboot, which a save offers. The
// password stays in this state only: it is never logged or stored.
class WifiSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The radio knows the Wi-Fi settings: false until they have been read.
    Q_PROPERTY(bool supported READ supported NOTIFY supportedChanged)
    // Set by every save attempt; cleared when the user reboots from the question.
    Q_PROPERTY(bool rebootNeeded READ rebootNeeded NOTIFY rebootNeededChanged)
    Q_PROPERTY(bool wifiEnabled READ wifiEnabled WRITE setWifiEnabled NOTIFY settingsChanged)
    Q_PROPERTY(QString ssid READ ssid WRITE setSsid NOTIFY settingsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY settingsChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString ipAddress READ ipAddress NOTIFY statusChanged)
public:
    using Screen = WifiSettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // Starts the first load, with the loading flag on, and the status timer.
    explicit WifiSettingsScreenState(Args args, QObject *parent = nullptr);
    ~WifiSettingsScreenState() override;

    // Sends the network name, the password and the switch as they are now,
    // then offers to reboot the radio. Refused, with nothing sent, when the
    // name or password holds a control character, which would end or split
    // the command line.
    Q_INVOKABLE void save();
    Q_INVOKABLE void copyIpAddress();

    bool loading() const { return _loading; }
    bool supported() const { return _supported; }
    bool rebootNeeded() const { return _rebootNeeded; }
    bool wifiEnabled() const { return _wifiEnabled; }
    void setWifiEnabled(bool enabled);
    QString ssid() const { return _ssid; }
    void setSsid(const QString &ssid);
    QString password() const { return _password; }
    void setPassword(const QString &password);
    QString status() const { return _status; }
    QString ipAddress() const { return _ipAddress; }

    // The timer whose ticks read the status: a tick while the last read
    // still waits for the radio sends nothing.
    QTimer &statusTimer() { return _statusTimer; }

Q_SIGNALS:
    void loadingChanged();
    void supportedChanged();
    void rebootNeededChanged();
    void settingsChanged();
    void statusChanged();

private:
    struct Settings {
        bool enabled = false;
        QString ssid;
        QString password;
    };

    OwnedTask<void> initialLoad();
    OwnedTask<void> reload();
    OwnedTask<void> getWifiSettings();
    OwnedTask<void> getWifiStatus();
    OwnedTask<void> send(Settings settings);
    OwnedTask<void> offerReboot();
    void setRebootNeeded(bool needed);

    bool _loading = false;
    bool _supported = false;
    bool _rebootNeeded = false;
    bool _wifiEnabled = false;
    QString _ssid;
    QString _password;
    QString _status;
    QString _ipAddress;
    // A status read waits for the radio.
    bool _readingStatus = false;
    QTimer _statusTimer;
};
