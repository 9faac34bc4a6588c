/*
 * Registers one recording listener for each requested key and takes them off again on destruction,
 * so the emitter has to outlive the capture.
 */
#include "support/event_capture.h"

#include "support/test_support.h"

EventCapture::EventCapture(EventEmitter &emitter, std::vector<EventKey> keys) : _emitter(emitter) {
    for (auto &key : keys) {
        // The listener holds this object's address; a key listed twice gets two listeners.
        auto handle = _emitter.on(key, [this, key](const std::any &argument) { _events.emplace_back(key, argument); });
        _handles.emplace_back(key, std::move(handle));
    }
}

EventCapture::~EventCapture() {
    for (const auto &[key, handle] : _handles)
        _emitter.off(key, handle);
}

int EventCapture::count(const EventKey &key) const {
    int n = 0;
    for (const auto &[k, argument] : _events)
        n += k == key ? 1 : 0;
    return n;
}

// Deliveries from before the call count too.
bool EventCapture::waitFor(const EventKey &key, int n, std::chrono::milliseconds timeout) const {
    return testing_support::runUntil([&] { return count(key) >= n; }, timeout);
}
