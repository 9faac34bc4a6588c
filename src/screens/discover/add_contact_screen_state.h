#pragma once

#include "navigation/add_contact_screen.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Adds a contact to the radio without waiting for its advert: a form (type,
// name, public key), a "trellune://" link from the clipboard, or a scanned
// QR code. Links go to the link navigation first; what it declines the
// screen handles itself.
class AddContactScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // 1 chat user, 2 repeater, 3 room server, 4 sensor.
    Q_PROPERTY(int type READ type WRITE setType NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString publicKeyHex READ publicKeyHex WRITE setPublicKeyHex NOTIFY formChanged)
public:
    using Screen = AddContactScreen;
    using Args = AddContactScreen::Args;
    using Result = AddContactScreen::Result;
    static const ScreenRegistration &registration;
    // Opened by this type or by its declaration, the screen shows its
    // arguments to printing hosts alike.
    static QVariantMap routeArguments(const Args &args) { return Screen::routeArguments(args); }

    // The form filled from `args`; the type counts only when it is 1 to 4.
    // With `addAtOnce` the add runs once, when the event loop has come round
    // after the screen was pushed (its first frame).
    explicit AddContactScreenState(Args args, QObject *parent = nullptr);
    ~AddContactScreenState() override;

    Q_INVOKABLE void addContact();
    // "Import from Clipboard Link".
    Q_INVOKABLE void importContact();
    // "Scan QR Code".
    Q_INVOKABLE void scanQrCode();

    int type() const { return _type; }
    void setType(int type);
    QString name() const { return _name; }
    void setName(const QString &name);
    QString publicKeyHex() const { return _publicKeyHex; }
    void setPublicKeyHex(const QString &publicKeyHex);

Q_SIGNALS:
    void formChanged();

private:
    OwnedTask<void> add();
    OwnedTask<void> importFromClipboard(QString text);
    OwnedTask<void> importScanned();
    // Fills the form from a contact link's parameters.
    void fill(int type, const QString &name, const QString &publicKeyHex);

    int _type = 1;
    QString _name;
    QString _publicKeyHex;
};
