#pragma once

#include <QString>
#include <QVariantMap>

// The screen stack of the shown window, as the navigator drives it. The root
// view provides one; tests provide a recording one.
class NavigatorHost {
public:
    virtual ~NavigatorHost() = default;

    // Pushes the screen registered as `name`. When it closes, the host calls
    // Navigator::screenClosed with `id` and the screen's result.
    virtual void pushScreen(quint64 id, const QString &name, const QVariantMap &arguments) = 0;
    // The name of the screen on top; empty for the home screen.
    virtual QString topScreenName() const = 0;
    // Closes the screen on top with no result; false when only the home screen is left.
    virtual bool popScreen() = 0;
};
