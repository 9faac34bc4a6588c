#pragma once

#include "database/rows/contact.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The remote command line of a chat user: the one-time banner about the
// permission the node's owner must grant, and the deletion of the command
// history kept for the contact. Without an open store or a known own key
// nothing is deleted and the user is told the radio is not connected.
class ContactCommandLineScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // Without a contact's key the screen has no console.
    Q_PROPERTY(bool hasContact READ hasContact CONSTANT)
    Q_PROPERTY(QString publicKeyHex READ publicKeyHex CONSTANT)
    Q_PROPERTY(int contactType READ contactType CONSTANT)
    Q_PROPERTY(bool hasSeenRemoteCliBanner READ hasSeenRemoteCliBanner NOTIFY bannerChanged)
public:
    struct Args {
        // The contact's stored row.
        Contact contact;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit ContactCommandLineScreenState(Args args, QObject *parent = nullptr);
    ~ContactCommandLineScreenState() override;

    Q_INVOKABLE void closeBanner();
    Q_INVOKABLE void deleteCommandHistory();

    QString subtitle() const;
    bool hasContact() const { return !_contact.publicKey.isEmpty(); }
    QString publicKeyHex() const { return QString::fromLatin1(_contact.publicKey.toHex()); }
    int contactType() const { return int(_contact.type); }
    bool hasSeenRemoteCliBanner() const { return _hasSeenBanner; }

Q_SIGNALS:
    void bannerChanged();

private:
    void loadPreferences();
    OwnedTask<void> rememberBannerClosed();
    OwnedTask<void> deleteHistory();

    Contact _contact;
    bool _hasSeenBanner = false;
};
