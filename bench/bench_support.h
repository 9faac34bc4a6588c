#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Runs the event loop until `task` has finished, waking at once on every event (no polling delay in
// the figures), and returns its value or rethrows its failure. A task still running after a minute
// stops the benchmark.
template <typename T> T runToEnd(QCoro::Task<T> task) {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    // Kept alive while its coroutine runs, which refers to its captures.
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                value = true;
            } else {
                value = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
    };
    auto running = runner();
    QElapsedTimer clock;
    clock.start();
    while (!value && !error) {
        if (clock.elapsed() > 60'000) throw std::runtime_error("timed out");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*value);
}

// A 32-byte key of `kind` numbered `n` (its first two bytes).
inline QByteArray keyOf(int n, char kind) {
    QByteArray key(32, kind);
    key[0] = char(n >> 8);
    key[1] = char(n);
    return key;
}

// Runs the event loop until `done`, waking at once on every event.
inline void processEventsUntil(const std::function<bool()> &done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The time `step` takes.
inline std::chrono::nanoseconds timeOf(const std::function<void()> &step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return std::chrono::nanoseconds(timer.nsecsElapsed());
}

// Times of the iterations of one benchmark, reported as counters; `prefix`
// names the timed step when one benchmark times several.
class Latencies {
public:
    void add(std::chrono::nanoseconds time) { _times.push_back(time); }
    // Adds `time` as the time of the benchmark's current iteration too.
    void addIteration(benchmark::State &state, std::chrono::nanoseconds time) {
        state.SetIterationTime(double(time.count()) / 1e9);
        add(time);
    }
    void report(benchmark::State &state, const std::string &prefix = {}) {
        if (_times.empty()) return;
        std::sort(_times.begin(), _times.end());
        const auto ms = [](std::chrono::nanoseconds t) { return double(t.count()) / 1e6; };
        state.counters[prefix + "median_ms"] = ms(_times[_times.size() / 2]);
        state.counters[prefix + "p95_ms"] = ms(_times[_times.size() * 95 / 100]);
    }

private:
    std::vector<std::chrono::nanoseconds> _times;
};

// The event loop's lateness: a timer due every `interval` records how late it
// fires, from the probe's start until its end. It also records the most
// processor time the thread spent between two of its firings: a bound on the
// longest block of the thread that a loaded machine inflates less than the
// lateness (a thread waiting for a processor is late without working).
class LatenessProbe {
public:
    explicit LatenessProbe(std::chrono::milliseconds interval = std::chrono::milliseconds(5)) : _interval(interval) {
        _timer.setInterval(interval);
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            const auto cpu = threadCpuTime();
            _worst = std::max(_worst, now - _last - _interval);
            _worstCpu = std::max(_worstCpu, cpu - _lastCpu);
            _last = now;
            _lastCpu = cpu;
        });
        _last = std::chrono::steady_clock::now();
        _lastCpu = threadCpuTime();
        _timer.start();
    }
    double worstMs() const { return double(_worst.count()) / 1e6; }
    double worstCpuMs() const { return double(_worstCpu.count()) / 1e6; }
    // Starts a new worst, returning the one so far.
    double takeWorstMs() {
        const double worst = worstMs();
        _worst = std::chrono::nanoseconds(0);
        return worst;
    }
    double takeWorstCpuMs() {
        const double worst = worstCpuMs();
        _worstCpu = std::chrono::nanoseconds(0);
        return worst;
    }

    // The calling thread's processor time.
    static std::chrono::nanoseconds threadCpuTime() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

private:
    QTimer _timer;
    std::chrono::nanoseconds _interval;
    std::chrono::steady_clock::time_point _last;
    std::chrono::nanoseconds _lastCpu{0};
    std::chrono::nanoseconds _worst{0};
    std::chrono::nanoseconds _worstCpu{0};
};

// Sets the counter `name` to `value` if it is the worst (highest) yet: a
// figure kept over every iteration rather than the last one's.
inline void keepWorst(benchmark::State &state, const char *name, double value) {
    state.counters[name] = std::max(state.counters[name].value, value);
}

// This process's resident memory in kilobytes (VmRSS), 0 where it cannot be read.
inline long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Resident memory in kilobytes by kind, as /proc/self/status counts it: the
// process's own (anonymous: heaps, stacks, the graphics driver's buffers and
// compiled shaders) and that of mapped files (code of the program and its
// libraries, fonts; mostly shared with other processes). 0 where unreadable.
struct ResidentKinds {
    long anonymousKb = 0;
    long fileKb = 0;
};
inline ResidentKinds residentKinds() {
    ResidentKinds kinds;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return kinds;
    const auto value = [](const QByteArray &line, int from) {
        return line.mid(from).trimmed().split(' ').first().toLong();
    };
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:")) kinds.anonymousKb = value(line, 8);
        if (line.startsWith("RssFile:")) kinds.fileKb = value(line, 8);
    }
    return kinds;
}
