#pragma once

#include "database/rows/contact.h"
#include "database/table_update.h"
#include "screens/discover/discover_list.h"
#include "widgets/keyed_list_model.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <memory>

class Database;

// Every heard node of the current database and the visible list of them.
// The heard rows follow the store's row announcements of
// "discovered_contacts": only the changed rows are read back (a change
// without row ids reads them all again); the rows' entries are built where
// they are read, off the GUI thread, and the shown rows share them. The
// visible list is
// DiscoverList::compute of the rows, the contact keys and the filter; each
// new result is applied as row removals, moves, inserts and data changes
// (KeyedListModel), never a reset, so the view keeps its items. A result that
// scatters rows in and out in more than 64 separate runs (a new filter over
// thousands of rows) removes the shown rows at once and inserts the new ones
// at once; one that moves more than 16 rows (a new order) is one layout
// change.
//
// Roles: "rowId", "name", "shortKey", "publicKeyHex", "type", "lastHeard",
// "hopText" (empty without path bytes), "added", "adding", "selected".
class DiscoverListModel : public KeyedListModel {
    Q_OBJECT
public:
    explicit DiscoverListModel(QObject *parent = nullptr);
    ~DiscoverListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reads every heard row of `database` and follows its changes; nullptr
    // (no database open) leaves the list empty.
    void attach(std::shared_ptr<Database> database);
    // Replaces the heard rows (newest first once sorted here).
    void setHeard(const QList<DiscoveredContact> &rows);
    void setContacts(const QList<Contact> &contacts);
    void setFilter(const DiscoverList::Filter &filter);
    // The rows shown as selected (compared whole) and the keys being added.
    void setSelection(const QList<DiscoveredContact> &selection);
    void setAdding(const QSet<QByteArray> &adding);

    const DiscoverList::Filter &filter() const { return _filter; }
    bool isAdded(const QByteArray &publicKey) const { return _contactKeys.contains(publicKey); }
    // Every heard row, newest first.
    QList<DiscoveredContact> heardRows() const;
    bool hasHeardRows() const { return !_entries.isEmpty(); }
    // The visible rows, in list order.
    QList<DiscoveredContact> visibleRows() const;
    const DiscoveredContact &visibleRow(int row) const { return _items.at(row).entry->row; }
    // The rows that pass the filters (the search hint's count).
    qsizetype filteredCount() const { return _filteredCount; }
    bool isLoaded() const { return _loaded; }

Q_SIGNALS:
    // The visible list or the heard rows changed.
    void listChanged();

private:
    // A shown row: its entry, shared with the heard rows, and its flags.
    struct Item {
        int64_t id = 0;
        DiscoverList::SharedEntry entry;
        bool added = false;
        bool adding = false;
        bool selected = false;
        // The same row with the same content and flags.
        bool operator==(const Item &other) const {
            return id == other.id && added == other.added && adding == other.adding && selected == other.selected &&
                   (entry == other.entry || entry->row == other.entry->row);
        }
    };

    void tablesUpdated(const QList<TableUpdate> &updates);
    void applyChangedRows(const QList<int64_t> &ids, QList<DiscoverList::SharedEntry> entries);
    void reload();
    // The rows as entries, newest first; run where the store reads them.
    static QList<DiscoverList::SharedEntry> entriesOf(QList<DiscoveredContact> rows);
    static void sortNewestFirst(QList<DiscoverList::SharedEntry> &entries);
    void rebuild();

    std::shared_ptr<Database> _database;
    QList<DiscoverList::SharedEntry> _entries;
    QSet<QByteArray> _contactKeys;
    DiscoverList::Filter _filter;
    QHash<int64_t, DiscoveredContact> _selection;
    QSet<QByteArray> _adding;
    QList<Item> _items;
    qsizetype _filteredCount = 0;
    bool _loaded = false;
    // Reads of changed rows answer in order; a full reload outdates those before it.
    quint64 _generation = 0;
};
