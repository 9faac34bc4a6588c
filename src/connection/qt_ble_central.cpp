/*
 * Scans for Bluetooth low-energy devices, opens links to them, and runs service discovery,
 * notifications and writes over those links. Scanning caches the device info from which
 * connectDevice builds a controller. _links holds one Link per device id; the controller's signals
 * update it and lead to connectionStateChanged, because connectDevice does not wait for the
 * outcome. Operations on a service need a link that is up and an earlier discoverServices, which
 * fills the table they look it up in. Where an operation has to wait, Qt signals resolve a
 * Completer that resumes the coroutine.
 */
#include "connection/qt_ble_central.h"

#include "exceptions/transport_exception.h"
#include "utils/completer.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QLoggingCategory>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>
#include <QTimer>

struct QtBleCentral::Link {
    BleDevice device;
    QPointer<QLowEnergyController> controller;
    bool autoConnect = false;
    // Cleared by disconnectDevice: the link is no longer wanted.
    bool wanted = false;
    // Whether "connected" was reported and not yet followed by "disconnected".
    bool up = false;
    // Latest controller error, given as the reason by reportDown and cleared when a connection
    // succeeds or a retry starts.
    QString lastError;
    // Keyed by uuidText, so in upper case. The objects are children of the controller, hence the
    // QPointer.
    QHash<QString, QPointer<QLowEnergyService>> services;
};

namespace {

// Gives the one spelling used for comparisons and table keys: upper case, no braces, full length.
// The 16-bit UUID 0x180F becomes 0000180F-0000-1000-8000-00805F9B34FB, so a scan filter in the
// short form would not match it.
QString uuidText(const QBluetoothUuid &uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

QString serviceErrorText(QLowEnergyService::ServiceError error) {
    switch (error) {
    case QLowEnergyService::OperationError: return QStringLiteral("Operation error");
    case QLowEnergyService::CharacteristicWriteError: return QStringLiteral("Characteristic write failed");
    case QLowEnergyService::DescriptorWriteError: return QStringLiteral("Descriptor write failed");
    case QLowEnergyService::CharacteristicReadError: return QStringLiteral("Characteristic read failed");
    case QLowEnergyService::DescriptorReadError: return QStringLiteral("Descriptor read failed");
    case QLowEnergyService::UnknownError:
    case QLowEnergyService::NoError: break;
    }
    return QStringLiteral("Unknown error");
}

// Service discovery runs on an open connection, so its states count as up; connecting and closing
// do not.
bool isUp(const QLowEnergyController *controller) {
    if (!controller) return false;
    const auto state = controller->state();
    return state == QLowEnergyController::ConnectedState || state == QLowEnergyController::DiscoveringState ||
           state == QLowEnergyController::DiscoveredState;
}

} // namespace

QtBleCentral::QtBleCentral(QObject *parent) : BleCentral(parent), _localDevice(new QBluetoothLocalDevice(this)) {
    connect(_localDevice, &QBluetoothLocalDevice::hostModeStateChanged, this,
            [this] { Q_EMIT adapterStateChanged(adapterState()); });
}

QtBleCentral::~QtBleCentral() {
    // The signal handlers use Link objects by reference, so the controllers are cut off before
    // _links is destroyed.
    for (auto &[id, link] : _links) {
        if (link->controller) link->controller->disconnect(this);
    }
}

bool QtBleCentral::isSupported() const { return !QBluetoothLocalDevice::allDevices().isEmpty(); }

BleAdapterState QtBleCentral::adapterState() const {
    if (!_localDevice->isValid()) return BleAdapterState::unavailable;
    return _localDevice->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off
                                                                             : BleAdapterState::on;
}

QCoro::Task<void> QtBleCentral::startScan(const QString &serviceUuid, std::chrono::milliseconds duration) {
    // The agent is created on the first scan and then reused, so its handlers are connected just
    // once.
    if (!_agent) {
        _agent = new QBluetoothDeviceDiscoveryAgent(this);
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &QtBleCentral::onDeviceDiscovered);
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [this](const QBluetoothDeviceInfo &info) { onDeviceDiscovered(info); });
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { setScanning(false); });
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, [this] { setScanning(false); });
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, [this] { setScanning(false); });
    }
    if (_agent->isActive()) _agent->stop();
    _scanServiceUuid = serviceUuid;
    clearScanResults();
    _agent->setLowEnergyDiscoveryTimeout(int(duration.count()));
    _agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // An error known right after start() is thrown to the caller; a later one only ends the
    // scanning state through the errorOccurred handler.
    if (_agent->error() != QBluetoothDeviceDiscoveryAgent::NoError) {
        setScanning(false);
        throw TransportException(_agent->errorString());
    }
    setScanning(_agent->isActive());
    co_return;
}

