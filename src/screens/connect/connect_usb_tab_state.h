#pragma once

#include "objects/usb_serial_port_info.h"
#include "screens/connect/connect_screen_state.h"
#include "screens/connect/usb_port_list_model.h"
#include "utils/task_owner.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class SerialPortDriver;

// The USB tab of the connect screen: the machine's USB serial ports, by
// description, and a connection to the one tapped, which becomes current
// (without dropping the current one first) and closes the screen.
class ConnectUsbTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qulonglong screenId READ screenId WRITE setScreenId NOTIFY screenIdChanged)
    // The connect screen, which its view gives the tab: sets screenId.
    Q_PROPERTY(ConnectScreenState *screen READ screen WRITE setScreen NOTIFY screenIdChanged)
    // Roles "name" and "description".
    Q_PROPERTY(QAbstractItemModel *ports READ ports CONSTANT)
    Q_PROPERTY(int portCount READ portCount NOTIFY portsChanged)
public:
    // The system's ports (libserialport) unless a driver was set.
    explicit ConnectUsbTabState(QObject *parent = nullptr);
    ConnectUsbTabState(SerialPortDriver &driver, QObject *parent = nullptr);
    ~ConnectUsbTabState() override;

    // The driver of tabs created without one (tests); nullptr restores the system's.
    static void setDefaultDriver(SerialPortDriver *driver);

    // Start-up: lists the ports once.
    Q_INVOKABLE void start() { loadUsbDevices(); }
    Q_INVOKABLE void loadUsbDevices();
    // Connects to the port of that row.
    Q_INVOKABLE void connectTo(int row);

    quint64 screenId() const { return _screenId; }
    void setScreenId(quint64 id);
    ConnectScreenState *screen() const { return _screen; }
    void setScreen(ConnectScreenState *screen) {
        _screen = screen;
        setScreenId(screen ? screen->screenId() : 0);
    }
    QAbstractItemModel *ports() { return &_ports; }
    int portCount() const { return _ports.rowCount(); }

Q_SIGNALS:
    void screenIdChanged();
    void portsChanged();

private:
    OwnedTask<void> load();

    SerialPortDriver &_driver;
    // Its connect screen, given by the screen's view; 0 closes nothing.
    quint64 _screenId = 0;
    QPointer<ConnectScreenState> _screen;
    UsbPortListModel _ports;
    TaskOwner _tasks;
};
