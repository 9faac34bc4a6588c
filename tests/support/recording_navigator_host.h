#pragma once

#include "utils/navigator_host.h"

#include <vector>

// A screen stack for tests: records what the navigator pushes; a test closes
// screens with closeTop(). Installs itself as the navigator's host.
class RecordingNavigatorHost : public NavigatorHost {
public:
    struct Pushed {
        quint64 id;
        QString name;
        QString path;
        QVariantMap arguments;
    };

    RecordingNavigatorHost();
    ~RecordingNavigatorHost() override;

    std::vector<Pushed> pushed; // every push, in order
    std::vector<Pushed> stack;  // the screens open now, top last

    // Closes the screen on top with `result`, as the user would.
    void closeTop(const QVariant &result = {});

    void pushScreen(quint64 id, const Route &route) override;
    bool popScreen() override;
    void closeScreensFrom(quint64 id, const QVariant &result) override;
};
