#include "services/gps_service_impl.h"

#include "exceptions/custom_exception.h"
#include "r.h"
#include "utils/completer.h"
#include "utils/navigator.h"

#include <QGeoPositionInfoSource>

#include <memory>

QGeoPositionInfoSource *GpsServiceImpl::defaultSource(QObject *parent) {
    return QGeoPositionInfoSource::createDefaultSource(parent);
}

GpsServiceImpl::GpsServiceImpl(SourceFactory sourceFactory, std::chrono::milliseconds timeout)
    : _sourceFactory(std::move(sourceFactory)), _timeout(timeout) {}

QCoro::Task<std::optional<QGeoPositionInfo>> GpsServiceImpl::getCurrentPosition() {
    if (!Navigator::instance().hasContext()) co_return std::nullopt;
    QObject owner;
    QGeoPositionInfoSource *source = _sourceFactory(&owner);
    if (!source || source->supportedPositioningMethods() == QGeoPositionInfoSource::NoPositioningMethods)
        throw CustomException(R::strings().location_services_are_disabled());

    Completer<std::optional<QGeoPositionInfo>> answer;
    std::optional<QGeoPositionInfoSource::Error> error;
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, &owner,
                     [answer](const QGeoPositionInfo &position) mutable { answer.complete(position); });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, &owner,
                     [answer, &error](QGeoPositionInfoSource::Error failure) mutable {
                         error = failure;
                         answer.complete(std::nullopt);
                     });
    source->requestUpdate(int(_timeout.count()));
    const std::optional<QGeoPositionInfo> position = co_await answer.future();
    if (error == QGeoPositionInfoSource::AccessError)
        throw CustomException(R::strings().location_permissions_are_denied());
    if (error == QGeoPositionInfoSource::ClosedError)
        throw CustomException(R::strings().location_services_are_disabled());
    co_return position;
}
