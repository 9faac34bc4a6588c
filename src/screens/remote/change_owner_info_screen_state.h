/*
 * Keeps the owner text, two progress flags and a watch on the node's contact. The invokable
 * methods set a flag and start the private coroutine that does the work, and both flags report
 * through progressChanged. Args and Result are declared here rather than in a separate screen
 * struct.
 */
#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/node_contact_watch.h"
#include "ui/screen_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Reads and changes a repeater's owner information with "get owner.info" and
// "set owner.info". Nothing is fetched when the screen opens.
class ChangeOwnerInfoScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool fetching READ isFetching NOTIFY progressChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY progressChanged)
    Q_PROPERTY(int maxCharacters READ maxCharacters CONSTANT)
public:
    struct Args {
        // The node's key.
        QByteArray publicKey;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit ChangeOwnerInfoScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void getOwnerInfo();
    Q_INVOKABLE void setOwnerInfo();
    Q_INVOKABLE void viewOwnerInfoAsGuest();

    QString subtitle() const;
    QString text() const { return _text; }
    void setText(const QString &text);
    bool isFetching() const { return _fetching; }
    bool isSaving() const { return _saving; }
    int maxCharacters() const;
    const std::optional<Contact> &contact() const { return _watch.contact(); }

Q_SIGNALS:
    void contactChanged();
    void textChanged();
    void progressChanged();

private:
    OwnedTask<void> fetch();
    OwnedTask<void> save();
    OwnedTask<void> viewAsGuest();
    // Both setters signal on each call, without comparing with the old value.
    void setFetching(bool fetching);
    void setSaving(bool saving);

    QByteArray _publicKey;
    // Written by the QML field through setText and also by fetch, which replaces unsaved typing
    // with the node's text.
    QString _text;
    // Held by fetch and viewAsGuest alike, so only one of them runs at a time.
    bool _fetching = false;
    bool _saving = false;
    NodeContactWatch _watch{NodeContactWatch::Mode::Store};
};
