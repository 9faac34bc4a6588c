#pragma once

#include <QObject>
#include <QQuickWindow>

#include <functional>
#include <utility>

// Calls `onFrame` on this thread after each frame `window` swaps, from the
// watch's start until its end. A threaded render loop reports its frames from
// the render thread: the call is then queued to an object of this thread, and
// the watch's end drops calls still queued, so that no frame reaches a
// measurement that is over (a plain disconnect would let them through).
class FrameWatch {
public:
    FrameWatch(QQuickWindow &window, std::function<void()> onFrame) {
        QObject::connect(&window, &QQuickWindow::frameSwapped, &_receiver, std::move(onFrame));
    }
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

private:
    QObject _receiver;
};
