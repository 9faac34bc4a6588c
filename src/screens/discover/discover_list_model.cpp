/*
 * Keeps the heard rows of one database sorted newest first and presents the filtered part of them
 * to a view. Rows arrive through a full read, through announced changes or directly through
 * setHeard, and become shared entries in _entries. Every setter that changes the rows, contact
 * keys, filter, selection or keys being added ends in rebuild, which computes the visible rows
 * afresh and hands the difference to applyRows. listChanged follows each rebuild. Reads are
 * asynchronous, so _generation tells an answer that still counts from one that a later full reload
 * has replaced.
 */
#include "screens/discover/discover_list_model.h"

#include "database/database.h"
#include "database/rows/contact_util.h"
#include "database/table_statements.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <algorithm>

namespace {
const QString kTable = QStringLiteral("discovered_contacts");
// Up to this many rows out of place move one by one; more is a new order,
// applied as one layout change.
constexpr int kMaxSingleMoves = 16;
// A new filter can scatter thousands of rows in and out: past this many
// separate runs of rows removed and inserted, the shown rows go out together
// and the new ones come in together.
constexpr int kMaxChangeRuns = 64;
// The limits rebuild passes to applyRows; kMaxSingleMoves also decides in applyChangedRows between
// single inserts and one sort.
constexpr KeyedRowDiff::Limits kLimits{kMaxChangeRuns, kMaxSingleMoves};

enum Role {
    RowIdRole = Qt::UserRole + 1,
    NameRole,
    ShortKeyRole,
    PublicKeyHexRole,
    TypeRole,
    LastHeardRole,
    HopTextRole,
    AddedRole,
    AddingRole,
    SelectedRole,
};
} // namespace

DiscoverListModel::DiscoverListModel(QObject *parent) : KeyedListModel(parent) {}

DiscoverListModel::~DiscoverListModel() = default;

// The list is flat, so a valid parent has no children.
int DiscoverListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_items.size()); }

QVariant DiscoverListModel::data(const QModelIndex &index, int role) const {
    // Turns away an index that is out of range or has a parent, so that _items.at below stays
    // within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Item &item = _items.at(index.row());
    const DiscoveredContact &row = item.entry->row;
    switch (role) {
    case RowIdRole: return QVariant::fromValue(row.id);
    case Qt::DisplayRole:
    case NameRole: return row.advName;
    case ShortKeyRole: return ContactUtil::formatPublicKeyShort(row.publicKey);
    case PublicKeyHexRole: return HexUtil::bytesToHex(row.publicKey);
    case TypeRole: return int(row.type);
    case LastHeardRole: return TimeUtil::formatTimestamp(row.lastMod * 1000);
    case HopTextRole: return DiscoverList::hopText(item.entry->shownHops);
    case AddedRole: return item.added;
    case AddingRole: return item.adding;
    case SelectedRole: return item.selected;
    default: return {};
    }
}

QHash<int, QByteArray> DiscoverListModel::roleNames() const {
    return {{RowIdRole, "rowId"},       {NameRole, "name"},
            {ShortKeyRole, "shortKey"}, {PublicKeyHexRole, "publicKeyHex"},
            {TypeRole, "type"},         {LastHeardRole, "lastHeard"},
            {HopTextRole, "hopText"},   {AddedRole, "added"},
            {AddingRole, "adding"},     {SelectedRole, "selected"}};
}

void DiscoverListModel::attach(std::shared_ptr<Database> database) {
    // Without this, announcements of the former database would go on changing the list.
    if (_database) disconnect(_database.get(), nullptr, this, nullptr);
    _database = std::move(database);
    if (!_database) {
        // Set before setHeard, because its rebuild emits listChanged and a listener may ask
        // isLoaded at that moment.
        _loaded = true;
        setHeard({});
        return;
    }
    // Connected before the first read starts, so that a change announced while it runs is not
    // missed.
    connect(_database.get(), &Database::tablesUpdated, this, &DiscoverListModel::tablesUpdated);
    reload();
}

