/*
 * Shows a node's sensor readings as one expandable row per channel. Stored and fetched readings
 * both end in showTelemetry, which rebuilds the rows. The first load, the timer and QML all ask
 * through loadTelemetry, which lets a request start only while `_loading` is false; request clears
 * the flag once the outcome is known. Whether automatic update is on is recorded nowhere but in
 * the timer, so code that starts or stops it must also emit autoUpdateChanged. Expansion, tile
 * layer and camera are kept by channel number and so outlast new readings.
 */
#include "contact_telemetry_screen_state.h"

#include "constants_map.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "telemetry/cayenne_lpp.h"
#include "telemetry_card.h"
#include "utils/call.h"
#include "utils/result_dropped.h"
#include "utils/time_util.h"
#include "widgets/keyed_row_list_model.h"

#include <QGuiApplication>
#include <QQmlEngine>

const ScreenRegistration &ContactTelemetryScreenState::registration =
    ScreenRegistry::add<ContactTelemetryScreenState>("ContactTelemetryScreen");

// The time of opening stands in for `_lastUpdatedAt` until readings arrive. The four role names
// given to the model fix the order of values in each row that rebuildChannels makes.
ContactTelemetryScreenState::ContactTelemetryScreenState(Args args, QObject *parent)
    : ScreenState(parent), _publicKey(std::move(args.publicKey)), _isSelf(args.isSelf),
      _lastUpdatedAt(TimeUtil::getCurrentTimestampMilliseconds()),
      _channels(new KeyedRowListModel({QByteArrayLiteral("channel"), QByteArrayLiteral("title"),
                                       QByteArrayLiteral("expanded"), QByteArrayLiteral("cards")},
                                      this)) {
    _autoUpdateTimer.setInterval(std::chrono::seconds(autoUpdateIntervalSeconds));
    connect(&_autoUpdateTimer, &QTimer::timeout, this, &ContactTelemetryScreenState::loadTelemetry);
    // The cast gives null when the application object is not a QGuiApplication, and the screen
    // then runs without the pause on application state.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this,
                &ContactTelemetryScreenState::onApplicationStateChanged);
    // Connected before the watch starts, so that a change reported during start is not missed.
    connect(&_contactWatch, &NodeContactWatch::changed, this, &ContactTelemetryScreenState::contactChanged);
    _contactWatch.start(_publicKey);
    start(loadTileLayers());
    start(loadInitialTelemetry());
}

ContactTelemetryScreenState::~ContactTelemetryScreenState() = default;

QAbstractItemModel *ContactTelemetryScreenState::channels() const { return _channels; }

// Only the timer changes: autoUpdateText goes on naming the constant number of seconds.
void ContactTelemetryScreenState::setAutoUpdateInterval(std::chrono::milliseconds interval) {
    _autoUpdateTimer.setInterval(interval);
}

QString ContactTelemetryScreenState::title() const {
    return _isSelf ? R::strings().my_telemetry() : R::strings().telemetry();
}

QString ContactTelemetryScreenState::subtitle() const {
    // Empty for the own radio, and for a contact until its row has been read.
    return _contactWatch.contact() && !_isSelf ? ContactUtil::getDisplayName(*_contactWatch.contact()) : QString();
}

