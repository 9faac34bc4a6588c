#pragma once

#include "database/rows/contact.h"
#include "database/watched_query.h"
#include "objects/map_tile_layer.h"
#include "telemetry/cayenne_lpp_telemetry.h"
#include "utils/task_owner.h"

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
class ContactTelemetryScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY openedChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(bool isSelf READ isSelf NOTIFY openedChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool initialLoading READ isInitialLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasTelemetry READ hasTelemetry NOTIFY telemetryChanged)
    Q_PROPERTY(bool autoUpdating READ isAutoUpdating NOTIFY autoUpdateChanged)
    Q_PROPERTY(int failedAttempts READ failedAttempts NOTIFY autoUpdateChanged)
    // The strip's second line while automatic update is on.
    Q_PROPERTY(QString autoUpdateText READ autoUpdateText NOTIFY autoUpdateChanged)
    Q_PROPERTY(QAbstractItemModel *channels READ channels CONSTANT)
    Q_PROPERTY(QStringList tileLayerNames READ tileLayerNames NOTIFY tileLayersChanged)
    // The window the screen is shown in: minimising or hiding it pauses.
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    static constexpr int autoUpdateIntervalSeconds = 10;
    static constexpr int maxAutoUpdateAttempts = 10;
    static constexpr double mapStartZoom = 15;

    explicit ContactTelemetryScreenState(QObject *parent = nullptr);
    ~ContactTelemetryScreenState() override;

    // `publicKeyHex`: the node's key; `isSelf`: it is the own radio's.
    Q_INVOKABLE void open(const QString &publicKeyHex, bool isSelf);
    Q_INVOKABLE void loadTelemetry();
    Q_INVOKABLE void startAutoUpdate();
    Q_INVOKABLE void stopAutoUpdate();
    Q_INVOKABLE void toggleAutoTelemetryUpdate();
    Q_INVOKABLE void toggleChannelVisibility(int channel);
    Q_INVOKABLE void copy(const QString &text);
    Q_INVOKABLE void goBack();
    // The update strip's first line, read each time the strip is redrawn.
    Q_INVOKABLE QString updatedText() const;
    QString autoUpdateText() const;
    // The tile layer and the camera of a channel's map, kept while the screen is open.
    Q_INVOKABLE QVariantMap tileLayer(int channel) const;
    Q_INVOKABLE void chooseTileLayer(int channel, int index);
    Q_INVOKABLE QVariantMap camera(int channel) const;
    Q_INVOKABLE void keepCamera(int channel, double latitude, double longitude, double zoom);

    void onApplicationStateChanged(Qt::ApplicationState state);
    void onWindowVisibilityChanged(QWindow::Visibility visibility);

    QString title() const;
    QString subtitle() const;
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
    QStringList tileLayerNames() const;
    QWindow *window() const { return _window; }
    void setWindow(QWindow *window);
    bool isIdle() const { return _tasks.runningTasks() == 0; }

    // Tests shorten the period of automatic update.
    void setAutoUpdateInterval(std::chrono::milliseconds interval);

Q_SIGNALS:
    void openedChanged();
    void contactChanged();
    void loadingChanged();
    void telemetryChanged();
    void autoUpdateChanged();
    void tileLayersChanged();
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
    std::optional<Contact> _contact;
    std::unique_ptr<WatchedQuery<std::optional<Contact>>> _contactWatch;
    bool _loading = false;
    bool _initialLoading = true;
    std::optional<CayenneLppTelemetry> _telemetry;
    int64_t _lastUpdatedAt;
    QTimer _autoUpdateTimer;
    int _failedAttempts = 0;
    QHash<int, bool> _channelVisibility;
    QList<MapTileLayer> _tileLayers;
    QHash<int, int> _tileLayerIndex;
    QHash<int, QVariantMap> _cameras;
    QPointer<QWindow> _window;
    KeyedRowListModel *_channels;
    TaskOwner _tasks;
};
