/*
 * Holds the details of one node to be shared, builds the link for adding it once at construction,
 * and gives that same link to the view and to the clipboard. Its properties stay as they are from
 * then on.
 */
#include "share_contact_screen_state.h"

#include "database/rows/contact_util.h"
#include "navigation/clipboard_util.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "utils/trellune_url_util.h"

const ScreenRegistration &ShareContactScreenState::registration =
    ScreenRegistry::add<ShareContactScreenState>("ShareContactScreen");

QVariantMap ShareContactScreenState::routeArguments(const Args &args) {
    return {{QStringLiteral("type"), args.type},
            {QStringLiteral("name"), args.name},
            {QStringLiteral("publicKey"), HexUtil::bytesToHex(args.publicKey)}};
}

// The link is made from _args, not from args, which has been moved from by then; this relies on
// _args being declared before _link.
ShareContactScreenState::ShareContactScreenState(Args args, QObject *parent)
    : ScreenState(parent), _args(std::move(args)),
      _link(TrelluneUrlUtil::addContact(_args.name, QString::fromLatin1(_args.publicKey.toHex()), _args.type)) {}

ShareContactScreenState::~ShareContactScreenState() = default;

// An empty key gives an empty text and never reaches the formatter.
QString ShareContactScreenState::shortKey() const {
    return _args.publicKey.isEmpty() ? QString() : ContactUtil::formatPublicKeyShort(_args.publicKey);
}

void ShareContactScreenState::copyLink() {
    if (_link.isEmpty()) return;
    tasks().start([link = _link]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(link); }); });
}
