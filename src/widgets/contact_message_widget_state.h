#pragma once

#include "database/rows/contact.h"
#include "database/rows/contact_message.h"
#include "widgets/message_bubble_state.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What one direct message bubble shows: the author of a received room post,
// the body, the delivery line of an own message, the time line (or the
// details of details mode), and the actions of its "Message Actions" sheet.
// Taps and long presses work as on every bubble (MessageBubbleState).
class ContactMessageWidgetState : public MessageBubbleState {
    Q_OBJECT
    QML_ELEMENT
    // The message is a ContactMessage row.
    // The Contact rows where a room post's author is looked up: a list of
    // Contact values (a QList<Contact> or a list of them).
    Q_PROPERTY(QVariant contacts READ contactsValue WRITE setContactsValue NOTIFY changed)
    Q_PROPERTY(bool showsAuthor READ showsAuthor NOTIFY changed)
    Q_PROPERTY(QString authorName READ authorName NOTIFY changed)
    Q_PROPERTY(QColor authorColour READ authorColour NOTIFY changed)
    // 1 for a known author, -1 for an unknown one.
    Q_PROPERTY(int authorAvatarType READ authorAvatarType NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    Q_PROPERTY(QColor statusColour READ statusColour NOTIFY changed)
public:
    explicit ContactMessageWidgetState(QObject *parent = nullptr);

    const ContactMessage &message() const { return _message; }
    void setMessage(const ContactMessage &message);
    QVariant messageValue() const override { return QVariant::fromValue(_message); }
    void setMessageValue(const QVariant &message) override;
    void setContacts(const QList<Contact> &contacts);
    QVariant contactsValue() const { return QVariant::fromValue(_contacts); }
    void setContactsValue(const QVariant &contacts);

    QString text() const override { return _message.text_; }
    // A received room post shows its author.
    bool showsAuthor() const;
    // The first contact whose public key begins with the post's author prefix.
    std::optional<Contact> findRoomPostAuthorContact() const;
    QString authorName() const;
    QColor authorColour() const;
    int authorAvatarType() const;
    QString statusText() const;
    QString statusIcon() const;
    QColor statusColour() const;
    QString bottomText() const override;
    QColor backgroundColour() const override;
    QColor textColour() const override;
    QStringList sheetActionKeys() const override;

    // The author's avatar: opens the author's contact screen when the author is known.
    Q_INVOKABLE void openAuthor();

Q_SIGNALS:
    void cancel();

protected:
    int64_t messageId() const override { return _message.id; }
    QCoro::Task<std::optional<QString>> askAction() override;
    void act(const QString &action) override;

private:
    ContactMessage _message;
    QList<Contact> _contacts;
};
