#pragma once

#include "database/rows/channel.h"
#include "database/watched_query.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Database;

// One channel with its participant and message counts, leading to its
// notification, retention, participants, blocked senders and rename screens.
// It follows the stored channel and its messages live.
class ChannelSettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY channelChanged)
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY channelChanged)
    Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY channelChanged)
    Q_PROPERTY(QString notificationLabel READ notificationLabel NOTIFY channelChanged)
    Q_PROPERTY(QString retentionLabel READ retentionLabel NOTIFY channelChanged)
    Q_PROPERTY(bool showRename READ showRename NOTIFY channelChanged)
    Q_PROPERTY(double messageCount READ messageCountValue NOTIFY countsChanged)
    Q_PROPERTY(int participantCount READ participantCount NOTIFY countsChanged)
public:
    // What the screen shows of the channel's messages.
    struct MessageStatistics {
        int64_t messageCount = 0;
        QStringList participantNames;
    };

    explicit ChannelSettingsScreenState(QObject *parent = nullptr);
    ~ChannelSettingsScreenState() override;

    // The Channel row, or its radio slot.
    Q_INVOKABLE void open(const QVariant &channel, const QVariant &channelIdx);
    Q_INVOKABLE void openNotificationSettings();
    Q_INVOKABLE void openRetentionSettings();
    Q_INVOKABLE void openParticipants();
    Q_INVOKABLE void openBlockedSenders();
    Q_INVOKABLE void openRename();
    Q_INVOKABLE void deleteMessageHistory();
    Q_INVOKABLE void goBack();

    bool isLoaded() const { return _channel.has_value(); }
    QString channelName() const;
    QString icon() const;
    QString typeLabel() const;
    QString notificationLabel() const;
    QString retentionLabel() const;
    bool showRename() const { return _showRename; }
    qint64 messageCount() const { return _statistics.messageCount; }
    // The count as QML reads it.
    double messageCountValue() const { return double(_statistics.messageCount); }
    int participantCount() const { return int(_statistics.participantNames.size()); }
    const QStringList &participantNames() const { return _statistics.participantNames; }
    // The counts have been read at least once.
    bool hasCounts() const { return _counted; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void channelChanged();
    void countsChanged();

private:
    OwnedTask<void> load(QVariant channel, QVariant channelIdx);
    OwnedTask<void> confirmAndDeleteHistory();
    void start(const Channel &channel);
    void openWithChannel(const char *screenName);

    std::shared_ptr<Database> _database;
    std::optional<Channel> _channel;
    bool _showRename = false;
    MessageStatistics _statistics;
    bool _counted = false;
    std::unique_ptr<WatchedQuery<std::optional<Channel>>> _channelWatch;
    std::unique_ptr<WatchedQuery<MessageStatistics>> _statisticsWatch;
    TaskOwner _tasks;
};
