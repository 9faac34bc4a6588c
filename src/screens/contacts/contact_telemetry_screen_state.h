#pragma once

#include "database/rows/contact.h"
#include "navigation/screen_registry.h"
#include "objects/map_tile_layer.h"
#include "screens/remote/node_contact_watch.h"
#include "telemetry/cayenne_lpp_telemetry.h"
#include "ui/screen_state.h"
#include "widgets/map/map_tile_layer_choice.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class KeyedRowListModel;
class QAbstractItemModel;

// The sensor readings of a contact, or of the own radio. A contact's stored
// readings show first and the mesh is asked only when none are stored; the
// own radio is always asked and its readings are never stored. Requests run
// one at a time. Automatic update asks every 10 s and stops after 10 failed
// requests in a row, when the application or its window is paused, and when
// the screen closes.
class ContactTelemetryScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(bool isSelf READ isSelf CONSTANT)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool initialLoading READ isInitialLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasTelemetry READ hasTelemetry NOTIFY telemetryChanged)
    Q_PROPERTY(bool autoUpdating READ isAutoUpdating NOTIFY autoUpdateChanged)
    Q_PROPERTY(int failedAttempts READ failedAttempts NOTIFY autoUpdateChanged)
    // The strip's second line while automatic update is on.
    Q_PROPERTY(QString autoUpdateText READ autoUpdateText NOTIFY autoUpdateChanged)
    Q_PROPERTY(QAbstractItemModel *channels READ channels CONSTANT)
    // The window the screen is shown in: minimising or hiding it pauses.
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    struct Args {
        // The node's key.
        QByteArray publicKey;
        // The key is the own radio's.
        bool isSelf = false;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr int autoUpdateIntervalSeconds = 10;
    static constexpr int maxAutoUpdateAttempts = 10;
    static constexpr double mapStartZoom = 15;

    explicit ContactTelemetryScreenState(Args args, QObject *parent = nullptr);
    ~ContactTelemetryScreenState() override;

    Q_INVOKABLE void loadTelemetry();
    Q_INVOKABLE void startAutoUpdate();
    Q_INVOKABLE void stopAutoUpdate();
    Q_INVOKABLE void toggleAutoTelemetryUpdate();
    Q_INVOKABLE void toggleChannelVisibility(int channel);
    Q_INVOKABLE void copy(const QString &text);
    // The update strip's first line, read each time the strip is redrawn.
    Q_INVOKABLE QString updatedText() const;
    QString autoUpdateText() const;
    // The tile layer and the camera of a channel's map, kept while the screen is open.
    Q_INVOKABLE MapTileLayerChoice *tileLayerChoice(int channel);
    Q_INVOKABLE QVariantMap camera(int channel) const;
    Q_INVOKABLE void keepCamera(int channel, double latitude, double longitude, double zoom);

    void onApplicationStateChanged(Qt::ApplicationState state);
    void onWindowVisibilityChanged(QWindow::Visibility visibility);

    QString title() const;
    QString subtitle() const;
    const QByteArray &publicKey() const { return _publicKey; }
    bool isSelf() const { return _isSelf; }
    bool isLoading() const { return _loading; }
    bool isInitialLoading() const { return _initialLoading; }
    bool hasTelemetry() const { return _telemetry.has_value(); }
    const std::optional<CayenneLppTelemetry> &telemetry() const { return _telemetry; }
    bool isAutoUpdating() const { return _autoUpdateTimer.isActive(); }
    int failedAttempts() const { return _failedAttempts; }
    int64_t lastUpdatedAt() const { return _lastUpdatedAt; }
    QAbstractItemModel *channels() const;
    KeyedRowListModel *channelModel() const { return _channels; }
    QWindow *window() const { return _window; }
    void setWindow(QWindow *window);

    // Tests shorten the period of automatic update.
    void setAutoUpdateInterval(std::chrono::milliseconds interval);

Q_SIGNALS:
    void contactChanged();
    void loadingChanged();
    void telemetryChanged();
    void autoUpdateChanged();
    void windowChanged();

private:
    OwnedTask<void> loadInitialTelemetry();
    OwnedTask<void> request();
    OwnedTask<void> loadTileLayers();
    void setLoading(bool loading);
    void showTelemetry(CayenneLppTelemetry telemetry, int64_t fetchedAt);
    void rebuildChannels();

    QByteArray _publicKey;
    bool _isSelf = false;
    // The contact's stored row; none until it is read.
    NodeContactWatch _contactWatch{NodeContactWatch::Mode::RowsOnly};
    bool _loading = false;
    bool _initialLoading = true;
    std::optional<CayenneLppTelemetry> _telemetry;
    int64_t _lastUpdatedAt;
    QTimer _autoUpdateTimer;
    int _failedAttempts = 0;
    QHash<int, bool> _channelVisibility;
    QList<MapTileLayer> _tileLayers;
    QHash<int, MapTileLayerChoice *> _tileLayerChoices;
    QHash<int, QVariantMap> _cameras;
    QPointer<QWindow> _window;
    KeyedRowListModel *_channels;
};
