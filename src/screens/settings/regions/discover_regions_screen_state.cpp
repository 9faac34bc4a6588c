/*
 * Gathers region names from nearby repeaters and lets the user store them. discover() opens a
 * timed window and sends one tagged request; each matching answer starts its own onControlData()
 * task, which asks that repeater for its names and merges them into _names. A watch on the
 * database keeps _stored current, and rebuild() joins both lists into the model's rows. Since
 * answers arrive while other tasks wait, code after a co_await has to work on the members as they
 * are then, not as they were before it.
 */
#include "discover_regions_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "database/rows/transport_key_util.h"
#include "manager/firmware_version_manager.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "utils/app_logger.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "utils/result_dropped.h"

namespace {
void logDiscovery(const QString &text) { AppLogger::logDebug(QStringLiteral("[DiscoverRegionsScreen] ") + text); }
} // namespace

const ScreenRegistration &DiscoverRegionsScreenState::registration = ScreenRegistry::add<DiscoverRegionsScreenState>();

// Each name is tested against the growing list, so repeats within one report collapse too: "a"
// known and "*", "b", "a", "b", "$x" reported gives "a", "b".
QStringList DiscoverRegionsScreenState::withNewNames(QStringList known, const QStringList &reported) {
    for (const QString &name : reported) {
        if (name == QLatin1String("*") || name.startsWith(QLatin1Char('$'))) continue;
        if (!known.contains(name)) known.append(name);
    }
    return known;
}

QString DiscoverRegionsScreenState::storedForm(const QString &name) {
    return name.startsWith(QLatin1Char('#')) ? name : QLatin1Char('#') + name;
}

DiscoverRegionsScreenState::DiscoverRegionsScreenState(Args, QObject *parent)
    : ScreenState(parent),
      _model(new KeyedRowListModel({QByteArrayLiteral("name"), QByteArrayLiteral("added")}, this)) {
    _timer.setSingleShot(true);
    _timer.setInterval(discoveryDuration);
    // Expiry only stops new answers from being taken up. The names stay, and a repeater already
    // being asked for its regions can still add them, because onControlData() tests the flag just
    // once, at its start.
    connect(&_timer, &QTimer::timeout, this, [this] {
        _discovering = false;
        Q_EMIT changed();
    });
    // The text properties are built from R::strings() on each read, so QML has to be told to read
    // them again when the strings change.
    connect(R::instance(), &R::stringsChanged, this, &DiscoverRegionsScreenState::changed);
    start(checkIfSupported());
    connect(&_discovery, &NodeDiscoverRequest::controlData, this,
            [this](const ControlDataPush &push) { start(onControlData(push)); });
    _database = context().store();
    if (_database) {
        _watch = _database->watchRegionTransportKeys();
        // store() doesn't touch the rows itself; a region's "added" mark turns on when this watch
        // delivers the new list.
        _watch->listen(this, [this](const QList<RegionTransportKey> &keys) {
            _stored = keys;
            rebuild();
        });
    }
}

DiscoverRegionsScreenState::~DiscoverRegionsScreenState() = default;

QString DiscoverRegionsScreenState::countText() const { return R::strings().x_regions_discovered(count()); }

QString DiscoverRegionsScreenState::discoveringText() const {
    return R::strings().x_will_appear_as_theyre_discovered(R::strings().regions());
}

QString DiscoverRegionsScreenState::updateText() const {
    return R::strings().please_update_to_x_companion_firmware_to_access_this_feature(QStringLiteral("v1.10.0+"));
}

bool DiscoverRegionsScreenState::hasAddedRegion(const QString &name) const {
    // The comparison is exact, so callers pass the stored form, with its "#".
    return std::any_of(_stored.begin(), _stored.end(), [&](const RegionTransportKey &key) { return key.name == name; });
}

void DiscoverRegionsScreenState::rebuild() {
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_names.size());
    for (qsizetype i = 0; i < _names.size(); ++i) {
        const QString &name = _names.at(i);
        const QString shown = name.startsWith(QLatin1Char('#')) ? name.mid(1) : name;
        // The index serves as the row's id: names are only appended between clears, so a name
        // keeps its id as the list grows. A reported "eu" and "#eu" are both shown as "eu" and
        // looked up as "#eu".
        rows.append({int64_t(i), {shown, hasAddedRegion(storedForm(name))}});
    }
    _model->replace(rows);
    Q_EMIT changed();
}

