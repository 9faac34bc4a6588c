/*
 * Shows the stored regions as a sorted, searchable list and closes with the one picked. The
 * database watch fills _keys, search() narrows them to _shown, and rebuild() turns those into
 * model rows, marking the current scope and the radio's default. Row numbers coming from QML index
 * _shown, so the two must change together, which is why the changes to keys, search text or
 * default end in rebuild(). The default scope lives on the radio and is read back from it after
 * each successful change.
 */
#include "region_selector_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "database/rows/region_transport_key_x.h"
#include "manager/connection_manager.h"
#include "manager/firmware_version_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/settings/discover_regions_screen.h"
#include "screens/settings/regions/add_region_screen_state.h"
#include "utils/call.h"
#include "utils/result_dropped.h"

#include <algorithm>

const ScreenRegistration &RegionSelectorScreenState::registration = ScreenRegistry::add<RegionSelectorScreenState>();

QList<RegionTransportKey> RegionSelectorScreenState::sortedByName(QList<RegionTransportKey> keys) {
    // The sort is stable, so names that differ only in case, such as "#Eu" and "#eu", keep the
    // order the store gave them.
    std::stable_sort(keys.begin(), keys.end(), [](const RegionTransportKey &a, const RegionTransportKey &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return keys;
}

QList<RegionTransportKey> RegionSelectorScreenState::search(const QList<RegionTransportKey> &keys,
                                                            const QString &text) {
    if (text.isEmpty()) return keys;
    const QString needle = text.toLower();
    QList<RegionTransportKey> found;
    for (const RegionTransportKey &key : keys) {
        // The name is searched with its "#": "EU" finds both "#eu-west" and "#neu", while "#eu"
        // finds only the first.
        if (key.name.toLower().contains(needle)) found.append(key);
    }
    return found;
}

RegionSelectorScreenState::RegionSelectorScreenState(Args args, QObject *parent)
    : ScreenState(parent), _scopeName(std::move(args.scopeName)),
      _model(new KeyedRowListModel(
          {QByteArrayLiteral("name"), QByteArrayLiteral("selected"), QByteArrayLiteral("isDefault")}, this)) {
    _database = context().store();
    if (_database) {
        _watch = _database->watchRegionTransportKeys();
        _watch->listen(this, [this](const QList<RegionTransportKey> &keys) {
            _keys = sortedByName(keys);
            rebuild();
        });
    }
    // The rows don't wait for the radio. Until it answers, _default has no name, so no row is
    // marked as default.
    start(loadDefaultRegionScope());
}

RegionSelectorScreenState::~RegionSelectorScreenState() = default;

void RegionSelectorScreenState::setSearchText(const QString &text) {
    if (text == _searchText) return;
    _searchText = text;
    rebuild();
}

void RegionSelectorScreenState::rebuild() {
    _shown = search(_keys, _searchText);
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_shown.size());
    for (const RegionTransportKey &key : std::as_const(_shown)) {
        const QString shownName = RegionTransportKeyX::getNameWithoutHash(key);
        // The radio's scope is compared without the "#", the form changeDefault() sends, while
        // _scopeName carries it and is compared with the stored name. An absent name equals no
        // row.
        const bool isDefault = _default.supported && _default.name == shownName;
        rows.append({key.id, {shownName, _scopeName == key.name, isDefault}});
    }
    _model->replace(rows);
    Q_EMIT listChanged();
}

// The pointer is valid only until the next rebuild() replaces _shown. Callers that start a task
// therefore pass the key by value; a bad row gives null and the action does nothing.
const RegionTransportKey *RegionSelectorScreenState::shownAt(int row) const {
    return row >= 0 && row < _shown.size() ? &_shown.at(row) : nullptr;
}

void RegionSelectorScreenState::select(int row) {
    const RegionTransportKey *key = shownAt(row);
    if (!key) return;
    // The stored name goes out with its "#"; callers that show it without one use
    // RegionSelectorScreen::shownScope().
    close(RegionChoice{RegionChoice::Region{key->name, key->key}});
}

void RegionSelectorScreenState::clearScope() { close(RegionChoice{}); }

void RegionSelectorScreenState::deleteRegion(int row) {
    if (const RegionTransportKey *key = shownAt(row)) start(confirmDelete(*key));
}

void RegionSelectorScreenState::setAsDefault(int row) {
    if (const RegionTransportKey *key = shownAt(row)) start(changeDefault(*key));
}

void RegionSelectorScreenState::clearDefault() { start(changeDefault(std::nullopt)); }

void RegionSelectorScreenState::addRegion() {
    tasks().start([]() -> OwnedTask<void> {
        co_await call([] { return Navigator::instance().open<AddRegionScreenState>({}); });
    });
}

bool RegionSelectorScreenState::isDiscoverShown() { return Navigator::hasScreen<DiscoverRegionsScreen>(); }

void RegionSelectorScreenState::discoverRegions() {
    tasks().start([]() -> OwnedTask<void> {
        co_await call([] { return Navigator::instance().open<DiscoverRegionsScreen>({}); });
    });
}

OwnedTask<void> RegionSelectorScreenState::confirmDelete(RegionTransportKey key) {
    const AppLocalizations &strings = R::strings();
    const QString shownName = RegionTransportKeyX::getNameWithoutHash(key);
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_this_region(),
                                             strings.delete_x(shownName));
    });
    if (!confirmed || !_database) co_return;
    // No rebuild is needed here: the row goes when the watch delivers the shortened list. The
    // selector stays open, even if the deleted region was the current scope.
    co_await call([&] { return _database->deleteRegionTransportKey(key.id); });
}

OwnedTask<void> RegionSelectorScreenState::changeDefault(std::optional<RegionTransportKey> key) {
    const bool changed = co_await call([&] {
        return showingFailure([&] {
            Connection &radio = context().radio();
            // No key means clear the default. The name is sent without its "#", and the region's
            // key goes with it.
            return key ? radio.setDefaultFloodScope(RegionTransportKeyX::getNameWithoutHash(*key), key->key)
                       : radio.clearDefaultFloodScope();
        });
    });
    if (!changed) co_return;
    // The mark follows what the radio reports rather than what was asked for, so a failed read
    // leaves the old one standing.
    co_await loadDefaultRegionScope();
}

QCoro::Task<RegionSelectorScreenState::DefaultScope> RegionSelectorScreenState::readDefaultScope() {
    DefaultScope scope;
    scope.supported = co_await FirmwareVersionManager::isDefaultFloodScopeSupported();
    // Firmware without the feature is not asked for its scope; the unsupported result keeps
    // rebuild() from marking a default.
    if (!scope.supported) co_return scope;
    const auto answer = co_await ConnectionManager::connection().getDefaultFloodScope();
    if (answer) scope.name = answer->name;
    co_return scope;
}

OwnedTask<void> RegionSelectorScreenState::loadDefaultRegionScope() {
    try {
        // Loads can overlap, the constructor's with one that follows a change, so they all go
        // through the same _defaultRequests. The result is assigned whole, so support and name
        // come from one reading.
        _default = co_await call([&] { return _defaultRequests.latest(readDefaultScope()); });
    } catch (const ResultDropped &) {
        // Without this the catch-all would end the task normally, and changeDefault(), which
        // awaits it, would carry on as if the load had finished.
        throw;
    } catch (...) {
        // The rows keep the default they showed.
        co_return;
    }
    rebuild();
}
