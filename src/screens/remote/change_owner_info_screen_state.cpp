/*
 * Runs three exchanges with the node: reading the text, saving it, and requesting the owner
 * information to open it in a view screen. Each public method checks its flag, sets it and starts
 * a coroutine, which clears the flag before it shows a dialog, so the form is usable again while a
 * message is open. Reading and viewing share the fetching flag and exclude each other; a save can
 * overlap either.
 */
#include "change_owner_info_screen_state.h"

#include "connection/connection.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "screens/remote/node_reply.h"
#include "screens/remote/owner_info_text.h"
#include "screens/remote/view_owner_info_screen_state.h"
#include "utils/call.h"

// The name is passed here because this class has no Screen alias to a struct that carries one.
const ScreenRegistration &ChangeOwnerInfoScreenState::registration =
    ScreenRegistry::add<ChangeOwnerInfoScreenState>("ChangeOwnerInfoScreen");

ChangeOwnerInfoScreenState::ChangeOwnerInfoScreenState(Args args, QObject *parent)
    : ScreenState(parent), _publicKey(std::move(args.publicKey)) {
    // Connected before the watch starts, so a change it signals while starting already reaches
    // this screen.
    connect(&_watch, &NodeContactWatch::changed, this, &ChangeOwnerInfoScreenState::contactChanged);
    _watch.start(_publicKey);
}

QString ChangeOwnerInfoScreenState::subtitle() const {
    return contact() ? ContactUtil::getDisplayName(*contact()) : QString();
}

int ChangeOwnerInfoScreenState::maxCharacters() const { return OwnerInfoText::maxBytes; }

void ChangeOwnerInfoScreenState::setText(const QString &text) {
    if (text == _text) return;
    _text = text;
    Q_EMIT textChanged();
}

void ChangeOwnerInfoScreenState::setFetching(bool fetching) {
    _fetching = fetching;
    Q_EMIT progressChanged();
}

void ChangeOwnerInfoScreenState::setSaving(bool saving) {
    _saving = saving;
    Q_EMIT progressChanged();
}

void ChangeOwnerInfoScreenState::getOwnerInfo() {
    if (_fetching) return;
    setFetching(true);
    start(fetch());
}

void ChangeOwnerInfoScreenState::setOwnerInfo() {
    if (_saving) return;
    setSaving(true);
    start(save());
}

void ChangeOwnerInfoScreenState::viewOwnerInfoAsGuest() {
    if (_fetching) return;
    setFetching(true);
    start(viewAsGuest());
}

OwnedTask<void> ChangeOwnerInfoScreenState::fetch() {
    const QByteArray key = _publicKey;
    // C++ allows no co_await inside a catch handler, so the exception is carried out as a pointer.
    // That way the flag is cleared on success and failure alike, and the error is shown
    // afterwards.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            const QString reply = co_await call(
                [&] { return ConnectionManager::connection().runCliCommand(key, QStringLiteral("get owner.info")); });
            setText(OwnerInfoText::fromReply(reply));
        });
    });
    setFetching(false);
    if (failure) co_await call([&] { return DialogUtil::showErrorException(failure); });
}

OwnedTask<void> ChangeOwnerInfoScreenState::save() {
    const auto converted = OwnerInfoText::toNodeText(_text);
    // A refusal ends the save before anything is sent; past this block the result holds the text
    // that std::get takes.
    if (const TitledRefusal *refusal = std::get_if<TitledRefusal>(&converted)) {
        setSaving(false);
        co_await call([&] { return DialogUtil::showErrorMessage(refusal->message, refusal->title); });
        co_return;
    }
    const QString command = OwnerInfoText::setCommand(std::get<QString>(converted));
    const QByteArray key = _publicKey;
    // Declared outside the call because the checks after it read the reply; if the command throws,
    // this stays empty and the failure branch is taken first.
    QString reply;
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            reply = co_await call([&] { return ConnectionManager::connection().runCliCommand(key, command); });
        });
    });
    setSaving(false);
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure); });
    } else if (NodeReply::isFailure(reply)) {
        // The node refused the text; its reply says why.
        co_await call([&] { return DialogUtil::showErrorMessage(reply); });
    } else {
        co_await call([&] { return DialogUtil::showSuccessMessage(reply); });
    }
}

OwnedTask<void> ChangeOwnerInfoScreenState::viewAsGuest() {
    const QByteArray key = _publicKey;
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            const OwnerInfoResponse reply =
                co_await call([&] { return ConnectionManager::connection().getOwnerInfo(key); });
            // The opened screen is not awaited, so this action ends, and the flag is cleared,
            // without waiting for it to close.
            Navigator::instance().open<ViewOwnerInfoScreenState>({.publicKey = key, .ownerInfo = reply});
        });
    });
    setFetching(false);
    if (failure) co_await call([&] { return DialogUtil::showErrorException(failure); });
}
