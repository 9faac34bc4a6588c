#pragma once

#include "event_emitter.h"

#include <any>
#include <chrono>
#include <utility>
#include <vector>

// Listens to the given keys of an emitter and keeps every delivery in order.
class EventCapture {
public:
    EventCapture(EventEmitter &emitter, std::vector<EventKey> keys);
    ~EventCapture();
    EventCapture(const EventCapture &) = delete;
    EventCapture &operator=(const EventCapture &) = delete;

    const std::vector<std::pair<EventKey, std::any>> &events() const { return _events; }
    int count(const EventKey &key) const;
    // The argument of the last delivery of `key`; fails the cast when absent.
    template <typename T> T last(const EventKey &key) const {
        for (auto it = _events.rbegin(); it != _events.rend(); ++it) {
            if (it->first == key) return std::any_cast<T>(it->second);
        }
        throw std::bad_any_cast();
    }
    // Waits (running the event loop) until `key` was delivered `n` times.
    bool waitFor(const EventKey &key, int n = 1, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    void clear() { _events.clear(); }

private:
    EventEmitter &_emitter;
    std::vector<std::pair<EventKey, EventListenerHandle>> _handles;
    std::vector<std::pair<EventKey, std::any>> _events;
};
