#pragma once

#include "navigation/navigator_host.h"

#include <memory>

// A window that opens nothing: what a command runs opens its screens as in
// the app, and they go nowhere.
class SilentNavigatorHost : public NavigatorHost {
public:
    void pushScreen(quint64, const Route &, std::unique_ptr<QObject>) override {}
    bool popScreen() override { return false; }
    void closeScreensFrom(quint64, const QVariant &) override {}
};
