/*
 * A press starts the blinking and one asynchronous position request. When that request returns or
 * fails, finish() resets the button before the result is emitted or the error shown.
 */
#include "current_position_button_state.h"

#include "navigation/dialog_util.h"
#include "services/gps_service.h"
#include "services/service_locator.h"

#include <exception>

CurrentPositionButtonState::CurrentPositionButtonState(QObject *parent) : QObject(parent) {
    _timer.setInterval(blinkInterval);
    connect(&_timer, &QTimer::timeout, this, [this]() {
        _blink = !_blink;
        Q_EMIT changed();
    });
}

CurrentPositionButtonState::~CurrentPositionButtonState() = default;

void CurrentPositionButtonState::press() {
    _timer.stop();
    _loading = true;
    // The searching icon shows at once; the first timeout, 500 ms later, switches it.
    _blink = true;
    _timer.start();
    Q_EMIT changed();
    _tasks.start(request());
}

OwnedTask<void> CurrentPositionButtonState::request() {
    std::exception_ptr failure;
    std::optional<QGeoPositionInfo> position;
    try {
        auto service = ServiceLocator::get<GpsService>();
        position = co_await service->getCurrentPosition();
    } catch (const ResultDropped &) {
        // Leaves before finish(), so a dropped request changes no state and emits nothing.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // Done before the error is awaited, so the icon does not blink meanwhile.
    finish();
    if (failure) {
        co_await DialogUtil::showErrorException(failure);
        co_return;
    }
    if (position && position->isValid())
        Q_EMIT positionFound(position->coordinate().latitude(), position->coordinate().longitude());
}

void CurrentPositionButtonState::finish() {
    _timer.stop();
    _loading = false;
    _blink = false;
    Q_EMIT changed();
}
