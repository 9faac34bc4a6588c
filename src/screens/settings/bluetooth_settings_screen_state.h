#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How the radio pairs over Bluetooth: a fixed PIN the user chose, or a random
// one the radio shows on its own screen.
enum class BluetoothPinType { custom, random };

// "BluetoothPinType.random", the text form of a PIN type.
QString bluetoothPinTypeName(BluetoothPinType type);

// The radio's Bluetooth PIN: read from the device information when the
// screen opens, checked and sent on save (the screen is busy meanwhile). The
// PIN itself is never logged.
class BluetoothSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Set by a successful save; the reboot banner shows until the screen closes.
    Q_PROPERTY(bool pinChanged READ pinChanged NOTIFY pinChangedChanged)
    // True for a fixed PIN ("custom"), false for a random one.
    Q_PROPERTY(bool customPin READ customPin WRITE setCustomPin NOTIFY pinTypeChanged)
    Q_PROPERTY(QString pinText READ pinText WRITE setPinText NOTIFY pinTextChanged)
    // The explanation of how a forgotten PIN is reset, with the address of
    // the web application for radios on USB.
    Q_PROPERTY(QString forgottenPinText READ forgottenPinText CONSTANT)
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    // Starts the first load: the radio's current PIN, with the loading flag on.
    explicit BluetoothSettingsScreenState(Args args, QObject *parent = nullptr);
    ~BluetoothSettingsScreenState() override;

    // Checks the typed PIN and sends it to the radio.
    Q_INVOKABLE void save();

    bool loading() const { return _loading; }
    bool pinChanged() const { return _pinChanged; }
    BluetoothPinType pinType() const { return _pinType; }
    void setPinType(BluetoothPinType type);
    bool customPin() const { return _pinType == BluetoothPinType::custom; }
    void setCustomPin(bool custom) { setPinType(custom ? BluetoothPinType::custom : BluetoothPinType::random); }
    QString pinText() const { return _pinText; }
    // Keeps the digits 0 to 9 only, at most six of them, as the field does.
    void setPinText(const QString &text);
    static QString forgottenPinText();

    // The web application from which a radio on USB is connected, as built.
    static QString usbWebAppAddress();

Q_SIGNALS:
    void loadingChanged();
    void pinChangedChanged();
    void pinTypeChanged();
    void pinTextChanged();

private:
    OwnedTask<void> initialLoad();
    OwnedTask<void> getDeviceInfo();
    OwnedTask<void> send(uint32_t pin);
    void setLoading(bool loading);

    bool _loading = false;
    bool _pinChanged = false;
    BluetoothPinType _pinType = BluetoothPinType::random;
    QString _pinText;
};