void ContactTelemetryScreenState::setLoading(bool loading) {
    if (loading == _loading) return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

OwnedTask<void> ContactTelemetryScreenState::loadInitialTelemetry() {
    std::optional<ContactTelemetryData> stored;
    if (!_isSelf) {
        if (const auto database = DatabaseManager::currentDatabase()) {
            try {
                stored = co_await call([&] { return database->getContactTelemetry(_publicKey); });
            } catch (const ResultDropped &) {
                // Passed on instead of being taken for unreadable readings; otherwise the code
                // below would go on and ask the mesh.
                throw;
            } catch (...) {
                // Unreadable readings count as none stored: the mesh is asked.
                stored.reset();
            }
        }
    }
    // `initialLoading` has no signal of its own. It shares loadingChanged, which is why both paths
    // below emit that signal by hand although `_loading` has not changed.
    _initialLoading = false;
    if (stored) {
        showTelemetry(CayenneLpp::parse(stored->lppSensorData), stored->fetchedAt);
        Q_EMIT loadingChanged();
        co_return;
    }
    Q_EMIT loadingChanged();
    loadTelemetry();
}

void ContactTelemetryScreenState::loadTelemetry() {
    // A call during a running request is dropped, not queued. If automatic update starts at 0 s
    // and its first request takes 25 s, the ticks at 10 s and 20 s do nothing and the one at 30 s
    // asks again.
    if (_loading) return;
    setLoading(true);
    start(request());
}

OwnedTask<void> ContactTelemetryScreenState::request() {
    std::optional<CayenneLppTelemetry> result;
    // The exception is handed back as a value, so counting, signals and dialogs are handled in one
    // place for both sources. `result` stays empty when the request threw.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            if (_isSelf) {
                const TelemetryResponsePush push =
                    co_await call([&] { return ConnectionManager::connection().getSelfTelemetry(_publicKey); });
                result = CayenneLpp::parse(push.lppSensorData);
            } else {
                result = co_await call([&] { return RequestManager::fetchContactTelemetry(_publicKey); });
            }
        });
    });
    if (result) {
        // Any success ends the row of failures: nine failures, a success and another failure leave
        // the count at 1.
        _failedAttempts = 0;
        showTelemetry(std::move(*result), TimeUtil::getCurrentTimestampMilliseconds());
        Q_EMIT autoUpdateChanged();
        setLoading(false);
        co_return;
    }
    ++_failedAttempts;
    const auto &strings = R::strings();
    // Read before the timer may be stopped, since the choice of dialog below still needs the old
    // answer. A request begun by hand counts as automatic if the timer is running by the time it
    // fails.
    const bool autoUpdating = isAutoUpdating();
    // The tenth failure in a row stops automatic update before the strip
    // could count an eleventh attempt.
    if (autoUpdating && _failedAttempts >= maxAutoUpdateAttempts) _autoUpdateTimer.stop();
    Q_EMIT autoUpdateChanged();
    // Cleared before a dialog is awaited, so that an open dialog does not hold back the next
    // request.
    setLoading(false);
    if (autoUpdating && _failedAttempts >= maxAutoUpdateAttempts) {
        co_await call([&] {
            return DialogUtil::showErrorMessage(
                strings.auto_updated_has_been_disabled_telemetry_will_no_longer_auto_update(),
                strings.telemetry_request_failed());
        });
    } else if (autoUpdating) {
        // The update strip reports the attempt.
    } else if (DialogUtil::textForException(failure) == QLatin1String("timeout")) {
        co_await call([&] {
            return DialogUtil::showErrorMessage(
                strings.you_might_not_have_permission_or_this_contact_may_be_unreachable(),
                strings.telemetry_request_failed());
        });
    } else {
        co_await call([&] { return DialogUtil::showErrorException(failure, strings.telemetry_request_failed()); });
    }
}

void ContactTelemetryScreenState::showTelemetry(CayenneLppTelemetry telemetry, int64_t fetchedAt) {
    _telemetry = std::move(telemetry);
    _lastUpdatedAt = fetchedAt;
    // Reads `_telemetry`, so it must follow the assignment above.
    rebuildChannels();
    Q_EMIT telemetryChanged();
}

void ContactTelemetryScreenState::rebuildChannels() {
    QList<KeyedRowListModel::Row> rows;
    if (_telemetry) {
        for (const int channel : TelemetryCard::sortedChannels(*_telemetry)) {
            // A channel seen for the first time starts expanded.
            const bool expanded = _channelVisibility.value(channel, true);
            _channelVisibility.insert(channel, expanded);
            QVariantList cards;
            for (const TelemetryCard &card : TelemetryCard::forChannel(*_telemetry, channel))
                cards.append(card.toVariant());
            // The channel number is the row's key as well as its first value. Without readings no
            // row is added and the model is emptied.
            rows.append({channel, {channel, R::strings().channel_x(channel), expanded, cards}});
        }
    }
    _channels->replace(rows);
}

