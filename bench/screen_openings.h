#pragma once

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QQuickView>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <memory>

// The openings of a screen in one benchmark. The first opening of the
// process also creates the screen's components for the first time: its time
// and the event loop's worst lateness up to its end are counters of their
// own (first_*). The later openings' times are reported as the median and
// p95, the worst lateness over them as worst_lateness_ms, and the most
// processor time the thread spent between two turns of the lateness probe
// as worst_block_cpu_ms (first_block_cpu_ms for the first opening).
class ScreenOpenings {
public:
    // Whether the next opening added is the first.
    bool isFirst() const { return _first; }
    // An opening that took `elapsed`; `probe` has watched the event loop
    // since the opening began, and starts a new worst.
    void add(benchmark::State &state, std::chrono::nanoseconds elapsed, LatenessProbe &probe) {
        if (_first) {
            state.counters["first_open_ms"] = double(elapsed.count()) / 1e6;
            state.counters["first_lateness_ms"] = probe.takeWorstMs();
            state.counters["first_block_cpu_ms"] = probe.takeWorstCpuMs();
            _first = false;
        } else {
            _later.add(elapsed);
            _worst = std::max(_worst, probe.takeWorstMs());
            _worstBlock = std::max(_worstBlock, probe.takeWorstCpuMs());
        }
    }
    void report(benchmark::State &state) {
        _later.report(state);
        state.counters["worst_lateness_ms"] = _worst;
        state.counters["worst_block_cpu_ms"] = _worstBlock;
    }

    // Unloads the screen from `view`, then lets its state go.
    template <typename State> static void close(QQuickView &view, std::unique_ptr<State> &screenState) {
        view.setSource(QUrl());
        view.setInitialProperties({});
        screenState.reset();
        QCoreApplication::processEvents();
    }

private:
    bool _first = true;
    Latencies _later;
    double _worst = 0;
    double _worstBlock = 0;
};
