#pragma once

#include "bench_support.h"
#include "local_tiles.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointF>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <utility>

// A scripted gesture over a map in `window` around the point `middle`, a
// step every 16 ms: a drag east in 30 steps of 6 × 2 pixels, the wheel in four
// zoom levels (half a level a notch), the drag back, and the wheel out again.
// The event loop's worst lateness in each of the four phases is kept over
// every gesture. `afterDragStep` and `afterWheelStep` run after each step of
// a drag and of the wheel.
class PanAndZoom {
public:
    PanAndZoom(QQuickWindow &window, QPoint middle, std::function<void()> afterDragStep,
               std::function<void()> afterWheelStep)
        : _window(window), _middle(middle), _afterDragStep(std::move(afterDragStep)),
          _afterWheelStep(std::move(afterWheelStep)) {}

    // A gesture an iteration, its time the iteration's, and the lateness
    // reported at the end. `frames` counts the frames drawn: it is set to
    // zero before each gesture and reported after it.
    void measure(benchmark::State &state, int &frames) {
        for (auto _ : state) {
            LatenessProbe probe;
            QElapsedTimer timer;
            timer.start();
            frames = 0;
            run(probe);
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            state.counters["frames"] = frames;
        }
        report(state);
    }

    // One gesture; `probe` has watched the event loop since it began.
    void run(LatenessProbe &probe) {
        const QPoint far = _middle + QPoint(6, 2) * 30;
        dragFrom(_middle, QPoint(6, 2));
        _drag = std::max(_drag, probe.takeWorstMs());
        for (int notch = 0; notch < 8; ++notch)
            wheel(120);
        _zoomIn = std::max(_zoomIn, probe.takeWorstMs());
        dragFrom(far, QPoint(-6, -2));
        _dragBack = std::max(_dragBack, probe.takeWorstMs());
        for (int notch = 0; notch < 8; ++notch)
            wheel(-120);
        _zoomOut = std::max(_zoomOut, probe.takeWorstMs());
    }

    // The worst lateness of the gestures, and of each phase.
    void report(benchmark::State &state) const {
        state.counters["worst_lateness_ms"] = std::max({_drag, _zoomIn, _dragBack, _zoomOut});
        state.counters["drag_lateness_ms"] = _drag;
        state.counters["zoom_in_lateness_ms"] = _zoomIn;
        state.counters["drag_back_lateness_ms"] = _dragBack;
        state.counters["zoom_out_lateness_ms"] = _zoomOut;
    }

private:
    void dragFrom(QPoint from, QPoint step) {
        QTest::mousePress(&_window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 30; ++i) {
            QTest::mouseMove(&_window, from + step * i);
            runFor(16);
            if (_afterDragStep) _afterDragStep();
        }
        QTest::mouseRelease(&_window, Qt::LeftButton, {}, from + step * 30);
    }
    void wheel(int delta) {
        QWheelEvent event(QPointF(_middle), _window.mapToGlobal(_middle), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&_window, &event);
        runFor(16);
        if (_afterWheelStep) _afterWheelStep();
    }

    QQuickWindow &_window;
    QPoint _middle;
    std::function<void()> _afterDragStep;
    std::function<void()> _afterWheelStep;
    double _drag = 0;
    double _zoomIn = 0;
    double _dragBack = 0;
    double _zoomOut = 0;
};
