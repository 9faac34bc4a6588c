/*
 * Collects a contact's type, name and public key and sends them to the radio. The form's setters,
 * a clipboard link and a scanned code all end in the same three fields, and addContact is the one
 * way from there to the radio. It lets one add run at a time through the busy flag, which add
 * clears on each of its ways out. Link handlers check the type before calling fill, which does not
 * check it, and then call addContact as the button would.
 */
#include "screens/discover/add_contact_screen_state.h"

#include "exceptions/custom_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/qr_code_scanner_screen/qr_code_scanner_screen_state.h"
#include "utils/call.h"
#include "utils/hex_util.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {
constexpr int kPublicKeySize = 32;
const QString kScheme = QStringLiteral("trellune://");
// Compared as a prefix of lower-cased text, so it has to stay in lower case itself.
const QString kContactLink = QStringLiteral("trellune://contact/add");

// The constructor, the setter and both link paths ask this, which keeps _type within 1 to 4.
bool isAllowedType(int type) { return type >= 1 && type <= 4; }

// A contact link's three parameters; none when one is missing.
struct ContactLink {
    QString type;
    QString name;
    QString publicKey;
};

std::optional<ContactLink> contactLinkOf(const QString &text) {
    // The query is split while still percent-encoded and each value decoded afterwards. A name
    // sent as A%26B therefore stays one item and comes out as A&B; decoded first, it would break
    // at the ampersand.
    const QUrlQuery query(QUrl(text).query(QUrl::FullyEncoded));
    for (const char *name : {"type", "name", "public_key"}) {
        // Only presence is tested. A link with an empty "name=" passes here and is turned down
        // later by add, which requires a name.
        if (!query.hasQueryItem(QString::fromLatin1(name))) return std::nullopt;
    }
    return ContactLink{query.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded),
                       query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded),
                       query.queryItemValue(QStringLiteral("public_key"), QUrl::FullyDecoded)};
}

// A whole decimal number, as the link carries the type; none otherwise.
std::optional<int> wholeNumber(const QString &text) {
    // toInt returns 0 on failure, so the flag is what tells "abc" (none) from "0" (a number,
    // refused later as a type).
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}
} // namespace

const ScreenRegistration &AddContactScreenState::registration = ScreenRegistry::add<AddContactScreenState>();

AddContactScreenState::AddContactScreenState(Args args, QObject *parent)
    : ScreenState(parent), _type(isAllowedType(args.type) ? args.type : 1), _name(std::move(args.name)),
      _publicKeyHex(args.publicKey.isEmpty() ? QString() : HexUtil::bytesToHex(args.publicKey)) {
    // The navigator pushes the view right after making the state.
    if (args.addAtOnce) QTimer::singleShot(0, this, &AddContactScreenState::addContact);
}

AddContactScreenState::~AddContactScreenState() = default;

void AddContactScreenState::setType(int type) {
    // A value outside the range is dropped without a signal: 4 is taken, 5 leaves the form as it
    // was.
    if (!isAllowedType(type) || type == _type) return;
    _type = type;
    Q_EMIT formChanged();
}

void AddContactScreenState::setName(const QString &name) {
    if (name == _name) return;
    _name = name;
    Q_EMIT formChanged();
}

void AddContactScreenState::setPublicKeyHex(const QString &publicKeyHex) {
    if (publicKeyHex == _publicKeyHex) return;
    _publicKeyHex = publicKeyHex;
    Q_EMIT formChanged();
}

// Sets all three fields before the single signal, so the view never shows a mix of the old and the
// new contact.
void AddContactScreenState::fill(int type, const QString &name, const QString &publicKeyHex) {
    _type = type;
    _name = name;
    _publicKeyHex = publicKeyHex;
    Q_EMIT formChanged();
}

void AddContactScreenState::addContact() {
    if (isBusy()) return;
    // Set before the coroutine starts, so a second press while a dialog or request is pending
    // returns at the check above.
    setBusy(true);
    start(add());
}

OwnedTask<void> AddContactScreenState::add() {
    const AppLocalizations &strings = R::strings();
    // The form is copied before the first co_await. Edits made while a dialog is open then cannot
    // change what is being added.
    const QString name = _name.trimmed();
    const QString keyText = _publicKeyHex;
    const int type = _type;
    if (name.isEmpty()) {
        co_await call([&] { return DialogUtil::showErrorMessage(strings.name_is_required()); });
        setBusy(false);
        co_return;
    }
    if (keyText.isEmpty()) {
        co_await call([&] { return DialogUtil::showErrorMessage(strings.public_key_is_required()); });
        setBusy(false);
        co_return;
    }
    bool added = false;
    // failureOf hands back an exception as a value. The code after it runs either way, which lets
    // the busy flag be cleared and a dialog be awaited outside a handler.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            const QByteArray publicKey = HexUtil::hexToUint8List(keyText);
            // The add command carries the key unframed: another length would
            // shift every field after it.
            if (publicKey.size() != kPublicKeySize) throw CustomException(strings.must_be_32_bytes());
            // Starts as true so that no open database, or no contact with this key, leads straight
            // to the add; only an existing contact puts the question to the user.
            bool overwrite = true;
            if (const auto database = DatabaseManager::currentDatabase()) {
                const std::optional<Contact> existing = co_await call([&] { return database->getContact(publicKey); });
                if (existing) {
                    overwrite = co_await call([&] {
                        return DialogUtil::showConfirmDialog(
                            strings.are_you_sure_you_want_to_add_this_contact_existing_contact_will_be_overwritten(),
                            strings.contact_already_exists());
                    });
                }
            }
            if (overwrite) added = co_await call([&] { return RequestManager::addContact(type, publicKey, name); });
        });
    });
    setBusy(false);
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_add_contact()); });
        co_return;
    }
    // Still false when the user declined to overwrite or the request returned false: the screen
    // then stays open with the form intact.
    if (!added) co_return;
    // Copied into a string of its own, which the message task captures by value, as this coroutine
    // may be gone by the time it runs.
    const QString message = strings.contact_has_been_added();
    close();
    // The screen is closing: the message goes on without it.
    TaskOwner::application().start(
        [message]() -> OwnedTask<void> { co_await call([&] { return DialogUtil::showSuccessMessage(message); }); });
}

