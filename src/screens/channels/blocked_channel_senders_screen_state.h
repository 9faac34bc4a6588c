#pragma once

#include "database/rows/blocked_channel_message_sender.h"
#include "database/rows/channel.h"
#include "database/watched_query.h"
#include "utils/task_owner.h"
#include "widgets/keyed_row_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Database;

// The blocked sender names of a channel, sorted by name, with how many of
// their messages were dropped; each can be unblocked. Follows the store live.
class BlockedChannelSendersScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channelName READ channelName NOTIFY loadedChanged)
    // Rows: "name", "countText".
    Q_PROPERTY(QAbstractItemModel *senders READ senders CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit BlockedChannelSendersScreenState(QObject *parent = nullptr);
    ~BlockedChannelSendersScreenState() override;

    // The Channel row, or its radio slot.
    Q_INVOKABLE void open(const QVariant &channel, const QVariant &channelIdx);
    Q_INVOKABLE void unblockSender(int row);
    Q_INVOKABLE void goBack();

    QString channelName() const { return _channel ? _channel->name : QString(); }
    QAbstractItemModel *senders() const { return _model; }
    KeyedRowListModel *rows() const { return _model; }
    int count() const { return _model->rowCount(); }
    // The rows have been read at least once.
    bool isLoaded() const { return _loaded; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void loadedChanged();
    void countChanged();

private:
    OwnedTask<void> load(QVariant channel, QVariant channelIdx);
    OwnedTask<void> confirmUnblock(QString name);
    void start(const Channel &channel);
    void show(QList<BlockedChannelMessageSender> rows);

    std::shared_ptr<Database> _database;
    std::optional<Channel> _channel;
    QList<BlockedChannelMessageSender> _shown;
    bool _loaded = false;
    KeyedRowListModel *_model;
    std::unique_ptr<WatchedQuery<QList<BlockedChannelMessageSender>>> _watch;
    TaskOwner _tasks;
};
