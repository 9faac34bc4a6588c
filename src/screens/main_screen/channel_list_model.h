#pragma once

#include "database/rows/channel.h"
#include "widgets/keyed_row_list_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

// The channels tab's rows, one per channel shown (order and search applied),
// told apart by the channel's slot. Each row carries the Channel and its
// unread count.
class ChannelListModel : public KeyedRowListModel {
    Q_OBJECT
public:
    explicit ChannelListModel(QObject *parent = nullptr);

    // The channels to show: ordered by `order` ("a-z", "latest-messages";
    // anything else keeps the given order) with the public channel first,
    // then searched in the name.
    static QList<Channel> searchChannels(const QList<Channel> &channels, const QString &order,
                                         const QString &searchText);

    void setChannels(const QList<Channel> &shown, const QHash<QString, int64_t> &unreadCounts);
    const QList<Channel> &shown() const { return _shown; }

private:
    QList<Channel> _shown;
};
