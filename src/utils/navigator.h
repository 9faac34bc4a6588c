#pragma once

#include "utils/completer.h"
#include "utils/route.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <map>

class NavigatorHost;

// Owns the way to the screen stack of the shown window and is the program's
// "current navigation context": code that needs a window asks hasContext().
// Screens are opened by their route (see Route); a name no screen registered
// is logged and nothing else happens. Used from the GUI thread.
class Navigator : public QObject {
    Q_OBJECT
public:
    enum class Push {
        Always,     // a second copy of the screen on top is pushed too
        UnlessOnTop // nothing happens when the screen on top has the same path
    };

    static Navigator &instance();

    // The stack of the shown window, or nullptr when no window is shown. Not owned.
    void setHost(NavigatorHost *host);
    NavigatorHost *host() const { return _host; }
    bool hasContext() const { return _host != nullptr; }

    // Names of the screens that can be opened.
    void registerScreen(const QString &name);
    bool isRegistered(const QString &name) const { return _screens.contains(name); }

    // Opens the screen of `route`; completes with the screen's result when it
    // closes. Completes at once with no value when the name is unknown, no
    // window is shown, or the screen on top has the route's path
    // (Push::UnlessOnTop).
    QCoro::Task<QVariant> open(Route route, Push push = Push::Always);
    // The same for the screen `name` told apart by its name alone (Route::screen).
    QCoro::Task<QVariant> open(QString name, QVariantMap arguments = {}, Push push = Push::Always);

    // The path of the screen on top; empty for the home screen or without a window.
    QString topPath() const;
    // The id of the screen on top, 0 for the home screen or without a window.
    // While the host builds a pushed screen's view, that screen is on top: a
    // view's state takes its own id from here.
    quint64 topId() const;

    // Goes back one screen; false when there is nothing to go back from.
    bool goBack();
    // Closes the topmost open screen named `name` with `result`, together with
    // every screen above it (those close with no result); their open() tasks
    // complete as they leave. False when no screen of that name is open.
    bool closeScreen(const QString &name, const QVariant &result = {});

    // Closes the screen pushed as `id` with `result` when it is the one on
    // top. Does nothing and answers false when it has closed already or a
    // screen was pushed above it meanwhile, which must not go in its place.
    bool close(quint64 id, const QVariant &result = {});
    // Closes the screen pushed as `id` with `result` together with every
    // screen above it (those close with no result). False when it has closed
    // already.
    bool closeWithScreensAbove(quint64 id, const QVariant &result = {});

    // Called by the host when the screen it pushed as `id` has closed.
    void screenClosed(quint64 id, const QVariant &result);

private:
    Navigator() = default;

    struct OpenScreen {
        QString name;
        QString path;
        Completer<QVariant> closed;
    };

    NavigatorHost *_host = nullptr;
    QSet<QString> _screens;
    quint64 _nextId = 1;
    // The screens pushed on the shown window and not yet closed, by id: ids
    // grow with each push, so the last one is on top.
    std::map<quint64, OpenScreen> _open;
};
