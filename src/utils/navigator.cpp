/*
 * Matches every pushed screen with the caller waiting on it. open() files a completer under a
 * fresh id and hands that id to the host; screenClosed() brings it back with a result, which
 * completes the waiting caller.
 */
#include "utils/navigator.h"

#include "logging/app_logger.h"
#include "utils/navigator_host.h"

Navigator &Navigator::instance() {
    static Navigator *navigator = new Navigator();
    return *navigator;
}

void Navigator::setHost(NavigatorHost *host) {
    // Setting the same host again must not complete the screens still open on it.
    if (_host == host) return;
    _host = host;
    // Screens of a window that went away can no longer close through it.
    const auto open = std::exchange(_open, {});
    for (Completer<QVariant> completer : open)
        completer.complete(QVariant());
}

void Navigator::registerScreen(const QString &name) { _screens.insert(name); }

QCoro::Task<QVariant> Navigator::open(QString name, QVariantMap arguments, Push push) {
    if (!_screens.contains(name)) {
        AppLogger::logDebug(QStringLiteral("[Navigator] unknown screen: %1").arg(name));
        co_return QVariant();
    }
    if (!_host) co_return QVariant();
    if (push == Push::UnlessOnTop && _host->topScreenName() == name) co_return QVariant();
    const quint64 id = _nextId++;
    Completer<QVariant> closed;
    // Filed before the push, so a close reported from inside pushScreen() still finds its entry.
    _open.insert(id, closed);
    _host->pushScreen(id, name, arguments);
    co_return co_await closed.future();
}

bool Navigator::goBack() { return _host && _host->popScreen(); }

void Navigator::screenClosed(quint64 id, const QVariant &result) {
    auto found = _open.find(id);
    if (found == _open.end()) return;
    Completer<QVariant> completer = found.value();
    // Erased before completing, so a repeated report of this id finds nothing.
    _open.erase(found);
    completer.complete(result);
}
