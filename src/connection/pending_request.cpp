#include "connection/pending_request.h"

#include "connection/connection.h"

#include <QCoreApplication>
#include <QMetaObject>

PendingRequestBase::PendingRequestBase(Connection &connection) : _connection(&connection) {}

PendingRequestBase::~PendingRequestBase() = default;

void PendingRequestBase::TimerDeleter::operator()(QTimer *timer) const {
    // The timer may be the one whose callback is running right now.
    timer->stop();
    timer->deleteLater();
}

void PendingRequestBase::fail(std::exception_ptr error) {
    if (!decide()) return;
    deliverFailure(std::move(error));
}

void PendingRequestBase::on(const EventKey &key, std::function<void(const std::any &)> handler) {
    if (_decided || !_connection) return;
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

void PendingRequestBase::startTimeout(std::chrono::milliseconds duration, std::function<void()> onTimeout) {
    if (_decided) return;
    _onTimeout = std::move(onTimeout);
    if (!_timer) {
        _timer.reset(new QTimer());
        _timer->setSingleShot(true);
        std::weak_ptr<PendingRequestBase> weak = weak_from_this();
        QObject::connect(_timer.get(), &QTimer::timeout, _timer.get(), [weak] {
            auto self = weak.lock();
            if (self && self->isPending() && self->_onTimeout) self->_onTimeout();
        });
    }
    _timer->start(duration);
}

void PendingRequestBase::restartTimeout() {
    if (_timer && !_decided) _timer->start();
}

void PendingRequestBase::stopTimeout() {
    if (_timer) _timer->stop();
}

bool PendingRequestBase::decide() {
    if (_decided) return false;
    _decided = true;
    if (_connection) {
        for (const auto &[key, handle] : _listeners)
            _connection->off(key, handle);
        _connection->forgetPendingRequest(this);
    }
    _listeners.clear();
    _timer.reset();
    _commandSlot.release();
    return true;
}

void PendingRequestBase::later(std::function<void()> step) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(step), Qt::QueuedConnection);
}
