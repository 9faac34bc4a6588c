/*
 * Shows a fixed list of sender names, narrowed by a search and marked with who is blocked. The
 * names, the own name, the search text and the blocked rows are the inputs of rebuild, which makes
 * all model rows anew whenever the search text or the blocked rows change. Blocking and unblocking
 * only write to the database; the new mark arrives through the watch, which calls rebuild again.
 */
#include "channel_participants_screen_state.h"

#include "database/database.h"
#include "manager/connection_manager.h"
#include "r.h"
#include "screens/channels/channel_sender_blocking.h"
#include "utils/call.h"

QStringList ChannelParticipantsScreenState::search(const QStringList &names, const QString &text) {
    if (text.isEmpty()) return names;
    // Both sides are lowered, so the text "AN" keeps "Anna" and "Dan". Spaces in the text are not
    // trimmed and count as part of the match.
    const QString needle = text.toLower();
    QStringList kept;
    for (const QString &name : names) {
        if (name.toLower().contains(needle)) kept.append(name);
    }
    return kept;
}

const ScreenRegistration &ChannelParticipantsScreenState::registration =
    ScreenRegistry::add<ChannelParticipantsScreenState>("ChannelParticipantsScreen");

ChannelParticipantsScreenState::ChannelParticipantsScreenState(Args args, QObject *parent)
    : ScreenState(parent), _channel(std::move(args.channel)), _names(std::move(args.participantNames)),
      _model(new KeyedRowListModel(
          {QByteArrayLiteral("name"), QByteArrayLiteral("isSelf"), QByteArrayLiteral("blocked")}, this)) {
    // The own name is read once here, so a later change of it does not move the isSelf mark.
    const auto self = ConnectionManager::currentSelfInfo();
    _ownName = self ? self->name : QString();
    // Fills the list before the store has answered, and also when there is no database. Until the
    // first blocked rows arrive every name shows as unblocked.
    rebuild();
    _database = context().store();
    if (!_database) return;
    _blockedWatch = _database->watchBlockedChannelMessageSenders(_channel.secret);
    _blockedWatch->listen(this, [this](const QList<BlockedChannelMessageSender> &rows) {
        _blocked = rows;
        // Tells an empty list that was read from one that has not been read yet.
        _blockedLoaded = true;
        rebuild();
    });
}

ChannelParticipantsScreenState::~ChannelParticipantsScreenState() = default;

QString ChannelParticipantsScreenState::searchHint() const {
    return R::strings().search_x_participants(_names.size()) + QStringLiteral("...");
}

void ChannelParticipantsScreenState::setSearchText(const QString &text) {
    if (text == _searchText) return;
    _searchText = text;
    rebuild();
}

bool ChannelParticipantsScreenState::isSenderBlocked(const QString &name) const {
    return std::any_of(_blocked.begin(), _blocked.end(),
                       [&](const BlockedChannelMessageSender &row) { return row.senderName == name; });
}

void ChannelParticipantsScreenState::rebuild() {
    // A name's place in the whole list keeps its row while the search changes.
    QList<KeyedRowListModel::Row> rows;
    const QStringList shown = search(_names, _searchText);
    int from = 0;
    for (const QString &name : shown) {
        // The search continues behind the last hit, so equal names get different keys. With the
        // names Ann, Bob, Ann and the text "ann", the two rows get keys 0 and 2; starting from 0
        // each time would give both key 0. This relies on search keeping the order of _names.
        const int index = int(_names.indexOf(name, from));
        from = index + 1;
        rows.append({index, {name, name == _ownName, isSenderBlocked(name)}});
    }
    _model->replace(rows);
    Q_EMIT shownChanged();
}

void ChannelParticipantsScreenState::blockSender(const QString &name) { start(confirmBlock(name)); }

void ChannelParticipantsScreenState::unblockSender(const QString &name) { start(confirmUnblock(name)); }

// Takes the name by value, since the coroutine may still be waiting for an answer after the
// caller's reference has gone. Without a database it ends before any question is asked.
OwnedTask<void> ChannelParticipantsScreenState::confirmBlock(QString name) {
    if (!_database) co_return;
    const QByteArray secret = _channel.secret;
    co_await call([&] { return ChannelSenderBlocking::block(_database, secret, name); });
}

OwnedTask<void> ChannelParticipantsScreenState::confirmUnblock(QString name) {
    if (!_database) co_return;
    const QByteArray secret = _channel.secret;
    co_await call([&] { return ChannelSenderBlocking::unblock(_database, secret, name); });
}
