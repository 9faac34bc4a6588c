#include "channel_settings_screen_state.h"

#include "database/channel_message_history.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "r.h"
#include "screens/channels/channel_screen_argument.h"
#include "utils/call.h"
#include "utils/channel_notification_setting.h"
#include "utils/channel_util.h"
#include "utils/dialog_util.h"
#include "utils/hex_util.h"
#include "utils/navigator.h"
#include "utils/result_dropped.h"
#include "utils/time_util.h"

namespace {
// The own node's public key as the store keeps it in "from".
QString ownPublicKeyHex() {
    const auto self = ConnectionManager::currentSelfInfo();
    return self ? HexUtil::bytesToHex(self->publicKey) : QString();
}
} // namespace

ChannelSettingsScreenState::ChannelSettingsScreenState(QObject *parent) : QObject(parent) {}

ChannelSettingsScreenState::~ChannelSettingsScreenState() = default;

void ChannelSettingsScreenState::open(const QVariant &channel, const QVariant &channelIdx) {
    _tasks.start(load(channel, channelIdx));
}

OwnedTask<void> ChannelSettingsScreenState::load(QVariant channel, QVariant channelIdx) {
    const std::optional<Channel> row =
        co_await call([&] { return ChannelScreenArgument::resolve(channel, channelIdx); });
    if (row) start(*row);
}

void ChannelSettingsScreenState::start(const Channel &channel) {
    _channel = channel;
    _showRename = !ChannelUtil::isHashtagChannel(channel);
    Q_EMIT channelChanged();
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _channelWatch = _database->watchChannel(channel.channelIdx);
    _channelWatch->listen(this, [this](const std::optional<Channel> &row) {
        if (!row) return;
        _channel = *row;
        Q_EMIT channelChanged();
    });
    // The count and the senders are read by the store, so the history is
    // never held here; they are read again after each change of the messages.
    const QByteArray secret = channel.secret;
    const QString own = ownPublicKeyHex();
    _statisticsWatch =
        _database->watch<MessageStatistics>({QStringLiteral("channel_messages")}, [secret, own](SqlSession &session) {
            return MessageStatistics{ChannelMessageHistory::count(session, secret),
                                     ChannelMessageHistory::uniqueSenderNames(session, secret, own)};
        });
    _statisticsWatch->listen(this, [this](const MessageStatistics &statistics) {
        _statistics = statistics;
        _counted = true;
        Q_EMIT countsChanged();
    });
}

QString ChannelSettingsScreenState::channelName() const { return _channel ? _channel->name : QString(); }

QString ChannelSettingsScreenState::icon() const {
    return _channel ? ChannelUtil::getChannelIcon(*_channel) : QString();
}

QString ChannelSettingsScreenState::typeLabel() const {
    return _channel ? ChannelUtil::getChannelTypeLabel(*_channel) : QString();
}

QString ChannelSettingsScreenState::notificationLabel() const {
    if (!_channel) return {};
    return toString(channelNotificationSettingFromFlags(_channel->isNewMessageNotificationEnabled,
                                                        _channel->isSelfMentionNotificationEnabled));
}

QString ChannelSettingsScreenState::retentionLabel() const {
    if (!_channel) return {};
    if (!_channel->messageRetentionDurationSeconds) return R::strings().keep_all();
    return TimeUtil::formatDaysOrHours(*_channel->messageRetentionDurationSeconds);
}

void ChannelSettingsScreenState::openWithChannel(const char *screenName) {
    if (!_channel) return;
    Navigator::instance().open(QString::fromLatin1(screenName),
                               {{QStringLiteral("channel"), QVariant::fromValue(*_channel)}});
}

void ChannelSettingsScreenState::openNotificationSettings() { openWithChannel("ChannelNotificationSettingsScreen"); }

void ChannelSettingsScreenState::openRetentionSettings() { openWithChannel("ChannelMessageRetentionSettingsScreen"); }

void ChannelSettingsScreenState::openParticipants() {
    if (!_channel) return;
    Navigator::instance().open(QStringLiteral("ChannelParticipantsScreen"),
                               {{QStringLiteral("channel"), QVariant::fromValue(*_channel)},
                                {QStringLiteral("participantNames"), _statistics.participantNames}});
}

void ChannelSettingsScreenState::openBlockedSenders() { openWithChannel("BlockedChannelSendersScreen"); }

void ChannelSettingsScreenState::openRename() { openWithChannel("RenameChannelScreen"); }

void ChannelSettingsScreenState::deleteMessageHistory() {
    if (!_channel) return;
    _tasks.start(confirmAndDeleteHistory());
}

OwnedTask<void> ChannelSettingsScreenState::confirmAndDeleteHistory() {
    const AppLocalizations &strings = R::strings();
    const QString question = strings.are_you_sure_you_want_to_delete_all_message_history();
    const QString title = strings.delete_message_history();
    if (!co_await call([&] { return DialogUtil::showConfirmDialog(question, title); })) co_return;
    if (!_database || !_channel) co_return;
    const QByteArray secret = _channel->secret;
    std::exception_ptr failure;
    try {
        co_await call([&] { return _database->deleteChannelMessageHistory(secret); });
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure); });
        co_return;
    }
    const QString done = strings.messages_deleted();
    co_await call([&] { return DialogUtil::showSuccessMessage(done); });
}

void ChannelSettingsScreenState::goBack() { Navigator::instance().goBack(); }
