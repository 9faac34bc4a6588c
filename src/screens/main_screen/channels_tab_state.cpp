/*
 * Keeps the channels tab's inputs (stored channels, unread counts, order) and derives the shown
 * list from them. Loading the order, new channels and a changed order end in refreshList, which
 * recomputes the whole list and then emits changed. Connection and sync state are not copied here
 * but asked of the session when read.
 */
#include "screens/main_screen/channels_tab_state.h"

#include "manager/radio_session.h"
#include "navigation/channel_messages_screen.h"
#include "preferences.h"
#include "r.h"
#include "utils/call.h"

ChannelsTabState::ChannelsTabState(RadioSession &session, QObject *parent) : ListTabState(session, parent) {}

void ChannelsTabState::started() { loadOrder(); }

void ChannelsTabState::loadOrder() {
    const std::optional<QString> order = Preferences::orderChannelsBy().value();
    _order = order.value_or(QStringLiteral("a-z"));
    refreshList();
}

void ChannelsTabState::setChannels(const QList<Channel> &channels, const QHash<QString, int64_t> &unreadCounts) {
    _channels = channels;
    _unreadCounts = unreadCounts;
    refreshList();
}

void ChannelsTabState::refreshList() {
    _channelList.setChannels(ChannelListModel::searchChannels(_channels, _order, searchText()), _unreadCounts);
    Q_EMIT changed();
}

QString ChannelsTabState::searchHint() const { return R::strings().search_x_channels(count()) + QStringLiteral("..."); }

QString ChannelsTabState::emptyState() const {
    // Rows win over the other answers, so channels stay visible while disconnected; without rows,
    // a missing connection is reported before an empty search result.
    if (_channelList.rowCount() > 0) return QString();
    if (!_session.isConnected()) return QStringLiteral("notConnected");
    if (!searchText().isEmpty()) return QStringLiteral("noResults");
    return QStringLiteral("noChannels");
}

bool ChannelsTabState::isSyncing() const { return _session.isChannelsSyncing(); }

void ChannelsTabState::setOrder(const QString &order) {
    _order = order;
    refreshList();
    // The list already shows the new order while the task stores it; the lambda copies `order`
    // because the reference may be gone when the coroutine runs.
    _tasks.start(
        [order]() -> OwnedTask<void> { co_await call([&] { return Preferences::orderChannelsBy().set(order); }); });
}

void ChannelsTabState::refresh() { _session.refreshChannels(); }

void ChannelsTabState::openChannel(int channelIdx) {
    for (const Channel &channel : std::as_const(_channels)) {
        if (channel.channelIdx != channelIdx) continue;
        _tasks.start(
            [channel]() -> OwnedTask<void> { co_await call([&] { return ChannelMessagesScreen::open(channel); }); });
        // One tap opens one conversation; an index that matches no stored channel does nothing.
        return;
    }
}
