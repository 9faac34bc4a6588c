/*
 * Feeds the dashboard's card list from the store. Each watch keeps its latest result in a member
 * and calls rebuild, which hands over all three lists together, so the tab gets a full set
 * whichever one changed. Without an open store the lists stay empty and only connection changes
 * are followed.
 */
#include "telemetry_screen_state.h"

#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"

const ScreenRegistration &TelemetryScreenState::registration = ScreenRegistry::add<TelemetryScreenState>();

// The tab has both an owning pointer and this as parent; the pointer deletes it first, which also
// takes it off the parent's children.
TelemetryScreenState::TelemetryScreenState(Args, QObject *parent)
    : ScreenState(parent), _tab(std::make_unique<SensorsTabState>(this)) {
    connect(ConnectionManager::connectionStateStream(), &ConnectionManager::connectionStateChanged, this,
            [this](bool) { _tab->refreshView(); });
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    if (!database) {
        rebuild();
        return;
    }
    _contactsWatch = database->watchContacts();
    _contactsWatch->listen(this, [this](const QList<Contact> &contacts) {
        _contacts = contacts;
        rebuild();
    });
    _readingsWatch = database->watchContactTelemetry();
    _readingsWatch->listen(this, [this](const QHash<QString, ContactTelemetryData> &readings) {
        _readings = readings;
        rebuild();
    });
    _keysWatch = database->watchTelemetryContactPublicKeys();
    _keysWatch->listen(this, [this](const QStringList &keys) {
        _dashboardKeys = keys;
        rebuild();
    });
    rebuild();
}

TelemetryScreenState::~TelemetryScreenState() = default;

void TelemetryScreenState::rebuild() { _tab->setValues(_contacts, _readings, _dashboardKeys); }
