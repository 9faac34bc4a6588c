#pragma once

#include "database/store_list_query.h"
#include "database/table_update.h"

#include <QAbstractListModel>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class Database;

// A list of the store that follows it: the newest page of a StoreListQuery
// first, older pages on demand (fetchMore, loadOlder), and from then on every
// committed change of the query's table applied as row inserts, removals,
// moves and data changes. A change never resets the model.
//
// Only the pages loaded are held, plus the rows that arrive while the list is
// open. A change is read back by its row ids, and only when the query says it
// can concern the list; a change of another conversation reads nothing.
//
// Roles are Qt::UserRole + 1 onwards, named by the query.
class StoreListModel : public QAbstractListModel {
    Q_OBJECT
    // A page is being read (the first one from construction on).
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    // Older rows than those loaded may exist.
    Q_PROPERTY(bool hasOlder READ hasOlder NOTIFY hasOlderChanged)
public:
    static constexpr int defaultPageSize = 50;

    // Starts reading the first page.
    StoreListModel(Database *database, std::shared_ptr<const StoreListQuery> query, int pageSize = defaultPageSize,
                   QObject *parent = nullptr);
    ~StoreListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Reads the page after the oldest row loaded; nothing when one is being
    // read or none is left.
    Q_INVOKABLE void loadOlder();

    bool isLoading() const { return _pageLoading; }
    bool hasOlder() const { return !_exhausted; }
    // The store id of a row.
    int64_t idAt(int row) const;

Q_SIGNALS:
    void loadingChanged();
    void hasOlderChanged();
    // A read failed; the list shows what it had.
    void failed(const QString &message);

private:
    using Row = StoreListQuery::Row;
    using Position = StoreListQuery::Position;

    void readPage();
    void pageRead(const QList<Row> &page);
    void readFailed(const QString &message);
    void tablesUpdated(const QList<TableUpdate> &updates);
    // Applies the rows read back for `ids`: an id without a row has left the list.
    void applyRows(const QList<int64_t> &ids, const QList<Row> &rows);
    void removeIds(const QList<int64_t> &ids);
    // Puts the row where its position says, or drops it when that is past the loaded pages.
    void place(const Row &row);
    bool isLoadedPosition(const Position &position) const;
    int indexOf(int64_t id) const;
    // Where a row of `position` goes among the rows, leaving out the row at `skip`.
    int insertionIndex(const Position &position, int skip) const;
    void setPageLoading(bool loading);

    QPointer<Database> _database;
    std::shared_ptr<const StoreListQuery> _query;
    int _pageSize;
    QHash<int, QByteArray> _roleNames;
    std::vector<Row> _rows;
    // The pages read so far cover every row from the newest down to this position.
    std::optional<Position> _loadedDownTo;
    bool _firstPageRead = false;
    bool _pageLoading = false;
    bool _exhausted = false;
};
