#pragma once

#include "database/conversation_list_model.h"
#include "database/database.h"
#include "database/rows/contact.h"
#include "packets/login_success_push.h"
#include "ui/screen_state.h"
#include "utils/contact_messages_screen.h"
#include "utils/screen_registry.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class DirectMessageSendObserver;
class ScreenWakelockService;

// The conversation with one contact (a chat user or a room server): its
// messages of text types 0 and 2 (paged by id, following the store), the
// unread mark and its one jump per opening, the read state, search and its
// jump with a highlight, the scroll-to-bottom button, message actions, the
// room banners and admin gate, the draft, the wake lock, and sending through
// DirectMessageSender with its busy flag and send options.
//
// The list is newest first (row 0 is the newest message); the view asks to
// be positioned through positionRequested once the rows are loaded.
class ContactMessagesScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // The contact's key in hexadecimal.
    Q_PROPERTY(QString publicKeyHex READ publicKeyHex CONSTANT)
    // Empty when the screen was opened without a banner.
    Q_PROPERTY(QString infoBannerText READ infoBannerText CONSTANT)

    // The contact as the store holds it now.
    Q_PROPERTY(bool contactLoaded READ contactLoaded NOTIFY contactChanged)
    Q_PROPERTY(bool hasContact READ hasContact NOTIFY contactChanged)
    Q_PROPERTY(int contactType READ contactType NOTIFY contactChanged)
    // The display name; "Unknown Contact" once the store said it has no such
    // contact, empty before.
    Q_PROPERTY(QString title READ title NOTIFY contactChanged)
    // "Path: …"; empty without a contact.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    // Every stored contact, for the bubbles of room posts.
    Q_PROPERTY(QVariant contacts READ contactsValue NOTIFY contactsChanged)

    // Roles of ContactMessageListQuery and "showDateDivider"; none until opened.
    Q_PROPERTY(QAbstractItemModel *messages READ messages NOTIFY messagesChanged)
    // The search's matches while searching with a text; none otherwise.
    Q_PROPERTY(QAbstractItemModel *searchResults READ searchResults NOTIFY searchChanged)
    Q_PROPERTY(bool messagesLoaded READ messagesLoaded NOTIFY messagesLoadedChanged)
    Q_PROPERTY(bool hasMessages READ hasMessages NOTIFY hasMessagesChanged)
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchChanged)
    // "Search 42 Messages..."
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY searchChanged)
    // -1 when none.
    Q_PROPERTY(double highlightedMessageId READ highlightedMessageIdValue NOTIFY highlightChanged)
    Q_PROPERTY(double oldestUnreadMessageId READ oldestUnreadMessageIdValue NOTIFY oldestUnreadChanged)
    Q_PROPERTY(bool showsScrollToBottom READ showsScrollToBottom NOTIFY showsScrollToBottomChanged)

    // Banners, the empty state and the composer.
    Q_PROPERTY(bool showsNoPermissionBanner READ showsNoPermissionBanner CONSTANT)
    Q_PROPERTY(bool showsAddMeBanner READ showsAddMeBanner NOTIFY bannersChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY contactChanged)
    Q_PROPERTY(bool showsComposer READ showsComposer NOTIFY bannersChanged)
    Q_PROPERTY(bool sending READ isSending NOTIFY sendingChanged)
    Q_PROPERTY(int maxMessageBytes READ getMessageTextMaxLength CONSTANT)
    Q_PROPERTY(QString composerText READ composerText WRITE setComposerText NOTIFY composerTextChanged)
