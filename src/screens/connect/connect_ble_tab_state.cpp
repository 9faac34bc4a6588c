#include "screens/connect/connect_ble_tab_state.h"

#include "connection/ble_connection.h"
#include "manager/ble_manager.h"
#include "manager/config_manager.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "preferences.h"
#include "r.h"
#include "screens/connect/connect_screen_state.h"
#include "utils/app_logger.h"
#include "utils/result_dropped.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {
const QString unknownDeviceName = QStringLiteral("Unknown Device Name");

// The line the waiting view gains after its delay: where a radio is paired.
QString pairingHintText() {
#ifdef Q_OS_WIN
    return QStringLiteral("Not connecting? You must pair through Windows Bluetooth settings first.");
#else
    return R::strings().not_connecting_pair_in_system_bluetooth_settings_first();
#endif
}
} // namespace

ConnectBleTabState::ConnectBleTabState(QObject *parent) : QObject(parent) {
    connect(R::instance(), &R::stringsChanged, this, &ConnectBleTabState::changed);
}

ConnectBleTabState::~ConnectBleTabState() {
    if (_supported) {
        try {
            BleManager::central().stopScan();
        } catch (const std::exception &) {
            // A stack that cannot stop has nothing running.
        }
    }
}

void ConnectBleTabState::setScreenId(quint64 id) {
    if (_screenId == id) return;
    _screenId = id;
    Q_EMIT screenIdChanged();
}

void ConnectBleTabState::start() {
    _tasks.start(init());
    reloadInfoMessageFromPreferences();
    _tasks.start(updateConfig());
}

OwnedTask<void> ConnectBleTabState::init() {
    _showSignalStrength = Preferences::shouldShowBleSignalStrengthOnConnectScreen().value();
    Q_EMIT changed();

    BleCentral &central = BleManager::central();
    bool supported = false;
    try {
        supported = central.isSupported();
    } catch (const std::exception &) {
        supported = false;
    }
    if (!supported) {
        _supported = false;
        Q_EMIT changed();
        co_return;
    }

    _adapterState = central.adapterState();
    _scanning = central.isScanning();
    connect(&central, &BleCentral::scanResultsChanged, this, &ConnectBleTabState::onScanResultsUpdated);
    connect(&central, &BleCentral::adapterStateChanged, this, [this](BleAdapterState state) {
        _adapterState = state;
        Q_EMIT changed();
    });
    connect(&central, &BleCentral::scanningChanged, this, [this](bool scanning) {
        _scanning = scanning;
        Q_EMIT changed();
    });
    connect(ConnectionManager::connectionChangedStream(), &ConnectionManager::connectionChanged, this,
            &ConnectBleTabState::onConnectionChanged);
    Q_EMIT changed();

    updateReconnectState();
    if (_rememberedDeviceName.isEmpty()) startScanningForDevices();
}

void ConnectBleTabState::reloadInfoMessageFromPreferences() {
    _infoMessage = Preferences::configConnectScreenInfoMessage().value().value_or(QString());
    Q_EMIT changed();
}

OwnedTask<void> ConnectBleTabState::updateConfig() {
    co_await ConfigManager::fetchAndUpdateConfig();
    reloadInfoMessageFromPreferences();
}

void ConnectBleTabState::updateReconnectState() {
    _rememberedDeviceName = Preferences::bleAutoConnectDeviceName().value().value_or(QString());
    if (!_rememberedDeviceName.isEmpty()) stopScanningForDevices();
    Q_EMIT changed();
}

void ConnectBleTabState::startScanningForDevices() { _tasks.start(scan()); }

OwnedTask<void> ConnectBleTabState::scan() {
    stopScanningForDevices();
    const std::exception_ptr error = co_await call([] {
        return failureOf([]() -> OwnedTask<void> {
            co_await ConnectionManager::disconnect();
            co_await BleManager::scanDevices(scanDuration);
        });
    });
    if (!error) co_return;
    AppLogger::logDebug(QStringLiteral("[ConnectScreen] scanDevices error: ") + DialogUtil::textForException(error));
    co_await DialogUtil::showErrorException(error, R::strings().bluetooth_scan_failed());
}

void ConnectBleTabState::stopScanningForDevices() {
    if (!_supported) return;
    BleManager::central().stopScan();
}

void ConnectBleTabState::onScanResultsUpdated(const QList<BleScanResult> &results) {
    AppLogger::logDebug(QStringLiteral("[ConnectScreen] scanDevices: ") + QString::number(results.size()));
    QList<BleScanResult> named;
    for (const BleScanResult &result : results) {
        if (BleManager::getDeviceName(result.device) != unknownDeviceName) named.append(result);
    }
    _devices.replace(named);
    Q_EMIT changed();
}

void ConnectBleTabState::onConnectionChanged(Connection *connection) {
    updateReconnectState();
    if (connection) ConnectScreenState::closeScreen(_screenId, QVariant());
}