void AddContactScreenState::importContact() {
    // A clipboard without text becomes an empty string, which fails the scheme test and gets the
    // same message as a foreign link.
    const QString text = ClipboardUtil::readText().value_or(QString());
    start(importFromClipboard(text));
}

OwnedTask<void> AddContactScreenState::importFromClipboard(QString text) {
    const AppLocalizations &strings = R::strings();
    // The lower-case copy serves the prefix tests and the hex digits. The link itself is parsed
    // from the original text, so that a name such as "Anna" keeps its capital.
    const QString lower = text.toLower();
    if (!lower.startsWith(kScheme)) {
        co_await call([&] {
            return DialogUtil::showErrorMessage(strings.failed_to_import_contact_info(),
                                                strings.failed_to_import_contact());
        });
        co_return;
    }
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            const bool handled = co_await call([&] { return NavigationUtil::navigateToDeepLink(text); });
            if (handled) co_return;
            if (!lower.startsWith(kContactLink)) {
                // A raw advert the link navigation could not read: the radio may.
                const QByteArray advert = HexUtil::hexToUint8List(QString(lower).remove(kScheme));
                co_await call([&] { return ConnectionManager::connection().importContact(advert); });
                co_await call([&] { return DialogUtil::showSuccessMessage(strings.contact_has_been_imported()); });
                // Runs after the radio has accepted the import, to bring the new contact into the
                // app's list.
                co_await RequestManager::syncContacts();
                co_return;
            }
            const std::optional<ContactLink> link = contactLinkOf(text);
            if (!link) {
                co_await call([&] {
                    return DialogUtil::showErrorMessage(strings.trellune_url_missing_info(),
                                                        strings.failed_to_import_contact());
                });
                co_return;
            }
            const std::optional<int> type = wholeNumber(link->type);
            // Caught by failureOf like any other exception, and sorted out below as a format
            // failure with the general import message.
            if (!type) throw FormatException("the type is not a whole number");
            if (!isAllowedType(*type)) {
                co_await call([&] {
                    return DialogUtil::showErrorMessage(strings.unsupported_contact_type_x(*type),
                                                        strings.failed_to_import_contact());
                });
                co_return;
            }
            fill(*type, link->name, link->publicKey);
            addContact();
        });
    });
    if (!failure) co_return;
    // The type of a stored exception can only be learnt by throwing it again. The result goes into
    // a flag because the dialogs need co_await, which a handler may not contain.
    bool isFormat = false;
    try {
        std::rethrow_exception(failure);
    } catch (const FormatException &) {
        isFormat = true;
    } catch (...) {
    }
    if (isFormat) {
        co_await call([&] {
            return DialogUtil::showErrorMessage(strings.failed_to_import_contact_info(),
                                                strings.failed_to_import_contact());
        });
    } else {
        co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_import_contact()); });
    }
}

void AddContactScreenState::scanQrCode() { start(importScanned()); }

OwnedTask<void> AddContactScreenState::importScanned() {
    const AppLocalizations &strings = R::strings();
    const std::optional<QrCode> code =
        co_await call([] { return Navigator::instance().open<QrCodeScannerScreenState>({}); });
    // The scanner gave no code, so there is nothing to report.
    if (!code) co_return;
    const QString title = strings.invalid_qr_code();
    if (!code->rawValue) {
        co_await call([&] { return DialogUtil::showErrorMessage(strings.there_is_no_data_available(), title); });
        co_return;
    }
    const QString text = *code->rawValue;
    // Contact links skip the link navigation here, unlike in the clipboard import; any other text
    // is offered to it, and a message appears only if it declines.
    if (!text.toLower().startsWith(kContactLink)) {
        const bool handled = co_await call([&] { return NavigationUtil::navigateToDeepLink(text); });
        if (!handled) {
            co_await call(
                [&] { return DialogUtil::showErrorMessage(strings.the_data_is_not_in_the_correct_format(), title); });
        }
        co_return;
    }
    const std::optional<ContactLink> link = contactLinkOf(text);
    if (!link) co_return;
    const std::optional<int> type = wholeNumber(link->type);
    if (!type) co_return;
    if (!isAllowedType(*type)) {
        co_await call([&] { return DialogUtil::showErrorMessage(strings.unsupported_contact_type_x(*type), title); });
        co_return;
    }
    // From here a scan follows the form's own path: add checks the name and key, asks about an
    // existing contact and reports the outcome.
    fill(*type, link->name, link->publicKey);
    addContact();
}
