#pragma once

#include "database/rows/channel.h"
#include "database/watched_query.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

class Database;

// The back arrow of a conversation and the number of other chats with unread
// messages. Reads the current database's unread counts of contacts and
// channels and its channel rows while it is started; without a database the
// count is 0. Pressing the button closes the current screen.
class UnreadChatsBackButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The conversation shown: a contact's public key, or a channel's secret,
    // in hexadecimal (either case); empty when not given.
    Q_PROPERTY(QString contactPublicKey READ contactPublicKey WRITE setContactPublicKey NOTIFY changed)
    Q_PROPERTY(QString channelSecret READ channelSecret WRITE setChannelSecret NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    explicit UnreadChatsBackButtonState(QObject *parent = nullptr);
    ~UnreadChatsBackButtonState() override;

    QString contactPublicKey() const { return _contactPublicKey; }
    void setContactPublicKey(const QString &publicKeyHex);
    QString channelSecret() const { return _channelSecret; }
    void setChannelSecret(const QString &secretHex);

    // The other chats with unread messages: contacts with a count above 0
    // other than `ownPublicKeyHex` and `contactPublicKeyHex`, and channels
    // other than `channelSecretHex` with unread messages whose new-message or,
    // failing that, self-mention notifications are on. Keys compare in
    // lowercase hexadecimal.
    static int otherUnreadChatsCount(const QHash<QString, int64_t> &contactCounts,
                                     const QHash<QString, int64_t> &channelCounts, const QList<Channel> &channels,
                                     const std::optional<QString> &ownPublicKeyHex,
                                     const std::optional<QString> &contactPublicKeyHex,
                                     const std::optional<QString> &channelSecretHex);
    int count() const;

    // Subscribes to the current database's counts and channels (and follows
    // a switch of database); stop() or destruction cancels them.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // The button: closes the current screen.
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void changed();

private:
    void watch(const std::shared_ptr<Database> &database);

    QString _contactPublicKey;
    QString _channelSecret;
    QHash<QString, int64_t> _contactCounts;
    QHash<QString, int64_t> _channelCounts;
    QList<Channel> _channels;
    std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> _contactCountsWatch;
    std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> _channelCountsWatch;
    std::unique_ptr<WatchedQuery<QList<Channel>>> _channelsWatch;
    std::shared_ptr<Database> _database;
    QMetaObject::Connection _databaseChanges;
    QMetaObject::Connection _selfInfoChanges;
};
