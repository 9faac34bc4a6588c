#pragma once

#include "database/rows/channel.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Renames a channel on the radio and in the store.
class RenameChannelScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channelName READ channelName NOTIFY loadedChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
public:
    static constexpr int maxNameBytes = 31;

    explicit RenameChannelScreenState(QObject *parent = nullptr);
    ~RenameChannelScreenState() override;

    // The Channel row, or its radio slot.
    Q_INVOKABLE void open(const QVariant &channel, const QVariant &channelIdx);
    Q_INVOKABLE void save();
    Q_INVOKABLE void goBack();

    QString channelName() const { return _channel ? _channel->name : QString(); }
    QString name() const { return _name; }
    void setName(const QString &name);
    bool isBusy() const { return _busy; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void loadedChanged();
    void nameChanged();
    void busyChanged();

private:
    OwnedTask<void> rename();
    void setChannel(const Channel &channel);
    void setBusy(bool busy);

    quint64 _screenId;
    std::optional<Channel> _channel;
    QString _name;
    bool _busy = false;
    TaskOwner _tasks;
};
