#pragma once

#include "utils/task_owner.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The link and QR code through which another user adds a node as a contact.
class ShareContactScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString link READ link NOTIFY openedChanged)
    Q_PROPERTY(QString shortKey READ shortKey NOTIFY openedChanged)
public:
    explicit ShareContactScreenState(QObject *parent = nullptr);
    ~ShareContactScreenState() override;

    // `publicKey`: the 32-byte key, as bytes or in hexadecimal.
    Q_INVOKABLE void open(int type, const QString &name, const QVariant &publicKey);
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void goBack();

    QString link() const { return _link; }
    QString shortKey() const;
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void openedChanged();

private:
    QByteArray _publicKey;
    QString _link;
    TaskOwner _tasks;
};
