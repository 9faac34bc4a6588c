#pragma once

#include "database/channel_message_list_model.h"
#include "database/database.h"
#include "database/rows/channel.h"
#include "ui/screen_state.h"
#include "utils/channel_messages_screen.h"
#include "utils/screen_registry.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class ChannelMessageSendObserver;
class ScreenWakelockService;

// The conversation of one channel: its messages (paged, following the store),
// the unread mark and the jump to it, search, the message actions, the draft,
// the wake lock, and sending (through ChannelMessageSender, with its busy
// flag) under the channel's flood scope with the scope line, popup and
// region selector.
//
// The list is newest first (row 0 is the newest message); the view asks to
// be positioned through positionRequested once the rows are loaded.
class ChannelMessagesScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // The channel row: its name, scope and settings as the store holds them now.
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    Q_PROPERTY(qint64 channelIdx READ channelIdx NOTIFY channelChanged)
    Q_PROPERTY(QString channelSecretHex READ channelSecretHex NOTIFY channelChanged)
    // The channel kind's icon ("sensors", "tag" or "lock").
    Q_PROPERTY(QString channelIcon READ channelIcon NOTIFY channelChanged)
    Q_PROPERTY(QString notificationSettingText READ notificationSettingText NOTIFY channelChanged)
    // "Region: <name>" or "Channel Messages".
    Q_PROPERTY(QString scopeLine READ scopeLine NOTIFY scopeChanged)
    Q_PROPERTY(bool showsRegionLine READ showsRegionLine NOTIFY scopeChanged)
    Q_PROPERTY(bool showsRegionBanner READ showsRegionBanner NOTIFY scopeChanged)
    // The retention chip's text; empty when the channel keeps every message.
    Q_PROPERTY(QString retentionText READ retentionText NOTIFY channelChanged)
    // Roles of ChannelMessageListModel; none until the channel is found.
    Q_PROPERTY(QAbstractItemModel *messages READ messages NOTIFY messagesChanged)
    // The search's matches while searching; none otherwise.
    Q_PROPERTY(QAbstractItemModel *searchResults READ searchResults NOTIFY searchChanged)
    Q_PROPERTY(bool messagesLoaded READ messagesLoaded NOTIFY messagesLoadedChanged)
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchChanged)
    // "Search 42 Messages..."
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY searchChanged)
    // -1 when none.
    Q_PROPERTY(double highlightedMessageId READ highlightedMessageIdValue NOTIFY highlightChanged)
    Q_PROPERTY(double oldestUnreadMessageId READ oldestUnreadMessageIdValue NOTIFY oldestUnreadChanged)
    Q_PROPERTY(bool showsScrollToBottom READ showsScrollToBottom NOTIFY showsScrollToBottomChanged)
    Q_PROPERTY(bool showHops READ showHops NOTIFY preferencesChanged)
    Q_PROPERTY(bool showPathHashSizes READ showPathHashSizes NOTIFY preferencesChanged)
    Q_PROPERTY(bool showRegionScopes READ showRegionScopes NOTIFY preferencesChanged)
    // Sending.
    Q_PROPERTY(bool sending READ isSending NOTIFY sendingChanged)
    Q_PROPERTY(int maxMessageBytes READ getMessageTextMaxLength NOTIFY scopeChanged)
    Q_PROPERTY(QString composerText READ composerText WRITE setComposerText NOTIFY composerTextChanged)
    Q_PROPERTY(QStringList mentionNames READ mentionNames NOTIFY mentionNamesChanged)
    // The menu's region scope entry shows only while the region selector exists.
    Q_PROPERTY(bool regionSelectorShown READ isRegionSelectorShown CONSTANT)
