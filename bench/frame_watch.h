#pragma once

#include "bench_support.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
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

// Tells when `window` has swapped the first frame synchronised while `holds`
// was true: a frame drawn with what `holds` asks for. Asking on this thread
// when a frame's swap arrives would read the items as they are by then, not
// as the frame drew them (rows read meanwhile would count as drawn). `holds`
// runs during the frame's synchronisation, on the render thread while this
// thread waits for it, as the renderer reads the items: it may read what this
// thread writes. The swap's time is taken where the frame is swapped, and
// this thread's event loop is woken to see it. A change that asks for no new
// frame, or whose synchronisation finds nothing new to draw, swaps none: once
// `holds` holds, a frame is asked for every 20 ms until one is swapped, so
// that such a change ends the wait too (the window shows it already).
class DrawnWatch {
public:
    using Clock = std::chrono::steady_clock;

    DrawnWatch(QQuickWindow &window, std::function<bool()> holds) : _state(std::make_shared<State>()) {
        _state->holds = std::move(holds);
        _state->dispatcher = QAbstractEventDispatcher::instance();
        // The calls hold the state: a swap reported while the watch ends finds it still there.
        QObject::connect(
            &window, &QQuickWindow::beforeSynchronizing, &_receiver,
            [state = _state] {
                if (!state->synced.load() && state->holds()) state->synced = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &_receiver,
            [state = _state] {
                if (state->synced.load() && !state->drawn.load()) {
                    state->drawnAt = Clock::now();
                    state->drawn = true;
                    if (state->dispatcher) state->dispatcher->wakeUp();
                }
            },
            Qt::DirectConnection);
        _nudge.setInterval(20);
        QObject::connect(&_nudge, &QTimer::timeout, &_receiver, [this, &window] {
            if (!_state->drawn.load() && (_state->synced.load() || _state->holds())) window.update();
        });
        _nudge.start();
    }
    DrawnWatch(const DrawnWatch &) = delete;
    DrawnWatch &operator=(const DrawnWatch &) = delete;

    bool drawn() const { return _state->drawn.load(); }
    // When the frame was swapped; set once drawn() holds.
    Clock::time_point drawnAt() const { return _state->drawnAt; }
    // Runs the event loop until the frame is swapped; returns drawnAt().
    Clock::time_point waitUntilDrawn() const {
        processEventsUntil([this] { return drawn(); });
        return drawnAt();
    }

private:
    struct State {
        std::function<bool()> holds;
        std::atomic<bool> synced{false};
        std::atomic<bool> drawn{false};
        Clock::time_point drawnAt;
        QAbstractEventDispatcher *dispatcher = nullptr;
    };
    std::shared_ptr<State> _state;
    QObject _receiver;
    QTimer _nudge;
};
