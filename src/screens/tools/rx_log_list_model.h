#pragma once

#include "database/rows/channel.h"
#include "screens/tools/rx_log_row.h"
#include "trellune/rx_log_entry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <optional>

// The received-packet log's rows, oldest first. A new log list becomes row
// inserts at the end and removals from the top (rows are told apart by their
// number in the logger's count), never a reset. A row's title and lines are
// built when first asked for and kept; new channels drop the kept lines of
// group texts.
class RxLogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, RouteLetterRole, FloodRole, SnrRole, LinesRole, RawHexRole };

    explicit RxLogListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The logger's list, whose last entry is number `loggedCount` - 1.
    void setEntries(const QList<RxLogEntry> &entries, qint64 loggedCount);
    void setChannels(QList<Channel> channels);
    const QList<RxLogEntry> &entries() const { return _entries; }
    // How many rows have their lines built.
    int builtRowCount() const { return int(_built.size()); }

private:
    const RxLogRow &row(int index) const;

    QList<RxLogEntry> _entries;
    QList<qint64> _keys;
    QList<Channel> _channels;
    // The rows built so far, by key.
    mutable QHash<qint64, RxLogRow> _built;
};