void QtBleCentral::stopScan() {
    if (_agent && _agent->isActive()) _agent->stop();
    setScanning(false);
}

// Keeps low-energy devices that advertise the scanned service and drops the rest. Updates of a
// known device come here too, so the cached info and signal strength follow the latest report.
void QtBleCentral::onDeviceDiscovered(const QBluetoothDeviceInfo &info) {
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
    bool advertisesService = false;
    for (const auto &uuid : info.serviceUuids())
        advertisesService |= uuidText(uuid) == _scanServiceUuid.toUpper();
    if (!advertisesService) return;
    BleDevice device;
    // Some platforms, such as macOS and iOS, hide the hardware address and give a device UUID
    // instead. deviceInfo() reverses this choice when it has only the id.
    device.id = info.address().isNull() ? uuidText(info.deviceUuid()) : info.address().toString();
    device.advertisedName = info.name();
    _seen.insert(device.id, info);
    addScanResult(device, info.rssi());
}

// Prefers the info cached by a scan and otherwise rebuilds it from the id, so a device can be
// connected without scanning first. A UUID does not parse as an address and gives a null one,
// which selects the UUID branch.
QBluetoothDeviceInfo QtBleCentral::deviceInfo(const BleDevice &device) const {
    if (auto it = _seen.constFind(device.id); it != _seen.constEnd()) return *it;
    const QBluetoothAddress address(device.id);
    QBluetoothDeviceInfo info = address.isNull()
                                    ? QBluetoothDeviceInfo(QBluetoothUuid(device.id), device.advertisedName, 0)
                                    : QBluetoothDeviceInfo(address, device.advertisedName, 0);
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    return info;
}

// Runs for a lost connection and for an attempt that never got through, so with auto-connect each
// failed retry arms the next one.
void QtBleCentral::reportDown(Link &link) {
    const bool wasUp = std::exchange(link.up, false);
    // These objects belong to the connection that ended; after reconnecting, discoverServices has
    // to run again before service() finds anything.
    link.services.clear();
    const QString reason = link.lastError.isEmpty() ? QStringLiteral("disconnected") : link.lastError;
    Q_EMIT connectionStateChanged(link.device.id, BleConnectionState::disconnected, reason);
    const bool adapterMissing =
        link.controller && link.controller->error() == QLowEnergyController::InvalidBluetoothAdapterError;
    // Checked after the signal, so a listener that calls disconnectDevice directly from its slot
    // prevents the retry. A missing adapter ends the retries as well.
    if (link.wanted && link.autoConnect && !adapterMissing) {
        // The weak pointer expires once connectDevice has replaced this Link and no coroutine
        // holds it, so an old timer does not revive it.
        std::weak_ptr<Link> weak = _links[link.device.id];
        QTimer::singleShot(autoConnectRetryDelay, this, [weak] {
            auto retry = weak.lock();
            // Five seconds have passed, so the conditions are checked again: the link may have
            // been dropped on purpose or be connecting already.
            if (!retry || !retry->wanted || !retry->controller) return;
            if (retry->controller->state() != QLowEnergyController::UnconnectedState) return;
            retry->lastError.clear();
            retry->controller->connectToDevice();
        });
    }
    Q_UNUSED(wasUp);
}

QCoro::Task<void> QtBleCentral::connectDevice(const BleDevice &device, bool autoConnect) {
    auto &slot = _links[device.id];
    // The old controller's handlers refer to the old Link, so they are cut off before it is
    // replaced. deleteLater keeps the controller alive until the event loop runs, in case this
    // call came from one of its signals.
    if (slot && slot->controller) {
        slot->controller->disconnect(this);
        slot->controller->deleteLater();
    }
    slot = std::make_shared<Link>();
    Link &link = *slot;
    link.device = device;
    link.autoConnect = autoConnect;
    link.wanted = true;
    link.controller = QLowEnergyController::createCentral(deviceInfo(device), this);
    QLowEnergyController *controller = link.controller;
    connect(controller, &QLowEnergyController::connected, this, [this, &link] {
        link.up = true;
        link.lastError.clear();
        Q_EMIT connectionStateChanged(link.device.id, BleConnectionState::connected, QString());
    });
    connect(controller, &QLowEnergyController::disconnected, this, [this, &link] { reportDown(link); });
    connect(controller, &QLowEnergyController::errorOccurred, this, [this, &link, controller] {
        // On an open connection the text is only stored here; a later disconnected signal passes
        // it on as the reason.
        link.lastError = controller->errorString();
        // A failed attempt never reached "connected", so Qt reports no
        // disconnection of its own.
        if (!link.up && controller->state() == QLowEnergyController::UnconnectedState) reportDown(link);
    });
    // Only starts the attempt: the task then ends, and success or failure arrives through
    // connectionStateChanged.
    controller->connectToDevice();
    co_return;
}

