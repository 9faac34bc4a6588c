/*
 * Keeps the record of open screens while the host does the actual pushing and closing. An opening
 * stores an entry under a fresh id, hands the state to the host and waits; the host's later call
 * to screenClosed() removes the entry and wakes the waiter with the result. Replacing the host
 * ends all waits with an empty result.
 */
#include "navigation/navigator.h"

#include "navigation/navigation_window.h"
#include "navigation/navigator_host.h"
#include "utils/app_logger.h"

Navigator &Navigator::instance() {
    // Never deleted, so it can still be reached while other statics are destroyed at exit.
    static Navigator *navigator = new Navigator();
    return *navigator;
}

void Navigator::setHost(NavigatorHost *host) {
    NavigationWindow::install();
    if (_host == host) return;
    _host = host;
    // Screens of a window that went away can no longer close through it.
    const auto open = std::exchange(_open, {});
    // Walks the detached map, because a woken waiter may open a screen and so change _open.
    for (const auto &[id, screen] : open) {
        Completer<QVariant> closed = screen.closed;
        closed.complete(QVariant());
    }
}

bool Navigator::hasScreen(const QString &name) const { return ScreenRegistry::find(name) != nullptr; }

bool Navigator::canPush(const QString &path, Push push) const {
    return _host && (push == Push::Always || topPath() != path);
}

QCoro::Task<QVariant> Navigator::pushMade(const ScreenRegistration &registration, QString path,
                                          QVariantMap routeArguments, void *args, Push push) {
    // The invalid QVariant becomes "none" in answerOf().
    if (!canPush(path, push)) co_return QVariant();
    std::unique_ptr<QObject> state = registration.make(args);
    auto *navigated = dynamic_cast<NavigatedState *>(state.get());
    Q_ASSERT(navigated);
    const quint64 id = _nextId++;
    navigated->_screenId = id;
    Completer<QVariant> closed;
    // Entered before the push, so that topId() already gives this id while the host builds the
    // view.
    _open.emplace(id, OpenScreen{path, closed});
    _host->pushScreen(id, Route{registration.name, std::move(path), std::move(routeArguments)}, std::move(state));
    co_return co_await closed.future();
}

void Navigator::logMissing(const char *name) {
    AppLogger::logDebug(QStringLiteral("[Navigator] no screen implements %1").arg(QLatin1String(name)));
}

QString Navigator::topPath() const { return _open.empty() ? QString() : _open.rbegin()->second.path; }

quint64 Navigator::topId() const { return _open.empty() ? 0 : _open.rbegin()->first; }

bool Navigator::goBack() { return _host && _host->popScreen(); }

bool Navigator::close(quint64 id, const QVariant &result) {
    // Id 0 is refused explicitly because topId() is also 0 when nothing is open. With 4 and 5
    // open, close(4) answers false.
    if (!_host || id == 0 || topId() != id) return false;
    _host->closeScreensFrom(id, result);
    return true;
}

bool Navigator::closeWithScreensAbove(quint64 id, const QVariant &result) {
    if (!_host || !_open.contains(id)) return false;
    _host->closeScreensFrom(id, result);
    return true;
}

void Navigator::screenClosed(quint64 id, const QVariant &result) {
    auto found = _open.find(id);
    // Ids already dropped by setHost() end here, so a late report does nothing.
    if (found == _open.end()) return;
    Completer<QVariant> completer = found->second.closed;
    // Erased before completing, so the woken waiter sees the stack without this screen.
    _open.erase(found);
    completer.complete(result);
}
