#pragma once

#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Adds a contact to the radio without waiting for its advert: a form (type,
// name, public key), a "trellune://" link from the clipboard, or a scanned
// QR code. Links go to the link navigation first; what it declines the
// screen handles itself.
class AddContactScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    // 1 chat user, 2 repeater, 3 room server, 4 sensor.
    Q_PROPERTY(int type READ type WRITE setType NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString publicKeyHex READ publicKeyHex WRITE setPublicKeyHex NOTIFY formChanged)
public:
    static constexpr const char *screenName = "AddContactScreen";
    static constexpr const char *scannerScreenName = "QrCodeScannerScreen";

    explicit AddContactScreenState(QObject *parent = nullptr);
    ~AddContactScreenState() override;

    // The screen's arguments; `type` counts only when it is 1 to 4. With
    // `addAtOnce` the add runs once, after the first frame (the view calls addContact()).
    Q_INVOKABLE void open(const QString &name, const QVariant &type, const QString &publicKeyHex);

    Q_INVOKABLE void addContact();
    // addContact() once the event loop has drawn the screen (the link's "add at once").
    Q_INVOKABLE void addAfterFirstFrame();
    // "Import from Clipboard Link".
    Q_INVOKABLE void importContact();
    // "Scan QR Code".
    Q_INVOKABLE void scanQrCode();
    Q_INVOKABLE void goBack();

    bool isBusy() const { return _busy; }
    int type() const { return _type; }
    void setType(int type);
    QString name() const { return _name; }
    void setName(const QString &name);
    QString publicKeyHex() const { return _publicKeyHex; }
    void setPublicKeyHex(const QString &publicKeyHex);
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void busyChanged();
    void formChanged();

private:
    OwnedTask<void> add();
    OwnedTask<void> importFromClipboard(QString text);
    OwnedTask<void> importScanned();
    // Fills the form from a contact link's parameters and adds; false when one is missing.
    void setBusy(bool busy);
    void fill(int type, const QString &name, const QString &publicKeyHex);

    // The navigator entry of the screen: the screen on top when the state was made.
    quint64 _screenId;
    bool _busy = false;
    int _type = 1;
    QString _name;
    QString _publicKeyHex;
    TaskOwner _tasks;
};
