#pragma once

#include "database/rows/local_command_line_message.h"
#include "database/watched_query.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"
#include "widgets/keyed_row_list_model.h"

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Database;

// A console for the command line of the connected radio itself: the input,
// and the history of commands and replies kept in the radio's database.
//
// A command is stored, then sent; its reply is stored when it comes. The
// power commands ("reboot", "poweroff", "shutdown", exactly) empty the input
// before they go out and never report a failure, since the radio may go down
// before it answers. A command the radio does not support (error 1) or
// refuses as an illegal argument (error 6) gets the reply "Not Supported".
// Any other failure shows the error bar and leaves the input as it was.
//
// The history never holds a secret: see CommandLineSecrets. Lines are kept
// only in the database, never written to the log.
class LocalCommandLineWidgetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    // Oldest first. Roles: "text", "isOutgoing", "timestamp", and
    // "canSendAgain" (a command whose stored text is the command sent).
    Q_PROPERTY(QAbstractItemModel *lines READ lines CONSTANT)
public:
    explicit LocalCommandLineWidgetState(QObject *parent = nullptr);
    ~LocalCommandLineWidgetState() override;

    // The panel is shown: follows the history of the current database.
    Q_INVOKABLE void start();

    QString input() const { return _input; }
    void setInput(const QString &input);
    QAbstractItemModel *lines() { return &_lines; }

    // Sends `command`, or the input when it is empty; with `clearInputField`
    // the input is emptied once the command went out.
    Q_INVOKABLE void sendCommandMessage(const QString &command = {}, bool clearInputField = true);

    // The entries of a line's menu, as catalogue keys: "copy", and for a
    // command that can go out again "send_again".
    Q_INVOKABLE QStringList lineActions(int row) const;
    // Runs an entry of a line's menu.
    Q_INVOKABLE void runLineAction(int row, const QString &action);

    // Number of the panel's tasks still running (tests).
    int runningTasks() const { return _tasks.runningTasks(); }

Q_SIGNALS:
    void inputChanged();
    // The history was read again; the view scrolls to its end.
    void linesReplaced();

private:
    void showLines(QList<LocalCommandLineMessage> rows);
    OwnedTask<void> send(QString command, bool clearInputField);

    QString _input;
    KeyedRowListModel _lines{{QByteArrayLiteral("text"), QByteArrayLiteral("isOutgoing"),
                              QByteArrayLiteral("timestamp"), QByteArrayLiteral("canSendAgain")}};
    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<LocalCommandLineMessage>>> _history;
    TaskOwner _tasks;
};
