#pragma once

#include "database/database.h"
#include "quick_message_list_model.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The user's quick messages: reorder, favourite, edit, delete one or all,
// and pick one (the screen closes with it as its result, a map of "id",
// "text" and "isFavourite").
class QuickMessagesScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Roles of QuickMessageListModel.
    Q_PROPERTY(QAbstractItemModel *quickMessages READ quickMessages CONSTANT)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY quickMessagesChanged)
public:
    static QVariantMap toVariant(const QuickMessage &quickMessage);

    explicit QuickMessagesScreenState(QObject *parent = nullptr);
    ~QuickMessagesScreenState() override;

    Q_INVOKABLE void open();
    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(int index);
    Q_INVOKABLE void toggleFavourite(int index);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void removeAll();
    // The row at `from` dropped at `to` (counted without the moved row).
    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void pick(int index);
    Q_INVOKABLE void goBack();

    QAbstractItemModel *quickMessages() { return &_model; }
    bool isEmpty() const { return _model.rows().isEmpty(); }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void quickMessagesChanged();

private:
    OwnedTask<void> confirmRemove();
    OwnedTask<void> confirmRemoveAll();
    OwnedTask<void> writeOrder();
    OwnedTask<void> writeFavourite();

    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<QuickMessage>>> _watch;
    QuickMessageListModel _model;
    // What the owned tasks work on.
    int64_t _targetId = 0;
    bool _targetFavourite = false;
    QList<QuickMessage> _newOrder;
    TaskOwner _tasks;
};
