#pragma once

#include <QGeoPositionInfo>

#include <qcoro/qcorotask.h>

#include <optional>

class GpsService {
public:
    virtual ~GpsService() = default;
    // The current position; none without a window on display. Fails with a
    // CustomException holding the text for the user when location is off or
    // refused.
    virtual QCoro::Task<std::optional<QGeoPositionInfo>> getCurrentPosition() = 0;
};
