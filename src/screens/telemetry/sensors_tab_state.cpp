/*
 * Turns contacts, stored readings and the dashboard's key order into card rows, and runs the
 * telemetry fetches for them. Data comes in through setValues; rebuild derives the displayed
 * contacts and the model's rows from it, the fetch state and the errors. Code that changes one of
 * these has to call rebuild, or the cards stay stale. Refresh requests go into _queue, which
 * workQueue empties one key at a time while _fetching marks the pass under way. Adding and
 * removing contacts only writes to the store; the cards follow when setValues brings the new keys.
 */
#include "sensors_tab_state.h"

#include "database/database.h"
#include "database/rows/contact_util.h"
#include "database/rows/path_util.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "modals/contact_selector_bottom_sheet_state.h"
#include "navigation/contact_screen.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/telemetry/telemetry_reading.h"
#include "screens/telemetry/telemetry_tile_layout.h"
#include "telemetry/cayenne_lpp.h"
#include "utils/call.h"
#include "utils/completer.h"
#include "utils/result_dropped.h"
#include "utils/time_util.h"
#include "widgets/keyed_row_list_model.h"

#include <algorithm>

namespace {
// Lower-case hex, two digits a byte: the bytes 0A FF give "0aff". Readings, dashboard keys, queue
// and errors are looked up by this text, and the comparison is case-sensitive, so keys handed in
// must have the same form.
QString keyOf(const Contact &contact) { return QString::fromLatin1(contact.publicKey.toHex()); }

// Runs the fetch of `key` in the application, so that it runs to its end
// and stores what it gets even when the dashboard closes meanwhile; the
// dashboard only waits for its outcome.
QCoro::Task<void> fetchOutsideTheScreen(QByteArray key) {
    Completer<void> outcome;
    TaskOwner::application().start([key, outcome]() mutable -> OwnedTask<void> {
        try {
            co_await call([&] { return RequestManager::fetchContactTelemetry(key); });
            outcome.complete();
        } catch (const ResultDropped &) {
            // Rethrown into the task itself, so a dropped result is not reported to the dashboard
            // as a failed fetch.
            throw;
        } catch (...) {
            outcome.fail(std::current_exception());
        }
    });
    co_await outcome.future();
}

// An exception_ptr gives its type away only when rethrown, hence the try block. The pointer must
// not be null, since rethrowing a null one is undefined; workQueue checks that first.
bool isDeviceNotConnected(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DeviceNotConnectedException &) {
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

// These names and the values rebuild appends for a contact go by the same order, so a new role
// needs its value at the same place there.
SensorsTabState::SensorsTabState(QObject *parent)
    : QObject(parent), _cards(new KeyedRowListModel({QByteArrayLiteral("key"), QByteArrayLiteral("name"),
                                                     QByteArrayLiteral("contactType"), QByteArrayLiteral("subtitle"),
                                                     QByteArrayLiteral("loading"), QByteArrayLiteral("queued"),
                                                     QByteArrayLiteral("error"), QByteArrayLiteral("groups")},
                                                    this)) {
    // One ticker for every card's age.
    _ticker.setInterval(tickInterval);
    // Ages are text made during rebuild, so without this tick a card would keep its old age until
    // something else caused a rebuild.
    connect(&_ticker, &QTimer::timeout, this, &SensorsTabState::rebuild);
    _ticker.start();
}

SensorsTabState::~SensorsTabState() = default;

QAbstractItemModel *SensorsTabState::cards() const { return _cards; }

void SensorsTabState::setValues(const QList<Contact> &contacts, const QHash<QString, ContactTelemetryData> &readings,
                                const QStringList &dashboardKeys) {
    _contacts = contacts;
    _readings = readings;
    // The store's order came back (or changed elsewhere): it replaces the one a drag made.
    if (dashboardKeys != _dashboardKeys) _localOrder.reset();
    // Has to follow the comparison above, which would otherwise find the lists equal and keep a
    // dragged order in force.
    _dashboardKeys = dashboardKeys;
    rebuild();
}

// canAdd and emptyState ask the managers directly, so a connection change reaches their readers
// through the changed signal that rebuild emits.
void SensorsTabState::refreshView() { rebuild(); }

QStringList SensorsTabState::displayedKeys() const {
    QStringList keys;
    keys.reserve(_displayed.size());
    for (const Contact &contact : _displayed)
        keys << keyOf(contact);
    return keys;
}

const Contact *SensorsTabState::displayedContact(const QString &key) const {
    for (const Contact &contact : _displayed) {
        if (keyOf(contact) == key) return &contact;
    }
    return nullptr;
}

std::optional<QString> SensorsTabState::error(const QString &key) const {
    const auto found = _errors.constFind(key);
    return found == _errors.cend() ? std::nullopt : std::optional(*found);
}

QString SensorsTabState::headerText() const { return R::strings().x_sensors(count()); }

bool SensorsTabState::isRefreshAllEnabled() const {
    return std::any_of(_displayed.cbegin(), _displayed.cend(),
                       [this](const Contact &contact) { return !isBusy(keyOf(contact)); });
}

bool SensorsTabState::canAdd() const {
    return ConnectionManager::currentSelfInfo().has_value() && DatabaseManager::currentDatabase() != nullptr;
}

QString SensorsTabState::emptyState() const {
    if (!_displayed.isEmpty()) return QString();
    return canAdd() ? QStringLiteral("noTelemetry") : QStringLiteral("notConnected");
}

QVariantMap SensorsTabState::tileLayout(double width) const {
    const TelemetryTileLayout layout = TelemetryTileLayout::forWidth(width);
    return {{QStringLiteral("columns"), layout.columns}, {QStringLiteral("tileWidth"), layout.tileWidth}};
}

QString SensorsTabState::subtitleFor(const Contact &contact) const {
    const auto reading = _readings.constFind(keyOf(contact));
    const QString age =
        reading == _readings.cend() ? R::strings().no_telemetry() : TimeUtil::getTimeAgo(reading->fetchedAt);
    return age + QStringLiteral(" • ") + PathUtil::getContactHopsAwayAsString(contact);
}

// The returned reference points into _readingsCache, so it has to be used before the next call,
// whose insertion can move entries; rebuild copies it into the row at once. An empty result does
// not count as cached, so bytes without readings are parsed again on each rebuild.
const QVariantList &SensorsTabState::groupsFor(const QString &key, const ContactTelemetryData &row) {
    Readings &cached = _readingsCache[key];
    if (cached.bytes == row.lppSensorData && !cached.groups.isEmpty()) return cached.groups;
    cached.bytes = row.lppSensorData;
    cached.groups.clear();
    std::vector<TelemetryReading> readings;
    try {
        readings = TelemetryReading::fromTelemetry(CayenneLpp::parse(row.lppSensorData));
    } catch (...) {
        // Bytes that do not parse show no readings.
        readings.clear();
    }
    QVariantList group;
    int channel = -1;
    const auto closeGroup = [&] {
        if (group.isEmpty()) return;
        cached.groups << QVariantMap{{QStringLiteral("channel"), channel}, {QStringLiteral("readings"), group}};
        group.clear();
    };
    // Readings arrive sorted by channel, so a change of channel ends a group: channels 1, 1, 2
    // give a group of two and a group of one. closeGroup runs before channel changes because it
    // labels the group with the old number; on the first reading it finds nothing to close.
    for (const TelemetryReading &reading : readings) {
        if (reading.channel != channel) {
            closeGroup();
            channel = reading.channel;
        }
        group << reading.toVariant();
    }
    closeGroup();
    // A heading only tells channels apart: one channel has none.
    for (QVariant &entry : cached.groups) {
        QVariantMap map = entry.toMap();
        map.insert(QStringLiteral("heading"),
                   cached.groups.size() > 1
                       ? R::strings().channel_x(map.value(QStringLiteral("channel")).toInt()).toUpper()
                       : QString());
        entry = map;
    }
    return cached.groups;
}

void SensorsTabState::rebuild() {
    QHash<QString, const Contact *> byKey;
    byKey.reserve(_contacts.size());
    for (const Contact &contact : _contacts)
        byKey.insert(keyOf(contact), &contact);
    QList<Contact> displayed;
    for (const QString &key : _localOrder ? *_localOrder : _dashboardKeys) {
        // A key whose contact was deleted elsewhere shows nowhere.
        if (const Contact *contact = byKey.value(key)) displayed << *contact;
    }
    _displayed = std::move(displayed);

    static const QVariantList kNoGroups;
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_displayed.size());
    for (const Contact &contact : _displayed) {
        const QString key = keyOf(contact);
        const auto reading = _readings.constFind(key);
        const QVariantList &groups = reading == _readings.cend() ? kNoGroups : groupsFor(key, *reading);
        rows.append({contact.id,
                     {key, ContactUtil::getDisplayName(contact), int(contact.type), subtitleFor(contact),
                      _fetching == key, _queue.contains(key), _errors.value(key), groups}});
    }
    _cards->replace(rows);
    Q_EMIT changed();
}

// The dialog runs as a task of its own, so the caller gets false at once and does not wait for it
// to be closed.
bool SensorsTabState::ensureConnected() {
    if (ConnectionManager::isConnected()) return true;
    _tasks.start([]() -> OwnedTask<void> {
        co_await call(
            [] { return DialogUtil::showErrorException(std::make_exception_ptr(DeviceNotConnectedException())); });
    });
    return false;
}

void SensorsTabState::refreshTelemetry(const QString &key) {
    if (!ensureConnected()) return;
    // Never queued twice, never queued while it is fetched.
    if (isBusy(key) || !displayedContact(key)) return;
    _queue << key;
    rebuild();
    processQueue();
}

void SensorsTabState::refreshAllTelemetry() {
    if (!ensureConnected()) return;
    // displayedKeys returns its own list, so the rebuild inside the loop can replace _displayed
    // without upsetting the iteration.
    for (const QString &key : displayedKeys()) {
        if (isBusy(key)) continue;
        _queue << key;
        rebuild();
        processQueue();
    }
}

void SensorsTabState::processQueue() {
    // The pass under way takes the new keys.
    if (_fetching) return;
    _tasks.start(workQueue());
}

// One pass over the queue. The loop looks at _queue again after each wait, so keys added during a
// fetch are taken by the same pass. With A and B queued, A shows as loading and B as queued; when
// A is done, B's turn moves the loading mark in a single rebuild. A success needs no rebuild of
// its own, because the next turn or the lines after the loop make one.
OwnedTask<void> SensorsTabState::workQueue() {
    while (!_queue.isEmpty()) {
        const QString key = _queue.takeFirst();
        _fetching = key;
        _errors.remove(key);
        rebuild();
        const std::exception_ptr failure = co_await call(
            [&] { return failureOf([&] { return fetchOutsideTheScreen(QByteArray::fromHex(key.toLatin1())); }); });
        if (!failure) continue;
        if (isDeviceNotConnected(failure)) {
            // The link is gone: the rest would fail the same way.
            _queue.clear();
            // Released before the dialog is awaited: with _fetching still set, a refresh asked for
            // while the dialog is open would be queued with no pass to take it.
            _fetching.reset();
            rebuild();
            co_await call([&] { return DialogUtil::showErrorException(failure); });
            co_return;
        }
        // A text of exactly "timeout" is replaced by a hint about permission or reach; other texts
        // go on the card as they are. The pass then carries on with the next key.
        const QString text = DialogUtil::textForException(failure);
        _errors.insert(key, text == QLatin1String("timeout")
                                ? R::strings().you_might_not_have_permission_or_this_contact_may_be_unreachable()
                                : text);
        rebuild();
    }
    _fetching.reset();
    rebuild();
}

void SensorsTabState::dismissError(const QString &key) {
    if (_errors.remove(key) > 0) rebuild();
}

void SensorsTabState::removeContact(const QString &key) {
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    if (!database) return;
    // The captured shared_ptr keeps the store alive until the write ends, even if the current
    // database changes meanwhile.
    _tasks.start([database, key = QByteArray::fromHex(key.toLatin1())]() -> OwnedTask<void> {
        co_await call([&] { return database->removeTelemetryContact(key); });
    });
}

void SensorsTabState::moveCard(int from, int to) {
    QStringList keys = displayedKeys();
    if (from == to || from < 0 || to < 0 || from >= keys.size() || to >= keys.size()) return;
    // The target is the index after the move: A B C D with from 0 and to 2 becomes B C A D.
    keys.move(from, to);
    // The card stays where it was dropped until the store gives the order back.
    _localOrder = keys;
    rebuild();
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    if (!database) return;
    _tasks.start([database, keys]() -> OwnedTask<void> {
        co_await call([&] { return database->updateTelemetryContactsOrder(keys); });
    });
}

void SensorsTabState::showAddContactSelector() {
    _tasks.start([this]() -> OwnedTask<void> {
        ContactSelectorBottomSheetState::Args args;
        args.title = R::strings().select_contact();
        args.multiSelect = true;
        args.allowedTypes = QList<int>{1, 2, 4};
        args.initialTypes = {1, 2, 4};
        args.excludedKeys = displayedKeys();
        const std::optional<QList<Contact>> chosen =
            co_await call([&] { return Navigator::instance().open<ContactSelectorBottomSheetState>(args); });
        if (!chosen || chosen->isEmpty()) co_return;
        // Looked up only after the sheet closes, so the contacts go to the store that is current
        // then.
        const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
        if (!database) co_return;
        QList<QByteArray> keys;
        for (const Contact &contact : *chosen)
            keys << contact.publicKey;
        co_await call([&] { return database->addTelemetryContacts(keys); });
    });
}

void SensorsTabState::openDetails(const QString &key) {
    Navigator::instance().open<ContactScreen>({.publicKey = QByteArray::fromHex(key.toLatin1())});
}

void SensorsTabState::resetPath(const QString &key) {
    _tasks.start([key = QByteArray::fromHex(key.toLatin1())]() -> OwnedTask<void> {
        co_await call([&] { return RequestManager::resetContactPath(key); });
    });
}