QCoro::Task<void> QtBleCentral::disconnectDevice(const QString &deviceId) {
    auto it = _links.find(deviceId);
    if (it == _links.end()) co_return;
    Link &link = *it->second;
    // Cleared before anything else, so neither a waiting retry timer nor the reportDown caused by
    // this call opens the link again. It also takes effect when the early return below finds the
    // link between two retries.
    link.wanted = false;
    QPointer<QLowEnergyController> controller = link.controller;
    if (!controller || controller->state() == QLowEnergyController::UnconnectedState) co_return;
    Completer<void> down;
    // Connected before the request goes out, so a state change made inside disconnectFromDevice()
    // is not missed; the wait below is then skipped.
    auto done = connect(controller, &QLowEnergyController::stateChanged, this,
                        [down](QLowEnergyController::ControllerState state) mutable {
                            if (state == QLowEnergyController::UnconnectedState) down.complete();
                        });
    controller->disconnectFromDevice();
    if (controller && controller->state() != QLowEnergyController::UnconnectedState) co_await down.future();
    disconnect(done);
}

bool QtBleCentral::isDeviceConnected(const QString &deviceId) const {
    auto it = _links.find(deviceId);
    return it != _links.end() && isUp(it->second->controller);
}

QList<BleDevice> QtBleCentral::connectedDevices() const {
    QList<BleDevice> devices;
    for (const auto &[id, link] : _links) {
        if (isUp(link->controller)) devices << link->device;
    }
    return devices;
}

// Throws unless the device is up. The shared pointer lets a coroutine keep the Link across an
// await even if connectDevice replaces it meanwhile.
std::shared_ptr<QtBleCentral::Link> QtBleCentral::connectedLink(const QString &deviceId) const {
    auto it = _links.find(deviceId);
    if (it == _links.end() || !isUp(it->second->controller)) {
        throw TransportException(QStringLiteral("Device %1 is not connected").arg(deviceId));
    }
    return it->second;
}

// Works in two stages: the controller lists the service UUIDs, then the details of each service
// are fetched one after another, because its characteristics are known only after that.
QCoro::Task<QList<BleServiceInfo>> QtBleCentral::discoverServices(const QString &deviceId) {
    const std::shared_ptr<Link> link = connectedLink(deviceId);
    QPointer<QLowEnergyController> controller = link->controller;

    Completer<void> discovered;
    auto finished = connect(controller, &QLowEnergyController::discoveryFinished, this,
                            [discovered]() mutable { discovered.complete(); });
    auto failed = connect(controller, &QLowEnergyController::errorOccurred, this, [discovered, controller]() mutable {
        discovered.failWith(TransportException(controller->errorString()));
    });
    // Without this handler, a disconnection that comes with no error would leave the await
    // pending.
    auto lost = connect(controller, &QLowEnergyController::disconnected, this, [discovered]() mutable {
        discovered.failWith(TransportException(QStringLiteral("Device disconnected")));
    });
    controller->discoverServices();
    // The listeners must go on both ways out, or they would stay on the controller and fire again
    // during later discoveries.
    try {
        co_await discovered.future();
    } catch (...) {
        disconnect(finished), disconnect(failed), disconnect(lost);
        throw;
    }
    disconnect(finished), disconnect(failed), disconnect(lost);
    // The controller may have been destroyed during the await, for instance because connectDevice
    // was called for the same id.
    if (!controller) throw TransportException(QStringLiteral("Device disconnected"));

    QList<BleServiceInfo> services;
    for (const QBluetoothUuid &uuid : controller->services()) {
        QLowEnergyService *service = controller->createServiceObject(uuid, controller);
        if (!service) continue;
        // Stays connected for the life of the service object and carries the notifications that
        // setNotifyValue switches on.
        connect(service, &QLowEnergyService::characteristicChanged, this,
                [this, deviceId](const QLowEnergyCharacteristic &characteristic, const QByteArray &value) {
                    Q_EMIT characteristicValueChanged(deviceId, uuidText(characteristic.uuid()), value);
                });
        Completer<void> details;
        auto ready = connect(service, &QLowEnergyService::stateChanged, this,
                             [details](QLowEnergyService::ServiceState state) mutable {
                                 if (state == QLowEnergyService::RemoteServiceDiscovered) details.complete();
                             });
        auto error = connect(service, &QLowEnergyService::errorOccurred, this,
                             [details](QLowEnergyService::ServiceError e) mutable {
                                 details.failWith(TransportException(serviceErrorText(e)));
                             });
        service->discoverDetails();
        // Waits only when the details are not there yet, since a state already reached would not
        // be signalled again.
        if (service->state() != QLowEnergyService::RemoteServiceDiscovered) co_await details.future();
        disconnect(ready), disconnect(error);

        BleServiceInfo info{uuidText(uuid), {}};
        for (const auto &characteristic : service->characteristics()) {
            info.characteristics.append(
                {uuidText(characteristic.uuid()),
                 bool(characteristic.properties() & QLowEnergyCharacteristic::WriteNoResponse)});
        }
        link->services.insert(info.uuid, service);
        services.append(info);
    }
    co_return services;
}