void DiscoverListModel::reload() {
    // Each full read takes a new number. If a second reload starts before the first answers, the
    // first returns with 1 while _generation is 2, and its rows are dropped.
    const quint64 generation = ++_generation;
    // The entries are built where the rows are read, away from the GUI thread.
    _database->runFor(
        this, [](SqlSession &session) { return entriesOf(selectRows<DiscoveredContact>(session)); },
        [this, generation](QList<DiscoverList::SharedEntry> entries) {
            if (generation != _generation) return;
            _loaded = true;
            _entries = std::move(entries);
            rebuild();
        },
        [this](const QString &) {
            // A failed read leaves the rows already held as they are, but ends the loading state
            // and tells the listeners.
            _loaded = true;
            Q_EMIT listChanged();
        });
}

// Takes the rows by value so that each can be moved into its entry. It is static and touches no
// member, which lets it run away from the GUI thread; the entries are const because the model's
// lists share them afterwards.
QList<DiscoverList::SharedEntry> DiscoverListModel::entriesOf(QList<DiscoveredContact> rows) {
    QList<DiscoverList::SharedEntry> entries;
    entries.reserve(rows.size());
    for (DiscoveredContact &row : rows)
        entries.append(std::make_shared<const DiscoverList::Entry>(std::move(row)));
    sortNewestFirst(entries);
    return entries;
}

void DiscoverListModel::sortNewestFirst(QList<DiscoverList::SharedEntry> &entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DiscoverList::SharedEntry &a, const DiscoverList::SharedEntry &b) {
                         // Strictly newer, so that rows heard at the same time compare as equal
                         // and the stable sort keeps their order.
                         return a->row.lastMod > b->row.lastMod;
                     });
}

// Deleted rows leave at once, since their ids are enough; inserted and updated rows must first be
// read back, and go in when applyChangedRows gets the answer.
void DiscoverListModel::tablesUpdated(const QList<TableUpdate> &updates) {
    for (const TableUpdate &update : updates) {
        if (update.table != kTable) continue;
        // Without ids there is no telling which rows changed, so all are read again.
        if (update.inserted.isEmpty() && update.updated.isEmpty() && update.deleted.isEmpty()) {
            reload();
            continue;
        }
        QList<int64_t> changed = update.inserted + update.updated;
        if (!update.deleted.isEmpty()) {
            const QSet<int64_t> gone(update.deleted.begin(), update.deleted.end());
            const qsizetype before = _entries.size();
            _entries.removeIf([&](const DiscoverList::SharedEntry &entry) { return gone.contains(entry->row.id); });
            // Ids that are not held here cause no rebuild.
            if (_entries.size() != before) rebuild();
        }
        if (changed.isEmpty()) continue;
        // Taken but not raised: several reads of changed rows may be under way and all count,
        // unless a full reload starts meanwhile, which brings the same rows itself.
        const quint64 generation = _generation;
        _database->runFor(
            this,
            [changed](SqlSession &session) {
                return entriesOf(Database::getDiscoveredContactsByIds(session, changed));
            },
            [this, changed, generation](QList<DiscoverList::SharedEntry> entries) {
                if (generation == _generation) applyChangedRows(changed, std::move(entries));
            },
            [this](const QString &) { reload(); });
    }
}

