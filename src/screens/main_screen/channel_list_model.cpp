/*
 * Prepares channels for a list: searchChannels orders and filters them without touching the model,
 * and setChannels turns a finished list into keyed rows with their unread counts.
 */
#include "screens/main_screen/channel_list_model.h"

#include "database/rows/channel_util.h"
#include "utils/hex_util.h"

#include <algorithm>

ChannelListModel::ChannelListModel(QObject *parent)
    : KeyedRowListModel({"channel", "channelIdx", "title", "unreadCount"}, parent) {}

QList<Channel> ChannelListModel::searchChannels(const QList<Channel> &channels, const QString &order,
                                                const QString &searchText) {
    // Sorts a copy; an order other than the two below keeps the incoming sequence.
    QList<Channel> shown = channels;
    if (order == QLatin1String("a-z")) {
        std::stable_sort(shown.begin(), shown.end(),
                         [](const Channel &a, const Channel &b) { return a.name.toLower() < b.name.toLower(); });
    } else if (order == QLatin1String("latest-messages")) {
        std::stable_sort(shown.begin(), shown.end(), [](const Channel &a, const Channel &b) {
            // A channel without messages counts as 0 and so falls below those with a positive
            // time.
            return a.lastMessageSentOrReceivedAt.value_or(0) > b.lastMessageSentOrReceivedAt.value_or(0);
        });
    }
    const auto isPublic = [](const Channel &channel) {
        return ChannelUtil::isPublicChannelFromDetails(channel.secret);
    };
    // Runs after the sort and is stable, so both groups keep their order: a, b, Public becomes
    // Public, a, b.
    std::stable_partition(shown.begin(), shown.end(), isPublic);
    if (searchText.isEmpty()) return shown;
    const QString query = searchText.toLower();
    QList<Channel> found;
    for (const Channel &channel : std::as_const(shown)) {
        if (channel.name.toLower().contains(query)) found.append(channel);
    }
    return found;
}

void ChannelListModel::setChannels(const QList<Channel> &shown, const QHash<QString, int64_t> &unreadCounts) {
    _shown = shown;
    QList<Row> rows;
    rows.reserve(shown.size());
    for (const Channel &channel : shown) {
        // Unread counts are looked up by the hex form of the secret, not by index; a channel with
        // no entry shows 0.
        rows.append({channel.channelIdx,
                     {QVariant::fromValue(channel), int(channel.channelIdx), channel.name,
                      int(unreadCounts.value(HexUtil::bytesToHex(channel.secret)))}});
    }
    replace(rows);
}
