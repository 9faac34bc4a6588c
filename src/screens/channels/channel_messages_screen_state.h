#pragma once

#include "database/database.h"
#include "database/store_list_model.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The messages of one channel of the current database: the channel's name
// and its message list, newest first, which follows the store while the
// screen is open.
class ChannelMessagesScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    // Roles of ChannelMessageListQuery; none until the channel is found.
    Q_PROPERTY(QAbstractItemModel *messages READ messages NOTIFY channelChanged)
public:
    explicit ChannelMessagesScreenState(QObject *parent = nullptr);
    ~ChannelMessagesScreenState() override;

    // Shows the channel in slot `channelIdx`; the screen stays empty when
    // there is no current database or no such channel.
    Q_INVOKABLE void open(qint64 channelIdx);

    QString channelName() const { return _channelName; }
    QAbstractItemModel *messages() const { return _messages.get(); }

Q_SIGNALS:
    void channelChanged();

private:
    // Kept open while the list reads it.
    std::shared_ptr<Database> _database;
    QString _channelName;
    std::unique_ptr<StoreListModel> _messages;
};