public:
    using Screen = ChannelMessagesScreen;
    using Args = ChannelMessagesScreen::Args;
    using Result = void;
    static const ScreenRegistration &registration;

    // The scroll offset above which the scroll-to-bottom button shows.
    static constexpr double scrollToBottomThreshold = 1000;
    // Older rows are read while the view's top edge is nearer than this to
    // the oldest row loaded (pixels).
    static constexpr double olderRowsDistance = StoreListModel::edgeDistance;

    // Opens the channel in slot `args.channelIdx` of the current database;
    // the screen stays empty when there is none or no such channel.
    explicit ChannelMessagesScreenState(Args args, QObject *parent = nullptr);
    ~ChannelMessagesScreenState() override;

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
    Q_INVOKABLE void dismissRegionBanner();

    // Message actions, by message id.
    Q_INVOKABLE void retryMessage(qint64 messageId);
    Q_INVOKABLE void deleteMessage(qint64 messageId);
    Q_INVOKABLE void blockSender(qint64 messageId);
    Q_INVOKABLE void mention(const QString &senderName);
    Q_INVOKABLE void openHeardRepeats(qint64 messageId);
    Q_INVOKABLE void openHeardVia(qint64 messageId, const QString &senderName);

    // The menu.
    Q_INVOKABLE void openShare();
    Q_INVOKABLE void openNotificationSettings();
    Q_INVOKABLE void openRetentionSettings();
    Q_INVOKABLE void openChannelSettings();

    // Sending and the flood scope.
    Q_INVOKABLE void send() { sendTextMessage(true, _composerText); }
    Q_INVOKABLE void sendTextMessage(bool clearComposer, const QString &text);
    int getMessageTextMaxLength() const;
    static int getSenderNameLength();
    Q_INVOKABLE void selectRegionScope();
    // Reads the region keys and answers with scopePopupReady.
    Q_INVOKABLE void openScopePopup();
    // Applies entry `index` of the last scopePopupReady.
    Q_INVOKABLE void chooseScopeEntry(int index);

    QString channelName() const { return _channel ? _channel->name : QString(); }
    qint64 channelIdx() const { return _channel ? _channel->channelIdx : -1; }
    QString channelSecretHex() const;
    QString channelIcon() const;
    QString notificationSettingText() const;
    QString scopeLine() const;
    bool showsRegionLine() const;
    bool showsRegionBanner() const { return showsRegionLine() && _preferencesRead && !_bannerDismissed; }
    QString retentionText() const;
    QAbstractItemModel *messages() const { return _messages.get(); }
    QAbstractItemModel *searchResults() const { return _searchResults.get(); }
    bool messagesLoaded() const { return _messages && _messages->isFirstPageRead(); }
    bool isSearching() const { return _searching; }
    QString searchQuery() const { return _searchQuery; }
    void setSearchQuery(const QString &query);
    QString searchLabel() const;
    qint64 highlightedMessageId() const { return _highlightedId.value_or(-1); }
    qint64 oldestUnreadMessageId() const { return _oldestUnreadId.value_or(-1); }
    // As the view reads them (exact far beyond any row id).
    double highlightedMessageIdValue() const { return double(highlightedMessageId()); }
    double oldestUnreadMessageIdValue() const { return double(oldestUnreadMessageId()); }
    bool showsScrollToBottom() const { return _showsScrollToBottom; }
    bool showHops() const { return _showHops; }
    bool showPathHashSizes() const { return _showPathHashSizes; }
    bool showRegionScopes() const { return _showRegionScopes; }
    bool isSending() const { return _sending; }
    QString composerText() const { return _composerText; }
    void setComposerText(const QString &text);
    QStringList mentionNames() const { return _mentionNames; }
    std::optional<Channel> channel() const { return _channel; }
    std::optional<QString> defaultScopeName() const { return _defaultScopeName; }
    bool supportsUnscoped() const { return _supportsUnscoped; }
    static bool isRegionSelectorShown();
    // The work started so far has ended, every channel send included
    // (tests and the probe wait on it).
    bool isIdle() const;

    // How long a jumped-to message stays highlighted.
    void setHighlightDuration(std::chrono::milliseconds highlight) { _highlightDuration = highlight; }

