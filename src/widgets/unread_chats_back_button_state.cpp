#include "widgets/unread_chats_back_button_state.h"

#include "database/channel_message_history.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "utils/hex_util.h"

namespace {
std::optional<QString> lowerOrNone(const QString &hex) {
    if (hex.isEmpty()) return std::nullopt;
    return hex.toLower();
}
} // namespace

UnreadChatsBackButtonState::UnreadChatsBackButtonState(QObject *parent) : QObject(parent) {}

UnreadChatsBackButtonState::~UnreadChatsBackButtonState() = default;

void UnreadChatsBackButtonState::setContactPublicKey(const QString &publicKeyHex) {
    _contactPublicKey = publicKeyHex;
    Q_EMIT changed();
}

void UnreadChatsBackButtonState::setChannelSecret(const QString &secretHex) {
    _channelSecret = secretHex;
    Q_EMIT changed();
}

int UnreadChatsBackButtonState::otherUnreadChatsCount(const QHash<QString, int64_t> &contactCounts,
                                                      const QHash<QString, int64_t> &channelCounts,
                                                      const QList<Channel> &channels,
                                                      const std::optional<QString> &ownPublicKeyHex,
                                                      const std::optional<QString> &contactPublicKeyHex,
                                                      const std::optional<QString> &channelSecretHex) {
    QSet<QString> excluded;
    if (ownPublicKeyHex) excluded.insert(ownPublicKeyHex->toLower());
    if (contactPublicKeyHex) excluded.insert(contactPublicKeyHex->toLower());
    int count = 0;
    for (auto it = contactCounts.cbegin(); it != contactCounts.cend(); ++it)
        if (it.value() > 0 && !excluded.contains(it.key().toLower())) ++count;
    QHash<QString, int64_t> channelCountsByLowerKey;
    for (auto it = channelCounts.cbegin(); it != channelCounts.cend(); ++it)
        channelCountsByLowerKey.insert(it.key().toLower(), it.value());
    const std::optional<QString> openChannel =
        channelSecretHex ? std::optional(channelSecretHex->toLower()) : std::nullopt;
    for (const Channel &channel : channels) {
        const QString secret = HexUtil::bytesToHex(channel.secret);
        if (openChannel && secret == *openChannel) continue;
        if (channelCountsByLowerKey.value(secret, 0) <= 0) continue;
        if (channel.isNewMessageNotificationEnabled || channel.isSelfMentionNotificationEnabled) ++count;
    }
    return count;
}

int UnreadChatsBackButtonState::count() const {
    if (!_database) return 0;
    const auto selfInfo = ConnectionManager::currentSelfInfo();
    return otherUnreadChatsCount(_contactCounts, _channelCounts, _channels,
                                 selfInfo ? std::optional(HexUtil::bytesToHex(selfInfo->publicKey)) : std::nullopt,
                                 lowerOrNone(_contactPublicKey), lowerOrNone(_channelSecret));
}

void UnreadChatsBackButtonState::start() {
    if (!_databaseChanges) {
        _databaseChanges = connect(DatabaseManager::databaseChangedStream(), &DatabaseManager::databaseChanged, this,
                                   [this](const std::shared_ptr<Database> &database) { watch(database); });
        // The own key is never counted: a new radio changes the count.
        _selfInfoChanges = connect(ConnectionManager::selfInfoChangedStream(), &ConnectionManager::selfInfoChanged,
                                   this, &UnreadChatsBackButtonState::changed);
    }
    watch(DatabaseManager::currentDatabase());
}

void UnreadChatsBackButtonState::stop() {
    disconnect(_databaseChanges);
    disconnect(_selfInfoChanges);
    _databaseChanges = {};
    _selfInfoChanges = {};
    watch(nullptr);
}

void UnreadChatsBackButtonState::watch(const std::shared_ptr<Database> &database) {
    _contactCountsWatch.reset();
    _channelCountsWatch.reset();
    _channelsWatch.reset();
    _contactCounts.clear();
    _channelCounts.clear();
    _channels.clear();
    _database = database;
    if (_database) {
        _contactCountsWatch = _database->watchUnreadContactMessageCounts();
        _contactCountsWatch->listen(this, [this](const QHash<QString, int64_t> &counts) {
            _contactCounts = counts;
            Q_EMIT changed();
        });
        // Only whether each channel has unread messages counts here.
        _channelCountsWatch = _database->watch<QHash<QString, int64_t>>(
            ChannelMessageHistory::unreadChannelTables(), &ChannelMessageHistory::channelsWithUnreadMessages);
        _channelCountsWatch->listen(this, [this](const QHash<QString, int64_t> &counts) {
            _channelCounts = counts;
            Q_EMIT changed();
        });
        _channelsWatch = _database->watchChannels();
        _channelsWatch->listen(this, [this](const QList<Channel> &channels) {
            _channels = channels;
            Q_EMIT changed();
        });
    }
    Q_EMIT changed();
}

void UnreadChatsBackButtonState::goBack() { Navigator::instance().goBack(); }
