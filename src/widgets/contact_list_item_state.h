/*
 * Offers a contact row to QML as three writable inputs (the contact, its unread count and the
 * indicator switch) and read-only values derived from them. Writing an input reaches the views
 * through one shared signal, after which they read the derived values again.
 */
#pragma once

#include "database/rows/contact.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A contacts-tab row built from its contact and unread count: it keeps
// nothing of its own.
class ContactListItemState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The Contact row.
    Q_PROPERTY(QVariant contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(int unreadCount READ unreadCount WRITE setUnreadCount NOTIFY changed)
    Q_PROPERTY(bool unreadIndicatorEnabled READ unreadIndicatorEnabled WRITE setUnreadIndicatorEnabled NOTIFY changed)
    Q_PROPERTY(int type READ type NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString shortKey READ shortKey NOTIFY changed)
    Q_PROPERTY(bool favourite READ favourite NOTIFY changed)
    // The badge's text; empty when it is not shown.
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
public:
    explicit ContactListItemState(QObject *parent = nullptr);

    // Wraps a copy of the contact: changing the returned value leaves this object alone, so a
    // change has to come back through setContact().
    QVariant contact() const { return QVariant::fromValue(_contact); }
    void setContact(const QVariant &contact);
    int unreadCount() const { return _unreadCount; }
    void setUnreadCount(int count);
    bool unreadIndicatorEnabled() const { return _unreadIndicatorEnabled; }
    void setUnreadIndicatorEnabled(bool enabled);

    int type() const { return int(_contact.type); }
    QString title() const;
    QString subtitle() const;
    QString shortKey() const;
    bool favourite() const;
    QString badge() const;

Q_SIGNALS:
    // Notifies for every property at once, because one input can alter several derived values: a
    // new contact may change title, subtitle, key, type and badge together.
    void changed();

private:
    Contact _contact;
    int _unreadCount = 0;
    bool _unreadIndicatorEnabled = true;
};
