/*
 * Turns the form's role and alert choices into one permission value and sends it to the node. The
 * form starts from the user's current permissions, or from read only without alerts when there are
 * none. A save closes the screen with the updated user only after an OK reply; with another reply
 * the form stays open.
 */
#include "access_control_add_user_screen_state.h"

#include "database/rows/contact_util.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "screens/remote/node_reply.h"
#include "utils/call.h"

namespace {
constexpr int kSensorNodeType = 4;
constexpr int kFormRoleBits = 3;
} // namespace

const ScreenRegistration &AccessControlAddUserScreenState::registration =
    ScreenRegistry::add<AccessControlAddUserScreenState>("AccessControlAddUserScreen");

AccessControlAddUserScreenState::AccessControlAddUserScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(std::move(args.nodeKey), parent), _user(std::move(args.user)), _current(args.current) {
    if (_current) {
        // Keeps the two role bits and drops the rest: a value of 7 gives 7 & 3 = 3, admin. The
        // alerts are read separately.
        _role = _current->value & kFormRoleBits;
        _receiveLow = _current->isRecvAlertsLoEnabled();
        _receiveHigh = _current->isRecvAlertsHiEnabled();
    }
}

QString AccessControlAddUserScreenState::userKeyText() const {
    return ContactUtil::formatPublicKeyShort(_user.publicKey);
}

void AccessControlAddUserScreenState::setRole(int role) {
    if (role == _role) return;
    _role = role;
    Q_EMIT choiceChanged();
}

void AccessControlAddUserScreenState::setReceiveLowPriority(bool on) {
    if (on == _receiveLow) return;
    _receiveLow = on;
    Q_EMIT choiceChanged();
}

void AccessControlAddUserScreenState::setReceiveHighPriority(bool on) {
    if (on == _receiveHigh) return;
    _receiveHigh = on;
    Q_EMIT choiceChanged();
}

// A null contact counts as no sensor, so the alerts stay hidden until the contact is there.
bool AccessControlAddUserScreenState::showsAlerts() const { return contact() && contact()->type == kSensorNodeType; }

AclPermissions AccessControlAddUserScreenState::permissions() const {
    // High priority goes before low; both are bool, so a swap would still compile.
    return AclPermissions::fromValues(_role, _receiveHigh, _receiveLow);
}

void AccessControlAddUserScreenState::save() {
    runNodeAction(QStringLiteral("save"), [this]() -> OwnedTask<void> {
        // Taken once before the wait, so a choice changed while the command runs cannot make the
        // result differ from what was sent.
        const AclPermissions chosen = permissions();
        const QString reply = co_await command(
            QStringLiteral("setperm %1 %2").arg(QString::fromLatin1(_user.publicKey.toHex())).arg(chosen.value));
        if (!NodeReply::isOk(reply)) {
            co_await showReply(reply, true);
            co_return;
        }
        AccessControlUser result = _user;
        result.permissions = chosen;
        co_await call([] { return DialogUtil::showSuccessMessage(R::strings().permissions_have_been_updated()); });
        close(result);
    });
}
