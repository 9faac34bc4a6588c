#pragma once

#include "connection/ble_central.h"
#include "screens/connect/ble_scan_result_list_model.h"
#include "screens/connect/connect_screen_state.h"
#include "utils/task_owner.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class Connection;

// The Bluetooth tab of the connect screen: scans for radios, lists the ones
// with a name, connects to the one tapped, and waits while a remembered
// device connects. It closes its connect screen whenever a connection
// becomes current.
class ConnectBleTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The screen pushed by the navigator that this tab closes.
    Q_PROPERTY(qulonglong screenId READ screenId WRITE setScreenId NOTIFY screenIdChanged)
    // The connect screen, which its view gives the tab: sets screenId.
    Q_PROPERTY(ConnectScreenState *screen READ screen WRITE setScreen NOTIFY screenIdChanged)
    Q_PROPERTY(bool supported READ supported NOTIFY changed)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(bool pairingHint READ pairingHint NOTIFY changed)
    Q_PROPERTY(QString rememberedDeviceName READ rememberedDeviceName NOTIFY changed)
    Q_PROPERTY(bool showSignalStrength READ showSignalStrength NOTIFY changed)
    Q_PROPERTY(QString infoMessage READ infoMessage NOTIFY changed)
    // Roles "name" and "rssi".
    Q_PROPERTY(QAbstractItemModel *devices READ devices CONSTANT)
    // What the tab shows: "unsupported", "adapterOff", "adapterUnavailable",
    // "waiting", "list", "scanning" or "notScanning".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    // The empty-state view of everything but the list: icon name, texts,
    // colour ("red", "grey", "blue") and button ("cancel", "scan" or none).
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString emptyColour READ emptyColour NOTIFY changed)
    Q_PROPERTY(QString emptyAction READ emptyAction NOTIFY changed)
    Q_PROPERTY(bool showRefresh READ showRefresh NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds scanDuration{10000};
    static constexpr std::chrono::milliseconds pairingHintDelay{5000};

    explicit ConnectBleTabState(QObject *parent = nullptr);
    ~ConnectBleTabState() override;

    // Tests shorten the delay of the pairing hint.
    void setPairingHintDelay(std::chrono::milliseconds delay) { _pairingHintDelay = delay; }

    // Start-up: preferences, the support check, the subscriptions, the scan
    // unless a device is remembered, and the info message.
    Q_INVOKABLE void start();
    // Drops the current connection and scans for 10 s.
    Q_INVOKABLE void startScanningForDevices();
    Q_INVOKABLE void stopScanningForDevices();
    // Connects to the device of that row.
    Q_INVOKABLE void onDeviceTap(int row);
    // The waiting view's Cancel: disconnects and forgets the device.
    Q_INVOKABLE void cancel();

    quint64 screenId() const { return _screenId; }
    void setScreenId(quint64 id);
    ConnectScreenState *screen() const { return _screen; }
    void setScreen(ConnectScreenState *screen) {
        _screen = screen;
        setScreenId(screen ? screen->screenId() : 0);
    }
    bool supported() const { return _supported; }
    bool scanning() const { return _scanning; }
    bool pairingHint() const { return _pairingHint; }
    QString rememberedDeviceName() const { return _rememberedDeviceName; }
    bool showSignalStrength() const { return _showSignalStrength; }
    QString infoMessage() const { return _infoMessage; }
    QAbstractItemModel *devices() { return &_devices; }
    QString view() const;
    QString emptyIcon() const;
    QString emptyTitle() const;
    QString emptyText() const;
    QString emptyColour() const;
    QString emptyAction() const;
    bool showRefresh() const { return _supported && !_scanning; }

Q_SIGNALS:
    void screenIdChanged();
    void changed();

private:
    OwnedTask<void> init();
    void reloadInfoMessageFromPreferences();
    OwnedTask<void> updateConfig();
    void updateReconnectState();
    OwnedTask<void> scan();
    OwnedTask<void> tapDevice(BleDevice device);
    OwnedTask<void> connectToBleDevice(BleDevice device);
    OwnedTask<void> cancelWaiting();
    void onScanResultsUpdated(const QList<BleScanResult> &results);
    void onConnectionChanged(Connection *connection);

    // Its connect screen, given by the screen's view; 0 closes nothing.
    quint64 _screenId = 0;
    QPointer<ConnectScreenState> _screen;
    BleAdapterState _adapterState = BleAdapterState::off;
    bool _supported = true;
    bool _scanning = false;
    bool _pairingHint = false;
    QString _rememberedDeviceName;
    BleScanResultListModel _devices;
    bool _showSignalStrength = false;
    QString _infoMessage;
    std::chrono::milliseconds _pairingHintDelay = pairingHintDelay;
    TaskOwner _tasks;
};
