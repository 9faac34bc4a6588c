/*
 * Feeds the detail page of one heard node, found by its public key. One store watch delivers the
 * node's row, from which most display texts are computed at once; another delivers the contacts,
 * which are searched for the same key to tell whether the node is added. Both report through the
 * single signal that the properties share. Actions use the row or texts held at the moment of the
 * press and hand copies to tasks, because a new delivery may replace them while a dialog is open.
 */
#include "screens/discover/discovered_contact_screen_state.h"

#include "database/rows/contact_util.h"
#include "database/rows/discovered_contact_util.h"
#include "database/rows/path_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/contact_sharing.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/contacts/contact_screen_state.h"
#include "screens/discover/heard_node_add.h"
#include "screens/map/discover_map_screen_state.h"
#include "trellune/packet.h"
#include "trellune/trellune_path.h"
#include "utils/call.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <QGeoCoordinate>

namespace {
QString degreeText(int64_t microDegrees) { return DecimalUtil::shortestText(double(microDegrees) / 1000000); }

// The pointer refers to the local value, which lives until the call has returned. Without self
// info a null pointer is passed instead.
std::optional<QGeoCoordinate> ownPosition() {
    const auto self = ConnectionManager::currentSelfInfo();
    return ContactUtil::getPositionFromSelfInfo(self ? &*self : nullptr);
}
} // namespace

const ScreenRegistration &DiscoveredContactScreenState::registration =
    ScreenRegistry::add<DiscoveredContactScreenState>("DiscoveredContactScreen");

DiscoveredContactScreenState::DiscoveredContactScreenState(Args args, QObject *parent)
    : ScreenState(parent), _publicKey(std::move(args.publicKey)) {
    _database = context().store();
    // Without a store nothing is watched: no row arrives and the getters stay on their fallbacks.
    if (!_database) return;
    _rowWatch = _database->watchDiscoveredContact(_publicKey);
    _rowWatch->listen(this, [this](const std::optional<DiscoveredContact> &row) { setRow(row); });
    _contactsWatch = _database->watchContacts();
    // The list is kept because updateAdded also runs from setRow, where no contacts are at hand.
    _contactsWatch->listen(this, [this](const QList<Contact> &contacts) {
        _contacts = contacts;
        updateAdded();
    });
}

DiscoveredContactScreenState::~DiscoveredContactScreenState() = default;

void DiscoveredContactScreenState::setRow(const std::optional<DiscoveredContact> &row) {
    // An empty row makes hasRow false but skips the block below, so copyKey and copyPosition still
    // work on the last texts.
    _row = row;
    if (row) {
        _keyText = HexUtil::bytesToHex(row->publicKey);
        _positionText = degreeText(row->advLat) + QStringLiteral(", ") + degreeText(row->advLon);
        // The distance is measured from the own position at this delivery and stays as it is until
        // the row is delivered again.
        _distanceText = DiscoveredContactUtil::getDistanceAway(*row, ownPosition()).value_or(R::strings().unknown());
        _lastAdvertText = TimeUtil::formatTimestampToDateTimeString(row->lastAdvert * 1000);
        _hopsText = PathUtil::getDiscoveredContactAdvertHopsAwayAsString(*row);
        _pathText = PathUtil::getDiscoveredContactAdvertPathAsString(*row);
        // The length is more than a byte count, since the hash size is extracted from it. If it is
        // missing, the number of path bytes stands in (three bytes give 3), and 0 if there is no
        // path either.
        const int64_t length = row->advertPathLen.value_or(row->advertPath ? row->advertPath->size() : 0);
        _bytesPerHopText = R::strings().x_bytes_per_hop(Packet::extractPathHashSize(int(length)));
    }
    updateAdded();
    // Emitted on each delivery, even an empty one, because updateAdded signals only when its flag
    // flips.
    Q_EMIT rowChanged();
}

void DiscoveredContactScreenState::updateAdded() {
    bool added = false;
    for (const Contact &contact : std::as_const(_contacts)) {
        if (contact.publicKey == _publicKey) {
            added = true;
            break;
        }
    }
    // Contact changes that leave this node's state alone end here, so the view does not reread its
    // properties for them.
    if (added == _added) return;
    _added = added;
    Q_EMIT rowChanged();
}

QString DiscoveredContactScreenState::title() const { return _row ? _row->advName : QStringLiteral("???"); }

QString DiscoveredContactScreenState::shortKey() const {
    return _row ? ContactUtil::formatPublicKeyShort(_row->publicKey) : QStringLiteral("<...>");
}

QString DiscoveredContactScreenState::typeLabel() const {
    return _row ? ContactUtil::getLabelForContactType(int(_row->type)) : R::strings().unknown();
}

// Computed when read, not in setRow, so the age counts from the moment of reading.
QString DiscoveredContactScreenState::lastAdvertAgo() const {
    return _row ? TimeUtil::getTimeAgo(_row->lastAdvert * 1000) : QString();
}

// Message and title are captured by value: the method returns while its task may still be waiting
// on the message, and references to the parameters would dangle.
void DiscoveredContactScreenState::info(QString message, std::optional<QString> title) {
    tasks().start([message, title]() -> OwnedTask<void> {
        co_await call([&] { return DialogUtil::showInfoMessage(message, title); });
    });
}

