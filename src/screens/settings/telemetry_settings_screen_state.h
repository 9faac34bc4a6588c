#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/telemetry_settings_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// How the radio answers telemetry requests from other nodes: whether at all
// (base), with its position (location) and with its environment sensors
// (environment), each 0 (no), 2 (everyone) or 1 (contacts holding the
// matching permission), beside the number of contacts holding each. The modes
// are read with the radio's protocol version, which must be 5 or newer;
// changes stay in the screen until the save sends all three.
class TelemetrySettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The protocol version is known and has the telemetry modes.
    Q_PROPERTY(bool supported READ supported NOTIFY loadedChanged)
    Q_PROPERTY(int baseMode READ baseMode WRITE setBaseMode NOTIFY modesChanged)
    Q_PROPERTY(int locationMode READ locationMode WRITE setLocationMode NOTIFY modesChanged)
    Q_PROPERTY(int environmentMode READ environmentMode WRITE setEnvironmentMode NOTIFY modesChanged)
    // The subtitles of the "specific contacts" rows, with their counts.
    Q_PROPERTY(QString baseContactsText READ baseContactsText NOTIFY textsChanged)
    Q_PROPERTY(QString locationContactsText READ locationContactsText NOTIFY textsChanged)
    Q_PROPERTY(QString environmentContactsText READ environmentContactsText NOTIFY textsChanged)
    Q_PROPERTY(QString updateText READ updateText NOTIFY textsChanged)
public:
    using Screen = TelemetrySettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // The first protocol version with telemetry modes.
    static constexpr int firstSupportedVersion = 5;
    // The contact flags of the three permissions.
    static constexpr int basePermission = 0x02;
    static constexpr int locationPermission = 0x04;
    static constexpr int environmentPermission = 0x08;

    // Starts the first load, with the loading flag on.
    explicit TelemetrySettingsScreenState(Args args, QObject *parent = nullptr);
    ~TelemetrySettingsScreenState() override;

    // Sends the three modes; ignored while a save runs.
    Q_INVOKABLE void save();

    bool loading() const { return _loading; }
    std::optional<int> protocolVersion() const { return _protocolVersion; }
    bool supported() const { return _protocolVersion && *_protocolVersion >= firstSupportedVersion; }
    int baseMode() const { return _baseMode; }
    int locationMode() const { return _locationMode; }
    int environmentMode() const { return _environmentMode; }
    // A mode other than 0, 1 and 2 is ignored.
    void setBaseMode(int mode);
    void setLocationMode(int mode);
    void setEnvironmentMode(int mode);
    int64_t baseContacts() const { return _baseContacts; }
    int64_t locationContacts() const { return _locationContacts; }
    int64_t environmentContacts() const { return _environmentContacts; }
    QString baseContactsText() const;
    QString locationContactsText() const;
    QString environmentContactsText() const;
    static QString updateText();

Q_SIGNALS:
    void loadingChanged();
    void loadedChanged();
    void modesChanged();
    void textsChanged();

private:
    OwnedTask<void> initialLoad();
    OwnedTask<void> getSelfInfo();
    OwnedTask<void> send(int base, int location, int environment);
    void setMode(int &mode, int value);

    bool _loading = false;
    std::optional<int> _protocolVersion;
    int _baseMode = 0;
    int _locationMode = 0;
    int _environmentMode = 0;
    int64_t _baseContacts = 0;
    int64_t _locationContacts = 0;
    int64_t _environmentContacts = 0;
};
