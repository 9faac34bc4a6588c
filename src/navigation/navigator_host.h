#pragma once

#include "navigation/route.h"

#include <QObject>
#include <QVariant>

#include <memory>

// The screen stack of the shown window, as the navigator drives it. The root
// view provides one; tests provide a recording one.
class NavigatorHost {
public:
    virtual ~NavigatorHost() = default;

    // Pushes the screen registered as the route's name with its state (made
    // by the navigator; none for a screen opened by name, which gets the
    // route's arguments instead). The host keeps the state until the screen's
    // view is gone. When the screen closes, the host calls
    // Navigator::screenClosed with `id` and the screen's result.
    virtual void pushScreen(quint64 id, const Route &route, std::unique_ptr<QObject> state) = 0;
    // Closes the screen on top with no result; false when only the home screen is left.
    virtual bool popScreen() = 0;
    // Closes the screen pushed as `id` with `result` and every screen above it
    // with no result, reporting each through Navigator::screenClosed.
    virtual void closeScreensFrom(quint64 id, const QVariant &result) = 0;
};
