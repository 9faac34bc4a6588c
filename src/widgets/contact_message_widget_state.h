#pragma once

#include "database/rows/contact.h"
#include "database/rows/contact_message.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"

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
// Taps and long presses work as on a channel bubble.
class ContactMessageWidgetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOutgoing READ isOutgoing WRITE setIsOutgoing NOTIFY changed)
    // A ContactMessage row.
    Q_PROPERTY(QVariant message READ messageValue WRITE setMessageValue NOTIFY changed)
    // The Contact rows where a room post's author is looked up: a list of
    // Contact values (a QList<Contact> or a list of them).
    Q_PROPERTY(QVariant contacts READ contactsValue WRITE setContactsValue NOTIFY changed)
    Q_PROPERTY(bool showActions MEMBER _showActions NOTIFY changed)
    Q_PROPERTY(bool showDetails READ showDetails WRITE setShowDetails NOTIFY changed)
    Q_PROPERTY(bool replacesTap MEMBER _replacesTap NOTIFY changed)

    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool showsAuthor READ showsAuthor NOTIFY changed)
    Q_PROPERTY(QString authorName READ authorName NOTIFY changed)
    Q_PROPERTY(QColor authorColour READ authorColour NOTIFY changed)
    // 1 for a known author, -1 for an unknown one.
    Q_PROPERTY(int authorAvatarType READ authorAvatarType NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    Q_PROPERTY(QColor statusColour READ statusColour NOTIFY changed)
    Q_PROPERTY(QString bottomText READ bottomText NOTIFY changed)
    Q_PROPERTY(bool expanded READ isExpanded NOTIFY changed)
    Q_PROPERTY(QColor backgroundColour READ backgroundColour NOTIFY changed)
    Q_PROPERTY(QColor textColour READ textColour NOTIFY changed)
    Q_PROPERTY(QVariantList sheetActions READ sheetActions NOTIFY changed)
public:
    explicit ContactMessageWidgetState(QObject *parent = nullptr);

    bool isOutgoing() const { return _isOutgoing; }
    void setIsOutgoing(bool isOutgoing);
    const ContactMessage &message() const { return _message; }
    void setMessage(const ContactMessage &message);
    QVariant messageValue() const { return QVariant::fromValue(_message); }
    void setMessageValue(const QVariant &message);
    void setContacts(const QList<Contact> &contacts);
    QVariant contactsValue() const { return QVariant::fromValue(_contacts); }
    void setContactsValue(const QVariant &contacts);
    bool showDetails() const { return _showDetails; }
    void setShowDetails(bool show);
    void setShowActions(bool show);
    void setReplacesTap(bool replaces);

    QString text() const { return _message.text_; }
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
    QString bottomText() const;
    bool isExpanded() const { return _expanded; }
    QColor backgroundColour() const;
    QColor textColour() const;
    QStringList sheetActionKeys() const;
    QVariantList sheetActions() const;

    Q_INVOKABLE void tap();
    Q_INVOKABLE void longPress();
    Q_INVOKABLE void runAction(const QString &action);
    // The author's avatar: opens the author's contact screen when the author is known.
    Q_INVOKABLE void openAuthor();

Q_SIGNALS:
    void changed();
    void tapped();
    void cancel();
    void retry();
    void deleteMessage();

private:
    OwnedTask<void> openSheet();

    bool _isOutgoing = false;
    ContactMessage _message;
    QList<Contact> _contacts;
    bool _showActions = false;
    bool _showDetails = false;
    bool _replacesTap = false;
    bool _expanded = true;
    bool _toggled = false;
    TaskOwner _tasks;
};
