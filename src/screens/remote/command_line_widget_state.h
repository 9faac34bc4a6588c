#pragma once

#include "database/store_list_model.h"
#include "utils/task_owner.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class CommandLineController;

// The console of a remote node: the typed text goes out unchanged as a
// direct message (text type 3 to a chat user, else 1) and is stored as a
// command-line line; the node's answers appear as the message sync stores
// them. A command that sets a secret is stored with its value masked.
class CommandLineWidgetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *history READ history NOTIFY historyChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
public:
    explicit CommandLineWidgetState(QObject *parent = nullptr);
    ~CommandLineWidgetState() override;

    // `contactType`: the node's type (1 chat user, 2 repeater, 3 room server,
    // 4 sensor); `controller` may be null.
    Q_INVOKABLE void open(const QString &publicKeyHex, int contactType, CommandLineController *controller);
    // Sends the input and empties it.
    Q_INVOKABLE void send();
    // Sends an own line again; the input stays as it is.
    Q_INVOKABLE void sendAgain(const QString &text);
    Q_INVOKABLE void copy(const QString &text);

    QObject *history() const { return _history.get(); }
    StoreListModel *historyModel() const { return _history.get(); }
    QString input() const { return _input; }
    void setInput(const QString &input);
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void historyChanged();
    void inputChanged();

private:
    OwnedTask<void> sendCommand(QString text, bool clearInput);

    QByteArray _publicKey;
    int _contactType = 2;
    QString _input;
    std::unique_ptr<StoreListModel> _history;
    TaskOwner _tasks;
};
