#pragma once

#include "connection/connection.h"
#include "navigation/screen_registry.h"
#include "screens/settings/position_settings_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The radio's GPS, its custom variable "gps" ("0" off, "1" on). The variables
// are read when the screen opens; the chosen value stays in the screen until
// the save sends it, and after a successful save they are read again. A radio
// without the variable has no GPS to switch; one whose variables cannot be
// read needs newer firmware.
class PositionSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The variables were read at least once.
    Q_PROPERTY(bool variablesRead READ variablesRead NOTIFY variablesChanged)
    // The radio lists "gps".
    Q_PROPERTY(bool gpsSupported READ gpsSupported NOTIFY variablesChanged)
    // The chosen value; a value other than "0" and "1" selects neither row.
    Q_PROPERTY(QString gpsValue READ gpsValue NOTIFY gpsValueChanged)
    Q_PROPERTY(QString updateText READ updateText NOTIFY textsChanged)
public:
    using Screen = PositionSettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // Starts the first load: the radio's custom variables, with the loading
    // flag on.
    explicit PositionSettingsScreenState(Args args, QObject *parent = nullptr);
    ~PositionSettingsScreenState() override;

    // Picks a value; nothing is sent before the save.
    Q_INVOKABLE void chooseGps(const QString &value);
    // Sends the chosen value, when the radio has a GPS; ignored while a save runs.
    Q_INVOKABLE void save();

    bool loading() const { return _loading; }
    bool variablesRead() const { return _variables.has_value(); }
    bool gpsSupported() const { return _gps.has_value(); }
    std::optional<QString> gps() const { return _gps; }
    QString gpsValue() const { return _gps.value_or(QString()); }
    static QString updateText();

Q_SIGNALS:
    void loadingChanged();
    void variablesChanged();
    void gpsValueChanged();
    void textsChanged();

private:
    OwnedTask<void> initialLoad();
    OwnedTask<void> getCustomVars();
    OwnedTask<void> send(std::optional<QString> value);

    bool _loading = false;
    std::optional<Connection::CustomVars> _variables;
    std::optional<QString> _gps;
};
