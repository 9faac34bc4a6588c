#pragma once

#include "database/rows/channel.h"
#include "utils/task_owner.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

// How long a channel's messages are kept. Saving stores the choice and at
// once deletes the channel's messages older than it.
class ChannelMessageRetentionSettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channelName READ channelName NOTIFY loadedChanged)
    // The rows in display order: {"label", "section"} (section 0 keep all, 1 hours, 2 days).
    Q_PROPERTY(QVariantList choices READ choices NOTIFY loadedChanged)
    // The row whose value is selected; -1 when none is.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
public:
    // The choices' stored seconds, in display order; none keeps every message.
    static const QList<std::optional<int64_t>> &retentionChoices();

    explicit ChannelMessageRetentionSettingsScreenState(QObject *parent = nullptr);
    ~ChannelMessageRetentionSettingsScreenState() override;

    // The Channel row, or its radio slot.
    Q_INVOKABLE void open(const QVariant &channel, const QVariant &channelIdx);
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void save();
    Q_INVOKABLE void goBack();

    QString channelName() const { return _channel ? _channel->name : QString(); }
    QVariantList choices() const;
    int selectedIndex() const;
    std::optional<int64_t> selection() const { return _selection; }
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
    std::optional<int64_t> _selection;
    bool _busy = false;
    TaskOwner _tasks;
};
