#pragma once

#include "support/test_support.h"

#include <QObject>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <memory>

namespace testing_support {

// Runs the event loop until the window has drawn a frame whose scene was
// synchronised after this call, so polish (layouts, list delegates) has run
// on what the items hold now. False when none is drawn within `timeout`.
inline bool waitForDrawnFrame(QQuickWindow *window, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    struct Progress {
        std::atomic<bool> synced{false};
        std::atomic<bool> drawn{false};
    };
    // The render thread may still report a frame while the receiver goes away:
    // the calls hold the progress.
    auto progress = std::make_shared<Progress>();
    QObject receiver;
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, &receiver, [progress] { progress->synced = true; },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &receiver,
        [progress] {
            if (progress->synced) progress->drawn = true;
        },
        Qt::DirectConnection);
    window->update();
    return runUntil([&] { return progress->drawn.load(); }, timeout);
}

} // namespace testing_support
