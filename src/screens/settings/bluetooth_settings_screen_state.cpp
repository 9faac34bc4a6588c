/*
 * Keeps the PIN form in step with the radio. Opening the screen reads the device information and
 * fills in the text and the type. save() checks the text, marks the screen busy and hands a number
 * to send(), which writes it and then reads the device information back. Zero stands for a random
 * PIN in both directions.
 */
#include "screens/settings/bluetooth_settings_screen_state.h"

#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"

namespace {

// The range holds the six-digit numbers that do not begin with zero.
constexpr uint32_t lowestPin = 100000;
constexpr uint32_t highestPin = 999999;
constexpr int pinLength = 6;

} // namespace

QString bluetoothPinTypeName(BluetoothPinType type) {
    return type == BluetoothPinType::custom ? QStringLiteral("BluetoothPinType.custom")
                                            : QStringLiteral("BluetoothPinType.random");
}

const ScreenRegistration &BluetoothSettingsScreenState::registration =
    ScreenRegistry::add<BluetoothSettingsScreenState>("BluetoothSettingsScreen");

BluetoothSettingsScreenState::BluetoothSettingsScreenState(Args, QObject *parent) : ScreenState(parent) {
    start(initialLoad());
}

BluetoothSettingsScreenState::~BluetoothSettingsScreenState() = default;

QString BluetoothSettingsScreenState::usbWebAppAddress() { return QStringLiteral(TRELLUNE_USB_WEB_APP_URL); }

QString BluetoothSettingsScreenState::forgottenPinText() {
    return R::strings().if_you_forget_your_bluetooth_pin_you_will_need_to_flash_usb_firmware(usbWebAppAddress());
}

void BluetoothSettingsScreenState::setPinType(BluetoothPinType type) {
    if (_pinType == type) return;
    _pinType = type;
    Q_EMIT pinTypeChanged();
}

void BluetoothSettingsScreenState::setPinText(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        // Comparing with '0' to '9' leaves out the digits of other scripts. "12a34567" becomes
        // "123456": the letter is dropped and the 7 comes after the limit.
        if (c >= u'0' && c <= u'9' && digits.size() < pinLength) digits.append(c);
    }
    if (_pinText == digits) return;
    _pinText = digits;
    Q_EMIT pinTextChanged();
}

void BluetoothSettingsScreenState::setLoading(bool loading) {
    if (_loading == loading) return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

OwnedTask<void> BluetoothSettingsScreenState::initialLoad() {
    setLoading(true);
    co_await getDeviceInfo();
    setLoading(false);
}

// Leaves the loading flag alone, so the read after a save does not turn it on; initialLoad() sets
// it around its own call.
OwnedTask<void> BluetoothSettingsScreenState::getDeviceInfo() {
    co_await call([this] {
        return showingFailure(
            [this]() -> OwnedTask<void> {
                const DeviceInfoResponse info = co_await ConnectionManager::connection().getDeviceInfo();
                setPinText(QString::number(info.blePin));
                // A PIN of 0 selects the random type, while the text then holds "0".
                setPinType(info.blePin != 0 ? BluetoothPinType::custom : BluetoothPinType::random);
            },
            R::strings().failed_to_fetch_device_info());
    });
}

void BluetoothSettingsScreenState::save() {
    // The view closes the on-screen keyboard before it calls this.
    if (isBusy()) return;
    if (_pinText.isEmpty()) {
        tasks().start([]() -> OwnedTask<void> {
            co_await DialogUtil::showErrorMessage(R::strings().bluetooth_pin_is_required());
        });
        return;
    }
    QString text = _pinText;
    if (_pinType == BluetoothPinType::custom) {
        // "0" is let through despite its length and is sent as PIN 0, just as for the random type.
        if (text != QLatin1String("0") && text.size() != pinLength) {
            tasks().start([]() -> OwnedTask<void> {
                co_await DialogUtil::showErrorMessage(R::strings().bluetooth_pin_must_be_exactly_6_digits());
            });
            return;
        }
    } else {
        text = QStringLiteral("0");
    }
    setBusy(true);
    // The field lets digits only through, at most six: the number always parses.
    const uint32_t pin = text.toUInt();
    // The length check is not enough: "012345" has six digits but reads as 12345, below the lowest
    // PIN. Zero is exempt because it asks for a random PIN.
    if (pin != 0 && (pin < lowestPin || pin > highestPin)) {
        setBusy(false);
        tasks().start([]() -> OwnedTask<void> {
            co_await DialogUtil::showErrorMessage(R::strings().must_be_between_x_and_y(lowestPin, highestPin),
                                                  R::strings().invalid_bluetooth_pin());
        });
        return;
    }
    // Busy stays on from here, so send() has to clear it after a failure as well as after a
    // success.
    tasks().start(send(pin));
}

OwnedTask<void> BluetoothSettingsScreenState::send(uint32_t pin) {
    const std::exception_ptr error =
        co_await call([pin] { return failureOf([pin] { return ConnectionManager::connection().setDevicePin(pin); }); });
    if (error) {
        setBusy(false);
        co_await DialogUtil::showErrorException(error);
        co_return;
    }
    co_await DialogUtil::showSuccessMessage(R::strings().settings_saved());
    setBusy(false);
    // The flag is never taken back, so a second successful save emits nothing more.
    if (!_pinChanged) {
        _pinChanged = true;
        Q_EMIT pinChangedChanged();
    }
    co_await getDeviceInfo();
}
