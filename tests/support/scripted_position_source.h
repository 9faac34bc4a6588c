#pragma once

#include <QGeoPositionInfoSource>
#include <QTimer>

#include <optional>

// A position source that answers a request as scripted, on the next turn of
// the event loop; with neither a position nor a failure scripted it keeps the
// request waiting until answer() is called.
class ScriptedPositionSource : public QGeoPositionInfoSource {
public:
    explicit ScriptedPositionSource(QObject *parent) : QGeoPositionInfoSource(parent) {}

    PositioningMethods methods = AllPositioningMethods;
    std::optional<QGeoPositionInfo> position;
    std::optional<Error> failure;
    int requests = 0;

    void setUpdateInterval(int) override {}
    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return methods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return failure.value_or(NoError); }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int) override {
        ++requests;
        QTimer::singleShot(0, this, [this] { answer(); });
    }
    // Hands over what is scripted now.
    void answer() {
        if (position) Q_EMIT positionUpdated(*position);
        if (failure) Q_EMIT errorOccurred(*failure);
    }
};
