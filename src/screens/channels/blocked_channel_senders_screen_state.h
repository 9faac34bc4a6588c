#pragma once

#include "database/rows/blocked_channel_message_sender.h"
#include "database/rows/channel.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Database;

// The blocked sender names of a channel, sorted by name, with how many of
// their messages were dropped; each can be unblocked. Follows the store live.
class BlockedChannelSendersScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString channelName READ channelName CONSTANT)
    // Rows: "name", "countText".
    Q_PROPERTY(QAbstractItemModel *senders READ senders CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    struct Args {
        // The channel's stored row.
        Channel channel;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit BlockedChannelSendersScreenState(Args args, QObject *parent = nullptr);
    ~BlockedChannelSendersScreenState() override;

    Q_INVOKABLE void unblockSender(int row);

    QString channelName() const { return _channel.name; }
    QAbstractItemModel *senders() const { return _model; }
    KeyedRowListModel *rows() const { return _model; }
    int count() const { return _model->rowCount(); }
    // The rows have been read at least once.
    bool isLoaded() const { return _loaded; }

Q_SIGNALS:
    void countChanged();

private:
    OwnedTask<void> confirmUnblock(QString name);
    void show(QList<BlockedChannelMessageSender> rows);

    std::shared_ptr<Database> _database;
    Channel _channel;
    QList<BlockedChannelMessageSender> _shown;
    bool _loaded = false;
    KeyedRowListModel *_model;
    std::unique_ptr<WatchedQuery<QList<BlockedChannelMessageSender>>> _watch;
};
