/*
 * Edits a contact's outgoing path as text and writes the result to the radio. Typed, picked and
 * removed hops all pass through setPathText, which starts a background match of the entries
 * against the stored repeaters and ends in setItems, where the row model is filled. Each match
 * carries a generation number, so a slow one cannot overwrite the list of a newer text. save hands
 * copies of the text and hop size to write, which parses them, sends the path and then starts a
 * read-back under the application's task owner, since the screen may be closed by then.
 */
#include "screens/discover/set_contact_path_screen_state.h"

#include "database/rows/contact_path_text.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "modals/contact_selector_bottom_sheet_state.h"
#include "modals/known_repeaters_bottom_sheet_state.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "trellune/trellune_path.h"
#include "utils/call.h"
#include "utils/hex_util.h"

#include <QStringList>

namespace {
constexpr int kMultiByteProtocol = 10;
constexpr int kRepeater = 2;

QString displayName(const Contact &contact) { return contact.customName.value_or(contact.advName); }
} // namespace

const ScreenRegistration &SetContactPathScreenState::registration =
    ScreenRegistry::add<SetContactPathScreenState>("SetContactPathScreen");

QVariantMap SetContactPathScreenState::routeArguments(const Args &args) {
    return {{QStringLiteral("contact"), QVariant::fromValue(args.contact)}};
}

SetContactPathScreenState::SetContactPathScreenState(Args args, QObject *parent)
    : ScreenState(parent), _contact(std::move(args.contact)),
      _entries({"firstByte", "title", "countText", "manyRepeaters"}) {
    start(init());
}

SetContactPathScreenState::~SetContactPathScreenState() = default;

// Settles the hop size in two steps: first the device's own mode, then the size of the stored
// path, which overrides it. A failed device query does not stop the second step, so a stored path
// is still shown.
OwnedTask<void> SetContactPathScreenState::init() {
    try {
        const DeviceInfoResponse info = co_await ConnectionManager::connection().getDeviceInfo();
        _multiByte = info.firmwareProtocolVersion >= kMultiByteProtocol;
        // The mode counts from zero: mode 0 means 1 byte per hop, mode 2 means 3. A device that
        // reports no mode gets 1.
        _bytesPerHop = info.pathHashMode ? int(*info.pathHashMode) + 1 : 1;
        // This one signal also notifies multiByte, hint and infoText, so it must follow both
        // assignments.
        Q_EMIT bytesPerHopChanged();
    } catch (const ResultDropped &) {
        // Passed on so that a dropped task ends here, instead of being taken for a missing answer
        // and going on to the stored path.
        throw;
    } catch (const std::exception &) {
        // Without the device's answer: every size offered, one byte per hop.
    }
    const std::optional<TrellunePath> path =
        TrellunePath::fromPathAndLength(_contact.outPath, int(_contact.outPathLen));
    // The text then stays empty and the size found above remains.
    if (!path) co_return;
    // Assigned directly because setBytesPerHop refuses a size of 4, which a stored path may have,
    // and would clear the text.
    _bytesPerHop = path->hashSize();
    Q_EMIT bytesPerHopChanged();
    setPathText(path->toHexPathString());
}

QString SetContactPathScreenState::subtitle() const { return displayName(_contact); }

QString SetContactPathScreenState::hint() const {
    switch (_bytesPerHop) {
    case 1: return QStringLiteral("e.g: aa,bb,cc");
    case 2: return QStringLiteral("e.g: aaaa,bbbb,cccc");
    default: return QStringLiteral("e.g: aaaaaa,bbbbbb");
    }
}

QString SetContactPathScreenState::infoText() const {
    // The text speaks of hex digits, two for each byte: 3 bytes per hop give 6.
    return R::strings().select_the_repeaters_your_messages_should_go_through(2 * _bytesPerHop);
}

// Writing the text already held does nothing, so a text field echoing its value back starts no new
// match.
void SetContactPathScreenState::setPathText(const QString &text) {
    if (text == _pathText) return;
    _pathText = text;
    Q_EMIT pathTextChanged();
    // Raising the generation first makes any match still waiting on the store outdated at once.
    tasks().start(updatePathListContacts(++_parseGeneration, text));
}

