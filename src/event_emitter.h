#pragma once

#include <QObject>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// Key of an event: a response or push code, or a name such as "connected".
using EventKey = std::variant<int, std::string>;

// One registered callback. `off` and `offAll` clear `listener`; a cleared
// listener is never called again, even by deliveries already scheduled.
struct EventListener {
    std::function<void(const std::any &)> listener;
};
using EventListenerHandle = std::shared_ptr<EventListener>;

// Keyed publish/subscribe hub. Delivery is always deferred: `emit` schedules
// one task per listener on the event loop and returns before any of them runs.
class EventEmitter : public QObject {
    Q_OBJECT
public:
    explicit EventEmitter(QObject *parent = nullptr);
    ~EventEmitter() override;

    EventListenerHandle on(const EventKey &key, std::function<void(const std::any &)> callback);
    EventListenerHandle once(const EventKey &key, std::function<void(const std::any &)> callback);
    void off(const EventKey &key, const EventListenerHandle &handle);
    void offAll(const std::vector<EventKey> &keep);
    void emit(const EventKey &key, std::any argument = {});

    // Number of listeners currently registered under `key`.
    std::size_t listenerCount(const EventKey &key) const;

private:
    std::map<EventKey, std::vector<EventListenerHandle>> _listeners;
};

// Typed view of an event argument, for listeners that know what a key carries.
template <typename T> const T *eventArg(const std::any &argument) { return std::any_cast<T>(&argument); }
