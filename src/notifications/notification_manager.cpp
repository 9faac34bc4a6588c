/*
 * Turns events of the application into notifications, and a tap on one back into a screen to open.
 * The methods that show one pass through showLocalNotification(), which writes the payload as JSON
 * for the service. The payload is the only link back: dismissal compares its `group_key`, and a
 * tap runs from onNotificationTapped() through navigateForNotificationData() to the route opener.
 * The keys and type names written by the show methods must therefore change together with
 * routeForNotificationData().
 */
#include "notifications/notification_manager.h"

#include "database/database.h"
#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "database/rows/contact_util.h"
#include "notifications/freedesktop_notification_service.h"
#include "packets/contact_message_recv_response.h"
#include "packets/self_info_response.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/custom_preference.h"
#include "r.h"
#include "services/shown_window.h"
#include "utils/app_logger.h"
#include "utils/hex_util.h"
#include "utils/message_util.h"
#include "utils/task_owner.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An empty map becomes "{}", not an empty text, so a tap on it passes the checks in
// onNotificationTapped() and ends without a route.
QString payloadText(const QVariantMap &payload) {
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact));
}
} // namespace

NotificationManager &NotificationManager::instance() {
    // Made on first use and never deleted, so tasks that hold `this` do not outlive it.
    static NotificationManager *manager = new NotificationManager();
    return *manager;
}

NotificationService &NotificationManager::service() {
    if (!_service) setService(std::make_unique<FreedesktopNotificationService>());
    return *_service;
}

void NotificationManager::setService(std::unique_ptr<NotificationService> service) {
    // The former service is destroyed here, and its connection goes with it. The new one is not
    // initialised; setupLocalNotifications() does that for the service in place when it runs.
    _service = std::move(service);
    if (_service)
        connect(_service.get(), &NotificationService::tapped, this, &NotificationManager::onNotificationTapped);
}

QCoro::Task<void> setupLocalNotifications() { co_await NotificationManager::instance().service().initialize(); }

QString NotificationManager::getGroupKeyForContact(const QByteArray &publicKey) {
    // The prefix keeps a contact's group apart from a room's with the same key: bytes 12 34 give
    // "contact:1234" here and "room:1234" below.
    return QStringLiteral("contact:") + HexUtil::bytesToHex(publicKey);
}

QString NotificationManager::getGroupKeyForRoom(const QByteArray &publicKey) {
    return QStringLiteral("room:") + HexUtil::bytesToHex(publicKey);
}

QString NotificationManager::getGroupKeyForChannel(int64_t channelId) {
    // Uses the channel's `id`, whereas a tap is routed by `channel_idx`; the two numbers are not
    // interchangeable.
    return QStringLiteral("group:") + QString::number(channelId);
}

std::optional<QString> NotificationManager::getGroupKeyFromActiveNotification(const QString &payload) {
    // Text that is not a JSON object yields an empty object here, hence no key rather than an
    // error.
    const QJsonValue groupKey = QJsonDocument::fromJson(payload.toUtf8()).object().value(QStringLiteral("group_key"));
    if (!groupKey.isString()) return std::nullopt;
    return groupKey.toString();
}

int NotificationManager::derivedId(const QString &title, const QString &body) {
    // Every call gets an id of its own, away from the fixed ids.
    int id;
    do {
        // The sequence number makes equal texts hash differently and gives each retry a new input.
        // The mask clears the sign bit, so the id lies between 0 and 2147483647.
        id = int(qHashMulti(0, title, body, ++_sequence) & 0x7FFFFFFF);
    } while (id == contactsFullNotificationId || id == newMessagesNotificationId);
    return id;
}

QCoro::Task<void> NotificationManager::showLocalNotification(QString title, QString body, QVariantMap payload,
                                                             std::optional<int> notificationId) {
    // Must come before title and body are moved from below. derivedId() runs even when an id was
    // passed, which then merely advances `_sequence`.
    const int id = notificationId.value_or(derivedId(title, body));
    co_await service().show(id, std::move(title), std::move(body), payloadText(payload));
}

QCoro::Task<void> NotificationManager::showNotificationForContactMessage(Contact contact, QString text) {
    if (!ShownWindow::current().isShown()) co_return;
    if (!co_await Preferences::isContactMessageNotificationsEnabled().get()) co_return;
    // `type` and `contact_public_key` are read back when the notification is tapped; `group_key`
    // serves dismissal.
    const QVariantMap payload{{QStringLiteral("type"), QStringLiteral("contact.message")},
                              {QStringLiteral("group_key"), getGroupKeyForContact(contact.publicKey)},
                              {QStringLiteral("contact_public_key"), HexUtil::bytesToHex(contact.publicKey)}};
    co_await showLocalNotification(ContactUtil::getDisplayName(contact), std::move(text), payload);
}

