#pragma once

#include "database/rows/channel.h"
#include "utils/channel_notification_setting.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// When a channel's messages raise a notification: for all messages, for
// mentions only, or never.
class ChannelNotificationSettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channelName READ channelName NOTIFY loadedChanged)
    // The rows in display order: {"title", "explanation"}.
    Q_PROPERTY(QVariantList choices READ choices CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
public:
    explicit ChannelNotificationSettingsScreenState(QObject *parent = nullptr);
    ~ChannelNotificationSettingsScreenState() override;

    // The Channel row, or its radio slot.
    Q_INVOKABLE void open(const QVariant &channel, const QVariant &channelIdx);
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void save();
    Q_INVOKABLE void goBack();

    QString channelName() const { return _channel ? _channel->name : QString(); }
    QVariantList choices() const;
    int selectedIndex() const { return int(_setting); }
    ChannelNotificationSetting channelNotificationSetting() const { return _setting; }
    bool isBusy() const { return _busy; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void loadedChanged();
    void selectionChanged();
    void busyChanged();

private:
    OwnedTask<void> store();
    void setChannel(const Channel &channel);
    void setBusy(bool busy);

    quint64 _screenId;
    std::optional<Channel> _channel;
    ChannelNotificationSetting _setting = ChannelNotificationSetting::allMessages;
    bool _busy = false;
    TaskOwner _tasks;
};
