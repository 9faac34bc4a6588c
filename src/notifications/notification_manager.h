#pragma once

#include "notifications/notification_route.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Database;
class NotificationService;
struct Channel;
struct Contact;
struct ContactMessageRecvResponse;

// Builds, shows, dismisses and routes the program's notifications. A
// notification carries a payload (a JSON object) that a tap hands back. The
// main screen decides when one is due; this decides whether it is shown (its
// setting, a window on display) and what it carries. Failures of the
// platform's service are swallowed.
class NotificationManager : public QObject {
    Q_OBJECT
public:
    static constexpr int contactsFullNotificationId = 100;
    static constexpr int newMessagesNotificationId = 101;

    static NotificationManager &instance();

    // The platform's service; the freedesktop one unless another was set.
    NotificationService &service();
    // Replaces the service (tests); the manager takes it over.
    void setService(std::unique_ptr<NotificationService> service);

    static QString getGroupKeyForContact(const QByteArray &publicKey);
    static QString getGroupKeyForRoom(const QByteArray &publicKey);
    static QString getGroupKeyForChannel(int64_t channelId);
    // The group key in the payload of a notification on display, if any.
    static std::optional<QString> getGroupKeyFromActiveNotification(const QString &payload);

    QCoro::Task<void> showLocalNotification(QString title, QString body, QVariantMap payload,
                                            std::optional<int> notificationId = std::nullopt);
    QCoro::Task<void> showNotificationForContactMessage(Contact contact, QString text);
    // The post's author is looked up in the database `currentDatabase` answers when it is needed.
    using DatabaseSource = std::function<std::shared_ptr<Database>()>;
    QCoro::Task<void> showNotificationForRoomMessage(Contact roomContact, ContactMessageRecvResponse message,
                                                     DatabaseSource currentDatabase);
    QCoro::Task<void> showNotificationForChannelMessage(Channel channel, QString text);
    QCoro::Task<void> showNotificationForNewContactDiscovered(QString name, int type);
    QCoro::Task<void> showNotificationForContactsFull();
    QCoro::Task<void> showNotificationForMultipleNewMessages(int count);
    QCoro::Task<void> showNotificationForAppLaunch();

    QCoro::Task<void> dismissNotificationById(int id);
    // Starts the dismissal of the contact's and the room's groups without waiting.
    void dismissNotificationsForContact(const QByteArray &publicKey);
    void dismissNotificationsForChannel(int64_t channelId);
    QCoro::Task<void> dismissNotificationsByGroupKey(QString groupKey);

    // What opens the screen a tapped notification leads to; the interface
    // sets it at start-up. Without one a tap opens nothing.
    using RouteOpener = std::function<QCoro::Task<void>(NotificationRoute route)>;
    void setRouteOpener(RouteOpener opener) { _routeOpener = std::move(opener); }
    // Where a payload leads, if anywhere.
    static std::optional<NotificationRoute> routeForNotificationData(const QVariantMap &payload);
    // Opens what a tapped notification points to.
    QCoro::Task<void> navigateForNotificationData(QVariantMap payload);
    // The service's tap: logs, decodes the payload text and starts the navigation.
    void onNotificationTapped(const QString &payload);

private:
    NotificationManager() = default;
    int derivedId(const QString &title, const QString &body);
    // Starts dismissNotificationsByGroupKey for the application.
    void dismissLater(QString groupKey);

    std::unique_ptr<NotificationService> _service;
    RouteOpener _routeOpener;
    quint64 _sequence = 0;
};

// Initialises the notification service with the tap handler (start-up).
QCoro::Task<void> setupLocalNotifications();