// Takes the text by value because the coroutine can still be suspended after the caller's string
// is gone.
OwnedTask<void> SetContactPathScreenState::updatePathListContacts(quint64 generation, QString text) {
    QList<PathItem> items;
    try {
        QList<Contact> repeaters;
        // With no open database the repeaters stay empty, and the entries are still listed, under
        // the unknown-repeater title.
        if (const auto database = DatabaseManager::currentDatabase()) {
            const QList<Contact> contacts = co_await database->getContacts();
            for (const Contact &contact : contacts) {
                if (contact.type == kRepeater) repeaters.append(contact);
            }
        }
        const QStringList parts = ContactPathText::entries(text);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            PathItem item{int(i), HexUtil::hexToUint8List(parts.at(i)), {}};
            for (const Contact &repeater : std::as_const(repeaters)) {
                // A hop hash is the start of a public key, so one entry can match several
                // repeaters: aa fits both aa01… and aa7f…, while aa01 fits only the first.
                if (repeater.publicKey.startsWith(item.hash)) item.possibleRepeaters.append(repeater);
            }
            items.append(std::move(item));
        }
    } catch (const ResultDropped &) {
        throw;
    } catch (const std::exception &) {
        // A failure shows no entries rather than a partly matched list; the typed text is left
        // alone.
        items.clear();
    }
    // Typing aa starts generation 1 and aa,bb generation 2. If the first finishes last, 1 no
    // longer equals 2 and its items are dropped. The check sits after the handlers so that a late
    // failure cannot clear the newer list either.
    if (generation != _parseGeneration) co_return;
    setItems(std::move(items));
}

// Replaces _items and the rows together: the index that a row passes to removePathIndex or
// showKnownRepeaters is a position in _items.
void SetContactPathScreenState::setItems(QList<PathItem> items) {
    _items = std::move(items);
    const AppLocalizations &strings = R::strings();
    QList<KeyedRowListModel::Row> rows;
    for (const PathItem &item : std::as_const(_items)) {
        const QString hashHex = HexUtil::bytesToHex(item.hash);
        const QString title = item.possibleRepeaters.isEmpty() ? QStringLiteral("<") + strings.unknown_repeater() +
                                                                     QLatin1Char(' ') + hashHex + QLatin1Char('>')
                                                               : displayName(item.possibleRepeaters.first());
        const int count = int(item.possibleRepeaters.size());
        // The first two hex digits are the first byte, so aabb shows as aa. The last role turns
        // true from two candidates on, when the title names just the first of them.
        rows.append({item.index, {hashHex.left(2), title, strings.x_known_repeaters(count), count >= 2}});
    }
    _entries.replace(rows);
    Q_EMIT pathItemsChanged();
}

// Changing the size discards the path, as hashes of the old length do not carry over.
void SetContactPathScreenState::setBytesPerHop(int size) {
    if (size < 1 || size > 3 || size == _bytesPerHop) return;
    // No match is started here; the new number only keeps a running one from refilling the list
    // with hops of the old text.
    ++_parseGeneration;
    setItems({});
    _pathText.clear();
    Q_EMIT pathTextChanged();
    _bytesPerHop = size;
    Q_EMIT bytesPerHopChanged();
}

// Rebuilds the text from the listed items: removing index 1 from aa,bb,cc gives aa,cc. Comparing
// positions rather than hashes keeps a duplicate hop elsewhere in the path. The match that
// setPathText starts then numbers the rows anew.
void SetContactPathScreenState::removePathIndex(int index) {
    if (index < 0 || index >= _items.size()) return;
    QStringList hashes;
    for (const PathItem &item : std::as_const(_items)) {
        if (item.index != index) hashes.append(HexUtil::bytesToHex(item.hash));
    }
    setPathText(hashes.join(QLatin1Char(',')));
}

