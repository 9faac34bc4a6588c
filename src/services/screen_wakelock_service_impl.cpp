/*
 * Keeps the screen awake over D-Bus by sending Inhibit to the screen saver service and storing the
 * cookie it answers with. UnInhibit has to hand that same cookie back, from disableWakeLock or
 * from the destructor. While the cookie is set a further enable sends nothing, and while it is
 * empty a disable sends nothing.
 */
#include "services/screen_wakelock_service_impl.h"

#include "r.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>

#include <qcoro/qcorodbuspendingcall.h>

namespace {
const QString screenSaverObjectPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterfaceName = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

ScreenWakelockServiceImpl::ScreenWakelockServiceImpl(QString serviceName, QDBusConnection bus)
    : _serviceName(std::move(serviceName)), _bus(std::move(bus)) {}

ScreenWakelockServiceImpl::~ScreenWakelockServiceImpl() {
    // A lock must not outlive its owner.
    if (!_cookie) return;
    QDBusMessage call = QDBusMessage::createMethodCall(_serviceName, screenSaverObjectPath, screenSaverInterfaceName,
                                                       QStringLiteral("UnInhibit"));
    call << *_cookie;
    // Sent without waiting for a reply, as a destructor cannot co_await.
    _bus.send(call);
}

QCoro::Task<void> ScreenWakelockServiceImpl::enableWakeLock() {
    if (_cookie) co_return;
    QDBusMessage call = QDBusMessage::createMethodCall(_serviceName, screenSaverObjectPath, screenSaverInterfaceName,
                                                       QStringLiteral("Inhibit"));
    call << R::strings().trellune() << R::strings().viewing_messages();
    const QDBusReply<uint> reply = co_await _bus.asyncCall(call);
    // An error reply leaves the cookie empty, so a later enable asks again.
    if (reply.isValid()) _cookie = reply.value();
}

QCoro::Task<void> ScreenWakelockServiceImpl::disableWakeLock() {
    if (!_cookie) co_return;
    // Emptied before the await, so neither a second disable nor the destructor releases the same
    // cookie again during the call.
    const uint cookie = *std::exchange(_cookie, std::nullopt);
    QDBusMessage call = QDBusMessage::createMethodCall(_serviceName, screenSaverObjectPath, screenSaverInterfaceName,
                                                       QStringLiteral("UnInhibit"));
    call << cookie;
    co_await _bus.asyncCall(call);
}
