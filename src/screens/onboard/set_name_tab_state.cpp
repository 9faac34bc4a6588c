/*
 * Reads the radio's name into an editable field and sends the edited name back. start runs reload,
 * which fills the field and the public key. save checks the text, raises the busy flag and passes
 * the name to send, which lowers the flag and then either emits saved or shows the error.
 */
#include "screens/onboard/set_name_tab_state.h"

#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "utils/hex_util.h"
#include "utils/validation_util.h"

SetNameTabState::SetNameTabState(QObject *parent) : QObject(parent) {
    // displayName falls back to a translated text, so a language change has to notify it although
    // the field is unchanged.
    connect(R::instance(), &R::stringsChanged, this, &SetNameTabState::nameTextChanged);
}

SetNameTabState::~SetNameTabState() = default;

void SetNameTabState::setNameText(const QString &text) {
    // Unchanged text emits nothing, which keeps a two-way binding with the input field from
    // echoing.
    if (_nameText == text) return;
    _nameText = text;
    Q_EMIT nameTextChanged();
}

void SetNameTabState::setBusy(bool busy) {
    if (_busy == busy) return;
    _busy = busy;
    Q_EMIT busyChanged();
}

QString SetNameTabState::displayName() const { return _nameText.isEmpty() ? R::strings().no_name() : _nameText; }

QString SetNameTabState::shortPublicKey() const {
    return _selfInfo ? ContactUtil::formatPublicKeyShort(_selfInfo->publicKey) : QStringLiteral("<...>");
}

void SetNameTabState::start() { _tasks.start(reload()); }

OwnedTask<void> SetNameTabState::reload() {
    co_await call([this] {
        return showingFailure(
            [this]() -> OwnedTask<void> {
                const SelfInfoResponse selfInfo = co_await ConnectionManager::connection().getSelfInfo();
                _selfInfo = selfInfo;
                // A radio still carrying its default name, all hexadecimal, starts empty.
                setNameText(HexUtil::isHex(selfInfo.name) ? QString() : selfInfo.name);
                Q_EMIT selfInfoChanged();
            },
            R::strings().failed_to_fetch_device_info());
    });
}

void SetNameTabState::showAvatarHint() {
    _tasks.start([]() -> OwnedTask<void> {
        co_await DialogUtil::showInfoMessage(R::strings().your_user_icon_colour_is_generated_from_your_name());
    });
}

void SetNameTabState::save() {
    // The flag is raised below before send is started, so a second press while a name is being
    // sent does nothing.
    if (_busy) return;
    // The trimmed copy is what gets checked and sent, so a name of blanks counts as empty; the
    // field itself keeps its spaces.
    const QString name = _nameText.trimmed();
    if (name.isEmpty()) {
        _tasks.start(
            []() -> OwnedTask<void> { co_await DialogUtil::showErrorMessage(R::strings().name_is_required()); });
        return;
    }
    if (const std::optional<QString> refusal = ValidationUtil::validateName(name)) {
        _tasks.start([message = *refusal]() -> OwnedTask<void> { co_await DialogUtil::showErrorMessage(message); });
        return;
    }
    setBusy(true);
    _tasks.start(send(name));
}

// The name is taken by value because the coroutine can outlive the local in save, and the lambdas
// below refer to this parameter across the wait.
OwnedTask<void> SetNameTabState::send(QString name) {
    const std::exception_ptr error =
        co_await call([&] { return failureOf([&] { return ConnectionManager::connection().setAdvertName(name); }); });
    // Lowered before the outcome is handled, so the page is not left busy while the error dialog
    // is open.
    setBusy(false);
    if (!error) {
        Q_EMIT saved();
        co_return;
    }
    co_await DialogUtil::showErrorException(error);
}
