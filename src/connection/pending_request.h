#pragma once

#include "event_emitter.h"
#include "utils/async_mutex.h"
#include "utils/completer.h"
#include "utils/resettable_timeout.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Connection;

// One request in flight on a connection: the listeners it registered on the
// connection, its time-out, the command slot it may hold, and its outcome.
// The first outcome decides it; deciding removes every listener, stops the
// time-out and frees the command slot at once. The waiting caller resumes on
// a later turn of the event loop, never inside a listener, timer or
// transport callback.
class PendingRequestBase : public std::enable_shared_from_this<PendingRequestBase> {
public:
    PendingRequestBase(const PendingRequestBase &) = delete;
    PendingRequestBase &operator=(const PendingRequestBase &) = delete;
    virtual ~PendingRequestBase();

    bool isPending() const { return !_decided; }

    void fail(std::exception_ptr error);
    template <typename E> void failWith(E error) { fail(std::make_exception_ptr(std::move(error))); }

    // A once-listener is also removed by the emitter after its first call.
    void on(const EventKey &key, std::function<void(const std::any &)> handler);
    void once(const EventKey &key, std::function<void(const std::any &)> handler);
    // Removes the listeners this request registered for `key`.
    void removeListeners(const EventKey &key);

    // Starts the one time-out of this request. When it fires while the
    // request is pending, `onTimeout` runs.
    void startTimeout(std::chrono::milliseconds duration, std::function<void()> onTimeout);
    // Starts the time-out again with its full duration.
    void restartTimeout();
    void stopTimeout();

    // Keeps the connection's command slot until the request is decided.
    void holdCommandSlot(AsyncMutex::Guard guard) { _commandSlot = std::move(guard); }
    // Frees the command slot before the request is decided, once the shared
    // responses can no longer decide it.
    void releaseCommandSlot() { _commandSlot.release(); }

protected:
    explicit PendingRequestBase(Connection &connection);

    // Marks the request decided and drops everything it holds. Returns false
    // when it had already been decided.
    bool decide();
    virtual void deliverFailure(std::exception_ptr error) = 0;

private:
    struct TimeoutDeleter {
        void operator()(ResettableTimeout *timeout) const;
    };

    QPointer<Connection> _connection;
    std::vector<std::pair<EventKey, EventListenerHandle>> _listeners;
    std::unique_ptr<ResettableTimeout, TimeoutDeleter> _timeout;
    AsyncMutex::Guard _commandSlot;
    bool _decided = false;
};

template <typename T> class PendingRequest final : public PendingRequestBase {
public:
    explicit PendingRequest(Connection &connection) : PendingRequestBase(connection) {}

    template <typename U = T>
    requires(!std::is_void_v<U>) void succeed(U value) {
        if (!decide()) return;
        _completer.complete(std::move(value));
    }

    template <typename U = T>
    requires std::is_void_v<U>
    void succeed() {
        if (!decide()) return;
        _completer.complete();
    }

    QCoro::Task<T> result() const { return _completer.future(); }

private:
    // The completer resumes the waiting caller on a later turn of the event loop.
    void deliverFailure(std::exception_ptr error) override { _completer.fail(std::move(error)); }

    Completer<T> _completer;
};
