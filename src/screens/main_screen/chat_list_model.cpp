/*
 * Builds the chat rows in two stages. setSources merges contacts, conversations, channels, latest
 * messages and unread counts into `_all`, sorted; rebuildRows then passes `_all` through the
 * filter and search into `_rows`, which is what the view reads. A changed filter or search repeats
 * the second stage alone. The counts are taken from `_all`, so neither the current filter nor the
 * search affects them.
 */
#include "screens/main_screen/chat_list_model.h"

#include "constants.h"
#include "database/rows/channel_util.h"
#include "r.h"
#include "utils/hex_util.h"

#include <algorithm>

namespace {
const QString kChannelKeyPrefix = QStringLiteral("channel:");
} // namespace

ChatListModel::ChatListModel(QObject *parent) : KeyedListModel(parent) {}

// The conversation key wins when both are given. The prefix keeps a channel's key apart from a
// contact's plain hexadecimal key: the secret bytes 0a ff give "channel:0aff".
QString ChatListModel::getChatKey(const std::optional<QByteArray> &channelSecret,
                                  const std::optional<QString> &conversationKey) {
    if (conversationKey) return *conversationKey;
    return kChannelKeyPrefix + HexUtil::bytesToHex(channelSecret.value_or(QByteArray()));
}

void ChatListModel::setSources(Sources sources) {
    _sources = std::move(sources);
    QHash<QString, const Contact *> contactsByKey;
    _hasRoomServerContacts = false;
    for (const Contact &contact : _sources.contacts) {
        // The pointers refer into `_sources.contacts`, so that list must not change until the rows
        // are built. The map is local and ends with this call.
        contactsByKey.insert(HexUtil::bytesToHex(contact.publicKey), &contact);
        // Taken from the stored contacts and not from the rows, so it is true even for a room
        // without a conversation.
        if (contact.type == Constants::advTypes.room) _hasRoomServerContacts = true;
    }
    QList<Row> all;
    all.reserve(_sources.conversations.size() + _sources.channels.size());
    for (const Conversation &conversation : _sources.conversations) {
        Row row;
        row.key = getChatKey(std::nullopt, conversation.peerPublicKey);
        row.conversationKey = conversation.peerPublicKey;
        // A key without a stored contact gives a null pointer; the conversation still gets a row,
        // with the placeholder title in italics.
        const Contact *contact = contactsByKey.value(conversation.peerPublicKey);
        row.hasStoredContact = contact != nullptr;
        if (contact) {
            row.title = contact->customName.value_or(contact->advName);
            row.contactType = contact->type;
            // Bit 0 of the flags marks a favourite: flags 3 is one, flags 2 is not. The other bits
            // are ignored here.
            row.isFavourite = (contact->flags & 1) != 0;
        } else {
            row.title = R::strings().unknown_contact();
            row.titleItalic = true;
        }
        row.preview = conversation.latestMessage.text_;
        // While the own key is unknown it is empty, and without the first check a message with an
        // empty sender would count as sent by the user.
        row.sentByMe =
            !_sources.ownPublicKeyHex.isEmpty() && conversation.latestMessage.from == _sources.ownPublicKeyHex;
        row.timestamp = conversation.latestMessage.timestamp;
        row.unreadCount = _sources.unreadContactCounts.value(conversation.peerPublicKey);
        row.selected = _sources.selectedKeys.contains(row.key);
        all.append(row);
    }
    for (const Channel &channel : _sources.channels) {
        const QString secretHex = HexUtil::bytesToHex(channel.secret);
        const auto latest = _sources.latestChannelMessages.constFind(secretHex);
        // A channel without a latest message gets no row, so the total can be lower than
        // conversations plus channels.
        if (latest == _sources.latestChannelMessages.constEnd()) continue;
        Row row;
        row.key = getChatKey(channel.secret, std::nullopt);
        row.isChannel = true;
        row.channelIdx = channel.channelIdx;
        row.channelIcon = ChannelUtil::getChannelIconFromDetails(channel.name, channel.secret);
        row.title = channel.name;
        row.preview = latest->text_;
        row.sentByMe = !_sources.ownPublicKeyHex.isEmpty() && latest->from == _sources.ownPublicKeyHex;
        row.timestamp = latest->timestamp;
        row.unreadCount = _sources.unreadChannelCounts.value(secretHex);
        // One enabled kind of notification, for all messages or for mentions, is enough to keep
        // the badge unmuted.
        row.unreadMuted = !channel.isNewMessageNotificationEnabled && !channel.isSelfMentionNotificationEnabled;
        row.selected = _sources.selectedKeys.contains(row.key);
        all.append(row);
    }
    // Newest first; equal times keep a stable order by key so rows do not swap.
    std::stable_sort(all.begin(), all.end(), [](const Row &a, const Row &b) {
        // Times 50, 70, 50 with keys "b", "c", "a" come out as "c", "a", "b": the later time
        // first, then the two equal ones by key.
        if (a.timestamp != b.timestamp) return a.timestamp > b.timestamp;
        return a.key < b.key;
    });
    _all = std::move(all);
    // `_all` has to be replaced before this, as the visible rows are picked from it; countsChanged
    // comes last so that its listeners read the new totals.
    rebuildRows();
    Q_EMIT countsChanged();
}

