#include "event_emitter.h"

#include "utils/app_logger.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>

EventEmitter::EventEmitter(QObject *parent) : QObject(parent) {}

EventEmitter::~EventEmitter() {
    for (auto &[key, list] : _listeners) {
        for (auto &handle : list)
            handle->listener = nullptr;
    }
}

EventListenerHandle EventEmitter::on(const EventKey &key, std::function<void(const std::any &)> callback) {
    auto handle = std::make_shared<EventListener>();
    handle->listener = std::move(callback);
    _listeners[key].push_back(handle);
    return handle;
}

EventListenerHandle EventEmitter::once(const EventKey &key, std::function<void(const std::any &)> callback) {
    auto handle = std::make_shared<EventListener>();
    std::weak_ptr<EventListener> weak = handle;
    handle->listener = [this, key, weak, callback = std::move(callback)](const std::any &argument) {
        off(key, weak.lock());
        callback(argument);
    };
    _listeners[key].push_back(handle);
    return handle;
}

void EventEmitter::off(const EventKey &key, const EventListenerHandle &handle) {
    if (!handle) return;
    handle->listener = nullptr;
    auto it = _listeners.find(key);
    if (it == _listeners.end()) return;
    auto &list = it->second;
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
}

void EventEmitter::offAll(const std::vector<EventKey> &keep) {
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        if (std::find(keep.begin(), keep.end(), it->first) != keep.end()) {
            ++it;
            continue;
        }
        for (auto &handle : it->second)
            handle->listener = nullptr;
        it = _listeners.erase(it);
    }
}

void EventEmitter::emit(const EventKey &key, std::any argument) {
    auto it = _listeners.find(key);
    if (it == _listeners.end() || it->second.empty()) return;
    auto shared = std::make_shared<const std::any>(std::move(argument));
    for (const auto &handle : it->second) {
        QMetaObject::invokeMethod(
            this,
            [handle, shared] {
                if (!handle->listener) return;
                // Call a copy: the listener may remove itself (and so destroy
                // the stored function) while it runs.
                auto call = handle->listener;
                // A throwing listener fails only its own delivery.
                try {
                    call(*shared);
                } catch (const std::exception &e) {
                    AppLogger::logDebug(QStringLiteral("[EventEmitter] listener failed: ") +
                                        QString::fromUtf8(e.what()));
                } catch (...) {
                    AppLogger::logDebug(QStringLiteral("[EventEmitter] listener failed"));
                }
            },
            Qt::QueuedConnection);
    }
}

std::size_t EventEmitter::listenerCount(const EventKey &key) const {
    auto it = _listeners.find(key);
    return it == _listeners.end() ? 0 : it->second.size();
}
