/*
 * Opens one channel from the database, keeps its row current and supplies the conversation view
 * with its messages. openChannel() reads the row and starts a watch that sends later changes
 * through setChannel(); init() then runs the opening steps strictly one after another, from
 * preferences to radio features. The overrides of the conversation base answer its requests with
 * queries keyed by the channel's secret or a message id. Retrying and blocking take the message
 * from the loaded list, so they do nothing for one that is not loaded.
 */
#include "channel_messages_screen_state.h"

#include "database/channel_message_history.h"
#include "database/channel_message_list_model.h"
#include "database/rows/channel_util.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/channel_message_sender.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "r.h"
#include "screens/channels/channel_message_retention_settings_screen_state.h"
#include "screens/channels/channel_notification_settings_screen_state.h"
#include "screens/channels/channel_settings_screen_state.h"
#include "screens/channels/heard_repeats_screen_state.h"
#include "screens/channels/heard_via_screen_state.h"
#include "screens/channels/share_channel_screen_state.h"
#include "utils/call.h"
#include "utils/channel_notification_setting.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <QSet>

namespace {
// The messages per read of the senders' names.
constexpr int senderNamesSliceRows = 5000;

// The own node's public key as the store keeps it in "from".
QString ownPublicKeyHex() {
    const auto self = ConnectionManager::currentSelfInfo();
    return self ? HexUtil::bytesToHex(self->publicKey) : QString();
}
OwnedTask<void> rememberBannerDismissed() { co_await Preferences::hasSeenRepeaterRegionSelectedInfoBanner().set(true); }
} // namespace

const ScreenRegistration &ChannelMessagesScreenState::registration = ScreenRegistry::add<ChannelMessagesScreenState>();

ChannelMessagesScreenState::ChannelMessagesScreenState(Args args, QObject *parent)
    : ConversationScreenState(Screen::name, parent) {
    // The byte limit depends on the scope key, so every scope change has to announce the limit
    // too.
    connect(this, &ChannelMessagesScreenState::scopeChanged, this, &ConversationScreenState::maxMessageBytesChanged);
    start(openChannel(args.channelIdx));
}

ChannelMessagesScreenState::~ChannelMessagesScreenState() = default;

OwnedTask<void> ChannelMessagesScreenState::openChannel(qint64 channelIdx) {
    _database = DatabaseManager::currentDatabase();
    if (!_database) co_return;
    const std::optional<Channel> channel = co_await _database->getChannel(channelIdx);
    // An empty slot ends the opening here: no channel is set, and hasConversation() stays false.
    if (!channel || !_database) co_return;
    // Must precede setChannel(): the first row always counts as a scope change, and the signals it
    // sets off make the view read the limit. A 12-byte sender name leaves 135.
    _maxMessageBytes = 147 - getSenderNameLength();
    setChannel(*channel);
    _channelWatch = _database->watchChannel(channelIdx);
    _channelWatch->listen(this, [this](const std::optional<Channel> &row) {
        // A row that has vanished is ignored and the last one kept. Once set, _channel is thus
        // never emptied, which lets the tasks started after this point dereference it without a
        // test.
        if (row) setChannel(*row);
    });
    co_await init();
}

OwnedTask<void> ChannelMessagesScreenState::init() {
    // Awaited first, because loadPreferences() reads the values without waiting.
    co_await openingPreferences();
    loadPreferences();
    // Expired messages go before the unread search and the list, so that the screen does not open
    // on a row about to be deleted.
    if (_channel->messageRetentionDurationSeconds) {
        co_await call([&] {
            return _database->deleteMessagesOlderThanChannelMessageRetentionDuration(
                *_channel->messageRetentionDurationSeconds, _channel->secret);
        });
    }
    // Has to come before startMessages(), which passes openingRow() to the list.
    co_await findOldestUnread();
    startMessages();
    co_await restoreDraft();
    // The radio is asked last, so neither the messages nor the draft wait for its answers.
    co_await loadSupportedFeatures();
    co_await loadDefaultRegionScope();
}

