#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

// The platform's notification service, as NotificationManager drives it.
// Failures are swallowed: every operation completes.
class NotificationService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A notification on display: its id and the payload text it was shown with.
    struct ActiveNotification {
        int id;
        QString payload;
    };

    // Connects to the platform; a second call does nothing.
    virtual QCoro::Task<void> initialize() = 0;
    // Shows a notification under `id`; title and body are plain text.
    virtual QCoro::Task<void> show(int id, QString title, QString body, QString payload) = 0;
    virtual QCoro::Task<void> cancel(int id) = 0;
    virtual QCoro::Task<QList<ActiveNotification>> activeNotifications() = 0;

Q_SIGNALS:
    // The user tapped a notification shown with this payload.
    void tapped(const QString &payload);
};
