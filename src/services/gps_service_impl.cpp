/*
 * Answers one position request per call. The injected factory makes a fresh positioning source,
 * which is asked for a single update, and its two signals are turned into one awaited result. With
 * no window shown the answer is none; a missing source, denied access or a closed source becomes a
 * CustomException with translated text.
 */
#include "services/gps_service_impl.h"

#include "exceptions/custom_exception.h"
#include "r.h"
#include "services/shown_window.h"
#include "utils/completer.h"

#include <QGeoPositionInfoSource>

#include <memory>

QGeoPositionInfoSource *GpsServiceImpl::defaultSource(QObject *parent) {
    return QGeoPositionInfoSource::createDefaultSource(parent);
}

GpsServiceImpl::GpsServiceImpl(SourceFactory sourceFactory, std::chrono::milliseconds timeout)
    : _sourceFactory(std::move(sourceFactory)), _timeout(timeout) {}

namespace {
// The source may be the one whose signal resumed us: it goes once that signal has returned.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

QCoro::Task<std::optional<QGeoPositionInfo>> GpsServiceImpl::getCurrentPosition() {
    if (!ShownWindow::current().isShown()) co_return std::nullopt;
    // No parent is passed, so this pointer is what disposes of the source on every way out, the
    // throws included.
    const std::unique_ptr<QGeoPositionInfoSource, DeleteLater> source(_sourceFactory(nullptr));
    if (!source || source->supportedPositioningMethods() == QGeoPositionInfoSource::NoPositioningMethods)
        throw CustomException(R::strings().location_services_are_disabled());

    Completer<std::optional<QGeoPositionInfo>> answer;
    // Shared between the error handler, which writes it, and the coroutine, which reads it after
    // resuming.
    const auto error = std::make_shared<std::optional<QGeoPositionInfoSource::Error>>();
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, source.get(),
                     [answer](const QGeoPositionInfo &position) mutable { answer.complete(position); });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, source.get(),
                     [answer, error](QGeoPositionInfoSource::Error failure) mutable {
                         *error = failure;
                         answer.complete(std::nullopt);
                     });
    // The signals are connected before this, so an answer that comes at once is not missed.
    source->requestUpdate(int(_timeout.count()));
    const std::optional<QGeoPositionInfo> position = co_await answer.future();
    // Deletion waits for the event loop, so late signals are cut off here.
    source->disconnect();
    // Other errors, such as the update timing out, fall through and return none.
    if (*error == QGeoPositionInfoSource::AccessError)
        throw CustomException(R::strings().location_permissions_are_denied());
    if (*error == QGeoPositionInfoSource::ClosedError)
        throw CustomException(R::strings().location_services_are_disabled());
    co_return position;
}