public:
    using Screen = ContactMessagesScreen;
    using Args = ContactMessagesScreen::Args;
    using Result = ContactMessagesScreen::Result;
    static const ScreenRegistration &registration;
    // As the declared screen gives them, whichever type a caller opens.
    static QString path(const Args &args) { return Screen::path(args); }
    static QVariantMap routeArguments(const Args &args) { return Screen::routeArguments(args); }

    static constexpr double scrollToBottomThreshold = 1000;
    // Older rows are read while the view's top edge is nearer than this to
    // the oldest row loaded (pixels).
    static constexpr double olderRowsDistance = StoreListModel::edgeDistance;
    static constexpr int messageTextMaxLength = 150;

    // Starts the screen: the contact, the messages, the draft. Every way
    // out of the screen keeps the composer's text as the draft.
    explicit ContactMessagesScreenState(Args args, QObject *parent = nullptr);
    ~ContactMessagesScreenState() override;

    // Search.
    Q_INVOKABLE void startSearch();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void tapSearchResult(qint64 messageId);
    Q_INVOKABLE void jumpToMessageId(qint64 messageId);
    Q_INVOKABLE void setScrollOffset(double offset);
    // The view's top edge is `distance` pixels below the oldest row loaded
    // of the list it shows; near it, the next older page is read, one page
    // per report (and a report made while a page was read is served after it).
    Q_INVOKABLE void setDistanceToOldest(double distance);
    Q_INVOKABLE void scrollToBottom();

    // Message actions, by message id.
    Q_INVOKABLE void deleteMessage(qint64 messageId);
    Q_INVOKABLE void cancelSendingMessage(qint64 messageId);
    Q_INVOKABLE void retryMessage(qint64 messageId);

    // The app bar and its menu.
    Q_INVOKABLE void openContact();
    Q_INVOKABLE void openRemoteManagement();
    Q_INVOKABLE void share();
    Q_INVOKABLE void openSetPath();
    Q_INVOKABLE void resetPath();
    Q_INVOKABLE void deleteMessageHistory();

    // Sending: the send button and Enter, and the send options.
    Q_INVOKABLE void send() { sendTextMessage(true, _composerText); }
    Q_INVOKABLE void sendDirect();
    Q_INVOKABLE void sendFlood();
    void sendTextMessage(bool clearComposer, const QString &text);
    static int getMessageTextMaxLength() { return messageTextMaxLength; }

    const QByteArray &publicKey() const { return _publicKey; }
    QString publicKeyHex() const;
    QString infoBannerText() const { return _infoBannerText; }

    bool contactLoaded() const { return _contactLoaded; }
    bool hasContact() const { return _contact.has_value(); }
    int contactType() const { return _contact ? int(_contact->type) : 0; }
    std::optional<Contact> contact() const { return _contact; }
    QString title() const;
    QString subtitle() const;
    QVariant contactsValue() const { return QVariant::fromValue(_contacts); }
    QAbstractItemModel *messages() const { return _messages.get(); }
    QAbstractItemModel *searchResults() const { return _searchResults.get(); }
    bool messagesLoaded() const { return _messages && _messages->isFirstPageRead(); }
    bool hasMessages() const { return _messages && _messages->rowCount() > 0; }
    bool isSearching() const { return _searching; }
    QString searchQuery() const { return _searchQuery; }
    void setSearchQuery(const QString &query);
    QString searchLabel() const;
    qint64 highlightedMessageId() const { return _highlightedId.value_or(-1); }
    qint64 oldestUnreadMessageId() const { return _oldestUnreadId.value_or(-1); }
    double highlightedMessageIdValue() const { return double(highlightedMessageId()); }
    double oldestUnreadMessageIdValue() const { return double(oldestUnreadMessageId()); }
    bool showsScrollToBottom() const { return _showsScrollToBottom; }
    bool showsNoPermissionBanner() const;
    bool showsAddMeBanner() const;
    QString emptyText() const;
    bool showsComposer() const { return _composerShown && !_searching; }
    bool isSending() const { return _sending; }
    QString composerText() const { return _composerText; }
    void setComposerText(const QString &text);

    // How long a jumped-to message stays highlighted.
    void setHighlightDuration(std::chrono::milliseconds duration) { _highlightDuration = duration; }

Q_SIGNALS:
    void contactChanged();
    void contactsChanged();
    void messagesChanged();
    void messagesLoadedChanged();
    void hasMessagesChanged();
    void searchChanged();
    void highlightChanged();
    void oldestUnreadChanged();
    void showsScrollToBottomChanged();
    void bannersChanged();
    void sendingChanged();
    void composerTextChanged();
    // Position the list at `index`: with the row at the top edge (atTop) or centred.
    void positionRequested(int index, bool atTop);
    void scrollToBottomRequested();

private:
    friend class ContactMessagesSendObserver;

    OwnedTask<void> init();
    OwnedTask<void> findOldestUnread();
    void startMessages();
    void onFirstPage();
    void onStoreChange();
    void updateReadState();
    OwnedTask<void> markRead();
    OwnedTask<void> jumpTo(int64_t messageId, bool atTop, bool highlight);
    OwnedTask<void> showNewest();
    OwnedTask<void> loadCount();
    void setHighlight(std::optional<int64_t> id);
    OwnedTask<void> clearHighlightLater(quint64 generation);
    void setSending(bool sending);
    // The list the view shows: the search's matches while searching with a text.
    StoreListModel *shownList() const;
    void setContact(std::optional<Contact> contact);
    OwnedTask<void> confirmDelete(int64_t messageId);
    OwnedTask<void> confirmDeleteHistory();
    OwnedTask<void> retry(int64_t messageId);
    OwnedTask<void> sendWithPath(bool direct);
    void startSend(bool clearComposer, const QString &text, std::optional<int64_t> replaces);
    QByteArray ownPublicKey() const;

    const QByteArray _publicKey;
    const QString _infoBannerText;
    const std::optional<LoginSuccessPush> _roomLoginResponse;
    std::shared_ptr<Database> _database;
    std::optional<Contact> _contact;
    bool _contactLoaded = false;
    QList<Contact> _contacts;
    std::unique_ptr<WatchedQuery<std::optional<Contact>>> _contactWatch;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    std::unique_ptr<ConversationListModel> _messages;
    std::unique_ptr<ConversationListModel> _searchResults;
    std::optional<int64_t> _oldestUnreadId;
    bool _jumpToOldestUnread = false;
    bool _jumpDone = false;
    bool _composerShown = true;
    QString _searchQuery;
    bool _searching = false;
    int64_t _messageCount = 0;
    std::optional<int64_t> _highlightedId;
    quint64 _highlightGeneration = 0;
    bool _showsScrollToBottom = false;
    bool _sending = false;
    QString _composerText;
    bool _saveDrafts = false;
    std::unique_ptr<ScreenWakelockService> _wakelock;
    QPointer<DirectMessageSendObserver> _observer;
    std::chrono::milliseconds _highlightDuration{4000};
};
