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
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Database;

// The names that have written in a channel, as the settings screen passed
// them, each with whether its messages are blocked; a search narrows them.
// Blocking follows the store live.
class ChannelParticipantsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString channelName READ channelName CONSTANT)
    // Rows: "name", "isSelf", "blocked".
    Q_PROPERTY(QAbstractItemModel *participants READ participants CONSTANT)
    Q_PROPERTY(bool hasParticipants READ hasParticipants CONSTANT)
    Q_PROPERTY(QString searchHint READ searchHint CONSTANT)
    Q_PROPERTY(QString searchText READ searchText NOTIFY shownChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY shownChanged)
public:
    struct Args {
        // The channel's stored row.
        Channel channel;
        // The names that have written in it, as the settings screen counted them.
        QStringList participantNames;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    // The names whose lower-case form holds the lower-case text, in their
    // order; every name when the text is empty.
    static QStringList search(const QStringList &names, const QString &text);

    explicit ChannelParticipantsScreenState(Args args, QObject *parent = nullptr);
    ~ChannelParticipantsScreenState() override;

    Q_INVOKABLE void setSearchText(const QString &text);
    Q_INVOKABLE void blockSender(const QString &name);
    Q_INVOKABLE void unblockSender(const QString &name);
    Q_INVOKABLE bool isSenderBlocked(const QString &name) const;

    QString channelName() const { return _channel.name; }
    const QStringList &participantNames() const { return _names; }
    QAbstractItemModel *participants() const { return _model; }
    KeyedRowListModel *rows() const { return _model; }
    bool hasParticipants() const { return !_names.isEmpty(); }
    QString searchHint() const;
    QString searchText() const { return _searchText; }
    int shownCount() const { return _model->rowCount(); }
    // The blocked-sender rows have been read at least once.
    bool hasBlockedSenders() const { return _blockedLoaded; }

Q_SIGNALS:
    void shownChanged();

private:
    OwnedTask<void> confirmBlock(QString name);
    OwnedTask<void> confirmUnblock(QString name);
    void rebuild();

    std::shared_ptr<Database> _database;
    Channel _channel;
    QStringList _names;
    QString _ownName;
    QString _searchText;
    QList<BlockedChannelMessageSender> _blocked;
    bool _blockedLoaded = false;
    KeyedRowListModel *_model;
    std::unique_ptr<WatchedQuery<QList<BlockedChannelMessageSender>>> _blockedWatch;
};