// The controller owns the returned object, so callers must not delete it. An undiscovered service
// and an object already destroyed both give null and end in the exception.
QLowEnergyService *QtBleCentral::service(const QString &deviceId, const QString &serviceUuid) const {
    QLowEnergyService *service = connectedLink(deviceId)->services.value(serviceUuid.toUpper());
    if (!service) throw TransportException(QStringLiteral("Service %1 has not been discovered").arg(serviceUuid));
    return service;
}

// Switches notifications by writing the characteristic's configuration descriptor, bytes 01 00 for
// on and 00 00 for off, and returns once the write is confirmed.
QCoro::Task<void> QtBleCentral::setNotifyValue(const QString &deviceId, const QString &serviceUuid,
                                               const QString &characteristicUuid, bool enable) {
    QLowEnergyService *target = service(deviceId, serviceUuid);
    const QLowEnergyCharacteristic characteristic = target->characteristic(QBluetoothUuid(characteristicUuid));
    const QLowEnergyDescriptor configuration = characteristic.clientCharacteristicConfiguration();
    if (!characteristic.isValid() || !configuration.isValid()) {
        throw TransportException(QStringLiteral("Characteristic %1 does not notify").arg(characteristicUuid));
    }
    Completer<void> written;
    // The signal covers the whole service, so a write to another descriptor must not complete this
    // one.
    auto done = connect(target, &QLowEnergyService::descriptorWritten, this,
                        [written, configuration](const QLowEnergyDescriptor &descriptor) mutable {
                            if (descriptor == configuration) written.complete();
                        });
    auto failed =
        connect(target, &QLowEnergyService::errorOccurred, this, [written](QLowEnergyService::ServiceError e) mutable {
            written.failWith(TransportException(serviceErrorText(e)));
        });
    target->writeDescriptor(configuration, enable ? QLowEnergyCharacteristic::CCCDEnableNotification
                                                  : QLowEnergyCharacteristic::CCCDDisable);
    try {
        co_await written.future();
    } catch (...) {
        disconnect(done), disconnect(failed);
        throw;
    }
    disconnect(done), disconnect(failed);
}

QCoro::Task<void> QtBleCentral::writeCharacteristic(const QString &deviceId, const QString &serviceUuid,
                                                    const QString &characteristicUuid, const QByteArray &value,
                                                    bool withoutResponse) {
    QLowEnergyService *target = service(deviceId, serviceUuid);
    const QLowEnergyCharacteristic characteristic = target->characteristic(QBluetoothUuid(characteristicUuid));
    if (!characteristic.isValid())
        throw TransportException(QStringLiteral("No characteristic %1").arg(characteristicUuid));
    // This kind of write is not confirmed by the device, so the task ends once Qt has the value,
    // and a later failure does not reach the caller.
    if (withoutResponse) {
        target->writeCharacteristic(characteristic, value, QLowEnergyService::WriteWithoutResponse);
        co_return;
    }
    Completer<void> written;
    auto done = connect(target, &QLowEnergyService::characteristicWritten, this,
                        [written, characteristic](const QLowEnergyCharacteristic &c, const QByteArray &) mutable {
                            if (c == characteristic) written.complete();
                        });
    auto failed =
        connect(target, &QLowEnergyService::errorOccurred, this, [written](QLowEnergyService::ServiceError e) mutable {
            written.failWith(TransportException(serviceErrorText(e)));
        });
    // Qt splits a value longer than one packet into a long write.
    target->writeCharacteristic(characteristic, value, QLowEnergyService::WriteWithResponse);
    try {
        co_await written.future();
    } catch (...) {
        disconnect(done), disconnect(failed);
        throw;
    }
    disconnect(done), disconnect(failed);
}

// Filter rules are global to the process and replace those of an earlier setFilterRules call.
void QtBleCentral::setLogLevelNone() { QLoggingCategory::setFilterRules(QStringLiteral("qt.bluetooth*=false")); }