QCoro::Task<void> NotificationManager::showNotificationForRoomMessage(Contact roomContact,
                                                                      ContactMessageRecvResponse message,
                                                                      DatabaseSource currentDatabase) {
    if (!ShownWindow::current().isShown()) co_return;
    if (!co_await Preferences::isRoomMessageNotificationsEnabled().get()) co_return;
    QString author = QStringLiteral("Unknown User");
    // Asked for only after the preference has been read, and held as a shared pointer so that the
    // database stays alive during the lookup. With no database, no author prefix or no matching
    // contact, the author stays "Unknown User".
    const std::shared_ptr<Database> database = currentDatabase();
    if (message.roomPostAuthorPubKeyPrefix && !message.roomPostAuthorPubKeyPrefix->isEmpty() && database) {
        const std::optional<Contact> found =
            co_await database->getContactByPubKeyPrefix(*message.roomPostAuthorPubKeyPrefix);
        if (found) author = ContactUtil::getDisplayName(*found);
    }
    const QString body = author + QStringLiteral(": ") + message.text;
    const QVariantMap payload{{QStringLiteral("type"), QStringLiteral("room.message")},
                              {QStringLiteral("group_key"), getGroupKeyForRoom(roomContact.publicKey)},
                              {QStringLiteral("contact_public_key"), HexUtil::bytesToHex(roomContact.publicKey)}};
    co_await showLocalNotification(ContactUtil::getDisplayName(roomContact), body, payload);
}

QCoro::Task<void> NotificationManager::showNotificationForChannelMessage(Channel channel, QString text) {
    if (!ShownWindow::current().isShown()) co_return;
    if (!co_await Preferences::isChannelMessageNotificationsEnabled().get()) co_return;
    // With new-message notifications on, every text passes. With them off and self-mentions on,
    // only a text that mentions our own name does, and none does while that name is unknown. With
    // both off, nothing is shown.
    if (!channel.isNewMessageNotificationEnabled) {
        if (!channel.isSelfMentionNotificationEnabled) co_return;
        const std::optional<SelfInfoResponse> self = co_await Preferences::currentSelfInfo().get();
        if (!self || !MessageUtil::isMentioningSelf(text, self->name)) co_return;
    }
    const QVariantMap payload{{QStringLiteral("type"), QStringLiteral("channel.message")},
                              {QStringLiteral("group_key"), getGroupKeyForChannel(channel.id)},
                              {QStringLiteral("channel_idx"), QString::number(channel.channelIdx)}};
    co_await showLocalNotification(channel.name, std::move(text), payload);
}

QCoro::Task<void> NotificationManager::showNotificationForNewContactDiscovered(QString name, int type) {
    if (!ShownWindow::current().isShown()) co_return;
    if (!co_await Preferences::isNewContactDiscoveredNotificationsEnabled().get()) co_return;
    const AppLocalizations &strings = R::strings();
    // Types other than 2, 3 and 4 get the general contact title.
    const QString title = type == 2   ? strings.new_repeater_discovered()
                          : type == 3 ? strings.new_room_server_discovered()
                          : type == 4 ? strings.new_sensor_discovered()
                                      : strings.new_contact_discovered();
    const QVariantMap payload{{QStringLiteral("type"), QStringLiteral("discover")},
                              {QStringLiteral("group_key"), QStringLiteral("discover")}};
    co_await showLocalNotification(title, std::move(name), payload);
}

QCoro::Task<void> NotificationManager::showNotificationForContactsFull() {
    if (!ShownWindow::current().isShown()) co_return;
    if (!co_await Preferences::isContactsFullNotificationsEnabled().get()) co_return;
    // The fixed id allows one such notification at a time. Cancelling first makes the freedesktop
    // service forget id 100, so the next show asks for a new notification instead of updating the
    // old one in place.
    co_await dismissNotificationById(contactsFullNotificationId);
    const QVariantMap payload{{QStringLiteral("type"), QStringLiteral("contacts_full")}};
    co_await showLocalNotification(R::strings().contacts_full(), R::strings().new_contacts_cant_be_added(), payload,
                                   contactsFullNotificationId);
}