Q_SIGNALS:
    void channelChanged();
    void scopeChanged();
    void messagesChanged();
    void messagesLoadedChanged();
    void searchChanged();
    void highlightChanged();
    void oldestUnreadChanged();
    void showsScrollToBottomChanged();
    void preferencesChanged();
    void sendingChanged();
    void composerTextChanged();
    void mentionNamesChanged();
    // Position the list at `index`: with the row at the top edge (atTop) or centred.
    void positionRequested(int index, bool atTop);
    // Animate the list to its newest message.
    void scrollToBottomRequested();
    // Give the composer the keyboard focus.
    void composerFocusRequested();
    // The scope popup's entries, each {"label", "secondLine", "checked", "checkable"}.
    void scopePopupReady(const QVariantList &entries);
    // A message was stored by a send (its row id).
    void messageStored(qint64 messageId);

private:
    struct ScopeEntry {
        enum class Kind { SelectRegion, None, Default, Region } kind;
        QString name;
        QByteArray key;
    };

    OwnedTask<void> openChannel(qint64 channelIdx);
    OwnedTask<void> init();
    OwnedTask<void> loadPreferences();
    OwnedTask<void> findOldestUnread();
    void startMessages();
    void onFirstPage();
    void onStoreChange();
    OwnedTask<void> jumpTo(int64_t messageId, bool atTop, bool highlight);
    OwnedTask<void> showNewest();
    // The one jump on opening, then the senders for mentions.
    OwnedTask<void> jumpToOldestUnread();
    OwnedTask<void> loadSenderNames();
    OwnedTask<void> loadCount();
    void updateReadState();
    void setChannel(const Channel &channel);
    void setSending(bool sending);
    friend class ChannelMessagesSendObserver;
    void setHighlight(std::optional<int64_t> id);
    OwnedTask<void> clearHighlightLater(quint64 generation);
    // The list the view shows: the search's matches while searching.
    StoreListModel *shownList() const;
    // Owned tasks take no arguments that need destroying (g++ 12 destroys the
    // parameters of a task that nobody awaits twice): what they work on is
    // handed over in members.
    struct PendingSend {
        bool clearComposer = false;
        QString text;
        std::optional<int64_t> replaces;
    };
    OwnedTask<void> sendPending();
    OwnedTask<void> markRead();
    OwnedTask<void> retry(int64_t messageId);
    OwnedTask<void> confirmDelete(int64_t messageId);
    OwnedTask<void> confirmBlock(int64_t messageId);
    OwnedTask<void> runRegionSelector();
    OwnedTask<void> loadSupportedFeatures();
    OwnedTask<void> loadDefaultRegionScope();
    OwnedTask<void> buildScopePopup();
    OwnedTask<void> applyScopeEntry();
    // The row of the loaded list with that id; none when it is not loaded.
    std::optional<QVariantMap> loadedMessage(int64_t id) const;

    std::shared_ptr<Database> _database;
    std::optional<Channel> _channel;
    std::unique_ptr<WatchedQuery<std::optional<Channel>>> _channelWatch;
    bool _preferencesRead = false;
    bool _showHops = false;
    bool _showPathHashSizes = false;
    bool _showRegionScopes = false;
    bool _jumpToOldestUnread = false;
    bool _bannerDismissed = false;
    bool _jumpDone = false;
    std::unique_ptr<ChannelMessageListModel> _messages;
    std::unique_ptr<ChannelMessageListModel> _searchResults;
    std::optional<int64_t> _oldestUnreadId;
    QString _searchQuery;
    bool _searching = false;
    int64_t _messageCount = 0;
    std::optional<int64_t> _highlightedId;
    quint64 _highlightGeneration = 0;
    bool _showsScrollToBottom = false;
    bool _sending = false;
    // A child of this state: a send hears nothing from it once the screen closed.
    QPointer<ChannelMessageSendObserver> _sendObserver;
    int _maxMessageBytes = 147;
    QString _composerText;
    QStringList _mentionNames;
    std::unique_ptr<ScreenWakelockService> _wakelock;
    bool _wakelockTaken = false;
    std::optional<QString> _defaultScopeName;
    bool _supportsUnscoped = false;
    QList<ScopeEntry> _scopeEntries;
    ScopeEntry _chosenScope{ScopeEntry::Kind::SelectRegion, {}, {}};
    std::optional<PendingSend> _pendingSend;
    bool _saveDrafts = false;
    std::chrono::milliseconds _highlightDuration{4000};
};
