#pragma once

#include "database/conversation_list_model.h"
#include "database/database.h"
#include "ui/screen_state.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ScreenWakelockService;

// What a channel's and a contact's conversation share: the messages (paged,
// following the store, newest first: row 0 is the newest message), the
// oldest unread message and the one jump to it per opening, the read state,
// search with its matches and the jump to a match with a highlight that
// fades, the scroll-to-bottom button, the older and newer pages read as the
// view nears an end of the list it shows, deleting a message, the composer's
// text kept as the draft, the sending flag and the wake lock.
//
// The view asks to be positioned through positionRequested once the rows are
// loaded. A derived state opens its conversation (openingPreferences,
// findOldestUnread, showMessages, restoreDraft, in that order) and gives
// what differs: its queries, its read state and its draft.
class ConversationScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A conversation's state is made by the navigator.")
    // Roles of the conversation's list query; none until opened.
    Q_PROPERTY(QAbstractItemModel *messages READ messages NOTIFY messagesChanged)
    // The search's matches while searching with a text; none otherwise.
    Q_PROPERTY(QAbstractItemModel *searchResults READ searchResults NOTIFY searchChanged)
    Q_PROPERTY(bool messagesLoaded READ messagesLoaded NOTIFY messagesLoadedChanged)
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchChanged)
    // The view shows the search's list instead of the conversation's.
    Q_PROPERTY(bool showsResults READ showsResults NOTIFY searchChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchChanged)
    // "Search 42 Messages..."
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY searchChanged)
    // -1 when none (as the view reads them: exact far beyond any row id).
    Q_PROPERTY(double highlightedMessageId READ highlightedMessageIdValue NOTIFY highlightChanged)
    Q_PROPERTY(double oldestUnreadMessageId READ oldestUnreadMessageIdValue NOTIFY oldestUnreadChanged)
    Q_PROPERTY(bool showsScrollToBottom READ showsScrollToBottom NOTIFY showsScrollToBottomChanged)
    Q_PROPERTY(bool sending READ isSending NOTIFY sendingChanged)
    // The most bytes of text a message may have.
    Q_PROPERTY(int maxMessageBytes READ maxMessageBytes NOTIFY maxMessageBytesChanged)
    Q_PROPERTY(QString composerText READ composerText WRITE setComposerText NOTIFY composerTextChanged)
public:
    // The scroll offset above which the scroll-to-bottom button shows.
    static constexpr double scrollToBottomThreshold = 1000;
    // Older rows are read while the view's top edge is nearer than this to
    // the oldest row loaded (pixels).
    static constexpr double olderRowsDistance = StoreListModel::edgeDistance;

    ~ConversationScreenState() override;

    // Search.
    Q_INVOKABLE void startSearch();
    Q_INVOKABLE void clearSearch();
    // While searching: ends the search and jumps to the message.
    Q_INVOKABLE void tapSearchResult(qint64 messageId);
    // Shows the message in the list (see StoreListModel::showRow), centres it
    // and highlights it.
    Q_INVOKABLE void jumpToMessageId(qint64 messageId);
    // The list's distance from its newest message loaded, in pixels; near it,
    // a list that is a window of older rows reads the next newer page.
    Q_INVOKABLE void setScrollOffset(double offset);
    // The view's top edge is `distance` pixels below the oldest row loaded
    // of the list it shows; near it, the next older page is read (see
    // StoreListModel::setDistanceToOldest).
    Q_INVOKABLE void setDistanceToOldest(double distance);
    Q_INVOKABLE void scrollToBottom();
    // Asks before deleting the stored copy of a message.
    Q_INVOKABLE void deleteMessage(qint64 messageId);

    // Sending the composer's text: the send button and Enter.
    Q_INVOKABLE void send() { sendTextMessage(true, _composerText); }
    Q_INVOKABLE virtual void sendTextMessage(bool clearComposer, const QString &text) = 0;

    QAbstractItemModel *messages() const { return _messages.get(); }
    QAbstractItemModel *searchResults() const { return _searchResults.get(); }
    bool messagesLoaded() const { return _messages && _messages->isFirstPageRead(); }
    bool isSearching() const { return _searching; }
    virtual bool showsResults() const { return _searching && !_searchQuery.isEmpty(); }
    QString searchQuery() const { return _searchQuery; }
    void setSearchQuery(const QString &query);
    QString searchLabel() const;
    qint64 highlightedMessageId() const { return _highlightedId.value_or(-1); }
    qint64 oldestUnreadMessageId() const { return _oldestUnreadId.value_or(-1); }
    double highlightedMessageIdValue() const { return double(highlightedMessageId()); }
    double oldestUnreadMessageIdValue() const { return double(oldestUnreadMessageId()); }
    bool showsScrollToBottom() const { return _showsScrollToBottom; }
    bool isSending() const { return _sending; }
    virtual int maxMessageBytes() const = 0;
    QString composerText() const { return _composerText; }
    void setComposerText(const QString &text);

    // How long a jumped-to message stays highlighted.
    void setHighlightDuration(std::chrono::milliseconds duration) { _highlightDuration = duration; }

