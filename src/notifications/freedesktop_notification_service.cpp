/*
 * Sends notifications to the desktop's service over D-Bus and keeps `_shown`, which maps the
 * caller's ids to the service's own numbers and the payloads. show() fills the map once the
 * service has answered; cancel() and the closing signal take entries out, and a click looks its
 * payload up there. initialize() has to run first, since it subscribes to both signals and learns
 * whether bodies are read as markup.
 */
#include "notifications/freedesktop_notification_service.h"

#include "r.h"
#include "utils/app_logger.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QPointer>
#include <QVariantMap>

#include <qcoro/qcorodbuspendingcall.h>

namespace {
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
// The key the service reports for a click on the notification itself; show() offers it and
// onActionInvoked() accepts no other.
const QString defaultAction = QStringLiteral("default");
} // namespace

FreedesktopNotificationService::FreedesktopNotificationService(QString serviceName, QDBusConnection bus,
                                                               QObject *parent)
    : NotificationService(parent), _serviceName(std::move(serviceName)), _bus(std::move(bus)) {}

QString FreedesktopNotificationService::plainText(const QString &text, bool serviceReadsMarkup) {
    return serviceReadsMarkup ? text.toHtmlEscaped() : text;
}

QCoro::Task<void> FreedesktopNotificationService::initialize() {
    if (_initialized) co_return;
    // Set before the first wait, so that a second call made meanwhile returns at once and does not
    // connect the signals twice.
    _initialized = true;
    _bus.connect(_serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    _bus.connect(_serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(uint, uint)));
    const QDBusMessage call =
        QDBusMessage::createMethodCall(_serviceName, objectPath, interfaceName, QStringLiteral("GetCapabilities"));
    // The service may be replaced while the bus answers: then nothing of it is touched.
    const QPointer<FreedesktopNotificationService> alive(this);
    // An error leaves this reply invalid, which counts below as a service that reads markup, so
    // bodies are then escaped.
    const QDBusReply<QStringList> capabilities = co_await _bus.asyncCall(call);
    if (!alive) co_return;
    // Where the service reads markup in bodies, message texts are escaped so
    // that a sender cannot put links or images in them.
    _readsMarkup = !capabilities.isValid() || capabilities.value().contains(QStringLiteral("body-markup"));
}

QCoro::Task<void> FreedesktopNotificationService::show(int id, QString title, QString body, QString payload) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(_serviceName, objectPath, interfaceName, QStringLiteral("Notify"));
    // Zero asks for a new notification. If id 100 is on display as the service's 7, showing 100
    // again sends 7 and replaces it in place.
    const uint replaces = _shown.contains(id) ? _shown.value(id).serverId : 0;
    call << R::strings().trellune() << replaces << QString() << title << plainText(body, _readsMarkup)
         << QStringList{defaultAction, QString()} << QVariantMap() << int(-1);
    const QPointer<FreedesktopNotificationService> alive(this);
    const QDBusReply<uint> reply = co_await _bus.asyncCall(call);
    if (!alive) co_return;
    if (!reply.isValid()) {
        AppLogger::logDebug(QStringLiteral("[Notifications] show failed: ") + reply.error().message());
        co_return;
    }
    // Stored only after a valid reply, because the service's number is unknown until then.
    _shown.insert(id, {reply.value(), payload});
}

QCoro::Task<void> FreedesktopNotificationService::cancel(int id) {
    const auto shown = _shown.constFind(id);
    if (shown == _shown.constEnd()) co_return;
    // Copied out first, since removing the entry invalidates the iterator.
    const uint serverId = shown->serverId;
    _shown.remove(id);
    QDBusMessage call =
        QDBusMessage::createMethodCall(_serviceName, objectPath, interfaceName, QStringLiteral("CloseNotification"));
    call << serverId;
    co_await _bus.asyncCall(call);
}

QCoro::Task<QList<NotificationService::ActiveNotification>> FreedesktopNotificationService::activeNotifications() {
    QList<ActiveNotification> active;
    for (auto shown = _shown.constBegin(); shown != _shown.constEnd(); ++shown)
        active.append({shown.key(), shown->payload});
    co_return active;
}

void FreedesktopNotificationService::onActionInvoked(uint serverId, const QString &actionKey) {
    if (actionKey != defaultAction) return;
    // The map is keyed by our ids, so the service's number has to be searched for; an unknown
    // number is ignored.
    for (auto shown = _shown.constBegin(); shown != _shown.constEnd(); ++shown) {
        if (shown->serverId == serverId) {
            Q_EMIT tapped(shown->payload);
            return;
        }
    }
}

void FreedesktopNotificationService::onNotificationClosed(uint serverId, uint) {
    for (auto shown = _shown.begin(); shown != _shown.end(); ++shown) {
        if (shown->serverId == serverId) {
            _shown.erase(shown);
            return;
        }
    }
}
