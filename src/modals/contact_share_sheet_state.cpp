/*
 * Flattens a stored or a discovered contact into one Shared value, from which the rows are built
 * once in the constructor. choose() copies that value, closes the sheet and starts act() under the
 * application's task owner; act() is static and takes its arguments by value, so it needs nothing
 * of the sheet while it waits. Whether Shared holds a Contact separates the two cases, both for
 * the rows offered and for the actions run.
 */
#include "modals/contact_share_sheet_state.h"

#include "database/rows/contact_util.h"
#include "manager/online_map_manager.h"
#include "manager/request_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/contacts/share_contact_screen_state.h"
#include "utils/task_owner.h"
#include "utils/trellune_url_util.h"

namespace {
QVariantMap row(const char *action, const char *icon, const QString &title, const QString &subtitle = {}) {
    return {{QStringLiteral("action"), QString::fromLatin1(action)},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle}};
}
} // namespace

const ScreenRegistration &ContactShareSheetState::registration = ScreenRegistry::add<ContactShareSheetState>();

ContactShareSheetState::ContactShareSheetState(Args args, QObject *parent) : ScreenState(parent) {
    const auto &strings = R::strings();
    if (const auto *contact = std::get_if<Contact>(&args.shared)) {
        _shared = {contact->publicKey, int(contact->type), ContactUtil::getDisplayName(*contact), *contact};
        _title = strings.share_contact();
    } else {
        // A discovered contact leaves Shared without a Contact and shows its advertised name,
        // where a stored one shows the display name from ContactUtil.
        const auto &heard = std::get<DiscoveredContact>(args.shared);
        _shared = {heard.publicKey, int(heard.type), heard.advName, std::nullopt};
        _title = strings.share_discovered_contact();
    }
    _subtitle = _shared.name;
    _rows.append(::row("copy_public_key", "key", strings.copy_public_key(),
                       ContactUtil::formatPublicKeyShort(_shared.publicKey)));
    _rows.append(::row("copy_link_to_clipboard", "link", strings.copy_link_to_clipboard()));
    _rows.append(::row("show_qr_code", "qr_code", strings.show_qr_code()));
    // The map upload passes on the whole Contact row, which a discovered contact lacks.
    if (_shared.contact) {
        _rows.append(::row("upload_to_internet_map", "map", strings.upload_to_internet_map()));
        _rows.append(::row("zero_hop_advert", "sensors", strings.zero_hop_advert()));
    }
}

void ContactShareSheetState::choose(const QString &action) {
    // Copied before close(), because _shared belongs to the state that closing ends.
    Shared shared = _shared;
    // Closing the sheet ends this state; the action is the application's.
    close();
    TaskOwner::application().start(act(action, std::move(shared)));
}

OwnedTask<void> ContactShareSheetState::act(QString action, Shared shared) {
    // The actions work on the key, so an empty one ends the task with the sheet already closed.
    if (shared.publicKey.isEmpty()) co_return;
    const QString keyHex = QString::fromLatin1(shared.publicKey.toHex());
    if (action == QLatin1String("copy_public_key")) {
        co_await ClipboardUtil::copy(keyHex);
    } else if (action == QLatin1String("copy_link_to_clipboard")) {
        if (!shared.contact) {
            // The contact link at once; the radio's own advert link replaces
            // it when the radio holds one. The radio is asked without waiting
            // for the copy's message.
            const QString link = TrelluneUrlUtil::addContact(shared.name, keyHex, shared.type);
            TaskOwner::application().start([link]() -> OwnedTask<void> { co_await ClipboardUtil::copy(link); });
        }
        // This request is made for both kinds; for a stored contact no link is copied beforehand.
        co_await RequestManager::exportContact(shared.publicKey);
    } else if (action == QLatin1String("show_qr_code")) {
        // Opened, not awaited: the screen's closing is of no interest here.
        Navigator::instance().open<ShareContactScreenState>(
            {.type = shared.type, .name = shared.name, .publicKey = shared.publicKey});
    } else if (action == QLatin1String("upload_to_internet_map") && shared.contact) {
        // choose() does not compare the action with _rows, so the Contact is tested again here;
        // that test also makes the dereference valid.
        co_await OnlineMapManager::addContactMarker(*shared.contact);
    } else if (action == QLatin1String("zero_hop_advert") && shared.contact) {
        co_await RequestManager::shareContact(shared.publicKey);
    }
}
