/*
 * Holds the two texts behind the form and reports progress by action name. QML writes the texts
 * through the setters, invokes an action, and learns of new texts from intervalsChanged and of
 * busy states from busyActionsChanged. Both texts share one signal, so a change to one makes
 * bindings to the other read again too.
 */
#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/change_advert_intervals_screen.h"
#include "screens/remote/node_setting_screen_state.h"

#include <QString>

// A node's zero-hop ("advert.interval", minutes) and flood
// ("flood.advert.interval", hours) advert intervals, each fetched and set
// on its own; the four actions may run side by side. The typed text is
// sent as it stands.
class ChangeAdvertIntervalsScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(QString zeroHopInterval READ zeroHopInterval WRITE setZeroHopInterval NOTIFY intervalsChanged)
    Q_PROPERTY(QString floodInterval READ floodInterval WRITE setFloodInterval NOTIFY intervalsChanged)
    Q_PROPERTY(bool fetchingZeroHop READ fetchingZeroHop NOTIFY busyActionsChanged)
    Q_PROPERTY(bool settingZeroHop READ settingZeroHop NOTIFY busyActionsChanged)
    Q_PROPERTY(bool fetchingFlood READ fetchingFlood NOTIFY busyActionsChanged)
    Q_PROPERTY(bool settingFlood READ settingFlood NOTIFY busyActionsChanged)
public:
    using Screen = ChangeAdvertIntervalsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit ChangeAdvertIntervalsScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void getAdvertInterval();
    Q_INVOKABLE void setAdvertInterval();
    Q_INVOKABLE void getFloodAdvertInterval();
    Q_INVOKABLE void setFloodAdvertInterval();

    QString zeroHopInterval() const { return _zeroHop; }
    void setZeroHopInterval(const QString &text);
    QString floodInterval() const { return _flood; }
    void setFloodInterval(const QString &text);
    // The names in these four getters must match those the actions pass to fetch and change; under
    // a different name a flag would not follow its action.
    bool fetchingZeroHop() const { return isActionBusy(QStringLiteral("getZeroHop")); }
    bool settingZeroHop() const { return isActionBusy(QStringLiteral("setZeroHop")); }
    bool fetchingFlood() const { return isActionBusy(QStringLiteral("getFlood")); }
    bool settingFlood() const { return isActionBusy(QStringLiteral("setFlood")); }

Q_SIGNALS:
    void intervalsChanged();

private:
    // `field` is a pointer to member, applied to this object once the reply is there.
    void fetch(const QString &action, const QString &setting, QString ChangeAdvertIntervalsScreenState::*field);
    void change(const QString &action, const QString &setting, const QString &text);

    // Both texts start empty, and change refuses an empty text, so a set before any typing or
    // fetching sends nothing.
    QString _zeroHop;
    QString _flood;
};
