#include "channel_messages_screen_state.h"

#include "database/channel_message_history.h"
#include "exceptions/device_not_connected_exception.h"
#include "logging/app_logger.h"
#include "manager/channel_message_sender.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "r.h"
#include "screens/channels/channel_message_retention_settings_screen_state.h"
#include "screens/channels/channel_notification_settings_screen_state.h"
#include "screens/channels/channel_settings_screen_state.h"
#include "screens/channels/heard_repeats_screen_state.h"
#include "screens/channels/heard_via_screen_state.h"
#include "screens/channels/share_channel_screen_state.h"
#include "services/screen_wakelock_service.h"
#include "services/service_locator.h"
#include "utils/call.h"
#include "utils/channel_notification_setting.h"
#include "utils/channel_util.h"
#include "utils/dialog_util.h"
#include "utils/hex_util.h"
#include "utils/navigator.h"
#include "utils/time_util.h"

#include <qcoro/qcorotimer.h>

#include <QSet>

#include <stdexcept>

namespace {
// The messages per read of the senders' names.
constexpr int senderNamesSliceRows = 5000;

// The own node's public key as the store keeps it in "from".
QString ownPublicKeyHex() {
    const auto self = ConnectionManager::currentSelfInfo();
    return self ? HexUtil::bytesToHex(self->publicKey) : QString();
}
OwnedTask<void> rememberBannerDismissed() { co_await Preferences::hasSeenRepeaterRegionSelectedInfoBanner().set(true); }

QCoro::Task<void> releaseWakelock(std::unique_ptr<ScreenWakelockService> service) {
    co_await service->disableWakeLock();
}
} // namespace

const ScreenRegistration &ChannelMessagesScreenState::registration = ScreenRegistry::add<ChannelMessagesScreenState>();

ChannelMessagesScreenState::ChannelMessagesScreenState(Args args, QObject *parent) : ScreenState(parent) {
    start(openChannel(args.channelIdx));
}

ChannelMessagesScreenState::~ChannelMessagesScreenState() {
    // Every way out of the screen (its back control, Escape, the mouse's back
    // button, a screen closed from elsewhere) keeps the composer's text as the
    // draft, an empty one too. The write is queued now and outlives the screen.
    if (_database && _channel && _saveDrafts) _database->saveChannelDraftMessageText(_channel->secret, _composerText);
    // Released also when it was never taken.
    std::unique_ptr<ScreenWakelockService> wakelock = std::move(_wakelock);
    if (!wakelock) {
        try {
            wakelock = ServiceLocator::get<ScreenWakelockService>();
        } catch (const std::logic_error &) {
        }
    }
    if (wakelock) {
        // The service keeps no state of ours: the release runs on alone.
        releaseWakelock(std::move(wakelock));
    }
}

OwnedTask<void> ChannelMessagesScreenState::openChannel(qint64 channelIdx) {
    _database = DatabaseManager::currentDatabase();
    if (!_database) co_return;
    const std::optional<Channel> channel = co_await _database->getChannel(channelIdx);
    if (!channel || !_database) co_return;
    _maxMessageBytes = 147 - getSenderNameLength();
    setChannel(*channel);
    _channelWatch = _database->watchChannel(channelIdx);
    _channelWatch->listen(this, [this](const std::optional<Channel> &row) {
        if (row) setChannel(*row);
    });
    co_await init();
}

OwnedTask<void> ChannelMessagesScreenState::init() {
    if (co_await Preferences::shouldKeepScreenOnWhileViewingMessages().get()) {
        try {
            _wakelock = ServiceLocator::get<ScreenWakelockService>();
            co_await _wakelock->enableWakeLock();
            _wakelockTaken = true;
        } catch (const std::logic_error &error) {
            AppLogger::logDebug(QString::fromLatin1("[ChannelMessagesScreen] no wake lock: ") +
                                QString::fromUtf8(error.what()));
        }
    }
    co_await loadPreferences();
    if (_channel->messageRetentionDurationSeconds) {
        co_await call([&] {
            return _database->deleteMessagesOlderThanChannelMessageRetentionDuration(
                *_channel->messageRetentionDurationSeconds, _channel->secret);
        });
    }
    co_await findOldestUnread();
    startMessages();
    _saveDrafts = co_await Preferences::shouldSaveDraftMessages().get();
    if (_saveDrafts) {
        if (_channel->draftMessageText) setComposerText(*_channel->draftMessageText);
    }
    co_await loadSupportedFeatures();
    co_await loadDefaultRegionScope();
}

OwnedTask<void> ChannelMessagesScreenState::loadPreferences() {
    const bool hops = co_await Preferences::shouldShowChannelMessageHops().get();
    const bool hashSizes = co_await Preferences::shouldShowChannelMessagePathHashSizes().get();
    const bool regionScopes = co_await Preferences::shouldShowChannelMessageRegionScopes().get();
    const bool jump = co_await Preferences::shouldJumpToOldestUnreadMessage().get();
    const bool bannerSeen = co_await Preferences::hasSeenRepeaterRegionSelectedInfoBanner().get();
    _showHops = hops;
    _showPathHashSizes = hashSizes;
    _showRegionScopes = regionScopes;
    _jumpToOldestUnread = jump;
    _bannerDismissed = bannerSeen;
    _preferencesRead = true;
    Q_EMIT preferencesChanged();
    Q_EMIT scopeChanged();
}

