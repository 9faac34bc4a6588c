/*
 * Shows the reply it was opened with and follows the node's contact for the subtitle.
 */
#include "view_owner_info_screen_state.h"

#include "database/rows/contact_util.h"
#include "navigation/clipboard_util.h"
#include "utils/call.h"

const ScreenRegistration &ViewOwnerInfoScreenState::registration =
    ScreenRegistry::add<ViewOwnerInfoScreenState>("ViewOwnerInfoScreen");

ViewOwnerInfoScreenState::ViewOwnerInfoScreenState(Args args, QObject *parent)
    : ScreenState(parent), _response(std::move(args.ownerInfo)) {
    // Connected before the watch starts, so a change reported during the start is not missed.
    connect(&_watch, &NodeContactWatch::changed, this, &ViewOwnerInfoScreenState::contactChanged);
    _watch.start(args.publicKey);
}

QString ViewOwnerInfoScreenState::subtitle() const {
    return _watch.contact() ? ContactUtil::getDisplayName(*_watch.contact()) : QString();
}

void ViewOwnerInfoScreenState::copy(const QString &text) {
    // The text is captured by value because the task may outlast the caller's reference.
    tasks().start([text]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(text); }); });
}
