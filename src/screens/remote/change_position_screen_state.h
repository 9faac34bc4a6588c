#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/change_position_screen.h"
#include "screens/remote/node_setting_screen_state.h"

#include <QString>

// The position a node advertises, fetched with "get lat" and "get lon" and
// set with "set lat" and "set lon". A "lat,lon" pair typed or pasted into
// the latitude field fills both fields; the map button picks a point.
class ChangePositionScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(QString notice READ notice CONSTANT)
    Q_PROPERTY(QString latitude READ latitude WRITE setLatitude NOTIFY positionChanged)
    Q_PROPERTY(QString longitude READ longitude WRITE setLongitude NOTIFY positionChanged)
    Q_PROPERTY(QString reloadButtonText READ reloadButtonText NOTIFY contactChanged)
    Q_PROPERTY(bool fetching READ isFetching NOTIFY busyActionsChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY busyActionsChanged)
public:
    using Screen = ChangePositionScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit ChangePositionScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void getPosition();
    Q_INVOKABLE void save();
    Q_INVOKABLE void pickOnMap();

    QString notice() const { return _notice; }
    QString latitude() const { return _latitude; }
    // A text holding a "lat,lon" pair fills both fields.
    void setLatitude(const QString &text);
    QString longitude() const { return _longitude; }
    void setLongitude(const QString &text);
    QString reloadButtonText() const;
    bool isFetching() const { return isActionBusy(QStringLiteral("get")); }
    bool isSaving() const { return isActionBusy(QStringLiteral("save")); }

Q_SIGNALS:
    void positionChanged();
    // A pasted pair filled both fields: the keyboard closes.
    void pairPasted();

private:
    OwnedTask<void> choosePoint();
    OwnedTask<void> announcePair();

    const QString _notice;
    QString _latitude;
    QString _longitude;
};
