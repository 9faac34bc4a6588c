#pragma once

#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The connect screen: which of its three tabs (0 Bluetooth, 1 USB, 2 Wi-Fi)
// shows, the title that goes with it, and the tab remembered for next time.
class ConnectScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(QString title READ getTitle NOTIFY tabIndexChanged)
public:
    static constexpr const char *screenName = "ConnectScreen";

    explicit ConnectScreenState(QObject *parent = nullptr);
    ~ConnectScreenState() override;

    // Opens the connect screen (the home screen's connect action).
    Q_INVOKABLE void openScreen();

    // Reads the remembered tab and selects it (which stores it again).
    Q_INVOKABLE void start();

    // Each selects its tab, then stores "ble", "usb" or "wifi".
    Q_INVOKABLE void onBleTabSelected();
    Q_INVOKABLE void onUsbTabSelected();
    Q_INVOKABLE void onWifiTabSelected();

    int tabIndex() const { return _tabIndex; }
    QString getTitle() const;

    // What a tab does once its radio is current: closes the dialogs and the
    // message bar, then the connect screen pushed as `screenId` with
    // `result`, if that screen is still the one on top.
    static void closeScreen(quint64 screenId, const QVariant &result);

Q_SIGNALS:
    void tabIndexChanged();

private:
    void select(int index, const char *value);
    OwnedTask<void> loadPreferences();

    int _tabIndex = 0;
    TaskOwner _tasks;
};
