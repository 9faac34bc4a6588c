/*
 * Holds local copies of two independent settings and offers commands that move each to or from the
 * node. A fetch overwrites the local value, while a set sends it and leaves it unchanged. Both
 * values share one change signal, and the busy flags come from the base class, looked up by action
 * name.
 */
#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/network_settings_screen.h"
#include "screens/remote/node_setting_screen_state.h"

#include <QString>
#include <QStringList>

#include <optional>

// A repeater's path hash mode ("path.hash.mode") and default region scope
// ("region default", the name without "#"), each fetched and set by its own
// buttons; the scope is picked from the known regions.
class NetworkSettingsScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    // -1 while unknown.
    Q_PROPERTY(int pathHashMode READ pathHashModeIndex WRITE setPathHashModeIndex NOTIFY settingsChanged)
    Q_PROPERTY(QStringList pathHashModeChoices READ pathHashModeChoices CONSTANT)
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY settingsChanged)
    Q_PROPERTY(bool canPickScope READ canPickScope CONSTANT)
    Q_PROPERTY(bool fetchingMode READ fetchingMode NOTIFY busyActionsChanged)
    Q_PROPERTY(bool savingMode READ savingMode NOTIFY busyActionsChanged)
    Q_PROPERTY(bool fetchingScope READ fetchingScope NOTIFY busyActionsChanged)
    Q_PROPERTY(bool savingScope READ savingScope NOTIFY busyActionsChanged)
public:
    using Screen = NetworkSettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit NetworkSettingsScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void getPathHashMode();
    Q_INVOKABLE void setPathHashMode();
    Q_INVOKABLE void getDefaultRegionScope();
    Q_INVOKABLE void setDefaultRegionScope();
    Q_INVOKABLE void selectRegionScope();
    Q_INVOKABLE void showPathHashInfo();
    Q_INVOKABLE void showScopeInfo();

    std::optional<int> pathHashMode() const { return _mode; }
    // The form for QML, with -1 for no mode. Writing -1 back through setPathHashModeIndex() gives
    // no mode again, so the value survives a round trip.
    int pathHashModeIndex() const { return _mode.value_or(-1); }
    void setPathHashModeIndex(int mode);
    static QStringList pathHashModeChoices();
    QString scope() const { return _scope; }
    void setScope(const QString &scope);
    static bool canPickScope();
    // The action names here must match those passed to runNodeAction() in the .cpp file, or a flag
    // would ask about a different action.
    bool fetchingMode() const { return isActionBusy(QStringLiteral("getMode")); }
    bool savingMode() const { return isActionBusy(QStringLiteral("setMode")); }
    bool fetchingScope() const { return isActionBusy(QStringLiteral("getScope")); }
    bool savingScope() const { return isActionBusy(QStringLiteral("setScope")); }
    static QString pathHashInfo();
    static QString scopeInfo();

Q_SIGNALS:
    // Emitted for a change of either value, so bindings to both are read again.
    void settingsChanged();

private:
    OwnedTask<void> pickScope();
    OwnedTask<void> showInfo(QString title, QString text);

    // Holds 0 to 2 or nothing; while it is empty, setPathHashMode() sends no command.
    std::optional<int> _mode;
    // Empty both before the first fetch and when no region is set, so the two cases look alike
    // here.
    QString _scope;
};
