/*
 * Runs the part of a conversation screen that does not depend on the kind of conversation. The
 * opening steps load preferences, the oldest unread id, the list and the draft; the list's first
 * page then starts the single opening jump and marks the conversation read, and later store
 * changes mark it read again. Jumps and scrolling end in signals that ask the view to move, sent
 * after the needed rows have been read. Search keeps a second list beside the conversation's, and
 * shownList decides which of them receives the scroll distances.
 */
#include "screens/conversation/conversation_screen_state.h"

#include "navigation/dialog_util.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "r.h"
#include "services/screen_wakelock_service.h"
#include "services/service_locator.h"
#include "utils/app_logger.h"
#include "utils/call.h"

#include <qcoro/qcorotimer.h>

#include <stdexcept>

namespace {
// Takes the service by value so that the coroutine's frame owns it until the release has finished,
// after the screen itself is gone.
QCoro::Task<void> releaseConversationWakelock(std::unique_ptr<ScreenWakelockService> service) {
    co_await service->disableWakeLock();
}
} // namespace

// Only the pointer is kept, so the text has to outlive the state, as a string literal does.
ConversationScreenState::ConversationScreenState(const char *logName, QObject *parent)
    : ScreenState(parent), _logName(logName) {}

ConversationScreenState::~ConversationScreenState() {
    // Every way out of the screen (its back control, Escape, the mouse's back
    // button, a screen closed from elsewhere) keeps the composer's text as the
    // draft, an empty one too. The write is queued now and outlives the screen.
    if (_keepDraft) _keepDraft(_composerText);
    // Released also when it was never taken.
    std::unique_ptr<ScreenWakelockService> wakelock = std::move(_wakelock);
    // Nothing is held when the preference was off or the opening did not get that far. A locator
    // that throws std::logic_error is ignored here, because no exception may leave a destructor.
    if (!wakelock) {
        try {
            wakelock = ServiceLocator::get<ScreenWakelockService>();
        } catch (const std::logic_error &) {
        }
    }
    // The service keeps no state of ours: the release runs on alone.
    if (wakelock) releaseConversationWakelock(std::move(wakelock));
}

OwnedTask<void> ConversationScreenState::openingPreferences() {
    // Read before the early return below, since the jump does not depend on the wake lock's
    // preference.
    _jumpToOldestUnread = Preferences::shouldJumpToOldestUnreadMessage().value();
    if (!Preferences::shouldKeepScreenOnWhileViewingMessages().value()) co_return;
    try {
        // Stored before the wait, so that a screen closed meanwhile still finds the service in its
        // destructor.
        _wakelock = ServiceLocator::get<ScreenWakelockService>();
        co_await _wakelock->enableWakeLock();
    } catch (const std::logic_error &error) {
        // Doing without a wake lock is only logged; the opening goes on.
        AppLogger::logDebug(QLatin1Char('[') + QLatin1String(_logName) + QLatin1String("] no wake lock: ") +
                            QString::fromUtf8(error.what()));
    }
}

OwnedTask<void> ConversationScreenState::findOldestUnread() {
    const std::optional<int64_t> oldest = co_await readOldestUnread();
    if (!oldest) co_return;
    // This id stays for the whole opening, so marking the conversation read later does not move
    // the target of the jump or the row it opens around.
    _oldestUnreadId = oldest;
    Q_EMIT oldestUnreadChanged();
}

void ConversationScreenState::showMessages(std::unique_ptr<ConversationListModel> list) {
    _messages = std::move(list);
    // Both connections are made before messagesChanged tells the view of the list.
    connect(_messages.get(), &StoreListModel::firstPageRead, this, &ConversationScreenState::onFirstPage);
    connect(_messages.get(), &StoreListModel::storeChangeApplied, this, &ConversationScreenState::onStoreChange);
    Q_EMIT messagesChanged();
}

OwnedTask<void> ConversationScreenState::restoreDraft() {
    // With drafts turned off _keepDraft stays empty, and the destructor then stores nothing.
    if (!Preferences::shouldSaveDraftMessages().value()) co_return;
    _keepDraft = draftKeeper();
    const std::optional<QString> draft = co_await readDraft();
    // Text typed meanwhile stays.
    if (draft && _composerText.isEmpty()) setComposerText(*draft);
}

void ConversationScreenState::onFirstPage() {
    Q_EMIT messagesLoadedChanged();
    // One jump per opening, tried on the first page only.
    if (!_jumpDone) {
        _jumpDone = true;
        start(openingJump());
    }
    // Does not wait for the jump started above, which works from the id read earlier.
    updateReadState();
}

OwnedTask<void> ConversationScreenState::openingJump() {
    // The hook behind it runs in either case, with or without an unread message to jump to.
    if (_jumpToOldestUnread && _oldestUnreadId) co_await jumpTo(*_oldestUnreadId, true, false);
    co_await afterOpeningJump();
}

void ConversationScreenState::onStoreChange() {
    updateReadState();
    // The search label carries the number of messages, so it is counted again when the store
    // changes during a search.
    if (_searching) start(loadCount());
}

void ConversationScreenState::updateReadState() {
    if (_database) start(markRead());
}

