#include "screens/discover/discover_list_model.h"

#include "database/database.h"
#include "database/table_statements.h"
#include "utils/contact_util.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <algorithm>
#include <vector>

namespace {
const QString kTable = QStringLiteral("discovered_contacts");
// Up to this many rows out of place move one by one; more is a new order,
// applied as one layout change.
constexpr int kMaxSingleMoves = 16;
// Up to this many separate runs of rows removed and inserted go one by one.
constexpr int kMaxChangeRuns = 64;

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

DiscoverListModel::DiscoverListModel(QObject *parent) : QAbstractListModel(parent) {}

DiscoverListModel::~DiscoverListModel() = default;

int DiscoverListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_items.size()); }

QVariant DiscoverListModel::data(const QModelIndex &index, int role) const {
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
    if (_database) disconnect(_database.get(), nullptr, this, nullptr);
    _database = std::move(database);
    if (!_database) {
        _loaded = true;
        setHeard({});
        return;
    }
    connect(_database.get(), &Database::tablesUpdated, this, &DiscoverListModel::tablesUpdated);
    reload();
}

void DiscoverListModel::reload() {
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
            _loaded = true;
            Q_EMIT listChanged();
        });
}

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
                         return a->row.lastMod > b->row.lastMod;
                     });
}

void DiscoverListModel::tablesUpdated(const QList<TableUpdate> &updates) {
    for (const TableUpdate &update : updates) {
        if (update.table != kTable) continue;
        if (update.inserted.isEmpty() && update.updated.isEmpty() && update.deleted.isEmpty()) {
            reload();
            continue;
        }
        QList<int64_t> changed = update.inserted + update.updated;
        if (!update.deleted.isEmpty()) {
            const QSet<int64_t> gone(update.deleted.begin(), update.deleted.end());
            const qsizetype before = _entries.size();
            _entries.removeIf([&](const DiscoverList::SharedEntry &entry) { return gone.contains(entry->row.id); });
            if (_entries.size() != before) rebuild();
        }
        if (changed.isEmpty()) continue;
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

void DiscoverListModel::applyChangedRows(const QList<int64_t> &ids, QList<DiscoverList::SharedEntry> entries) {
    QSet<int64_t> changed(ids.begin(), ids.end());
    for (const DiscoverList::SharedEntry &entry : entries)
        changed.insert(entry->row.id);
    // The changed rows leave their places; those read back go in again at theirs.
    _entries.removeIf([&](const DiscoverList::SharedEntry &entry) { return changed.contains(entry->row.id); });
    if (entries.size() > kMaxSingleMoves) {
        _entries.append(entries);
        sortNewestFirst(_entries);
    } else {
        for (DiscoverList::SharedEntry &entry : entries) {
            // After every row heard at the same time or later: newest first, as a sort would keep them.
            const auto at = std::upper_bound(
                _entries.begin(), _entries.end(), entry->row.lastMod,
                [](int64_t lastMod, const DiscoverList::SharedEntry &other) { return lastMod > other->row.lastMod; });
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
    if (keys == _contactKeys) return;
    _contactKeys = std::move(keys);
    rebuild();
}

void DiscoverListModel::setFilter(const DiscoverList::Filter &filter) {
    _filter = filter;
    rebuild();
}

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
            item.selected = chosen != _selection.constEnd() && *chosen == row;
        }
        next.append(std::move(item));
    }
    apply(std::move(next));
    Q_EMIT listChanged();
}

void DiscoverListModel::removeMissing(const QSet<int64_t> &kept) {
    // From the end, one removal per run of neighbouring rows.
    for (qsizetype last = _items.size() - 1; last >= 0; --last) {
        if (kept.contains(_items.at(last).id)) continue;
        qsizetype first = last;
        while (first > 0 && !kept.contains(_items.at(first - 1).id))
            --first;
        beginRemoveRows({}, int(first), int(last));
        _items.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

void DiscoverListModel::reorderCommon(const QList<Item> &next) {
    // The rows present (every one is in the new list), in the new list's order.
    std::vector<int64_t> current;
    current.reserve(size_t(_items.size()));
    QHash<int64_t, qsizetype> rowOf;
    rowOf.reserve(_items.size());
    for (qsizetype i = 0; i < _items.size(); ++i) {
        current.push_back(_items.at(i).id);
        rowOf.insert(_items.at(i).id, i);
    }
    std::vector<int64_t> wanted;
    wanted.reserve(current.size());
    for (const Item &item : next) {
        if (rowOf.contains(item.id)) wanted.push_back(item.id);
    }
    if (wanted == current) return;

    // The moves one by one would take: tried on the ids first.
    std::vector<std::pair<size_t, size_t>> moves;
    std::vector<int64_t> trial = current;
    for (size_t i = 0; i < trial.size() && moves.size() <= size_t(kMaxSingleMoves); ++i) {
        if (trial[i] == wanted[i]) continue;
        const size_t from = size_t(std::find(trial.begin() + long(i), trial.end(), wanted[i]) - trial.begin());
        moves.emplace_back(from, i);
        const int64_t id = trial[from];
        trial.erase(trial.begin() + long(from));
        trial.insert(trial.begin() + long(i), id);
    }
    if (moves.size() <= size_t(kMaxSingleMoves)) {
        for (const auto &[from, to] : moves) {
            beginMoveRows({}, int(from), int(from), {}, int(to));
            _items.move(qsizetype(from), qsizetype(to));
            endMoveRows();
        }
        return;
    }

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each row taken to its place in the new order; old row -> new row for the persistent indexes.
    QList<Item> reordered;
    reordered.reserve(_items.size());
    QList<int> newRow(_items.size());
    for (const int64_t id : wanted) {
        const qsizetype from = rowOf.value(id);
        newRow[from] = int(reordered.size());
        reordered.append(std::move(_items[from]));
    }
    _items = std::move(reordered);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(this->index(newRow.at(index.row())));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int DiscoverListModel::changeRuns(const QList<Item> &next, const QSet<int64_t> &kept) const {
    int runs = 0;
    bool inRun = false;
    for (const Item &item : std::as_const(_items)) {
        const bool gone = !kept.contains(item.id);
        if (gone && !inRun) ++runs;
        inRun = gone;
    }
    QSet<int64_t> shown;
    shown.reserve(_items.size());
    for (const Item &item : std::as_const(_items))
        shown.insert(item.id);
    inRun = false;
    for (const Item &item : next) {
        const bool added = !shown.contains(item.id);
        if (added && !inRun) ++runs;
        inRun = added;
    }
    return runs;
}

void DiscoverListModel::apply(QList<Item> next) {
    QSet<int64_t> kept;
    kept.reserve(next.size());
    for (const Item &item : std::as_const(next))
        kept.insert(item.id);
    // A new filter can scatter thousands of rows in and out: past that many
    // separate runs the rows go out together and the new ones come in together.
    if (changeRuns(next, kept) > kMaxChangeRuns) {
        if (!_items.isEmpty()) {
            beginRemoveRows({}, 0, int(_items.size()) - 1);
            _items.clear();
            endRemoveRows();
        }
        if (!next.isEmpty()) {
            beginInsertRows({}, 0, int(next.size()) - 1);
            _items = std::move(next);
            endInsertRows();
        }
        return;
    }
    removeMissing(kept);
    reorderCommon(next);
    // The rows left are now in the new list's order: walk it, inserting
    // each run of new rows and changing the rows whose content changed.
    qsizetype changedFrom = -1;
    const auto flushChanged = [&](qsizetype end) {
        if (changedFrom < 0) return;
        Q_EMIT dataChanged(index(int(changedFrom)), index(int(end - 1)));
        changedFrom = -1;
    };
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (i < _items.size() && _items.at(i).id == next.at(i).id) {
            if (_items.at(i) == next.at(i)) {
                flushChanged(i);
            } else {
                _items[i] = next.at(i);
                if (changedFrom < 0) changedFrom = i;
            }
            continue;
        }
        flushChanged(i);
        // New rows up to the next row already shown (every one after the last).
        qsizetype end = next.size();
        if (i < _items.size()) {
            const int64_t anchor = _items.at(i).id;
            end = i + 1;
            while (end < next.size() && next.at(end).id != anchor)
                ++end;
        }
        beginInsertRows({}, int(i), int(end - 1));
        _items.insert(i, end - i, Item());
        std::copy(next.cbegin() + i, next.cbegin() + end, _items.begin() + i);
        endInsertRows();
        i = end - 1;
    }
    flushChanged(next.size());
}