OwnedTask<void> DiscoverRegionsScreenState::checkIfSupported() {
    try {
        _supported = co_await call([] { return FirmwareVersionManager::isDiscoverRequestResponseSupported(); });
        // If this second question fails, the answer to the first is already in place and stays.
        _anonToNonContacts = co_await call([] { return FirmwareVersionManager::isAnonReqSupportedToNonContacts(); });
    } catch (const ResultDropped &) {
        // Passed on ahead of the catch-all, which would swallow it and let the signal below be
        // emitted.
        throw;
    } catch (...) {
        // The flags keep what they were.
    }
    Q_EMIT changed();
}

void DiscoverRegionsScreenState::discover() {
    if (_discovering || !_supported) return;
    _discovering = true;
    _names.clear();
    rebuild();
    _timer.start();
    // A new tag before sending makes late answers to an earlier request fail the tag test in
    // onControlData(), so they can't mix into the list just emptied.
    _discovery.nextTag();
    start(request());
}

OwnedTask<void> DiscoverRegionsScreenState::request() {
    // The failure is carried as a value because a co_await, needed for the dialog below, is not
    // allowed inside a catch handler.
    const std::exception_ptr failure =
        co_await call([this] { return failureOf([this] { return _discovery.send(repeaterType); }); });
    if (!failure) co_return;
    // Undoes what discover() set up, so the user can try again at once instead of waiting for the
    // window to run out.
    _timer.stop();
    _discovering = false;
    Q_EMIT changed();
    co_await call([&] { return DialogUtil::showErrorException(failure); });
}

OwnedTask<void> DiscoverRegionsScreenState::onControlData(ControlDataPush push) {
    const std::optional<DiscoveredNode> node = push.asDiscoveredNode();
    if (!node || node->tag != _discovery.tag() || !_discovering) co_return;
    const QByteArray key = node->publicKey;
    const QString keyHex = HexUtil::bytesToHex(key);
    logDiscovery(QStringLiteral("Repeater discovered: ") + keyHex);
    try {
        std::optional<Contact> contact;
        // Without a database no contact is found, and the firmware flag alone decides whether the
        // repeater is asked.
        if (_database) contact = co_await call([&] { return _database->getContact(key); });
        if (!contact && !_anonToNonContacts) {
            logDiscovery(QStringLiteral("Contact not found. Skipping region discovery: ") + keyHex);
            co_return;
        }
        // It answered in direct range.
        if (contact) co_await call([&] { return RequestManager::setDirectContactPath(*contact); });
        const QStringList names = co_await call([&] { return context().radio().getRepeaterRegionNames(key); });
        logDiscovery(QStringLiteral("from=") + keyHex + QStringLiteral(" regionNames=[") +
                     names.join(QStringLiteral(", ")) + QLatin1Char(']'));
        // _names is read after the wait, so names that other repeaters added in the meantime are
        // kept.
        _names = withNewNames(_names, names);
        rebuild();
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        // A repeater that does not answer, or whose answer cannot be read, is left out.
    }
}

void DiscoverRegionsScreenState::clear() { start(confirmClear()); }

OwnedTask<void> DiscoverRegionsScreenState::confirmClear() {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_clear_the_discovered_regions_list(),
                                             strings.clear_results());
    });
    if (!confirmed) co_return;
    // A running discovery is not stopped here; its later answers fill the list again.
    _names.clear();
    rebuild();
}

void DiscoverRegionsScreenState::add(int row) {
    if (row < 0 || row >= _names.size()) return;
    // The task gets its own copy of the name, since _names may be cleared or replaced while a
    // dialog or the write is pending.
    start(store(storedForm(_names.at(row))));
}

OwnedTask<void> DiscoverRegionsScreenState::store(QString name) {
    if (hasAddedRegion(name)) {
        co_await call([] { return DialogUtil::showInfoMessage(R::strings().you_have_already_added_this_region()); });
        co_return;
    }
    if (!_database) co_return;
    const bool added = co_await call([&] {
        return showingFailure(
            [&] { return _database->upsertRegionTransportKey(TransportKeyUtil::getHashtagRegionKey(name), name); });
    });
    // The failure has been shown by then, so the success message must not follow.
    if (!added) co_return;
    co_await call([] { return DialogUtil::showSuccessMessage(R::strings().region_has_been_added()); });
}