OwnedTask<void> ConversationScreenState::jumpTo(int64_t messageId, bool atTop, bool highlight) {
    if (!_messages) co_return;
    // A far message is shown in a window of its neighbours, read at once.
    const int index = co_await _messages->showRow(messageId);
    // A negative index means there is no row to show: the view is not moved and nothing is
    // highlighted.
    if (index < 0) co_return;
    Q_EMIT positionRequested(index, atTop);
    if (highlight) setHighlight(messageId);
}

OwnedTask<void> ConversationScreenState::loadCount() {
    if (!_database) co_return;
    _messageCount = co_await countMessages();
    Q_EMIT searchChanged();
}

// Search.

void ConversationScreenState::startSearch() {
    if (!hasConversation()) return;
    _searching = true;
    // Also outdates a running highlight timer, as setHighlight raises the generation for an empty
    // id too.
    setHighlight(std::nullopt);
    _searchQuery.clear();
    _searchResults.reset();
    Q_EMIT searchChanged();
    // Arrives later with a second searchChanged; until then the label shows the previous count, 0
    // at first.
    start(loadCount());
}

void ConversationScreenState::setSearchQuery(const QString &query) {
    if (!_searching || !_database) return;
    if (query == _searchQuery) return;
    _searchQuery = query;
    // An empty query has no list at all, which matches showsResults: the conversation's own list
    // is shown again.
    _searchResults = query.isEmpty() ? nullptr : makeSearchResults(query);
    Q_EMIT searchChanged();
}

void ConversationScreenState::clearSearch() {
    _searching = false;
    _searchQuery.clear();
    _searchResults.reset();
    Q_EMIT searchChanged();
}

QString ConversationScreenState::searchLabel() const {
    return R::strings().search_x_messages(_messageCount) + QLatin1String("...");
}

void ConversationScreenState::tapSearchResult(qint64 messageId) {
    if (!_searching) return;
    // The search ends first, so that the view is back on the conversation's list when the position
    // is requested; the index counts rows of that list.
    clearSearch();
    jumpToMessageId(messageId);
}

void ConversationScreenState::jumpToMessageId(qint64 messageId) { start(jumpTo(messageId, false, true)); }

void ConversationScreenState::setHighlight(std::optional<int64_t> id) {
    // Each call outdates the timers before it. With 4 seconds, message 5 highlighted at 0 s and
    // message 7 at 3 s, the first timer wakes at 4 s, finds a newer generation and leaves 7 alone
    // until 7 s. Highlighting the same message again sends no signal but prolongs it.
    const quint64 generation = ++_highlightGeneration;
    if (_highlightedId != id) {
        _highlightedId = id;
        Q_EMIT highlightChanged();
    }
    if (id) start(clearHighlightLater(generation));
}

OwnedTask<void> ConversationScreenState::clearHighlightLater(quint64 generation) {
    co_await QCoro::sleepFor(_highlightDuration);
    if (generation != _highlightGeneration) co_return;
    _highlightedId.reset();
    Q_EMIT highlightChanged();
}

// Scrolling.

void ConversationScreenState::setScrollOffset(double offset) {
    // The offset is the distance from the newest row loaded.
    if (StoreListModel *list = shownList()) list->setDistanceToNewest(offset);
    const bool shows = offset > scrollToBottomThreshold;
    // The signal goes out only when the threshold is crossed, not for every scroll step. An offset
    // of exactly 1000 still hides the button.
    if (shows == _showsScrollToBottom) return;
    _showsScrollToBottom = shows;
    Q_EMIT showsScrollToBottomChanged();
}

void ConversationScreenState::setDistanceToOldest(double distance) {
    if (StoreListModel *list = shownList()) list->setDistanceToOldest(distance);
}

StoreListModel *ConversationScreenState::shownList() const {
    // May be null, for instance before the conversation is opened, so callers check it.
    return showsResults() ? _searchResults.get() : _messages.get();
}

void ConversationScreenState::scrollToBottom() { start(showNewest()); }

OwnedTask<void> ConversationScreenState::showNewest() {
    // From a window of older rows the newest page is read first.
    if (_messages && !_searching) co_await _messages->showNewest();
    // Sent after the wait, otherwise the view would scroll to the end of the older window. During
    // a search no page is read but the view is still asked to scroll.
    Q_EMIT scrollToBottomRequested();
}

// Message actions: local only, nothing reaches the radio.

void ConversationScreenState::deleteMessage(qint64 messageId) { start(confirmDelete(messageId)); }

OwnedTask<void> ConversationScreenState::confirmDelete(int64_t messageId) {
    const AppLocalizations &strings = R::strings();
    if (!co_await call([&] {
            return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_your_copy_of_this_message(),
                                                 strings.delete_message());
        }))
        co_return;
    // Checked after the dialog, which may stay open for any length of time.
    if (!_database) co_return;
    co_await deleteStoredMessage(messageId);
    co_await call([&] { return DialogUtil::showSuccessMessage(R::strings().message_deleted()); });
}

// Composer and sending.

void ConversationScreenState::setSending(bool sending) {
    if (_sending == sending) return;
    _sending = sending;
    Q_EMIT sendingChanged();
}

void ConversationScreenState::setComposerText(const QString &text) {
    // Ends the round trip when a view writes the text back in answer to composerTextChanged.
    if (text == _composerText) return;
    _composerText = text;
    Q_EMIT composerTextChanged();
}
