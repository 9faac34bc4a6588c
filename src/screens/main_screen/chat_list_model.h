#pragma once

#include "database/rows/channel.h"
#include "database/rows/channel_message.h"
#include "database/rows/contact.h"
#include "database/rows/conversation.h"
#include "widgets/keyed_list_model.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The chats tab's rows: the direct conversations and the channels with
// messages, newest first, through the current filter and search. A row is
// identified by its chat key; a new set of sources changes the rows by
// removals, moves, inserts and data changes, never by a reset.
class ChatListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main screen's state")
    Q_PROPERTY(int filter READ filterIndex WRITE setFilterIndex NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // Every row before filter and search, and how many pass each filter.
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
    Q_PROPERTY(int unreadRowCount READ unreadRowCount NOTIFY countsChanged)
    Q_PROPERTY(bool hasFavourites READ hasFavourites NOTIFY countsChanged)
    Q_PROPERTY(bool hasDms READ hasDms NOTIFY countsChanged)
    Q_PROPERTY(bool hasChannels READ hasChannels NOTIFY countsChanged)
    Q_PROPERTY(bool hasRoomServerContacts READ hasRoomServerContacts NOTIFY countsChanged)
public:
    enum class Filter { all, unread, favourites, dms, channels, rooms };
    Q_ENUM(Filter)

    enum Role {
        ChatKeyRole = Qt::UserRole + 1,
        TitleRole,
        // Neither a channel nor a stored contact ("Unknown Contact").
        TitleItalicRole,
        PreviewRole,
        SentByMeRole,
        TimestampRole,
        UnreadCountRole,
        // Unread badge of a channel whose notifications are both off.
        UnreadMutedRole,
        IsChannelRole,
        ChannelIdxRole,
        ChannelIconRole,
        ContactTypeRole,
        IsFavouriteRole,
        SelectedRole,
    };

    struct Sources {
        QList<Contact> contacts;
        QList<Conversation> conversations;
        QList<Channel> channels;
        QHash<QString, ChannelMessage> latestChannelMessages;
        QHash<QString, int64_t> unreadContactCounts;
        QHash<QString, int64_t> unreadChannelCounts;
        // The own public key in lowercase hexadecimal, when known.
        QString ownPublicKeyHex;
        QSet<QString> selectedKeys;
    };

    struct Row {
        QString key;
        QString title;
        bool titleItalic = false;
        QString preview;
        bool sentByMe = false;
        int64_t timestamp = 0;
        int64_t unreadCount = 0;
        bool unreadMuted = false;
        bool isChannel = false;
        int64_t channelIdx = -1;
        QString channelIcon;
        int64_t contactType = 0;
        bool isFavourite = false;
        bool selected = false;
        // For the filters and the search.
        bool hasStoredContact = false;
        QString conversationKey;

        bool operator==(const Row &) const = default;
    };

    explicit ChatListModel(QObject *parent = nullptr);

    // A conversation's key, else "channel:" and the secret in lowercase hexadecimal.
    static QString getChatKey(const std::optional<QByteArray> &channelSecret,
                              const std::optional<QString> &conversationKey);

    void setSources(Sources sources);
    Filter filter() const { return _filter; }
    void setFilter(Filter filter);
    int filterIndex() const { return int(_filter); }
    void setFilterIndex(int filter);
    const QString &searchText() const { return _searchText; }
    void setSearchText(const QString &text);

    // The keys of the rows shown, in order (select all).
    QStringList visibleChatKeys() const;
    const Row &rowAt(int row) const { return _rows.at(row); }
    int totalCount() const { return int(_all.size()); }
    int unreadRowCount() const;
    bool hasFavourites() const { return passCount(Filter::favourites) > 0; }
    bool hasDms() const { return passCount(Filter::dms) > 0; }
    bool hasChannels() const { return passCount(Filter::channels) > 0; }
    bool hasRoomServerContacts() const { return _hasRoomServerContacts; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void filterChanged();
    void searchTextChanged();
    void countsChanged();

private:
    bool matchesFilter(const Row &row, Filter filter) const;
    bool matchesSearch(const Row &row) const;
    int passCount(Filter filter) const;
    void rebuildRows();
    // Brings the rows shown to `next` row by row.
    void applyRows(const QList<Row> &next);

    Sources _sources;
    QList<Row> _all;
    QList<Row> _rows;
    Filter _filter = Filter::all;
    QString _searchText;
    bool _hasRoomServerContacts = false;
};