OwnedTask<void> ChannelMessagesScreenState::findOldestUnread() {
    const auto readState = co_await call([&] { return _database->getChannelMessagesReadState(_channel->secret); });
    if (!readState) co_return;
    const auto oldest = co_await call(
        [&] { return _database->getOldestUnreadChannelMessage(_channel->secret, readState->lastReadTimestamp); });
    if (!oldest) co_return;
    _oldestUnreadId = oldest->id;
    Q_EMIT oldestUnreadChanged();
}

void ChannelMessagesScreenState::startMessages() {
    // Opened on the oldest unread message, the list reads the rows around it
    // first: the view never lays out the newest ones only to leave them.
    const std::optional<int64_t> around = _jumpToOldestUnread ? _oldestUnreadId : std::nullopt;
    _messages = std::make_unique<ChannelMessageListModel>(_database.get(), _channel->secret,
                                                          StoreListModel::defaultPageSize, nullptr, around);
    connect(_messages.get(), &StoreListModel::firstPageRead, this, &ChannelMessagesScreenState::onFirstPage);
    connect(_messages.get(), &StoreListModel::storeChangeApplied, this, &ChannelMessagesScreenState::onStoreChange);
    connect(_messages.get(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Names of new senders join the mentions at once.
        const int role = _messages->roleNames().key("senderName");
        QStringList names = _mentionNames;
        QSet<QString> known(names.begin(), names.end());
        bool added = false;
        for (int row = first; row <= last; ++row) {
            const QString name = _messages->data(_messages->index(row), role).toString();
            if (name.isEmpty() || known.contains(name)) continue;
            known.insert(name);
            names.append(name);
            added = true;
        }
        if (!added) return;
        std::stable_sort(names.begin(), names.end(),
                         [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
        _mentionNames = names;
        Q_EMIT mentionNamesChanged();
    });
    Q_EMIT messagesChanged();
}

void ChannelMessagesScreenState::onFirstPage() {
    Q_EMIT messagesLoadedChanged();
    // The senders are read from the whole history: after the rows the user
    // sees first, which would otherwise wait behind that read on the store's
    // worker.
    if (!_jumpDone) {
        _jumpDone = true;
        if (_jumpToOldestUnread && _oldestUnreadId) {
            start(jumpToOldestUnread());
        } else {
            start(loadSenderNames());
        }
    }
    updateReadState();
}

OwnedTask<void> ChannelMessagesScreenState::jumpToOldestUnread() {
    co_await jumpTo(*_oldestUnreadId, true, false);
    co_await loadSenderNames();
}

void ChannelMessagesScreenState::onStoreChange() {
    updateReadState();
    if (_searching) start(loadCount());
}

void ChannelMessagesScreenState::updateReadState() {
    if (!_database || !_channel) return;
    start(markRead());
}

OwnedTask<void> ChannelMessagesScreenState::markRead() {
    const QByteArray secret = _channel->secret;
    co_await call([&] { return _database->updateChannelMessagesReadState(secret); });
}

OwnedTask<void> ChannelMessagesScreenState::jumpTo(int64_t messageId, bool atTop, bool highlight) {
    if (!_messages) co_return;
    // A far message is shown in a window of its neighbours, read at once.
    const int index = co_await _messages->showRow(messageId);
    if (index < 0) co_return;
    Q_EMIT positionRequested(index, atTop);
    if (highlight) setHighlight(messageId);
}

OwnedTask<void> ChannelMessagesScreenState::loadSenderNames() {
    const QByteArray secret = _channel->secret;
    const QString own = ownPublicKeyHex();
    // Read in slices: a search, a jump or a page asked for meanwhile waits for
    // one slice at most, not for the whole history; and a screen closed
    // meanwhile reads no further.
    QStringList names;
    QSet<QString> known;
    std::optional<int64_t> below;
    do {
        const ChannelMessageHistory::SenderNamesSlice slice = co_await call([&] {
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
        if (!known.contains(name)) names.append(name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    _mentionNames = names;
    Q_EMIT mentionNamesChanged();
}

OwnedTask<void> ChannelMessagesScreenState::loadCount() {
    if (!_database || !_channel) co_return;
    const QByteArray secret = _channel->secret;
    _messageCount = co_await call([&] {
        return _database->run([secret](SqlSession &session) { return ChannelMessageHistory::count(session, secret); });
    });
    Q_EMIT searchChanged();
}

void ChannelMessagesScreenState::setChannel(const Channel &channel) {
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

// Search.

void ChannelMessagesScreenState::startSearch() {
    if (!_channel) return;
    _searching = true;
    setHighlight(std::nullopt);
    setSearchQuery({});
    start(loadCount());
}

void ChannelMessagesScreenState::setSearchQuery(const QString &query) {
    if (!_searching || !_database || !_channel) return;
    if (query == _searchQuery && _searchResults) return;
    _searchQuery = query;
    _searchResults =
        query.isEmpty() ? nullptr : std::make_unique<ChannelMessageListModel>(_database.get(), _channel->secret, query);
    Q_EMIT searchChanged();
}

void ChannelMessagesScreenState::clearSearch() {
    _searching = false;
    _searchQuery.clear();
    _searchResults.reset();
    Q_EMIT searchChanged();
}

QString ChannelMessagesScreenState::searchLabel() const {
    return R::strings().search_x_messages(_messageCount) + QString::fromLatin1("...");
}

void ChannelMessagesScreenState::tapSearchResult(qint64 messageId) {
    if (!_searching) return;
    clearSearch();
    jumpToMessageId(messageId);
}

void ChannelMessagesScreenState::jumpToMessageId(qint64 messageId) { start(jumpTo(messageId, false, true)); }

void ChannelMessagesScreenState::setHighlight(std::optional<int64_t> id) {
    const quint64 generation = ++_highlightGeneration;
    if (_highlightedId != id) {
        _highlightedId = id;
        Q_EMIT highlightChanged();
    }
    if (!id) return;
    start(clearHighlightLater(generation));
}

OwnedTask<void> ChannelMessagesScreenState::clearHighlightLater(quint64 generation) {
    co_await QCoro::sleepFor(_highlightDuration);
    if (generation != _highlightGeneration) co_return;
    _highlightedId.reset();
    Q_EMIT highlightChanged();
}

void ChannelMessagesScreenState::setScrollOffset(double offset) {
    // The offset is the distance from the newest row loaded.
    if (StoreListModel *list = shownList()) list->setDistanceToNewest(offset);
    const bool shows = offset > scrollToBottomThreshold;
    if (shows == _showsScrollToBottom) return;
    _showsScrollToBottom = shows;
    Q_EMIT showsScrollToBottomChanged();
}

void ChannelMessagesScreenState::setDistanceToOldest(double distance) {
    if (StoreListModel *list = shownList()) list->setDistanceToOldest(distance);
}

StoreListModel *ChannelMessagesScreenState::shownList() const {
    return _searching ? _searchResults.get() : _messages.get();
}

void ChannelMessagesScreenState::scrollToBottom() { start(showNewest()); }

OwnedTask<void> ChannelMessagesScreenState::showNewest() {
    // From a window of older rows the newest page is read first.
    if (_messages && !_searching) co_await _messages->showNewest();
    Q_EMIT scrollToBottomRequested();
}

void ChannelMessagesScreenState::dismissRegionBanner() {
    _bannerDismissed = true;
    Q_EMIT scopeChanged();
    start(rememberBannerDismissed());
}

// Message actions.

std::optional<QVariantMap> ChannelMessagesScreenState::loadedMessage(int64_t id) const {
    if (!_messages) return std::nullopt;
    const int row = _messages->indexOfId(id);
    if (row < 0) return std::nullopt;
    QVariantMap values;
    const QHash<int, QByteArray> roles = _messages->roleNames();
    for (auto role = roles.begin(); role != roles.end(); ++role)
        values.insert(QString::fromLatin1(role.value()), _messages->data(_messages->index(row), role.key()));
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
    if (_sending) co_return;
    const std::optional<QVariantMap> message = loadedMessage(messageId);
    if (!message) co_return;
    _pendingSend = PendingSend{false, message->value(QString::fromLatin1("text")).toString(), messageId};
    co_await sendPending();
}

void ChannelMessagesScreenState::deleteMessage(qint64 messageId) { start(confirmDelete(messageId)); }

OwnedTask<void> ChannelMessagesScreenState::confirmDelete(int64_t messageId) {
    const AppLocalizations &strings = R::strings();
    if (!co_await call([&] {
            return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_your_copy_of_this_message(),
                                                 strings.delete_message());
        }))
        co_return;
    if (!_database) co_return;
    co_await _database->deleteChannelMessageById(messageId);
    co_await call([&] { return DialogUtil::showSuccessMessage(R::strings().message_deleted()); });
}

void ChannelMessagesScreenState::blockSender(qint64 messageId) { start(confirmBlock(messageId)); }

OwnedTask<void> ChannelMessagesScreenState::confirmBlock(int64_t messageId) {
    const std::optional<QVariantMap> message = loadedMessage(messageId);
    if (!message || !_channel) co_return;
    const QString sender =
        ChannelUtil::getChannelMessageSenderName(message->value(QString::fromLatin1("text")).toString());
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
    setComposerText(QString::fromLatin1("@[") + senderName + QString::fromLatin1("] ") + _composerText);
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

void ChannelMessagesScreenState::setComposerText(const QString &text) {
    if (text == _composerText) return;
    _composerText = text;
    Q_EMIT composerTextChanged();
}

bool ChannelMessagesScreenState::isIdle() const {
    return runningTasks() == 0 && ChannelMessageSender::instance().runningSends() == 0;
}
