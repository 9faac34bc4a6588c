/*
 * Shared plumbing for screens that send command lines to one node. A subclass hands a coroutine to
 * runNodeAction(), which runs it in the screen's tasks under a named busy flag; the body awaits
 * command() and then showReply() or showRefusal(). Exceptions leave the body and reach
 * showFailure() through the busy helper.
 */
#include "node_setting_screen_state.h"

#include "connection/connection.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "utils/call.h"
#include "utils/result_dropped.h"

NodeSettingScreenState::NodeSettingScreenState(QByteArray publicKey, QObject *parent)
    : ScreenState(parent), _publicKey(std::move(publicKey)) {
    // Connected before the watch starts, so that a change signalled during start() is not missed.
    connect(&_watch, &NodeContactWatch::changed, this, &NodeSettingScreenState::contactChanged);
    if (!_publicKey.isEmpty()) _watch.start(_publicKey);
}

QString NodeSettingScreenState::subtitle() const {
    return contact() ? ContactUtil::getDisplayName(*contact()) : QString();
}

void NodeSettingScreenState::runNodeAction(const QString &action, std::function<OwnedTask<void>()> body) {
    // With no key there is no node to address, so the action is dropped without a message.
    if (_publicKey.isEmpty()) return;
    _busy.run(tasks(), action, std::move(body));
}

OwnedTask<void> NodeSettingScreenState::showFailure(std::exception_ptr failure) {
    co_await call([&] { return DialogUtil::showErrorException(failure); });
}

OwnedTask<QString> NodeSettingScreenState::command(QString text) {
    const QByteArray key = _publicKey;
    co_return co_await call([&] { return ConnectionManager::connection().runCliCommand(key, text); });
}

OwnedTask<void> NodeSettingScreenState::showReply(QString reply, bool failed) {
    if (failed) {
        co_await call([&] { return DialogUtil::showErrorMessage(reply); });
    } else {
        co_await call([&] { return DialogUtil::showSuccessMessage(reply); });
    }
}

OwnedTask<void> NodeSettingScreenState::showRefusal(QString message) {
    co_await call([&] { return DialogUtil::showErrorMessage(message); });
}