void DiscoveredContactScreenState::add() {
    if (_row) tasks().start(addNode(*_row));
}

// The row is a parameter by value, so the coroutine owns it even if setRow replaces the member
// meanwhile. The added flag is not set here; it flips once the contacts watch delivers a list
// holding the key.
OwnedTask<void> DiscoveredContactScreenState::addNode(DiscoveredContact row) {
    co_await HeardNodeAdd::run(_database, std::move(row));
}

void DiscoveredContactScreenState::showAdded() { info(R::strings().youve_already_added_this_node_as_a_contact()); }

// Needs only the key, so it works without a row.
void DiscoveredContactScreenState::viewContact() {
    Navigator::instance().open<ContactScreenState>({.publicKey = _publicKey});
}

void DiscoveredContactScreenState::share() {
    if (!_row) return;
    tasks().start([row = *_row]() -> OwnedTask<void> {
        co_await call([&] { return ContactSharing::shareDiscoveredContact(row); });
    });
}

void DiscoveredContactScreenState::showType() {
    if (_row) info(typeLabel(), R::strings().contact_type());
}

void DiscoveredContactScreenState::showPathHashSizeInfo() {
    const AppLocalizations &strings = R::strings();
    const QStringList lines{
        strings.trellune_firmware_x_supports_multibyte_path_hashes(QStringLiteral("v1.14.0+")),
        strings.this_allows_longer_repeater_ids_per_hop_but_reduces_the_maximum_allowed_hops(),
        strings.when_a_repeater_rebroadcasts_a_packet_it_appends_part_of_its_public_key_to_the_path(),
        strings.the_path_hash_size_indicates_how_many_bytes_of_the_public_key_are_added_for_each_hop()};
    QString message;
    // The line break goes before each entry except the first, giving a bulleted text without a
    // blank line at either end.
    for (const QString &line : lines)
        message += (message.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("• ") + line;
    tasks().start([title = strings.path_hash_size(), message]() -> OwnedTask<void> {
        co_await call([&] { return DialogUtil::showInfoDialog(title, message); });
    });
}

void DiscoveredContactScreenState::copyKey() {
    tasks().start([text = _keyText]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(text); }); });
}

void DiscoveredContactScreenState::copyPosition() {
    tasks().start(
        [text = _positionText]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(text); }); });
}

// Static and built from the row alone, so it can be used without a screen. If a length is stored
// and can be read with the bytes, it gives hash size and hop count; otherwise each byte counts as
// one hop, so a path of 3 bytes becomes 3 hops of size 1.
ViewPathScreenState::Args DiscoveredContactScreenState::advertPathArguments(const DiscoveredContact &row) {
    const AppLocalizations &strings = R::strings();
    const QByteArray bytes = row.advertPath.value_or(QByteArray());
    std::optional<TrellunePath> path;
    if (row.advertPathLen) path = TrellunePath::fromPathAndLength(bytes, int(*row.advertPathLen));
    return {.path = bytes,
            .pathHashSize = path ? path->hashSize() : 1,
            .pathHashCount = path ? path->hopCount() : int(bytes.size()),
            .senderType = int(row.type),
            .senderName = row.advName,
            .senderPosition = DiscoveredContactUtil::getPosition(row),
            .title = strings.view_advert_path(),
            .infoText = strings.your_companion_radio_received_this_advert_via_the_following_path(),
            .senderCaption = strings.sent_the_advert(),
            .repeaterCaption = strings.repeated_the_advert(),
            .receiverCaption = strings.you_received_the_advert()};
}

void DiscoveredContactScreenState::viewAdvertPath() {
    if (!_row) return;
    // A missing path and an empty one are treated alike, so the path view opened from here has at
    // least one byte to show.
    if (!_row->advertPath || _row->advertPath->isEmpty()) {
        info(R::strings().the_advert_path_for_this_contact_is_unknown(), _row->advName);
        return;
    }
    Navigator::instance().open<ViewPathScreenState>(advertPathArguments(*_row));
}

void DiscoveredContactScreenState::viewOnMap() {
    if (!_row) return;
    const std::optional<QGeoCoordinate> position = DiscoveredContactUtil::getPosition(*_row);
    // The map is opened centred on the node, so without a position a message takes its place.
    if (!position) {
        info(R::strings().this_node_doesnt_have_a_valid_position());
        return;
    }
    Navigator::instance().open<DiscoverMapScreenState>({.centre = *position, .zoom = 16});
}

void DiscoveredContactScreenState::removeFromDiscover() {
    if (_row) tasks().start(confirmRemove(*_row));
}

// The row is a copy, so the name in the question and the id deleted afterwards belong to the same
// node, whatever the watch delivers in between.
OwnedTask<void> DiscoveredContactScreenState::confirmRemove(DiscoveredContact row) {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_remove_x(row.advName),
                                             strings.remove_from_discover());
    });
    if (!confirmed) co_return;
    // The deletion runs on by itself; the screen closes at once.
    if (_database) _database->deleteDiscoveredContactById(row.id);
    goBack();
}
