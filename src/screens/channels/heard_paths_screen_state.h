#pragma once

#include "database/database.h"
#include "heard_path_entry.h"
#include "heard_path_list_model.h"
#include "screens/discover/view_path_screen_state.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

// What the heard-repeats and heard-via screens share: the heard-repeat rows of
// one channel message, watched, each turned into an entry naming the
// repeater it was heard from, and the shared "Use Discover List" choice,
// which takes effect on an open screen at once.
class HeardPathsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString title READ title NOTIFY entriesChanged)
    // Roles of HeardPathListModel.
    Q_PROPERTY(QAbstractItemModel *entries READ entries CONSTANT)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY entriesChanged)
    Q_PROPERTY(bool useDiscoverList READ useDiscoverList NOTIFY useDiscoverListChanged)
public:
    ~HeardPathsScreenState() override;

    // Flips the shared preference; every open screen follows it.
    Q_INVOKABLE void toggleDiscoverList();
    // Opens the path view for entry `index`.
    Q_INVOKABLE void openPath(int index);

    virtual QString title() const { return {}; }
    QAbstractItemModel *entries() { return &_model; }
    bool isEmpty() const { return _entries.isEmpty(); }
    bool useDiscoverList() const { return _useDiscoverList; }
    const QList<HeardPathEntry> &entryList() const { return _entries; }

Q_SIGNALS:
    void entriesChanged();
    void useDiscoverListChanged();

protected:
    explicit HeardPathsScreenState(bool isVia, QObject *parent = nullptr);

    // Starts the preference and the watch of the message's heard repeats;
    // called by the derived state once it is made.
    void watch(qint64 channelMessageId);
    // The row the view shows for an entry.
    virtual QVariantMap rowFor(const HeardPathEntry &) const { return {}; }
    // The path view's arguments for an entry.
    virtual ViewPathScreenState::Args pathArguments(const HeardPathEntry &) const { return {}; }
    // The known-repeaters and hops lines, as both screens show them.
    static void addRepeaterLines(QVariantMap &row, const HeardPathEntry &entry);

private:
    void init();
    OwnedTask<void> rebuild();

    bool _isVia;
    qint64 _channelMessageId = 0;
    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<ChannelMessageHeardRepeat>>> _watch;
    QList<ChannelMessageHeardRepeat> _rows;
    QList<HeardPathEntry> _entries;
    bool _useDiscoverList = false;
    HeardPathListModel _model;
};