void SetContactPathScreenState::pickRepeaters() { tasks().start(appendPicked()); }

OwnedTask<void> SetContactPathScreenState::appendPicked() {
    // The picker receives the current text, and its answer replaces the whole of it, so the answer
    // has to contain the earlier hops too. No answer leaves the text unchanged.
    const std::optional<QString> path =
        co_await call([&] { return ContactSelectorBottomSheetState::appendPickedRepeaters(_pathText, _bytesPerHop); });
    if (path) setPathText(*path);
}

void SetContactPathScreenState::showKnownRepeaters(int index) {
    if (index < 0 || index >= _items.size()) return;
    const PathItem &item = _items.at(index);
    // Opened, not awaited: the page answers nothing.
    Navigator::instance().open<KnownRepeatersBottomSheetState>(
        {.prefix = item.hash, .contacts = item.possibleRepeaters, .discovered = {}});
}

void SetContactPathScreenState::showPathHashSizeInfo() {
    const AppLocalizations &strings = R::strings();
    const QStringList lines{
        strings.trellune_firmware_x_supports_multibyte_path_hashes(QStringLiteral("v1.14.0+")),
        strings.this_allows_longer_repeater_ids_per_hop_but_reduces_the_maximum_allowed_hops(),
        strings.when_a_repeater_rebroadcasts_a_packet_it_appends_part_of_its_public_key_to_the_path(),
        strings.the_path_hash_size_indicates_how_many_bytes_of_the_public_key_are_added_for_each_hop(),
        strings.nodes_running_older_firmware_only_support_1_byte_path_hashes(),
        strings.all_repeaters_and_companion_devices_in_the_path_must_be_updated_to_use_this_feature()};
    QStringList bullets;
    for (const QString &line : lines)
        bullets.append(QStringLiteral("• ") + line);
    tasks().start([title = strings.path_hash_size(), message = bullets.join(QLatin1Char('\n'))]() -> OwnedTask<void> {
        co_await call([&] { return DialogUtil::showInfoDialog(title, message); });
    });
}

void SetContactPathScreenState::save() {
    // Blocks a second save while one is being written; write clears the flag on both its refusal
    // path and its normal path.
    if (isBusy()) return;
    setBusy(true);
    start(write(_pathText, _bytesPerHop));
}

OwnedTask<void> SetContactPathScreenState::write(QString text, int bytesPerHop) {
    const AppLocalizations &strings = R::strings();
    const auto parsed = ContactPathText::parse(text, bytesPerHop);
    if (const auto *refusal = std::get_if<ContactPathText::Refusal>(&parsed)) {
        const QString message = refusal->message;
        // Cleared before the dialog is awaited, so the screen is not held busy while the message
        // is open. A refused text never reaches the radio and starts no read-back.
        setBusy(false);
        co_await call([&] { return DialogUtil::showErrorMessage(message, strings.invalid_path()); });
        co_return;
    }
    const ContactPathText::Path path = std::get<ContactPathText::Path>(parsed);
    // The error is returned as a value because co_await is not allowed inside a catch handler, and
    // the dialog below has to be awaited.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&] {
            return ConnectionManager::connection().setContactPath(_contact.toRadioContact(), path.bytes, path.hopCount,
                                                                  bytesPerHop);
        });
    });
    setBusy(false);
    // Copied out of the member because the read-back task may run when this object no longer
    // exists.
    const QByteArray publicKey = _contact.publicKey;
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure); });
    } else {
        // Only success closes the screen; after a failure the text stays for another attempt. The
        // success message belongs to the application's tasks so that it outlasts the screen.
        close();
        const QString message = strings.path_has_been_set();
        TaskOwner::application().start(
            [message]() -> OwnedTask<void> { co_await call([&] { return DialogUtil::showSuccessMessage(message); }); });
    }
    // What the radio holds now, whatever the outcome; it runs on after the screen closed.
    TaskOwner::application().start(
        [publicKey]() -> OwnedTask<void> { co_await call([&] { return RequestManager::syncContact(publicKey); }); });
}
