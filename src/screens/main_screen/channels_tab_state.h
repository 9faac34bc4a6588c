#pragma once

#include "database/database.h"
#include "screens/main_screen/channel_list_model.h"
#include "screens/main_screen/list_tab_state.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

class RadioSession;

// The channels tab: the list of the stored channels with its search and
// order (kept in the preferences), the public channel first, and the way
// into a channel's conversation. The main screen's state feeds it the stored
// channels; the radio's state and the channel sync are the session's.
class ChannelsTabState : public ListTabState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main screen's state")
    Q_PROPERTY(QAbstractItemModel *channelList READ channelListModel CONSTANT)
    // "Search 2 Channels...".
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    // What the tab shows without rows: "", "notConnected", "noResults" or "noChannels".
    Q_PROPERTY(QString emptyState READ emptyState NOTIFY changed)
    Q_PROPERTY(bool syncing READ isSyncing NOTIFY changed)
public:
    explicit ChannelsTabState(RadioSession &session, QObject *parent = nullptr);

    // The stored channels that hold one (no unused slot) and their unread
    // counts by secret in hexadecimal.
    void setChannels(const QList<Channel> &channels, const QHash<QString, int64_t> &unreadCounts);

    ChannelListModel *channelList() { return &_channelList; }
    QAbstractItemModel *channelListModel() { return &_channelList; }
    QString searchHint() const;
    // Every stored channel, shown or not.
    int count() const { return int(_channels.size()); }
    const QString &order() const { return _order; }
    QString emptyState() const;
    bool isSyncing() const;

    // Stores the order ("a-z", "latest-messages") here and in the preferences.
    Q_INVOKABLE void setOrder(const QString &order);
    // Pull-to-refresh.
    Q_INVOKABLE void refresh();
    // A tap on a channel row: its conversation.
    Q_INVOKABLE void openChannel(int channelIdx);

private:
    // Reads the order.
    void started() override;
    void loadOrder();
    void refreshList() override;

    QList<Channel> _channels;
    QHash<QString, int64_t> _unreadCounts;
    ChannelListModel _channelList;
    QString _order = QStringLiteral("a-z");
    TaskOwner _tasks;
};
