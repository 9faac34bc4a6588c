#pragma once

#include "database/rows/channel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A channels-tab row built from its channel and unread count, with the
// actions of the row's menu.
class ChannelListItemState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The Channel row.
    Q_PROPERTY(QVariant channel READ channel WRITE setChannel NOTIFY changed)
    Q_PROPERTY(int unreadCount READ unreadCount WRITE setUnreadCount NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString activity READ activity NOTIFY changed)
    // The region scope name without its "#"; empty when there is none.
    Q_PROPERTY(QString region READ region NOTIFY changed)
    Q_PROPERTY(bool notificationsOff READ notificationsOff NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(QString notificationLabel READ notificationLabel NOTIFY changed)
public:
    explicit ChannelListItemState(QObject *parent = nullptr);

    QVariant channel() const { return QVariant::fromValue(_channel); }
    void setChannel(const QVariant &channel);
    int unreadCount() const { return _unreadCount; }
    void setUnreadCount(int count);

    QString title() const { return _channel.name; }
    QString icon() const;
    QString activity() const;
    QString region() const;
    bool notificationsOff() const;
    QString badge() const;
    QString notificationLabel() const;

    // The menu's entries: share (without the continue button), notification
    // settings, removal (which asks first) and channel settings.
    Q_INVOKABLE void share();
    Q_INVOKABLE void openNotificationSettings();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void changed();

private:
    Channel _channel;
    int _unreadCount = 0;
};
