#pragma once

#include "database/rows/channel.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Database;

// One channel with its participant and message counts, leading to its
// notification, retention, participants, blocked senders and rename screens.
// It follows the stored channel and its messages live.
class ChannelSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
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

    struct Args {
        // The channel's stored row.
        Channel channel;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit ChannelSettingsScreenState(Args args, QObject *parent = nullptr);
    ~ChannelSettingsScreenState() override;

    Q_INVOKABLE void openNotificationSettings();
    Q_INVOKABLE void openRetentionSettings();
    Q_INVOKABLE void openParticipants();
    Q_INVOKABLE void openBlockedSenders();
    Q_INVOKABLE void openRename();
    Q_INVOKABLE void deleteMessageHistory();

    // The channel as stored now.
    const Channel &channel() const { return _channel; }
    QString channelName() const { return _channel.name; }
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

Q_SIGNALS:
    void channelChanged();
    void countsChanged();

private:
    OwnedTask<void> confirmAndDeleteHistory();
    void watchChannel();

    std::shared_ptr<Database> _database;
    Channel _channel;
    bool _showRename = false;
    MessageStatistics _statistics;
    bool _counted = false;
    std::unique_ptr<WatchedQuery<std::optional<Channel>>> _channelWatch;
    std::unique_ptr<WatchedQuery<MessageStatistics>> _statisticsWatch;
};
