/*
 * Feeds the discover map with nodes made from discovered contacts and decides which of them stay
 * visible. Database watches and a preference signal deliver changes: contact and filter handlers
 * update a member and then call rebuild(), while the watch on discovered contacts passes a fresh
 * node list to onNodesEmitted(). keepNode() judges a node from the members those handlers
 * maintain, so a member has to be set before the rebuild that should see it.
 */
#include "discover_map_view_state.h"

#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "r.h"
#include "screens/discover/discovered_contact_screen_state.h"
#include "trellune/trellune_path.h"

namespace {
MapViewNode nodeOf(const DiscoveredContact &contact) {
    MapViewNode node = MapViewNode::fromAdvert(contact.id, contact, contact.advName);
    // keepNode() needs both the path and its length to work out the hash size of the node.
    node.advertPath = contact.advertPath;
    node.advertPathLen = contact.advertPathLen;
    return node;
}
} // namespace

DiscoverMapViewState::DiscoverMapViewState(QObject *parent) : MapViewStateBase(parent) {}

DiscoverMapViewState::~DiscoverMapViewState() = default;

void DiscoverMapViewState::setShowAddedContacts(bool show) {
    if (show == _showAddedContacts) return;
    _showAddedContacts = show;
    Q_EMIT filterChanged();
    rebuild();
}

void DiscoverMapViewState::openSubscriptions() {
    _database = DatabaseManager::currentDatabase();
    if (_database) {
        _contacts = _database->watchContacts();
        _contacts->listen(this, [this](const QList<Contact> &contacts) {
            // Each emission carries a whole list, so the set is refilled from nothing; otherwise
            // keys of contacts no longer in the list would still count as added.
            _contactKeys.clear();
            for (const Contact &contact : contacts)
                _contactKeys.insert(contact.publicKey);
            rebuild();
        });
    }
    // The handler only applies the value and does not store it, so a change made elsewhere is not
    // written back from here.
    connect(&Preferences::filterDiscoverContactsByPathHashSize(), &NullableIntPreference::changed, this,
            [this](std::optional<int64_t> size) { setPathHashSize(size); });
}

void DiscoverMapViewState::initNodesSubscription() {
    // The former watch goes first, so that it cannot keep delivering nodes when no database is
    // found below.
    _discovered.reset();
    if (!_database) _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _discovered = _database->watchDiscoveredContacts();
    _discovered->listen(this, [this](const QList<DiscoveredContact> &contacts) {
        QList<MapViewNode> nodes;
        // Room for one node more than the contacts, so one can be appended later without
        // reallocating.
        nodes.reserve(contacts.size() + 1);
        for (const DiscoveredContact &contact : contacts)
            nodes.append(nodeOf(contact));
        onNodesEmitted(std::move(nodes));
    });
}

void DiscoverMapViewState::loadPreferences() {
    const bool showLastHeard = Preferences::isMapLastHeardEnabled().value();
    const auto size = Preferences::filterDiscoverContactsByPathHashSize().value();
    // Set directly and not through setPathHashSize(), which would return early on an equal value
    // and would rebuild before setShowLastHeard() has run.
    _pathHashSize = size;
    Q_EMIT filterChanged();
    setShowLastHeard(showLastHeard);
    rebuild();
}

void DiscoverMapViewState::setPathHashSize(std::optional<int64_t> size) {
    if (size == _pathHashSize) return;
    _pathHashSize = size;
    Q_EMIT filterChanged();
    rebuild();
}

void DiscoverMapViewState::setFilter(const QString &type) {
    if (type == _typeFilter) return;
    _typeFilter = type;
    Q_EMIT filterChanged();
    rebuild();
}

void DiscoverMapViewState::setPathHashSizeFilter(int size) {
    // Zero and negative sizes mean no filter: 2 stays 2, 0 becomes nullopt.
    const std::optional<int64_t> value = size > 0 ? std::optional<int64_t>(size) : std::nullopt;
    // Applied before it is stored, so that a change signal carrying this same value ends at the
    // equality check in setPathHashSize().
    setPathHashSize(value);
    _tasks.start(
        [value]() -> OwnedTask<void> { co_await Preferences::filterDiscoverContactsByPathHashSize().set(value); });
}

bool DiscoverMapViewState::hasAddedContact(const QByteArray &publicKey) const {
    return _contactKeys.contains(publicKey);
}

bool DiscoverMapViewState::keepNode(const MapViewNode &node) const {
    if (!_showAddedContacts && hasAddedContact(node.publicKey)) return false;
    // The two filters do not combine: once a path hash size is set, the type filter is not
    // consulted. With size 2 and type "chat", a repeater whose path has 2-byte hashes is kept.
    if (!_pathHashSize) {
        if (_typeFilter == QLatin1String("all")) return true;
        if (node.type == 1) return _typeFilter == QLatin1String("chat");
        if (node.type == 2) return _typeFilter == QLatin1String("repeater");
        if (node.type == 3) return _typeFilter == QLatin1String("room");
        return false;
    }
    // A node without a path or length has no hash size to compare, so it is left out while this
    // filter is set.
    if (!node.advertPath || !node.advertPathLen) return false;
    const auto path = TrellunePath::fromPathAndLength(*node.advertPath, static_cast<int>(*node.advertPathLen));
    return path && path->hashSize() == *_pathHashSize;
}

QString DiscoverMapViewState::searchLabelFor(int markerCount) const {
    const AppLocalizations &strings = R::strings();
    if (_typeFilter == QLatin1String("chat")) return strings.search_x_users(markerCount);
    if (_typeFilter == QLatin1String("repeater")) return strings.search_x_repeaters(markerCount);
    if (_typeFilter == QLatin1String("room")) return strings.search_x_room_servers(markerCount);
    return strings.search_x_nodes(markerCount);
}

void DiscoverMapViewState::openNode(const MapViewNode &node) {
    Navigator::instance().open<DiscoveredContactScreenState>({.publicKey = node.publicKey});
}

QString DiscoverMapViewState::noPositionMessage() const { return R::strings().node_doesnt_have_a_valid_position(); }