void ConnectBleTabState::onDeviceTap(int row) {
    if (row < 0 || row >= _devices.results().size()) return;
    _tasks.start(tapDevice(_devices.results().at(row).device));
}

OwnedTask<void> ConnectBleTabState::tapDevice(BleDevice device) {
    const std::exception_ptr error = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            co_await ConnectionManager::disconnect();
            co_await connectToBleDevice(device);
        });
    });
    if (!error) co_return;
    const QString message =
        R::strings().failed_to_connect_info() + QStringLiteral("\n\n") + DialogUtil::textForException(error);
    co_await DialogUtil::showErrorMessage(message, R::strings().failed_to_connect());
}

OwnedTask<void> ConnectBleTabState::connectToBleDevice(BleDevice device) {
    _pairingHint = false;
    Q_EMIT changed();
    QTimer::singleShot(_pairingHintDelay, this, [this] {
        _pairingHint = true;
        Q_EMIT changed();
    });

    BleConnection *connection = co_await ConnectionManager::initBleConnection(device);
    // It outlives this tab: the stack keeps bringing it back.
    connection->setParent(QCoreApplication::instance());
    QPointer<BleConnection> guarded(connection);
    try {
        updateReconnectState();
        co_await connection->connect(device);
    } catch (const ResultDropped &) {
        throw;
    } catch (const std::exception &) {
        const std::exception_ptr error = std::current_exception();
        AppLogger::logDebug(QStringLiteral("[ConnectScreen] bleConnection.connect error: ") +
                            DialogUtil::textForException(error));
        if (guarded && ConnectionManager::currentConnection() != guarded) guarded->deleteLater();
        std::rethrow_exception(error);
    }
}

void ConnectBleTabState::cancel() { _tasks.start(cancelWaiting()); }

OwnedTask<void> ConnectBleTabState::cancelWaiting() {
    co_await ConnectionManager::disconnect();
    updateReconnectState();
}

QString ConnectBleTabState::view() const {
    if (!_supported) return QStringLiteral("unsupported");
    if (_adapterState == BleAdapterState::off) return QStringLiteral("adapterOff");
    if (_adapterState != BleAdapterState::on) return QStringLiteral("adapterUnavailable");
    if (!_rememberedDeviceName.isEmpty()) return QStringLiteral("waiting");
    if (_devices.rowCount() > 0) return QStringLiteral("list");
    return _scanning ? QStringLiteral("scanning") : QStringLiteral("notScanning");
}

QString ConnectBleTabState::emptyIcon() const {
    const QString shown = view();
    if (shown == QLatin1String("waiting") || shown == QLatin1String("scanning"))
        return QStringLiteral("bluetooth_searching");
    if (shown == QLatin1String("notScanning") || shown == QLatin1String("list")) return QStringLiteral("bluetooth");
    return QStringLiteral("bluetooth_disabled");
}

QString ConnectBleTabState::emptyTitle() const {
    const QString shown = view();
    if (shown == QLatin1String("unsupported") || shown == QLatin1String("adapterUnavailable"))
        return R::strings().bluetooth_unavailable();
    if (shown == QLatin1String("adapterOff")) return R::strings().bluetooth_is_turned_off();
    if (shown == QLatin1String("waiting")) return _rememberedDeviceName;
    if (shown == QLatin1String("scanning")) return R::strings().bluetooth_is_scanning();
    if (shown == QLatin1String("notScanning")) return R::strings().bluetooth_is_not_scanning();
    return {};
}

QString ConnectBleTabState::emptyText() const {
    const QString shown = view();
    if (shown == QLatin1String("unsupported")) return R::strings().your_device_doesnt_have_bluetooth();
    if (shown == QLatin1String("adapterOff") || shown == QLatin1String("adapterUnavailable"))
        return R::strings().turn_on_bluetooth_to_continue();
    if (shown == QLatin1String("waiting")) {
        QString text = R::strings().waiting_for_device_to_connect();
        if (_pairingHint) text += QLatin1Char('\n') + pairingHintText();
        return text;
    }
    if (shown == QLatin1String("scanning") || shown == QLatin1String("notScanning"))
        return R::strings().no_devices_have_been_discovered_yet();
    return {};
}

QString ConnectBleTabState::emptyColour() const {
    const QString shown = view();
    if (shown == QLatin1String("unsupported") || shown == QLatin1String("adapterUnavailable"))
        return QStringLiteral("red");
    if (shown == QLatin1String("scanning")) return QStringLiteral("blue");
    return QStringLiteral("grey");
}

QString ConnectBleTabState::emptyAction() const {
    const QString shown = view();
    if (shown == QLatin1String("waiting")) return QStringLiteral("cancel");
    if (shown == QLatin1String("notScanning")) return QStringLiteral("scan");
    return {};
}
