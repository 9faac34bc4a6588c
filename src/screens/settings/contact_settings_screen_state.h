#pragma once

#include "navigation/screen_registry.h"
#include "packets/auto_add_config.h"
#include "screens/settings/contact_settings_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The radio's auto-add rules: every heard advert becomes a contact, or only
// those of the chosen types; whether the oldest contact makes room; and the
// hop limit, which travels as the limit + 1 (0: none). Changes stay here
// until the save. A radio without the auto-add command offers one switch.
// The two list preferences are bound by the view through AppSettings.
class ContactSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool autoAddAll READ autoAddAll WRITE setAutoAddAll NOTIFY formChanged)
    // The radio answered its auto-add configuration.
    Q_PROPERTY(bool hasAutoAddConfig READ hasAutoAddConfig NOTIFY formChanged)
    Q_PROPERTY(bool autoAddChat READ autoAddChat WRITE setAutoAddChat NOTIFY formChanged)
    Q_PROPERTY(bool autoAddRepeater READ autoAddRepeater WRITE setAutoAddRepeater NOTIFY formChanged)
    Q_PROPERTY(bool autoAddRoomServer READ autoAddRoomServer WRITE setAutoAddRoomServer NOTIFY formChanged)
    Q_PROPERTY(bool autoAddSensor READ autoAddSensor WRITE setAutoAddSensor NOTIFY formChanged)
    Q_PROPERTY(bool overwriteOldest READ overwriteOldest WRITE setOverwriteOldest NOTIFY formChanged)
    // The radio's configuration carries a hop limit.
    Q_PROPERTY(bool hasMaxHops READ hasMaxHops NOTIFY formChanged)
    // The limit itself; empty for none.
    Q_PROPERTY(QString maxHopsText READ maxHopsText WRITE setMaxHopsText NOTIFY formChanged)
public:
    using Screen = ContactSettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    static constexpr int minMaxHops = 0;
    static constexpr int maxMaxHops = 63;
    static constexpr int maxHopsTextLength = 6;

    // Starts the first load, with the loading flag on.
    explicit ContactSettingsScreenState(Args args, QObject *parent = nullptr);
    ~ContactSettingsScreenState() override;

    // Checks the hop limit, then sends the manual-add setting and, when the
    // radio has one, the auto-add configuration; reads them back after success.
    Q_INVOKABLE void save();

    bool loading() const { return _loading; }
    bool autoAddAll() const { return _autoAddAll; }
    void setAutoAddAll(bool on) { change(_autoAddAll, on); }
    bool hasAutoAddConfig() const { return _config.has_value(); }
    bool autoAddChat() const { return _chat; }
    void setAutoAddChat(bool on) { change(_chat, on); }
    bool autoAddRepeater() const { return _repeater; }
    void setAutoAddRepeater(bool on) { change(_repeater, on); }
    bool autoAddRoomServer() const { return _roomServer; }
    void setAutoAddRoomServer(bool on) { change(_roomServer, on); }
    bool autoAddSensor() const { return _sensor; }
    void setAutoAddSensor(bool on) { change(_sensor, on); }
    bool overwriteOldest() const { return _overwriteOldest; }
    void setOverwriteOldest(bool on) { change(_overwriteOldest, on); }
    bool hasMaxHops() const { return _maxHops.has_value(); }
    QString maxHopsText() const { return _maxHopsText; }
    // Keeps the digits 0 to 9 only, at most six of them, as the field does.
    void setMaxHopsText(const QString &text);

Q_SIGNALS:
    void loadingChanged();
    void formChanged();

private:
    OwnedTask<void> initialLoad();
    OwnedTask<void> reload();
    OwnedTask<void> getSelfInfo();
    OwnedTask<void> getAutoAddConfig();
    OwnedTask<void> send(int maxHopsByte);
    void change(bool &value, bool on);

    bool _loading = false;
    bool _autoAddAll = false;
    std::optional<AutoAddConfig> _config;
    bool _chat = false;
    bool _repeater = false;
    bool _roomServer = false;
    bool _sensor = false;
    bool _overwriteOldest = false;
    std::optional<int> _maxHops;
    QString _maxHopsText;
};
