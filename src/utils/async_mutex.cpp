#include "utils/async_mutex.h"

#include "exceptions/abandoned_exception.h"
#include "utils/later_turn.h"

#include <algorithm>

namespace {
// Resumes on the next turn of the event loop, so a long queue never deepens
// the stack and nobody resumes inside the call that freed the mutex.
void resumeLater(std::shared_ptr<void> keep, std::coroutine_handle<> handle) {
    LaterTurn::post([keep = std::move(keep), handle] { handle.resume(); });
}
} // namespace

void AsyncMutex::unlock() {
    if (_waiters.empty()) {
        _locked = false;
        return;
    }
    // Hand the lock straight to the next waiter.
    auto next = std::move(_waiters.front());
    _waiters.pop_front();
    const auto handle = next->handle;
    resumeLater(std::move(next), handle);
}

AsyncMutex::Waiter *AsyncMutex::enqueue(std::coroutine_handle<> handle, OwnerLifetime *owner) {
    auto waiter = std::make_shared<Waiter>();
    waiter->handle = handle;
    if (owner) {
        waiter->owner = owner->shared_from_this();
        std::weak_ptr<Waiter> weak = waiter;
        waiter->endCallback = owner->onEnd([this, weak] {
            if (auto withdrawn = weak.lock()) withdraw(withdrawn.get());
        });
    }
    _waiters.push_back(waiter);
    return waiter.get();
}

void AsyncMutex::withdraw(Waiter *waiter) {
    const auto found = std::find_if(_waiters.begin(), _waiters.end(),
                                    [waiter](const std::shared_ptr<Waiter> &queued) { return queued.get() == waiter; });
    if (found == _waiters.end()) return;
    auto withdrawn = std::move(*found);
    _waiters.erase(found);
    withdrawn->withdrawn = true;
    withdrawn->endCallback = 0;
    const auto handle = withdrawn->handle;
    resumeLater(std::move(withdrawn), handle);
}

void AsyncMutex::throwAbandoned() { throw AbandonedException(); }
