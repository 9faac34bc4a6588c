#pragma once

#include "database/rows/contact.h"
#include "navigation/contact_messages_screen.h"
#include "navigation/screen_registry.h"
#include "packets/login_success_push.h"
#include "screens/conversation/conversation_screen_state.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class DirectMessageSendObserver;

// The conversation with one contact (a chat user or a room server): on top of
// what every conversation has, its messages of text types 0 and 2, the
// contact's path in the app bar and its menu, the room banners and admin
// gate, cancelling and retrying a message, and sending through
// DirectMessageSender with its send options.
class ContactMessagesScreenState : public ConversationScreenState {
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
    // The messages have roles of ContactMessageListQuery and "showDateDivider".
    Q_PROPERTY(bool hasMessages READ hasMessages NOTIFY hasMessagesChanged)

    // Banners, the empty state and the composer.
    Q_PROPERTY(bool showsNoPermissionBanner READ showsNoPermissionBanner CONSTANT)
    Q_PROPERTY(bool showsAddMeBanner READ showsAddMeBanner NOTIFY bannersChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY contactChanged)
    Q_PROPERTY(bool showsComposer READ showsComposer NOTIFY bannersChanged)
public:
    using Screen = ContactMessagesScreen;
    using Args = ContactMessagesScreen::Args;
    using Result = ContactMessagesScreen::Result;
    static const ScreenRegistration &registration;
    // As the declared screen gives them, whichever type a caller opens.
    static QString path(const Args &args) { return Screen::path(args); }
    static QVariantMap routeArguments(const Args &args) { return Screen::routeArguments(args); }

    static constexpr int messageTextMaxLength = 150;

    // Starts the screen: the contact, the messages, the draft. Every way
    // out of the screen keeps the composer's text as the draft.
    explicit ContactMessagesScreenState(Args args, QObject *parent = nullptr);
    ~ContactMessagesScreenState() override;

    // Message actions, by message id.
    Q_INVOKABLE void cancelSendingMessage(qint64 messageId);
    Q_INVOKABLE void retryMessage(qint64 messageId);

    // The app bar and its menu.
    Q_INVOKABLE void openContact();
    Q_INVOKABLE void openRemoteManagement();
    Q_INVOKABLE void share();
    Q_INVOKABLE void openSetPath();
    Q_INVOKABLE void resetPath();
    Q_INVOKABLE void deleteMessageHistory();

    // Sending: the send options.
    Q_INVOKABLE void sendDirect();
    Q_INVOKABLE void sendFlood();
    void sendTextMessage(bool clearComposer, const QString &text) override;
    int maxMessageBytes() const override { return messageTextMaxLength; }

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
    bool hasMessages() const { return messageList() && messageList()->rowCount() > 0; }
    bool showsNoPermissionBanner() const;
    bool showsAddMeBanner() const;
    QString emptyText() const;
    bool showsComposer() const { return _composerShown && !isSearching(); }

Q_SIGNALS:
    void contactChanged();
    void contactsChanged();
    void hasMessagesChanged();
    void bannersChanged();

protected:
    bool hasConversation() const override { return _contact.has_value(); }
    std::unique_ptr<ConversationListModel> makeSearchResults(const QString &query) const override;
    QCoro::Task<int64_t> countMessages() const override;
    QCoro::Task<std::optional<int64_t>> readOldestUnread() const override;
    OwnedTask<void> markRead() override;
    QCoro::Task<void> deleteStoredMessage(int64_t messageId) override;
    QCoro::Task<std::optional<QString>> readDraft() const override;
    std::function<void(const QString &)> draftKeeper() const override;

private:
    friend class ContactMessagesSendObserver;

    OwnedTask<void> init();
    void startMessages();
    void setContact(std::optional<Contact> contact);
    OwnedTask<void> confirmDeleteHistory();
    OwnedTask<void> retry(int64_t messageId);
    OwnedTask<void> sendWithPath(bool direct);
    void startSend(bool clearComposer, const QString &text, std::optional<int64_t> replaces);
    QByteArray ownPublicKey() const;

    const QByteArray _publicKey;
    const QString _infoBannerText;
    const std::optional<LoginSuccessPush> _roomLoginResponse;
    std::optional<Contact> _contact;
    bool _contactLoaded = false;
    QList<Contact> _contacts;
    std::unique_ptr<WatchedQuery<std::optional<Contact>>> _contactWatch;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    bool _composerShown = true;
    QPointer<DirectMessageSendObserver> _observer;
};
