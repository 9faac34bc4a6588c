/*
 * Declares the position service over Qt Positioning, with the source factory and the timeout
 * handed in at construction so that another source can take the place of the default one.
 */
#pragma once

#include "services/gps_service.h"

#include <chrono>
#include <functional>

class QGeoPositionInfoSource;
class QObject;

// The position from Qt Positioning's default source.
class GpsServiceImpl : public GpsService {
public:
    using SourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    explicit GpsServiceImpl(SourceFactory sourceFactory = defaultSource,
                            std::chrono::milliseconds timeout = std::chrono::seconds(30));

    QCoro::Task<std::optional<QGeoPositionInfo>> getCurrentPosition() override;

    static QGeoPositionInfoSource *defaultSource(QObject *parent);

private:
    SourceFactory _sourceFactory;
    // Passed to requestUpdate as an int of milliseconds, 30000 by default.
    std::chrono::milliseconds _timeout;
};
