#pragma once

#include "database/watched_query.h"
#include "support/test_support.h"

#include <chrono>
#include <memory>
#include <utility>

namespace testing_support {

// Shows when the store's earlier watches have read what it holds now. The
// store re-runs its watches in the order they were opened, one read at a time
// on its worker, and hands the results back in that order: once a watch
// opened after a screen's has read a change, so has the screen's (watches
// without a minimum interval). Open it after the screen's watch started;
// before writing a change, let it read first (waitFor any result).
template <typename T> class LaterWatch {
public:
    explicit LaterWatch(std::unique_ptr<WatchedQuery<T>> watch) : _watch(std::move(watch)) { _watch->start(); }

    // Runs the event loop until the watch has read a result for which `seen`
    // is true and no further read is due.
    template <typename Seen> bool waitFor(Seen seen, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return runUntil([&] { return _watch->hasValue() && _watch->isIdle() && seen(_watch->value()); }, timeout);
    }
    bool waitForAnyResult(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return waitFor([](const T &) { return true; }, timeout);
    }

private:
    std::unique_ptr<WatchedQuery<T>> _watch;
};

} // namespace testing_support