void ChatListModel::setFilter(Filter filter) {
    if (filter == _filter) return;
    _filter = filter;
    rebuildRows();
    Q_EMIT filterChanged();
}

void ChatListModel::setFilterIndex(int filter) {
    // The number comes in as a plain int, and one outside all (0) to rooms (5) is dropped before
    // the cast. The check relies on `all` staying the first enumerator and `rooms` the last.
    if (filter < int(Filter::all) || filter > int(Filter::rooms)) return;
    setFilter(Filter(filter));
}

void ChatListModel::setSearchText(const QString &text) {
    // Unchanged text returns early, which also stops a two-way binding from signalling back and
    // forth.
    if (text == _searchText) return;
    _searchText = text;
    rebuildRows();
    Q_EMIT searchTextChanged();
}

bool ChatListModel::matchesFilter(const Row &row, Filter filter) const {
    switch (filter) {
    case Filter::all: return true;
    case Filter::unread: return row.unreadCount > 0;
    case Filter::favourites: return !row.isChannel && row.hasStoredContact && row.isFavourite;
    // An unknown contact counts as a direct message, since its type cannot be told; a stored room
    // falls under `rooms` instead. Each row is thus in exactly one of dms, channels and rooms.
    case Filter::dms: return !row.isChannel && !(row.hasStoredContact && row.contactType == Constants::advTypes.room);
    case Filter::channels: return row.isChannel;
    case Filter::rooms: return !row.isChannel && row.hasStoredContact && row.contactType == Constants::advTypes.room;
    }
    return true;
}

bool ChatListModel::matchesSearch(const Row &row) const {
    if (_searchText.isEmpty()) return true;
    const QString query = _searchText.toLower();
    if (row.title.toLower().contains(query)) return true;
    // The angle brackets let a query anchor to an end of the key: "<ab" finds keys that start with
    // ab, "ab>" those that end with it. Channels are skipped, so their secrets are not searched.
    if (!row.isChannel && (QStringLiteral("<") + row.conversationKey + QStringLiteral(">")).toLower().contains(query))
        return true;
    return row.preview.toLower().contains(query);
}

int ChatListModel::passCount(Filter filter) const {
    return int(std::count_if(_all.cbegin(), _all.cend(), [&](const Row &row) { return matchesFilter(row, filter); }));
}

int ChatListModel::unreadRowCount() const { return passCount(Filter::unread); }

QStringList ChatListModel::visibleChatKeys() const {
    QStringList keys;
    for (const Row &row : _rows)
        keys << row.key;
    return keys;
}

void ChatListModel::rebuildRows() {
    QList<Row> next;
    for (const Row &row : _all) {
        // `_all` is already sorted, so the rows kept need no second sort.
        if (matchesFilter(row, _filter) && matchesSearch(row)) next.append(row);
    }
    applyRows(next);
}

void ChatListModel::applyRows(const QList<Row> &next) {
    // The base class tells rows apart by their chat key, so keys must be unique within `next`.
    KeyedListModel::applyRows(_rows, next, [](const Row &row, qsizetype) { return row.key; });
}

// The list is flat: a row used as parent has no children.
int ChatListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant ChatListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size()) return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return row.title;
    case ChatKeyRole: return row.key;
    case TitleItalicRole: return row.titleItalic;
    case PreviewRole: return row.preview;
    case SentByMeRole: return row.sentByMe;
    case TimestampRole: return qint64(row.timestamp);
    case UnreadCountRole: return qint64(row.unreadCount);
    case UnreadMutedRole: return row.unreadMuted;
    case IsChannelRole: return row.isChannel;
    case ChannelIdxRole: return qint64(row.channelIdx);
    case ChannelIconRole: return row.channelIcon;
    case ContactTypeRole: return qint64(row.contactType);
    case IsFavouriteRole: return row.isFavourite;
    case SelectedRole: return row.selected;
    default: return {};
    }
}

QHash<int, QByteArray> ChatListModel::roleNames() const {
    // QML delegates reach the roles by these names, so a new role needs an entry here as well as a
    // case in data().
    return {{ChatKeyRole, "chatKey"},         {TitleRole, "title"},
            {TitleItalicRole, "titleItalic"}, {PreviewRole, "preview"},
            {SentByMeRole, "sentByMe"},       {TimestampRole, "timestamp"},
            {UnreadCountRole, "unreadCount"}, {UnreadMutedRole, "unreadMuted"},
            {IsChannelRole, "isChannel"},     {ChannelIdxRole, "channelIdx"},
            {ChannelIconRole, "channelIcon"}, {ContactTypeRole, "contactType"},
            {IsFavouriteRole, "isFavourite"}, {SelectedRole, "selected"}};
}
