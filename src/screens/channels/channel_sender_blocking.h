#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class Database;

// Blocking and unblocking a sender name on one channel, each after the
// user's confirmation and followed by its success message.
class ChannelSenderBlocking {
public:
    ChannelSenderBlocking() = delete;

    static QCoro::Task<void> block(std::shared_ptr<Database> database, QByteArray channelSecret, QString name);
    static QCoro::Task<void> unblock(std::shared_ptr<Database> database, QByteArray channelSecret, QString name);
};
