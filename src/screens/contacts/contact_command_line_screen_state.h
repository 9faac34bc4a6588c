#pragma once

#include "database/rows/contact.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The remote command line of a chat user: the one-time banner about the
// permission the node's owner must grant, and the deletion of the command
// history kept for the contact. Without an open store or a known own key
// nothing is deleted and the user is told the radio is not connected.
class ContactCommandLineScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY openedChanged)
    Q_PROPERTY(QString publicKeyHex READ publicKeyHex NOTIFY openedChanged)
    Q_PROPERTY(int contactType READ contactType NOTIFY openedChanged)
    Q_PROPERTY(bool hasSeenRemoteCliBanner READ hasSeenRemoteCliBanner NOTIFY bannerChanged)
public:
    explicit ContactCommandLineScreenState(QObject *parent = nullptr);
    ~ContactCommandLineScreenState() override;

    // `contact`: the contact's stored row (a Contact).
    Q_INVOKABLE void open(const QVariant &contact);
    Q_INVOKABLE void closeBanner();
    Q_INVOKABLE void deleteCommandHistory();
    Q_INVOKABLE void goBack();

    QString subtitle() const;
    QString publicKeyHex() const { return QString::fromLatin1(_contact.publicKey.toHex()); }
    int contactType() const { return int(_contact.type); }
    bool hasSeenRemoteCliBanner() const { return _hasSeenBanner; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void openedChanged();
    void bannerChanged();

private:
    OwnedTask<void> loadPreferences();
    OwnedTask<void> rememberBannerClosed();
    OwnedTask<void> deleteHistory();

    Contact _contact;
    bool _hasSeenBanner = false;
    TaskOwner _tasks;
};
