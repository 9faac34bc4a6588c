/*
 * Shows a repeater's reported regions as rows and stores a chosen one as a local key. The items
 * are built once from the arguments; a watch on the stored keys refills the list of stored names
 * and rebuilds the rows, which is how a region just added becomes marked. Adding runs as a task
 * that writes first and then reports success or failure in a dialog.
 */
#include "screens/tools/repeater_regions_screen_state.h"

#include "database/database.h"
#include "database/rows/transport_key_util.h"
#include "exceptions/device_not_connected_exception.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

namespace {
const QString kUnscopedRegionName = QStringLiteral("*");
}

const ScreenRegistration &RepeaterRegionsScreenState::registration =
    ScreenRegistry::add<RepeaterRegionsScreenState>("RepeaterRegionsScreen");

RepeaterRegionsScreenState::RepeaterRegionsScreenState(Args args, QObject *parent)
    : ScreenState(parent), _name(std::move(args.name)), _items(RepeaterRegionItem::build(args.regions)),
      _rows({"name", "subtitle", "floodAllowed", "unscoped", "added"}) {
    // Fills the rows before any stored key is known, so the regions also show without a store,
    // with "added" false.
    rebuild();
    if (const auto database = context().store()) {
        _keysWatch = database->watchRegionTransportKeys();
        _keysWatch->listen(this, [this](const QList<RegionTransportKey> &keys) {
            _storedNames.clear();
            for (const RegionTransportKey &key : keys)
                _storedNames.append(key.name);
            rebuild();
        });
    }
}

RepeaterRegionsScreenState::~RepeaterRegionsScreenState() = default;

void RepeaterRegionsScreenState::rebuild() {
    const AppLocalizations &strings = R::strings();
    QList<KeyedRowListModel::Row> rows;
    for (qsizetype i = 0; i < _items.size(); ++i) {
        const RepeaterRegionItem &item = _items.at(i);
        const bool unscoped = item.name == kUnscopedRegionName;
        const QString flood = item.isFloodAllowed ? strings.flood_allowed() : strings.flood_denied();
        // The item's index serves as the row key: _items is const, so an index means the same
        // region in each rebuild and in add().
        rows.append({i,
                     {item.name, unscoped ? strings.packets_without_region_scope() + QLatin1Char('\n') + flood : flood,
                      item.isFloodAllowed, unscoped, RepeaterRegionItem::isAdded(_storedNames, item.name)}});
    }
    _rows.replace(rows);
}

void RepeaterRegionsScreenState::add(int row) {
    // The row comes from QML, so it is range-checked; "*" stands for packets without a region and
    // is not stored.
    if (row < 0 || row >= _items.size() || _items.at(row).name == kUnscopedRegionName) return;
    tasks().start(store(RepeaterRegionItem::storedName(_items.at(row).name)));
}

// Takes the name by value because the coroutine can outlive the caller's temporary string.
OwnedTask<void> RepeaterRegionsScreenState::store(QString name) {
    // Success is shown once the key is written; without a store nothing is.
    std::exception_ptr failure;
    try {
        const auto database = context().store();
        if (!database) throw DeviceNotConnectedException();
        co_await call([&] {
            return database->addRegionTransportKeyIfNotExists(TransportKeyUtil::getHashtagRegionKey(name), name);
        });
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // The dialogs are awaited here because co_await is not allowed inside a catch handler; the
    // exception is carried out as a pointer.
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure); });
    } else {
        co_await call([] { return DialogUtil::showSuccessMessage(R::strings().region_has_been_added()); });
    }
}

void RepeaterRegionsScreenState::showAlreadyAdded() {
    tasks().start([]() -> OwnedTask<void> {
        co_await call([] { return DialogUtil::showInfoMessage(R::strings().you_have_already_added_this_region()); });
    });
}