void ChannelMessagesScreenState::loadPreferences() {
    const bool hops = Preferences::shouldShowChannelMessageHops().value();
    const bool hashSizes = Preferences::shouldShowChannelMessagePathHashSizes().value();
    const bool regionScopes = Preferences::shouldShowChannelMessageRegionScopes().value();
    const bool bannerSeen = Preferences::hasSeenRepeaterRegionSelectedInfoBanner().value();
    _showHops = hops;
    _showPathHashSizes = hashSizes;
    _showRegionScopes = regionScopes;
    _bannerDismissed = bannerSeen;
    // The region banner stays hidden until this is set; otherwise it could flash up before the
    // stored dismissal is known. The banner property listens to scopeChanged, hence the second
    // signal below.
    _preferencesRead = true;
    Q_EMIT preferencesChanged();
    Q_EMIT scopeChanged();
}

QCoro::Task<std::optional<int64_t>> ChannelMessagesScreenState::readOldestUnread() const {
    const auto readState = co_await call([&] { return _database->getChannelMessagesReadState(_channel->secret); });
    // A channel without a read state is treated as having nothing unread, so it does not open on
    // an older message.
    if (!readState) co_return std::nullopt;
    const auto oldest = co_await call(
        [&] { return _database->getOldestUnreadChannelMessage(_channel->secret, readState->lastReadTimestamp); });
    if (!oldest) co_return std::nullopt;
    co_return oldest->id;
}

QCoro::Task<std::optional<QString>> ChannelMessagesScreenState::readDraft() const {
    co_return _channel->draftMessageText;
}

std::function<void(const QString &)> ChannelMessagesScreenState::draftKeeper() const {
    // Captures the database and the secret by value and not the screen, so a draft can still be
    // written once the screen is gone; the shared pointer keeps the database alive for it.
    return [database = _database, secret = _channel->secret](const QString &text) {
        database->saveChannelDraftMessageText(secret, text);
    };
}