// An id that was asked for but not read back, such as a row deleted in the meantime, is taken out
// and does not return.
void DiscoverListModel::applyChangedRows(const QList<int64_t> &ids, QList<DiscoverList::SharedEntry> entries) {
    // Joined below by the ids actually read, so that no row can end up in the list twice.
    QSet<int64_t> changed(ids.begin(), ids.end());
    for (const DiscoverList::SharedEntry &entry : entries)
        changed.insert(entry->row.id);
    // The changed rows leave their places; those read back go in again at theirs.
    _entries.removeIf([&](const DiscoverList::SharedEntry &entry) { return changed.contains(entry->row.id); });
    // Many rows are cheaper to append and sort once than to insert one by one. Both ways put a row
    // after those already held with the same time.
    if (entries.size() > kMaxSingleMoves) {
        _entries.append(entries);
        sortNewestFirst(_entries);
    } else {
        for (DiscoverList::SharedEntry &entry : entries) {
            // After every row heard at the same time or later: newest first, as a sort would keep them.
            const auto at = std::upper_bound(
                _entries.begin(), _entries.end(), entry->row.lastMod,
                [](int64_t lastMod, const DiscoverList::SharedEntry &other) { return lastMod > other->row.lastMod; });
            // The search relies on _entries being sorted, and each insert keeps it so. Into times
            // 30, 20, 20, 10 a new 20 goes at index 3, before the 10.
            _entries.insert(at, std::move(entry));
        }
    }
    rebuild();
}

void DiscoverListModel::setHeard(const QList<DiscoveredContact> &rows) {
    _entries = entriesOf(rows);
    rebuild();
}

void DiscoverListModel::setContacts(const QList<Contact> &contacts) {
    QSet<QByteArray> keys;
    keys.reserve(contacts.size());
    for (const Contact &contact : contacts)
        keys.insert(contact.publicKey);
    // Contacts are announced for other changes too; only a different set of keys can alter the
    // list.
    if (keys == _contactKeys) return;
    _contactKeys = std::move(keys);
    rebuild();
}

void DiscoverListModel::setFilter(const DiscoverList::Filter &filter) {
    _filter = filter;
    rebuild();
}

// Keyed by row id, so that rebuild finds a row's selected copy without walking the selection.
void DiscoverListModel::setSelection(const QList<DiscoveredContact> &selection) {
    _selection.clear();
    for (const DiscoveredContact &row : selection)
        _selection.insert(row.id, row);
    rebuild();
}

void DiscoverListModel::setAdding(const QSet<QByteArray> &adding) {
    _adding = adding;
    rebuild();
}

// Ignores the filter and the search, unlike visibleRows.
QList<DiscoveredContact> DiscoverListModel::heardRows() const {
    QList<DiscoveredContact> rows;
    rows.reserve(_entries.size());
    for (const DiscoverList::SharedEntry &entry : _entries)
        rows.append(entry->row);
    return rows;
}

QList<DiscoveredContact> DiscoverListModel::visibleRows() const {
    QList<DiscoveredContact> rows;
    rows.reserve(_items.size());
    for (const Item &item : _items)
        rows.append(item.entry->row);
    return rows;
}

// The one place that derives the shown rows. _filteredCount is set before the rows are applied and
// listChanged is emitted, so that listeners read matching values.
void DiscoverListModel::rebuild() {
    const DiscoverList::Result result = DiscoverList::compute(_entries, _contactKeys, _filter);
    _filteredCount = result.filteredCount;
    QList<Item> next;
    next.reserve(result.visible.size());
    for (const qsizetype index : result.visible) {
        const DiscoverList::SharedEntry &entry = _entries.at(index);
        const DiscoveredContact &row = entry->row;
        Item item{row.id, entry, _contactKeys.contains(row.publicKey), _adding.contains(row.publicKey), false};
        if (!_selection.isEmpty()) {
            const auto chosen = _selection.constFind(row.id);
            // The id alone is not enough: a row whose content changed after it was selected no
            // longer shows as selected.
            item.selected = chosen != _selection.constEnd() && *chosen == row;
        }
        next.append(std::move(item));
    }
    // The row id identifies an item across two results, so a row with new content is updated in
    // place and not removed and inserted.
    const auto idOf = [](const Item &item, qsizetype) { return item.id; };
    applyRows(_items, next, idOf, kLimits);
    // Emitted even when the visible rows are the same, since the heard rows or the filtered count
    // may have changed.
    Q_EMIT listChanged();
}
