/*
 * Polls the radio's noise floor on a timer and keeps the readings for a chart. Construction starts
 * init(), which asks whether the firmware can answer and starts the timer only on a yes. Each tick
 * goes through update() to poll(), which adds a reading to the window and signals the heading and
 * chart to read it.
 */
#include "screens/tools/noise_floor_screen_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "manager/firmware_version_manager.h"
#include "r.h"
#include "screens/tools/noise_window.h"
#include "utils/call.h"

#include <QPointF>
#include <QtCharts/QXYSeries>

const ScreenRegistration &NoiseFloorScreenState::registration =
    ScreenRegistry::add<NoiseFloorScreenState>("NoiseFloorScreen");

NoiseFloorScreenState::NoiseFloorScreenState(Args args, QObject *parent) : ScreenState(parent) {
    _timer.setInterval(args.interval);
    connect(&_timer, &QTimer::timeout, this, &NoiseFloorScreenState::update);
    start(init());
}

NoiseFloorScreenState::~NoiseFloorScreenState() = default;

OwnedTask<void> NoiseFloorScreenState::init() {
    bool supported = false;
    try {
        supported = co_await call([] { return FirmwareVersionManager::isDiscoverRequestResponseSupported(); });
    } catch (const std::exception &) {
        // Nothing to poll without an answer: the chart stays empty.
        co_return;
    }
    // Only a definite no shows the notice: _supported starts true, and a failed check returns
    // before this.
    if (!supported) {
        _supported = false;
        Q_EMIT supportedChanged();
        co_return;
    }
    // Polls at once, as the timer's first tick comes a full interval later.
    update();
    _timer.start();
}

void NoiseFloorScreenState::update() {
    // A tick never queues a request behind one still out.
    if (_polling) return;
    _polling = true;
    start(poll());
}

OwnedTask<void> NoiseFloorScreenState::poll() {
    try {
        const StatsResponse stats = co_await call([] { return ConnectionManager::connection().getStatsRadio(); });
        if (const auto radio = stats.parseRadioStats()) {
            NoiseWindow::add(_samples, radio->noiseFloor);
            Q_EMIT samplesChanged();
        }
    } catch (const std::exception &) {
        // The next tick tries again.
    }
    // Reached after a reading, an unreadable reply and a caught exception alike; left true, it
    // would make update() return early on every later tick.
    _polling = false;
}

QString NoiseFloorScreenState::heading() const {
    if (_samples.isEmpty()) return R::strings().no_readings();
    return QString::number(_samples.last()) + QStringLiteral("dB");
}

int NoiseFloorScreenState::windowSize() const { return NoiseWindow::size; }

QColor NoiseFloorScreenState::lineColour() const { return QColor::fromRgba(0xFF4CAF50); }

QColor NoiseFloorScreenState::areaColour() const {
    QColor colour = lineColour();
    colour.setAlphaF(0.3f);
    return colour;
}

QColor NoiseFloorScreenState::labelColour(int value) const {
    // -100 itself is still green; -99 is the first orange value.
    return QColor::fromRgba(value > -100 ? 0xFFEF6C00 : 0xFF2E7D32);
}

void NoiseFloorScreenState::fill(QObject *series) const {
    auto *line = qobject_cast<QXYSeries *>(series);
    if (!line) return;
    QList<QPointF> points;
    points.reserve(_samples.size());
    // x is the position in the window, so dropping the oldest reading moves the others one unit
    // left.
    for (qsizetype i = 0; i < _samples.size(); ++i)
        points.append(QPointF(double(i), _samples.at(i)));
    // Swaps all points in one step, so the chart is not updated once per point.
    line->replace(points);
}
