/*
 * Keeps an owner's end callbacks and, for each thread, a pointer to the current lifetime.
 */
#include "utils/owner_lifetime.h"

#include <utility>

namespace {
thread_local OwnerLifetime *currentLifetime = nullptr;
}

std::uint64_t OwnerLifetime::onEnd(std::function<void()> callback) {
    if (!_alive) return 0;
    // Ids start at 1, which leaves 0 to mean that nothing was registered.
    const std::uint64_t id = _nextId++;
    _onEnd.emplace(id, std::move(callback));
    return id;
}

void OwnerLifetime::removeOnEnd(std::uint64_t id) { _onEnd.erase(id); }

void OwnerLifetime::end() {
    if (!_alive) return;
    // Cleared first, so a callback calling end() again returns at once and onEnd() refuses new
    // entries.
    _alive = false;
    // A callback may remove others; take them one at a time.
    while (!_onEnd.empty()) {
        auto callback = std::move(_onEnd.begin()->second);
        _onEnd.erase(_onEnd.begin());
        callback();
    }
}

std::shared_ptr<OwnerLifetime> OwnerLifetime::current() {
    return currentLifetime ? currentLifetime->shared_from_this() : nullptr;
}

OwnerLifetime *OwnerLifetime::exchangeCurrent(OwnerLifetime *lifetime) {
    return std::exchange(currentLifetime, lifetime);
}
