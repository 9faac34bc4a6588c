/*
 * Feeds the contacts of the current database into the shared map state and supplies the contact
 * map's filter, search wording and pin. A change of database or of self information opens the
 * contact query anew; its lists become view nodes and go to onNodesEmitted, which adds the own
 * radio and rebuilds the markers. The filter lives in _filterValues, which keepNode reads during a
 * rebuild, and is written to the preferences on the side.
 */
#include "map_view_state.h"

#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "r.h"
#include "screens/contacts/contact_screen_state.h"

namespace {
MapViewNode nodeOf(const Contact &contact) {
    return MapViewNode::fromAdvert(contact.id, contact, ContactUtil::getDisplayName(contact));
}

// Takes the values by value, so the coroutine holds its own copy while the write is pending.
OwnedTask<void> storeFilter(QStringList values) { co_await Preferences::filterMapContactsBy().set(std::move(values)); }
} // namespace

MapViewState::MapViewState(QObject *parent) : MapViewStateBase(parent) {}

MapViewState::~MapViewState() = default;

void MapViewState::setHasPin(bool hasPin) {
    if (hasPin == _hasPin) return;
    _hasPin = hasPin;
    Q_EMIT pinChanged();
}

// Latitude and longitude share one signal, so a pin moved in both directions emits pinChanged
// twice, the first time with the old longitude if latitude is set first.
void MapViewState::setPinLatitude(double latitude) {
    if (latitude == _pinLatitude) return;
    _pinLatitude = latitude;
    Q_EMIT pinChanged();
}

void MapViewState::setPinLongitude(double longitude) {
    if (longitude == _pinLongitude) return;
    _pinLongitude = longitude;
    Q_EMIT pinChanged();
}

void MapViewState::openSubscriptions() {
    connect(DatabaseManager::databaseChangedStream(), &DatabaseManager::databaseChanged, this, [this]() {
        // Cleared before the query opens, so the first list of the new database places the camera
        // again. New self information leaves the flag alone and does not move a camera already
        // placed.
        setFitted(false);
        initNodesSubscription();
    });
    connect(ConnectionManager::selfInfoChangedStream(), &ConnectionManager::selfInfoChanged, this,
            [this]() { initNodesSubscription(); });
}

void MapViewState::initNodesSubscription() {
    // The old query goes before the pointer to its database is replaced, so a watch does not
    // outlive the database it reads.
    _contacts.reset();
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _contacts = _database->watchContacts();
    _contacts->setMinimumInterval(QueryWatcher::listInterval);
    _contacts->listen(this, [this](const QList<Contact> &contacts) {
        QList<MapViewNode> nodes;
        // One place more than the contacts, for the own radio's entry that onNodesEmitted appends.
        nodes.reserve(contacts.size() + 1);
        for (const Contact &contact : contacts)
            nodes.append(nodeOf(contact));
        onNodesEmitted(std::move(nodes));
    });
}

void MapViewState::loadPreferences() {
    const QStringList filter = Preferences::filterMapContactsBy().value();
    const bool showLastHeard = Preferences::isMapLastHeardEnabled().value();
    // Both values are in place before the single rebuild at the end, which reads the filter and
    // the last-heard flag.
    _filterValues = filter;
    Q_EMIT filterValuesChanged();
    setShowLastHeard(showLastHeard);
    rebuild();
}

void MapViewState::toggleMapContactsFilter(const QString &value) {
    _filterValues = {value};
    Q_EMIT filterValuesChanged();
    rebuild();
    // Stored after the map has changed, so the markers do not wait for the write.
    _tasks.start(storeFilter({value}));
}

// One matching value is enough, and an empty filter lets nothing through. With only "favourite"
// set, flags 3 pass (3 & 1 is 1) and flags 2 do not. The own radio's entry has flags 0, so it
// passes by "all" or by its type.
bool MapViewState::keepNode(const MapViewNode &node) const {
    const auto has = [this](const char *value) { return _filterValues.contains(QLatin1String(value)); };
    if (has("all")) return true;
    if (node.type == 1 && has("chat")) return true;
    if (node.type == 2 && has("repeater")) return true;
    if (node.type == 3 && has("room")) return true;
    return (node.flags & 1) != 0 && has("favourite");
}

QString MapViewState::searchLabelFor(int markerCount) const {
    const AppLocalizations &strings = R::strings();
    // A single filter value has its own wording; "all" or several values together, such as "chat"
    // and "room", fall through to the wording for nodes.
    if (_filterValues.size() == 1) {
        const QString &only = _filterValues.first();
        if (only == QLatin1String("chat")) return strings.search_x_users(markerCount);
        if (only == QLatin1String("repeater")) return strings.search_x_repeaters(markerCount);
        if (only == QLatin1String("room")) return strings.search_x_room_servers(markerCount);
        if (only == QLatin1String("favourite")) return strings.search_x_favourites(markerCount);
    }
    return strings.search_x_nodes(markerCount);
}

void MapViewState::openNode(const MapViewNode &node) {
    Navigator::instance().open<ContactScreenState>({.publicKey = node.publicKey});
}

QString MapViewState::noPositionMessage() const { return R::strings().contact_doesnt_have_a_valid_position(); }

void MapViewState::refresh() {
    setFitted(false);
    initNodesSubscription();
}

QString MapViewState::pinText() const {
    return QString::number(_pinLatitude, 'f', 6) + QStringLiteral(", ") + QString::number(_pinLongitude, 'f', 6);
}

// Only the flag changes; the pin's coordinates keep their last values.
void MapViewState::removePin() { setHasPin(false); }

void MapViewState::openAppleMaps(const QString &text) {
    // The text is captured by value because the task can still run after this call has returned
    // and the caller's string is gone.
    _tasks.start([text]() -> OwnedTask<void> { co_await NavigationUtil::navigateToAppleMaps(text); });
}

void MapViewState::openGoogleMaps(const QString &text) {
    _tasks.start([text]() -> OwnedTask<void> { co_await NavigationUtil::navigateToGoogleMaps(text); });
}
