#pragma once

#include "database/database.h"
#include "screens/main_screen/channel_list_model.h"
#include "utils/task_owner.h"
#include "widgets/custom_search_bar_controller.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

class RadioSession;

// The channels tab: the list of the stored channels with its search and
// order (kept in the preferences), the public channel first, and the way
// into a channel's conversation. The main screen's state feeds it the stored
// channels; the radio's state and the channel sync are the session's.
class ChannelsTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main screen's state")
    Q_PROPERTY(QAbstractItemModel *channelList READ channelListModel CONSTANT)
    Q_PROPERTY(CustomSearchBarController *searchController READ searchController CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    // "Search 2 Channels...".
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    // What the tab shows without rows: "", "notConnected", "noResults" or "noChannels".
    Q_PROPERTY(QString emptyState READ emptyState NOTIFY changed)
    Q_PROPERTY(bool syncing READ isSyncing NOTIFY changed)
public:
    explicit ChannelsTabState(RadioSession &session, QObject *parent = nullptr);

    // Reads the order and follows the session.
    void start();
    // The stored channels that hold one (no unused slot) and their unread
    // counts by secret in hexadecimal.
    void setChannels(const QList<Channel> &channels, const QHash<QString, int64_t> &unreadCounts);
    // A new connection: the search goes.
    void clearSearch();

    ChannelListModel *channelList() { return &_channelList; }
    QAbstractItemModel *channelListModel() { return &_channelList; }
    CustomSearchBarController *searchController() { return &_searchController; }
    const QString &searchText() const { return _searchText; }
    void setSearchText(const QString &text);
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

Q_SIGNALS:
    // Any value shown changed.
    void changed();

private:
    OwnedTask<void> loadOrder();
    // Applies the order and search to the list, then announces it.
    void refreshList();

    RadioSession &_session;
    QList<Channel> _channels;
    QHash<QString, int64_t> _unreadCounts;
    ChannelListModel _channelList;
    CustomSearchBarController _searchController;
    QString _searchText;
    QString _order = QStringLiteral("a-z");
    bool _started = false;
    TaskOwner _tasks;
};