void ChannelMessagesScreenState::startMessages() {
    // Opened on the oldest unread message, the list reads the rows around it
    // first: the view never lays out the newest ones only to leave them.
    auto list = std::make_unique<ChannelMessageListModel>(_database.get(), _channel->secret,
                                                          StoreListModel::defaultPageSize, nullptr, openingRow());
    connect(list.get(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Names of new senders join the mentions at once.
        const ConversationListModel *messages = messageList();
        // The role number is found by its name, in a reverse lookup through the hash.
        const int role = messages->roleNames().key("senderName");
        QStringList names = _mentionNames;
        QSet<QString> known(names.begin(), names.end());
        bool added = false;
        for (int row = first; row <= last; ++row) {
            const QString name = messages->data(messages->index(row), role).toString();
            if (name.isEmpty() || known.contains(name)) continue;
            known.insert(name);
            names.append(name);
            added = true;
        }
        // Rows from senders already known end here, without sorting or telling the view.
        if (!added) return;
        // Ignores case, so "bob" comes before "Carol"; a plain comparison would put the capital
        // first. loadSenderNames() sorts by the same rule, and the two must agree or the list
        // would reorder itself.
        std::stable_sort(names.begin(), names.end(),
                         [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
        _mentionNames = names;
        Q_EMIT mentionNamesChanged();
    });
    showMessages(std::move(list));
}

OwnedTask<void> ChannelMessagesScreenState::markRead() {
    if (!_channel) co_return;
    const QByteArray secret = _channel->secret;
    co_await call([&] { return _database->updateChannelMessagesReadState(secret); });
}

OwnedTask<void> ChannelMessagesScreenState::loadSenderNames() {
    const QByteArray secret = _channel->secret;
    const QString own = ownPublicKeyHex();
    // Read in slices: a search, a jump or a page asked for meanwhile waits for
    // one slice at most, not for the whole history; and a screen closed
    // meanwhile reads no further.
    QStringList names;
    // Spans all slices, since a sender found in one can turn up again in the next.
    QSet<QString> known;
    // Empty for the first slice, then the bound that the previous slice returned; the loop ends
    // when a slice returns none. At 5000 rows a slice, 12000 messages span three.
    std::optional<int64_t> below;
    do {
        const ChannelMessageHistory::SenderNamesSlice slice = co_await call([&] {
            // The query gets copies, so it depends on neither the screen nor the loop's variables.
            return _database->run([secret, own, below](SqlSession &session) {
                return ChannelMessageHistory::senderNamesSlice(session, secret, own, below, senderNamesSliceRows);
            });
        });
        for (const QString &name : slice.names) {
            if (!known.contains(name)) {
                known.insert(name);
                names.append(name);
            }
        }
        below = slice.next;
    } while (below);
    // Senders that arrived meanwhile stay.
    for (const QString &name : std::as_const(_mentionNames)) {
        // Names already in _mentionNames are unique, as both places that fill it filter
        // duplicates, so `known` need not grow here.
        if (!known.contains(name)) names.append(name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    _mentionNames = names;
    Q_EMIT mentionNamesChanged();
}

QCoro::Task<int64_t> ChannelMessagesScreenState::countMessages() const {
    const QByteArray secret = _channel->secret;
    co_return co_await call([&] {
        return _database->run([secret](SqlSession &session) { return ChannelMessageHistory::count(session, secret); });
    });
}

std::unique_ptr<ConversationListModel> ChannelMessagesScreenState::makeSearchResults(const QString &query) const {
    return std::make_unique<ChannelMessageListModel>(_database.get(), _channel->secret, query);
}

void ChannelMessagesScreenState::setChannel(const Channel &channel) {
    // Compared before _channel is overwritten. A changed name or retention emits channelChanged
    // alone; a changed scope name, scope key or unscoped flag emits scopeChanged as well, which
    // also refreshes the byte limit.
    const bool scopeChange = !_channel || _channel->regionScopeName != channel.regionScopeName ||
                             _channel->regionScopeKey != channel.regionScopeKey ||
                             _channel->sendUnscoped != channel.sendUnscoped;
    _channel = channel;
    Q_EMIT channelChanged();
    if (scopeChange) Q_EMIT scopeChanged();
}

QString ChannelMessagesScreenState::channelSecretHex() const {
    return _channel ? HexUtil::bytesToHex(_channel->secret) : QString();
}

QString ChannelMessagesScreenState::channelIcon() const {
    return _channel ? ChannelUtil::getChannelIconFromDetails(_channel->name, _channel->secret) : QString();
}

QString ChannelMessagesScreenState::notificationSettingText() const {
    if (!_channel) return {};
    return toString(channelNotificationSettingFromFlags(_channel->isNewMessageNotificationEnabled,
                                                        _channel->isSelfMentionNotificationEnabled));
}

QString ChannelMessagesScreenState::retentionText() const {
    if (!_channel || !_channel->messageRetentionDurationSeconds) return {};
    return TimeUtil::formatDaysOrHours(*_channel->messageRetentionDurationSeconds);
}

void ChannelMessagesScreenState::dismissRegionBanner() {
    // Set ahead of the write, so the banner disappears at once and does not wait for the
    // preference to be stored.
    _bannerDismissed = true;
    Q_EMIT scopeChanged();
    start(rememberBannerDismissed());
}

// Message actions.

std::optional<QVariantMap> ChannelMessagesScreenState::loadedMessage(int64_t id) const {
    const ConversationListModel *messages = messageList();
    if (!messages) return std::nullopt;
    const int row = messages->indexOfId(id);
    if (row < 0) return std::nullopt;
    // The row is copied into a map keyed by role name, so callers can ask for "text" without
    // knowing role numbers. The copy also stays usable if the list changes while a caller is
    // suspended.
    QVariantMap values;
    const QHash<int, QByteArray> roles = messages->roleNames();
    for (auto role = roles.begin(); role != roles.end(); ++role)
        values.insert(QString::fromLatin1(role.value()), messages->data(messages->index(row), role.key()));
    return values;
}

void ChannelMessagesScreenState::retryMessage(qint64 messageId) { start(retry(messageId)); }

OwnedTask<void> ChannelMessagesScreenState::retry(int64_t messageId) {
    if (!ConnectionManager::isConnected()) {
        co_await call(
            [&] { return DialogUtil::showErrorException(std::make_exception_ptr(DeviceNotConnectedException())); });
        co_return;
    }
    // While a send runs the message stays as it is: it is never lost nor sent twice.
    if (isSending()) co_return;
    const std::optional<QVariantMap> message = loadedMessage(messageId);
    if (!message) co_return;
    // The id marks the row this send replaces. The composer is not to be cleared, as it may hold a
    // different text that the user is still writing.
    _pendingSend = PendingSend{false, message->value(QStringLiteral("text")).toString(), messageId};
    co_await sendPending();
}

QCoro::Task<void> ChannelMessagesScreenState::deleteStoredMessage(int64_t messageId) {
    co_await _database->deleteChannelMessageById(messageId);
}

void ChannelMessagesScreenState::blockSender(qint64 messageId) { start(confirmBlock(messageId)); }

OwnedTask<void> ChannelMessagesScreenState::confirmBlock(int64_t messageId) {
    const std::optional<QVariantMap> message = loadedMessage(messageId);
    if (!message || !_channel) co_return;
    // The name is taken from the message text before the dialog opens, so the sender named in the
    // question is the one that gets blocked, whatever happens to the list meanwhile.
    const QString sender = ChannelUtil::getChannelMessageSenderName(message->value(QStringLiteral("text")).toString());
    const AppLocalizations &strings = R::strings();
    if (!co_await call([&] {
            return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_block_x(), strings.block_x(sender));
        }))
        co_return;
    if (!_database) co_return;
    co_await call([&] { return _database->blockChannelMessageSender(_channel->secret, sender); });
    co_await call([&] { return DialogUtil::showSuccessMessage(R::strings().x_has_been_blocked(sender)); });
}

void ChannelMessagesScreenState::mention(const QString &senderName) {
    // The mention goes in front of what is already typed: with "hello" in the composer, mentioning
    // Ann gives "@[Ann] hello".
    setComposerText(QStringLiteral("@[") + senderName + QStringLiteral("] ") + composerText());
    Q_EMIT composerFocusRequested();
}

void ChannelMessagesScreenState::openHeardRepeats(qint64 messageId) {
    Navigator::instance().open<HeardRepeatsScreenState>({.channelMessageId = messageId});
}

void ChannelMessagesScreenState::openHeardVia(qint64 messageId, const QString &senderName) {
    Navigator::instance().open<HeardViaScreenState>({.channelMessageId = messageId, .senderName = senderName});
}

// The menu.

// The channel's screens open with its row as the watch last read it.

void ChannelMessagesScreenState::openShare() {
    // Until the channel has been found, this and the other menu entries do nothing.
    if (_channel) Navigator::instance().open<ShareChannelScreenState>({.channel = *_channel});
}

void ChannelMessagesScreenState::openNotificationSettings() {
    if (_channel) Navigator::instance().open<ChannelNotificationSettingsScreenState>({.channel = *_channel});
}

void ChannelMessagesScreenState::openRetentionSettings() {
    if (_channel) Navigator::instance().open<ChannelMessageRetentionSettingsScreenState>({.channel = *_channel});
}

void ChannelMessagesScreenState::openChannelSettings() {
    if (_channel) Navigator::instance().open<ChannelSettingsScreenState>({.channel = *_channel});
}

bool ChannelMessagesScreenState::isIdle() const {
    // Sends run in the shared ChannelMessageSender and are not among this screen's tasks, so both
    // counts must be zero. Being shared, it also counts sends started from another channel's
    // screen.
    return runningTasks() == 0 && ChannelMessageSender::instance().runningSends() == 0;
}