QCoro::Task<void> NotificationManager::showNotificationForMultipleNewMessages(int count) {
    if (!ShownWindow::current().isShown()) co_return;
    if (!co_await Preferences::isNewMessagesWhileDisconnectedNotificationsEnabled().get()) co_return;
    co_await dismissNotificationById(newMessagesNotificationId);
    // Without a `group_key` no group dismissal matches this notification, and its type has no
    // route, so a tap opens nothing.
    const QVariantMap payload{{QStringLiteral("type"), QStringLiteral("new_messages")}};
    co_await showLocalNotification(R::strings().x_new_messages(count), R::strings().received_while_disconnected(),
                                   payload, newMessagesNotificationId);
}

QCoro::Task<void> NotificationManager::showNotificationForAppLaunch() {
    const QString title = QStringLiteral("Trellune");
    const QString body = QStringLiteral("App has been restarted.");
    // Shown without asking for a window or a preference, unlike the other notifications.
    co_await showLocalNotification(title, body, QVariantMap());
}

QCoro::Task<void> NotificationManager::dismissNotificationById(int id) { co_await service().cancel(id); }

void NotificationManager::dismissNotificationsForContact(const QByteArray &publicKey) {
    // The caller need not know whether the key belongs to a contact or a room: both groups are
    // dismissed, each in its own task.
    dismissLater(getGroupKeyForContact(publicKey));
    dismissLater(getGroupKeyForRoom(publicKey));
}

void NotificationManager::dismissNotificationsForChannel(int64_t channelId) {
    dismissLater(getGroupKeyForChannel(channelId));
}

void NotificationManager::dismissLater(QString groupKey) {
    // The key is captured by value because this method returns without waiting for the task.
    TaskOwner::application().start(
        [this, groupKey]() -> OwnedTask<void> { co_await dismissNotificationsByGroupKey(groupKey); });
}

QCoro::Task<void> NotificationManager::dismissNotificationsByGroupKey(QString groupKey) {
    // A list of its own, so cancelling inside the loop does not disturb the iteration.
    // Notifications shown after it was taken are not covered.
    const QList<NotificationService::ActiveNotification> active = co_await service().activeNotifications();
    for (const auto &notification : active) {
        if (getGroupKeyFromActiveNotification(notification.payload) == groupKey)
            co_await service().cancel(notification.id);
    }
}

void NotificationManager::onNotificationTapped(const QString &payload) {
    AppLogger::logDebug(QStringLiteral("[Main] onDidReceiveNotificationResponse"));
    if (payload.isEmpty()) return;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8());
    // Valid JSON of another shape, such as an array, is turned away here too.
    if (!document.isObject()) {
        AppLogger::logDebug(QStringLiteral("[Main] Error decoding notification payload"));
        return;
    }
    const QVariantMap data = document.object().toVariantMap();
    TaskOwner::application().start([this, data]() -> OwnedTask<void> { co_await navigateForNotificationData(data); });
}

std::optional<NotificationRoute> NotificationManager::routeForNotificationData(const QVariantMap &payload) {
    const QString type = payload.value(QStringLiteral("type")).toString();
    NotificationRoute route;
    if (type == QLatin1String("contact.message") || type == QLatin1String("room.message")) {
        const QString key = payload.value(QStringLiteral("contact_public_key")).toString();
        // Checked before decoding: "abc" is refused because three digits are no whole number of
        // bytes, while "ab12" gives two bytes. The key's length is not otherwise checked.
        if (key.isEmpty() || !HexUtil::isHex(key) || key.size() % 2 != 0) return std::nullopt;
        route.kind = NotificationRoute::Kind::ContactConversation;
        route.contactPublicKey = HexUtil::hexToUint8List(key);
        return route;
    }
    if (type == QLatin1String("channel.message")) {
        bool parsed = false;
        // The slot travels as text: "3" gives 3, while a missing entry reads as empty text, fails
        // to parse and gives no route.
        route.channelIdx = payload.value(QStringLiteral("channel_idx")).toString().toLongLong(&parsed);
        if (!parsed) return std::nullopt;
        route.kind = NotificationRoute::Kind::ChannelConversation;
        return route;
    }
    if (type == QLatin1String("discover")) {
        route.kind = NotificationRoute::Kind::Discover;
        return route;
    }
    // Reached by "contacts_full", "new_messages" and payloads without a type.
    return std::nullopt;
}

QCoro::Task<void> NotificationManager::navigateForNotificationData(QVariantMap payload) {
    const std::optional<NotificationRoute> route = routeForNotificationData(payload);
    if (!route || !_routeOpener) co_return;
    // A copy: the opener may be replaced while this one runs.
    const RouteOpener opener = _routeOpener;
    co_await opener(*route);
}
