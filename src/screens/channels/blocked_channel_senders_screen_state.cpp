/*
 * Shows the blocked senders of one channel as a live list. The constructor starts a database watch
 * for the channel's secret, and its results arrive in show, which sorts and publishes them.
 * unblockSender turns a row number back into a name and leaves the rest to ChannelSenderBlocking;
 * no row is removed here, as the list changes only through the watch.
 */
#include "blocked_channel_senders_screen_state.h"

#include "database/database.h"
#include "r.h"
#include "screens/channels/channel_sender_blocking.h"
#include "utils/call.h"

#include <algorithm>

const ScreenRegistration &BlockedChannelSendersScreenState::registration =
    ScreenRegistry::add<BlockedChannelSendersScreenState>("BlockedChannelSendersScreen");

BlockedChannelSendersScreenState::BlockedChannelSendersScreenState(Args args, QObject *parent)
    : ScreenState(parent), _channel(std::move(args.channel)),
      _model(new KeyedRowListModel({QByteArrayLiteral("name"), QByteArrayLiteral("countText")}, this)) {
    _database = context().store();
    if (!_database) return;
    _watch = _database->watchBlockedChannelMessageSenders(_channel.secret);
    _watch->listen(this, [this](const QList<BlockedChannelMessageSender> &rows) { show(rows); });
}

BlockedChannelSendersScreenState::~BlockedChannelSendersScreenState() = default;

void BlockedChannelSendersScreenState::show(QList<BlockedChannelMessageSender> rows) {
    // Comparing in lower case puts "anna" before "Bob"; names that differ only in case keep the
    // order they came in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.senderName.toLower() < b.senderName.toLower(); });
    const AppLocalizations &strings = R::strings();
    QList<KeyedRowListModel::Row> shown;
    for (const BlockedChannelMessageSender &row : rows)
        shown.append({row.id, {row.senderName, strings.x_messages_blocked(row.blockedMessagesCount)}});
    // Must hold the same order as the model, because unblockSender looks up row numbers in it.
    _shown = rows;
    _loaded = true;
    _model->replace(shown);
    Q_EMIT countChanged();
}

void BlockedChannelSendersScreenState::unblockSender(int row) {
    if (row < 0 || row >= _shown.size()) return;
    // The name is passed by value, since a new result can replace _shown while the task waits.
    start(confirmUnblock(_shown.at(row).senderName));
}

OwnedTask<void> BlockedChannelSendersScreenState::confirmUnblock(QString name) {
    if (!_database) co_return;
    const QByteArray secret = _channel.secret;
    co_await call([&] { return ChannelSenderBlocking::unblock(_database, secret, name); });
}