Q_SIGNALS:
    void messagesChanged();
    void messagesLoadedChanged();
    void searchChanged();
    void highlightChanged();
    void oldestUnreadChanged();
    void showsScrollToBottomChanged();
    void sendingChanged();
    void maxMessageBytesChanged();
    void composerTextChanged();
    // Position the list at `index`: with the row at the top edge (atTop) or centred.
    void positionRequested(int index, bool atTop);
    // Animate the list to its newest message.
    void scrollToBottomRequested();

protected:
    // `logName` names the screen in the log.
    ConversationScreenState(const char *logName, QObject *parent);

    // The conversation is known (a search needs it).
    virtual bool hasConversation() const = 0;
    // The matches of `query` in the conversation.
    virtual std::unique_ptr<ConversationListModel> makeSearchResults(const QString &query) const = 0;
    // The conversation's stored messages, as the search's label counts them.
    virtual QCoro::Task<int64_t> countMessages() const = 0;
    // The store id of the oldest message not read yet; none when the
    // conversation was never opened or has read everything.
    virtual QCoro::Task<std::optional<int64_t>> readOldestUnread() const = 0;
    // Marks the conversation read up to now.
    virtual OwnedTask<void> markRead() = 0;
    virtual QCoro::Task<void> deleteStoredMessage(int64_t messageId) = 0;
    // The draft stored for the conversation.
    virtual QCoro::Task<std::optional<QString>> readDraft() const = 0;
    // What keeps the composer's text as the draft when the screen goes; it
    // runs from the destructor, so it may use nothing of the derived state.
    virtual std::function<void(const QString &)> draftKeeper() const = 0;
    // Runs after the first page has arrived and the one jump of the opening
    // (if any) is done.
    virtual OwnedTask<void> afterOpeningJump() { co_return; }

    // Reads whether to open on the oldest unread message, and takes the wake
    // lock when the screen is to stay on.
    OwnedTask<void> openingPreferences();
    OwnedTask<void> findOldestUnread();
    // The row the list is first read around: the oldest unread message when
    // the opening jumps to it.
    std::optional<int64_t> openingRow() const { return _jumpToOldestUnread ? _oldestUnreadId : std::nullopt; }
    // Shows `list` as the conversation's messages.
    void showMessages(std::unique_ptr<ConversationListModel> list);
    // With drafts kept, puts the stored draft in an empty composer, and
    // keeps the composer's text as the draft when the screen goes.
    OwnedTask<void> restoreDraft();
    void setSending(bool sending);
    // The list the view shows: the search's matches while they show.
    StoreListModel *shownList() const;
    // The conversation's list; null until opened.
    ConversationListModel *messageList() const { return _messages.get(); }

    std::shared_ptr<Database> _database;

private:
    void onFirstPage();
    void onStoreChange();
    void updateReadState();
    OwnedTask<void> openingJump();
    OwnedTask<void> jumpTo(int64_t messageId, bool atTop, bool highlight);
    OwnedTask<void> showNewest();
    OwnedTask<void> loadCount();
    OwnedTask<void> confirmDelete(int64_t messageId);
    void setHighlight(std::optional<int64_t> id);
    OwnedTask<void> clearHighlightLater(quint64 generation);

    const char *_logName;
    std::unique_ptr<ConversationListModel> _messages;
    std::unique_ptr<ConversationListModel> _searchResults;
    std::optional<int64_t> _oldestUnreadId;
    bool _jumpToOldestUnread = false;
    bool _jumpDone = false;
    QString _searchQuery;
    bool _searching = false;
    int64_t _messageCount = 0;
    std::optional<int64_t> _highlightedId;
    quint64 _highlightGeneration = 0;
    bool _showsScrollToBottom = false;
    bool _sending = false;
    QString _composerText;
    std::function<void(const QString &)> _keepDraft;
    std::unique_ptr<ScreenWakelockService> _wakelock;
    std::chrono::milliseconds _highlightDuration{4000};
};
