#pragma once

#include "notifications/notification_service.h"

#include <QDBusConnection>
#include <QHash>

// Desktop notifications through the freedesktop notification service on the
// session bus. Every call is asynchronous. The service numbers notifications
// itself; this keeps which of its numbers shows which of ours.
class FreedesktopNotificationService : public NotificationService {
    Q_OBJECT
public:
    static constexpr const char *defaultServiceName = "org.freedesktop.Notifications";

    explicit FreedesktopNotificationService(QString serviceName = QString::fromLatin1(defaultServiceName),
                                            QDBusConnection bus = QDBusConnection::sessionBus(),
                                            QObject *parent = nullptr);

    QCoro::Task<void> initialize() override;
    QCoro::Task<void> show(int id, QString title, QString body, QString payload) override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<QList<ActiveNotification>> activeNotifications() override;

    // Text the service shows as it stands, also where it reads markup.
    static QString plainText(const QString &text, bool serviceReadsMarkup);

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    struct Shown {
        uint serverId;
        QString payload;
    };

    QString _serviceName;
    QDBusConnection _bus;
    bool _initialized = false;
    bool _readsMarkup = false;
    QHash<int, Shown> _shown;
};
