/*
 * Shows one channel's settings and counts, and leads to the screens that change them. Two watches
 * feed it: one replaces _channel with the stored row, the other replaces _statistics with a new
 * count and name list. The labels are worked out from _channel on each read, so channelChanged is
 * enough to refresh them. The open methods pass on copies of this state, and deleting the history
 * is the one change to the database made here.
 */
#include "channel_settings_screen_state.h"

#include "database/channel_message_history.h"
#include "database/database.h"
#include "database/rows/channel_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/channels/blocked_channel_senders_screen_state.h"
#include "screens/channels/channel_message_retention_settings_screen_state.h"
#include "screens/channels/channel_notification_settings_screen_state.h"
#include "screens/channels/channel_participants_screen_state.h"
#include "screens/channels/rename_channel_screen_state.h"
#include "utils/call.h"
#include "utils/channel_notification_setting.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

namespace {
// The own node's public key as the store keeps it in "from".
QString ownPublicKeyHex() {
    const auto self = ConnectionManager::currentSelfInfo();
    return self ? HexUtil::bytesToHex(self->publicKey) : QString();
}
} // namespace

const ScreenRegistration &ChannelSettingsScreenState::registration =
    ScreenRegistry::add<ChannelSettingsScreenState>("ChannelSettingsScreen");

ChannelSettingsScreenState::ChannelSettingsScreenState(Args args, QObject *parent)
    : ScreenState(parent), _channel(std::move(args.channel)), _showRename(!ChannelUtil::isHashtagChannel(_channel)) {
    watchChannel();
}

ChannelSettingsScreenState::~ChannelSettingsScreenState() = default;

void ChannelSettingsScreenState::watchChannel() {
    // Without a database no watch is started. The screen then stays on the row it was opened with,
    // the message count stays 0 and hasCounts stays false.
    _database = context().store();
    if (!_database) return;
    _channelWatch = _database->watchChannel(_channel.channelIdx);
    _channelWatch->listen(this, [this](const std::optional<Channel> &row) {
        // When the row is no longer stored, the last known one is kept, so the screen does not go
        // blank.
        if (!row) return;
        _channel = *row;
        Q_EMIT channelChanged();
    });
    // The count and the senders are read by the store, so the history is
    // never held here; they are read again after each change of the messages.
    const QByteArray secret = _channel.secret;
    const QString own = ownPublicKeyHex();
    // The secret and the own key are captured by value because the query runs again long after
    // this method has returned. It uses only these copies and its session, not the members of the
    // screen.
    _statisticsWatch =
        _database->watch<MessageStatistics>({QStringLiteral("channel_messages")}, [secret, own](SqlSession &session) {
            return MessageStatistics{ChannelMessageHistory::count(session, secret),
                                     ChannelMessageHistory::uniqueSenderNames(session, secret, own)};
        });
    _statisticsWatch->listen(this, [this](const MessageStatistics &statistics) {
        _statistics = statistics;
        // Tells a channel counted as having no messages from one not counted yet.
        _counted = true;
        Q_EMIT countsChanged();
    });
}

QString ChannelSettingsScreenState::icon() const { return ChannelUtil::getChannelIcon(_channel); }

QString ChannelSettingsScreenState::typeLabel() const { return ChannelUtil::getChannelTypeLabel(_channel); }

// The same conversion from the two flags is used by the notification screen when it opens, so this
// label and its first selection agree.
QString ChannelSettingsScreenState::notificationLabel() const {
    return toString(channelNotificationSettingFromFlags(_channel.isNewMessageNotificationEnabled,
                                                        _channel.isSelfMentionNotificationEnabled));
}

QString ChannelSettingsScreenState::retentionLabel() const {
    // Only an absent duration means that everything is kept; a stored 0 would still be formatted
    // as a duration.
    if (!_channel.messageRetentionDurationSeconds) return R::strings().keep_all();
    return TimeUtil::formatDaysOrHours(*_channel.messageRetentionDurationSeconds);
}

// Each screen below is opened with the channel as stored now and answers
// nothing: the watch shows what it changed.

void ChannelSettingsScreenState::openNotificationSettings() {
    context().navigator().open<ChannelNotificationSettingsScreenState>({.channel = _channel});
}

void ChannelSettingsScreenState::openRetentionSettings() {
    context().navigator().open<ChannelMessageRetentionSettingsScreenState>({.channel = _channel});
}

// The names are passed as they are at this moment. That screen does not count senders itself, so
// someone who first writes while it is open is missing until it is opened again. If the counts
// have not been read yet, the list passed is empty.
void ChannelSettingsScreenState::openParticipants() {
    context().navigator().open<ChannelParticipantsScreenState>(
        {.channel = _channel, .participantNames = _statistics.participantNames});
}

void ChannelSettingsScreenState::openBlockedSenders() {
    context().navigator().open<BlockedChannelSendersScreenState>({.channel = _channel});
}

void ChannelSettingsScreenState::openRename() {
    context().navigator().open<RenameChannelScreenState>({.channel = _channel});
}

void ChannelSettingsScreenState::deleteMessageHistory() { start(confirmAndDeleteHistory()); }

OwnedTask<void> ChannelSettingsScreenState::confirmAndDeleteHistory() {
    const AppLocalizations &strings = R::strings();
    // The lambdas below capture by reference, so the texts are kept in the coroutine's frame until
    // the dialogs have been answered.
    const QString question = strings.are_you_sure_you_want_to_delete_all_message_history();
    const QString title = strings.delete_message_history();
    if (!co_await call([&] { return DialogUtil::showConfirmDialog(question, title); })) co_return;
    // Without a database the action ends quietly after the confirmation, with no success message.
    if (!_database) co_return;
    const QByteArray secret = _channel.secret;
    // A false result ends the action here, so the success message appears only after a delete that
    // went through. _statistics is not reset by hand; new counts reach the screen through the
    // watch.
    if (!co_await call([&] { return showingFailure([&] { return _database->deleteChannelMessageHistory(secret); }); }))
        co_return;
    const QString done = strings.messages_deleted();
    co_await call([&] { return DialogUtil::showSuccessMessage(done); });
}
