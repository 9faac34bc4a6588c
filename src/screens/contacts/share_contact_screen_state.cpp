#include "share_contact_screen_state.h"

#include "utils/call.h"
#include "utils/clipboard_util.h"
#include "utils/contact_util.h"
#include "utils/navigator.h"
#include "utils/trellune_url_util.h"

ShareContactScreenState::ShareContactScreenState(QObject *parent) : QObject(parent) {}

ShareContactScreenState::~ShareContactScreenState() = default;

void ShareContactScreenState::open(int type, const QString &name, const QVariant &publicKey) {
    _publicKey = publicKey.typeId() == QMetaType::QByteArray ? publicKey.toByteArray()
                                                             : QByteArray::fromHex(publicKey.toString().toLatin1());
    _link = TrelluneUrlUtil::addContact(name, QString::fromLatin1(_publicKey.toHex()), type);
    Q_EMIT openedChanged();
}

QString ShareContactScreenState::shortKey() const {
    return _publicKey.isEmpty() ? QString() : ContactUtil::formatPublicKeyShort(_publicKey);
}

void ShareContactScreenState::copyLink() {
    if (_link.isEmpty()) return;
    _tasks.start([link = _link]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(link); }); });
}

void ShareContactScreenState::goBack() { Navigator::instance().goBack(); }
