/*
 * Brings a request to a single outcome. Callbacks given to on, once and startTimeout are wrapped
 * so that they run only while the request exists and is undecided. Success and failure both pass
 * through decide: the first caller gets true and delivers its outcome, later ones get false and
 * stop. The cleanup happens there before the outcome is delivered.
 */
#include "connection/pending_request.h"

#include "connection/connection.h"

PendingRequestBase::PendingRequestBase(Connection &connection) : _connection(&connection) {}

PendingRequestBase::~PendingRequestBase() = default;

void PendingRequestBase::TimeoutDeleter::operator()(ResettableTimeout *timeout) const {
    // The time-out may be the one whose callback is running right now: it then
    // goes once the callback has returned.
    if (timeout->isFiring()) {
        timeout->cancel();
        timeout->deleteLater();
    } else {
        delete timeout;
    }
}

void PendingRequestBase::fail(std::exception_ptr error) {
    if (!decide()) return;
    deliverFailure(std::move(error));
}

void PendingRequestBase::on(const EventKey &key, std::function<void(const std::any &)> handler) {
    if (_decided || !_connection) return;
    // A weak pointer, so a listener stored in the connection does not keep the request alive.
    std::weak_ptr<PendingRequestBase> weak = weak_from_this();
    auto handle = _connection->on(key, [weak, handler = std::move(handler)](const std::any &argument) {
        auto self = weak.lock();
        if (self && self->isPending()) handler(argument);
    });
    _listeners.emplace_back(key, std::move(handle));
}

void PendingRequestBase::once(const EventKey &key, std::function<void(const std::any &)> handler) {
    if (_decided || !_connection) return;
    std::weak_ptr<PendingRequestBase> weak = weak_from_this();
    auto handle = _connection->once(key, [weak, handler = std::move(handler)](const std::any &argument) {
        auto self = weak.lock();
        if (self && self->isPending()) handler(argument);
    });
    _listeners.emplace_back(key, std::move(handle));
}

void PendingRequestBase::removeListeners(const EventKey &key) {
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        if (it->first == key) {
            if (_connection) _connection->off(it->first, it->second);
            // erase returns the next element, so the loop must not advance here.
            it = _listeners.erase(it);
        } else {
            ++it;
        }
    }
}

void PendingRequestBase::startTimeout(std::chrono::milliseconds duration, std::function<void()> onTimeout) {
    if (_decided) return;
    std::weak_ptr<PendingRequestBase> weak = weak_from_this();
    _timeout.reset(new ResettableTimeout(duration, [weak, onTimeout = std::move(onTimeout)] {
        auto self = weak.lock();
        if (self && self->isPending()) onTimeout();
    }));
    _timeout->reset();
}

void PendingRequestBase::restartTimeout() {
    if (_timeout && !_decided) _timeout->reset();
}

void PendingRequestBase::stopTimeout() {
    if (_timeout) _timeout->cancel();
}

bool PendingRequestBase::decide() {
    if (_decided) return false;
    // Set before the cleanup, so a call that comes back into this request finds it decided.
    _decided = true;
    if (_connection) {
        for (const auto &[key, handle] : _listeners)
            _connection->off(key, handle);
        _connection->forgetPendingRequest(this);
    }
    _listeners.clear();
    // Goes through TimeoutDeleter, which is what lets a time-out's own callback decide the
    // request.
    _timeout.reset();
    _commandSlot.release();
    return true;
}
