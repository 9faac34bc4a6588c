#pragma once

#include "screens/remote/node_contact_watch.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Reads and changes a repeater's owner information with "get owner.info" and
// "set owner.info". Nothing is fetched when the screen opens. Opened with
// {"publicKey"}.
class ChangeOwnerInfoScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool fetching READ isFetching NOTIFY busyChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY busyChanged)
    Q_PROPERTY(int maxCharacters READ maxCharacters CONSTANT)
public:
    static constexpr const char *screenName = "ChangeOwnerInfoScreen";

    explicit ChangeOwnerInfoScreenState(QObject *parent = nullptr);

    Q_INVOKABLE void open(const QString &publicKeyHex);
    Q_INVOKABLE void getOwnerInfo();
    Q_INVOKABLE void setOwnerInfo();
    Q_INVOKABLE void viewOwnerInfoAsGuest();
    Q_INVOKABLE void goBack();

    QString subtitle() const;
    QString text() const { return _text; }
    void setText(const QString &text);
    bool isFetching() const { return _fetching; }
    bool isSaving() const { return _saving; }
    int maxCharacters() const;
    const std::optional<Contact> &contact() const { return _watch.contact(); }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void contactChanged();
    void textChanged();
    void busyChanged();

private:
    OwnedTask<void> fetch();
    OwnedTask<void> save();
    OwnedTask<void> viewAsGuest();
    void setFetching(bool fetching);
    void setSaving(bool saving);

    QByteArray _publicKey;
    QString _text;
    bool _fetching = false;
    bool _saving = false;
    NodeContactWatch _watch{NodeContactWatch::Mode::Store};
    TaskOwner _tasks;
};
