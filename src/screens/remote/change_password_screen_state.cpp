/*
 * Holds a password while it is typed and sends it behind the prefix that the derived screen
 * supplies. The password is checked first, so a refused one is not sent to the node.
 */
#include "change_password_screen_state.h"

#include "screens/remote/node_reply.h"
#include "screens/remote/node_setting_input.h"

ChangePasswordScreenState::ChangePasswordScreenState(QByteArray publicKey, QString explanation, QString fieldLabel,
                                                     QString commandPrefix, bool emptyAllowed, QObject *parent)
    : NodeSettingScreenState(std::move(publicKey), parent), _explanation(std::move(explanation)),
      _fieldLabel(std::move(fieldLabel)), _commandPrefix(std::move(commandPrefix)), _emptyAllowed(emptyAllowed) {}

// Nothing typed outlives the screen.
ChangePasswordScreenState::~ChangePasswordScreenState() { _password.fill(QLatin1Char('\0')); }

// The limit is in bytes and a character takes at least one, so this is only an upper bound for the
// field; save still checks the password itself.
int ChangePasswordScreenState::maxCharacters() const { return NodeSettingInput::maxPasswordBytes; }

void ChangePasswordScreenState::setPassword(const QString &password) {
    if (password == _password) return;
    _password = password;
    Q_EMIT passwordChanged();
}

void ChangePasswordScreenState::togglePasswordHidden() {
    _hidden = !_hidden;
    Q_EMIT passwordChanged();
}

void ChangePasswordScreenState::save() {
    runNodeAction(QStringLiteral("save"), [this]() -> OwnedTask<void> {
        const QString password = _password;
        if (const auto refusal = NodeSettingInput::passwordRefusal(password, _emptyAllowed)) {
            co_await showRefusal(*refusal);
            co_return;
        }
        // The prefix brings its own trailing space; where an empty password is allowed, the prefix
        // goes out alone.
        const QString reply = co_await command(_commandPrefix + password);
        co_await showReply(reply, NodeReply::isFailure(reply));
    });
}
