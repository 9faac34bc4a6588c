#include "screens/connect/connect_usb_tab_state.h"

#include "connection/serial_port_driver.h"
#include "connection/usb_serial_connection.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "screens/connect/connect_screen_state.h"
#include "utils/app_logger.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
SerialPortDriver *g_defaultDriver = nullptr;

SerialPortDriver &defaultDriver() { return g_defaultDriver ? *g_defaultDriver : SerialPortDriver::system(); }

// Deletes `connection` on a later turn unless it is current by then; every
// listener of the event that ended it has run.
void deleteUnlessCurrent(QPointer<Connection> connection) {
    QTimer::singleShot(0, QCoreApplication::instance(), [connection] {
        if (connection && ConnectionManager::currentConnection() != connection) connection->deleteLater();
    });
}

// Opens the port and keeps its two listeners: "connected" makes it current
// and closes the connect screen while the tab is open; "disconnected" clears
// the current connection while this one is current. Runs for the
// application, so that it finishes after the tab has gone.
QCoro::Task<void> connectPort(UsbSerialPortInfo port, SerialPortDriver *driver, QPointer<ConnectUsbTabState> tab) {
    QPointer<UsbSerialConnection> connection;
    std::exception_ptr error;
    try {
        connection = new UsbSerialConnection(port.name, *driver, QCoreApplication::instance());
        QPointer<UsbSerialConnection> guarded = connection;
        connection->on(std::string("connected"), [guarded, tab](const std::any &) {
            if (!guarded) return;
            ConnectionManager::setCurrentConnection(guarded);
            if (tab) ConnectScreenState::closeScreen(tab->screenId(), QVariant());
        });
        connection->on(std::string("disconnected"), [guarded](const std::any &) {
            if (!guarded) return;
            // Unplugging one radio never clears another made current since.
            if (ConnectionManager::currentConnection() == guarded) ConnectionManager::setCurrentConnection(nullptr);
            deleteUnlessCurrent(guarded.data());
        });
        co_await connection->connect();
    } catch (const std::exception &) {
        error = std::current_exception();
    }
    if (!error) co_return;
    AppLogger::logDebug(QStringLiteral("[ConnectUsbTab] failed to connect to usb serial device: ") +
                        DialogUtil::textForException(error));
    if (connection) deleteUnlessCurrent(connection.data());
    co_await DialogUtil::showErrorException(error, R::strings().failed_to_connect());
}

OwnedTask<void> runForApplication(QCoro::Task<void> task) { co_await std::move(task); }
} // namespace

ConnectUsbTabState::ConnectUsbTabState(QObject *parent) : ConnectUsbTabState(defaultDriver(), parent) {}

ConnectUsbTabState::ConnectUsbTabState(SerialPortDriver &driver, QObject *parent) : QObject(parent), _driver(driver) {}

ConnectUsbTabState::~ConnectUsbTabState() = default;

void ConnectUsbTabState::setDefaultDriver(SerialPortDriver *driver) { g_defaultDriver = driver; }

void ConnectUsbTabState::setScreenId(quint64 id) {
    if (_screenId == id) return;
    _screenId = id;
    Q_EMIT screenIdChanged();
}

void ConnectUsbTabState::loadUsbDevices() { _tasks.start(load()); }

OwnedTask<void> ConnectUsbTabState::load() {
    QList<UsbSerialPortInfo> ports = co_await UsbSerialConnection::getAvailableDevices(_driver);
    std::stable_sort(ports.begin(), ports.end(), [](const UsbSerialPortInfo &a, const UsbSerialPortInfo &b) {
        return a.description.toLower() < b.description.toLower();
    });
    _ports.replace(ports);
    Q_EMIT portsChanged();
}

void ConnectUsbTabState::connectTo(int row) {
    if (row < 0 || row >= _ports.ports().size()) return;
    TaskOwner::application().start(runForApplication(connectPort(_ports.ports().at(row), &_driver, this)));
}
