/*
 * Answers the desktop notification interface over D-Bus and keeps what clients send in public maps
 * for a test to read. The constructor opens a connection, exports the object and only then claims
 * the service name, so a client that sees the name finds the object behind it.
 */
#include "support/fake_notification_server.h"

#include <QCoreApplication>
#include <QUuid>

namespace {
QString uniqueName(const char *prefix) {
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}
} // namespace

// The "n" keeps the last part of the bus name from starting with a digit, which D-Bus does not
// allow.
FakeNotificationServer::FakeNotificationServer(QStringList capabilities)
    : _connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, uniqueName("fake-notifications-"))),
      _serviceName(QStringLiteral("org.trellune.test.Notifications.n") + uniqueName("")),
      _capabilities(std::move(capabilities)) {
    _registered = _connection.isConnected() &&
                  _connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                  _connection.registerService(_serviceName);
}

FakeNotificationServer::~FakeNotificationServer() {
    const QString name = _connection.name();
    _connection.unregisterService(_serviceName);
    _connection.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(name);
}

void FakeNotificationServer::tap(uint id) { Q_EMIT ActionInvoked(id, QStringLiteral("default")); }

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &, const QString &summary,
                                    const QString &body, const QStringList &actions, const QVariantMap &, int) {
    // Ids start at 1, as zero in replacesId asks for a new notification; any other value is reused
    // as it is.
    const uint id = replacesId ? replacesId : _nextId++;
    const Notification notification{appName, replacesId, summary, body, actions};
    shown[id] = notification;
    open[id] = notification;
    return id;
}

void FakeNotificationServer::CloseNotification(uint id) {
    closed.push_back(id);
    // An id that is not open is still recorded in closed but raises no signal.
    if (open.erase(id)) Q_EMIT NotificationClosed(id, 3);
}

QStringList FakeNotificationServer::GetCapabilities() { return _capabilities; }
