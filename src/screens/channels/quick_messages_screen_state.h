#pragma once

#include "database/database.h"
#include "navigation/screen_registry.h"
#include "quick_message_list_model.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The user's quick messages: reorder, favourite, edit, delete one or all,
// and pick one (the screen closes with it as its result).
class QuickMessagesScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // Roles of QuickMessageListModel.
    Q_PROPERTY(QAbstractItemModel *quickMessages READ quickMessages CONSTANT)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY quickMessagesChanged)
public:
    struct Args {};
    // The picked quick message.
    using Result = QuickMessage;
    static const ScreenRegistration &registration;

    explicit QuickMessagesScreenState(Args args, QObject *parent = nullptr);
    ~QuickMessagesScreenState() override;

    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(int index);
    Q_INVOKABLE void toggleFavourite(int index);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void removeAll();
    // The row at `from` dropped at `to` (counted without the moved row).
    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void pick(int index);

    QAbstractItemModel *quickMessages() { return &_model; }
    bool isEmpty() const { return _model.rows().isEmpty(); }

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
};
