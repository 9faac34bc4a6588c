#pragma once

#include "utils/completer.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

class NavigatorHost;

// Owns the way to the screen stack of the shown window and is the program's
// "current navigation context": code that needs a window asks hasContext().
// Screens are opened by name; a name no screen registered is logged and
// nothing else happens. Used from the GUI thread.
class Navigator : public QObject {
    Q_OBJECT
public:
    enum class Push {
        Always,     // a second copy of the screen on top is pushed too
        UnlessOnTop // nothing happens when the screen on top has the same name
    };

    static Navigator &instance();

    // The stack of the shown window, or nullptr when no window is shown. Not owned.
    void setHost(NavigatorHost *host);
    NavigatorHost *host() const { return _host; }
    bool hasContext() const { return _host != nullptr; }

    // Names of the screens that can be opened.
    void registerScreen(const QString &name);
    bool isRegistered(const QString &name) const { return _screens.contains(name); }

    // Opens the screen `name` with `arguments`; completes with the screen's
    // result when it closes. Completes at once with no value when the name is
    // unknown, no window is shown, or a copy stays on top (Push::UnlessOnTop).
    QCoro::Task<QVariant> open(QString name, QVariantMap arguments = {}, Push push = Push::Always);

    // Goes back one screen; false when there is nothing to go back from.
    bool goBack();

    // Called by the host when the screen it pushed as `id` has closed.
    void screenClosed(quint64 id, const QVariant &result);

private:
    Navigator() = default;

    NavigatorHost *_host = nullptr;
    QSet<QString> _screens;
    quint64 _nextId = 1;
    QHash<quint64, Completer<QVariant>> _open;
};
