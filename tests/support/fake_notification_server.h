#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <vector>

// A desktop notification service on the session bus, on a connection of its
// own and under a bus name of its own (so that test processes running side by
// side do not meet). Records what arrives; a test taps or closes notifications.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
    };

    explicit FakeNotificationServer(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")});
    ~FakeNotificationServer() override;

    bool isRegistered() const { return _registered; }
    QString serviceName() const { return _serviceName; }

    std::map<uint, Notification> shown; // every notification that arrived, by its id
    std::map<uint, Notification> open;  // those not closed
    std::vector<uint> closed;           // ids closed by the client, in order

    // The user clicks the notification.
    void tap(uint id);

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection _connection;
    QString _serviceName;
    QStringList _capabilities;
    bool _registered = false;
    uint _nextId = 1;
};
