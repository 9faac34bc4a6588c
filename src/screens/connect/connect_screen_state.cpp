/*
 * Turns a tab choice into the index and title the view reads, and stores it for the next opening.
 * The constructor replays the stored choice through the same handlers a tap uses, so both paths
 * meet in select(). The title is derived from the index on each read and has no signal of its own.
 */
#include "screens/connect/connect_screen_state.h"

#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "r.h"

const ScreenRegistration &ConnectScreenState::registration = ScreenRegistry::add<ConnectScreenState>("ConnectScreen");

ConnectScreenState::ConnectScreenState(Args, QObject *parent) : ScreenState(parent) {
    // The index stays the same here; the signal makes the view read the title again in the new
    // language.
    connect(R::instance(), &R::stringsChanged, this, &ConnectScreenState::tabIndexChanged);
    loadPreferences();
}

ConnectScreenState::~ConnectScreenState() = default;

void ConnectScreenState::loadPreferences() {
    const std::optional<QString> remembered = Preferences::lastSelectedConnectionTab().value();
    // A missing or unknown value matches no branch: tab 0 stays and nothing is stored.
    if (remembered == QLatin1String("ble")) {
        onBleTabSelected();
    } else if (remembered == QLatin1String("usb")) {
        onUsbTabSelected();
    } else if (remembered == QLatin1String("wifi")) {
        onWifiTabSelected();
    }
}

void ConnectScreenState::onBleTabSelected() { select(0, "ble"); }
void ConnectScreenState::onUsbTabSelected() { select(1, "usb"); }
void ConnectScreenState::onWifiTabSelected() { select(2, "wifi"); }

void ConnectScreenState::select(int index, const char *value) {
    if (_tabIndex != index) {
        _tabIndex = index;
        Q_EMIT tabIndexChanged();
    }
    // Stored even when the index is unchanged. The lambda keeps the pointer, not the text, so
    // callers pass string literals.
    tasks().start([value]() -> OwnedTask<void> {
        co_await Preferences::lastSelectedConnectionTab().set(QString::fromLatin1(value));
    });
}

QString ConnectScreenState::getTitle() const {
    switch (_tabIndex) {
    case 1: return R::strings().connect_via_usb();
    case 2: return R::strings().connect_via_wifi();
    default: return R::strings().connect_via_ble();
    }
}

void ConnectScreenState::closeScreen(quint64 screenId, const QVariant &result) {
    DialogUtil::closeAll();
    Navigator::instance().close(screenId, result);
}
