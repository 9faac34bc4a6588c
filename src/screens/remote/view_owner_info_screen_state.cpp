#include "view_owner_info_screen_state.h"

#include "screens/remote/remote_screen_arguments.h"
#include "utils/call.h"
#include "utils/clipboard_util.h"
#include "utils/contact_util.h"
#include "utils/navigator.h"

ViewOwnerInfoScreenState::ViewOwnerInfoScreenState(QObject *parent) : QObject(parent) {
    connect(&_watch, &NodeContactWatch::changed, this, &ViewOwnerInfoScreenState::contactChanged);
}

void ViewOwnerInfoScreenState::open(const QString &publicKeyHex, const QVariantMap &ownerInfo) {
    _response = RemoteScreenArguments::ownerInfoFrom(ownerInfo);
    _watch.start(QByteArray::fromHex(publicKeyHex.toLatin1()));
    Q_EMIT openedChanged();
}

QString ViewOwnerInfoScreenState::subtitle() const {
    return _watch.contact() ? ContactUtil::getDisplayName(*_watch.contact()) : QString();
}

void ViewOwnerInfoScreenState::copy(const QString &text) {
    _tasks.start([text]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(text); }); });
}

void ViewOwnerInfoScreenState::goBack() { Navigator::instance().goBack(); }
