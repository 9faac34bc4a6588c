#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The connect screen: which of its three tabs (0 Bluetooth, 1 USB, 2 Wi-Fi)
// shows, the title that goes with it, and the tab remembered for next time:
// the remembered tab is read and selected (which stores it again) as the
// screen opens. It closes once a tab's radio is current (the Wi-Fi tab with
// true), or without a result by the back action.
class ConnectScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(QString title READ getTitle NOTIFY tabIndexChanged)
public:
    struct Args {};
    using Result = bool;
    static const ScreenRegistration &registration;

    explicit ConnectScreenState(Args args, QObject *parent = nullptr);
    ~ConnectScreenState() override;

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
    void loadPreferences();

    int _tabIndex = 0;
};
