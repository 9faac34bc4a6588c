#include "blocked_channel_senders_screen_state.h"

#include "database/database.h"
#include "manager/database_manager.h"
#include "r.h"
#include "screens/channels/channel_screen_argument.h"
#include "screens/channels/channel_sender_blocking.h"
#include "utils/call.h"
#include "utils/navigator.h"

#include <algorithm>

BlockedChannelSendersScreenState::BlockedChannelSendersScreenState(QObject *parent)
    : QObject(parent),
      _model(new KeyedRowListModel({QByteArrayLiteral("name"), QByteArrayLiteral("countText")}, this)) {}

BlockedChannelSendersScreenState::~BlockedChannelSendersScreenState() = default;

void BlockedChannelSendersScreenState::open(const QVariant &channel, const QVariant &channelIdx) {
    _tasks.start(load(channel, channelIdx));
}

OwnedTask<void> BlockedChannelSendersScreenState::load(QVariant channel, QVariant channelIdx) {
    const std::optional<Channel> row =
        co_await call([&] { return ChannelScreenArgument::resolve(channel, channelIdx); });
    if (row) start(*row);
}

void BlockedChannelSendersScreenState::start(const Channel &channel) {
    _channel = channel;
    Q_EMIT loadedChanged();
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _watch = _database->watchBlockedChannelMessageSenders(channel.secret);
    _watch->listen(this, [this](const QList<BlockedChannelMessageSender> &rows) { show(rows); });
}

void BlockedChannelSendersScreenState::show(QList<BlockedChannelMessageSender> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.senderName.toLower() < b.senderName.toLower(); });
    const AppLocalizations &strings = R::strings();
    QList<KeyedRowListModel::Row> shown;
    for (const BlockedChannelMessageSender &row : rows)
        shown.append({row.id, {row.senderName, strings.x_messages_blocked(row.blockedMessagesCount)}});
    _shown = rows;
    _loaded = true;
    _model->replace(shown);
    Q_EMIT countChanged();
}

void BlockedChannelSendersScreenState::unblockSender(int row) {
    if (row < 0 || row >= _shown.size()) return;
    _tasks.start(confirmUnblock(_shown.at(row).senderName));
}

OwnedTask<void> BlockedChannelSendersScreenState::confirmUnblock(QString name) {
    if (!_channel || !_database) co_return;
    const QByteArray secret = _channel->secret;
    co_await call([&] { return ChannelSenderBlocking::unblock(_database, secret, name); });
}

void BlockedChannelSendersScreenState::goBack() { Navigator::instance().goBack(); }