void ContactTelemetryScreenState::toggleChannelVisibility(int channel) {
    // rebuildChannels has recorded every channel it has shown, so the default of false matters
    // only for a channel never shown, which becomes expanded.
    _channelVisibility.insert(channel, !_channelVisibility.value(channel, false));
    rebuildChannels();
}

// The timer runs before the first request, so a failure of that request is already treated as
// automatic. The count is reset before the signal, so the strip opens without an attempt number.
void ContactTelemetryScreenState::startAutoUpdate() {
    if (_autoUpdateTimer.isActive()) return;
    _autoUpdateTimer.start();
    _failedAttempts = 0;
    Q_EMIT autoUpdateChanged();
    loadTelemetry();
}

void ContactTelemetryScreenState::stopAutoUpdate() {
    if (!_autoUpdateTimer.isActive()) return;
    _autoUpdateTimer.stop();
    Q_EMIT autoUpdateChanged();
}

void ContactTelemetryScreenState::toggleAutoTelemetryUpdate() {
    if (_autoUpdateTimer.isActive())
        stopAutoUpdate();
    else
        startAutoUpdate();
}

void ContactTelemetryScreenState::onApplicationStateChanged(Qt::ApplicationState state) {
    // Merely becoming inactive does not stop the updates, and nothing restarts them on return. A
    // request already under way still finishes and shows its outcome.
    if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) stopAutoUpdate();
}

void ContactTelemetryScreenState::onWindowVisibilityChanged(QWindow::Visibility visibility) {
    if (visibility == QWindow::Minimized || visibility == QWindow::Hidden) stopAutoUpdate();
}

void ContactTelemetryScreenState::setWindow(QWindow *window) {
    if (window == _window) return;
    // Drops the old window's connections to this object, so that hiding it no longer stops updates
    // here. `_window` becomes null by itself when the window is destroyed.
    if (_window) disconnect(_window, nullptr, this, nullptr);
    _window = window;
    if (_window)
        connect(_window, &QWindow::visibilityChanged, this, &ContactTelemetryScreenState::onWindowVisibilityChanged);
    Q_EMIT windowChanged();
}

QString ContactTelemetryScreenState::updatedText() const {
    return R::strings().updated_x_ago(TimeUtil::getTimeAgo(_lastUpdatedAt));
}

QString ContactTelemetryScreenState::autoUpdateText() const {
    QString text = R::strings().updating_every_x_seconds(autoUpdateIntervalSeconds);
    // Names the attempt now due, not the last one that failed: after two failures it reads as
    // attempt 3 of 10.
    if (_failedAttempts > 0)
        text += QStringLiteral(" • ") + R::strings().attempt_x_of_y(_failedAttempts + 1, maxAutoUpdateAttempts);
    return text;
}

void ContactTelemetryScreenState::copy(const QString &text) {
    // The text is captured by value because the caller's string may be gone before the task has
    // finished.
    tasks().start([text]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(text); }); });
}

OwnedTask<void> ContactTelemetryScreenState::loadTileLayers() {
    _tileLayers = co_await call([] { return Constants::map().allTileLayers(); });
    // Choices made while the layers were still loading were given an empty list and are filled
    // here; later ones get the list when they are created.
    for (MapTileLayerChoice *choice : std::as_const(_tileLayerChoices))
        choice->setLayers(_tileLayers);
}

MapTileLayerChoice *ContactTelemetryScreenState::tileLayerChoice(int channel) {
    MapTileLayerChoice *&choice = _tileLayerChoices[channel];
    if (!choice) {
        choice = new MapTileLayerChoice(this);
        // Keeps the QML engine from garbage-collecting an object that the hash still points to.
        QQmlEngine::setObjectOwnership(choice, QQmlEngine::CppOwnership);
        choice->setLayers(_tileLayers);
    }
    return choice;
}

// An empty map means that no camera has been kept for the channel.
QVariantMap ContactTelemetryScreenState::camera(int channel) const { return _cameras.value(channel); }

void ContactTelemetryScreenState::keepCamera(int channel, double latitude, double longitude, double zoom) {
    _cameras.insert(channel, {{QStringLiteral("latitude"), latitude},
                              {QStringLiteral("longitude"), longitude},
                              {QStringLiteral("zoom"), zoom}});
}
