#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

struct Channel;
struct Contact;

// How list rows and filter pills present their numbers and texts, as plain
// functions and, for views, as the singleton `ListItemPresentation`.
class ListItemPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Where a chat row shows its unread badge.
    enum class BadgePlacement { none, titleLine, previewLine };

    // The parts of a channel row's subtitle line.
    struct ChannelSubtitle {
        // "No messages received", or the time of the last activity.
        QString activity;
        // The region scope name without its first "#"; empty when the channel has none.
        QString region;
        // Both notification flags are off.
        bool notificationsOff = false;
    };

    explicit ListItemPresentation(QObject *parent = nullptr);

    // The count bubble of a filter pill: none for 0 or less, "99+" from 100 on.
    static QString filterPillCountText(int count);
    // An unread badge: the count with no cap, none for 0 or less.
    static QString unreadBadgeText(int count);
    // A chat row's preview on one line: carriage returns dropped, line feeds
    // as blanks, with "You: " before a message this radio sent.
    static QString chatPreviewText(const QString &text, bool sentBySelf);
    // With previews the badge follows the preview, without them the time.
    static BadgePlacement chatBadgePlacement(int unreadCount, bool showPreviews);
    // A contact row shows its unread count for chat users and room servers only.
    static bool contactShowsUnreadBadge(int unreadCount, bool indicatorEnabled, int type);
    // Bit 0 of a contact's flags marks a favourite.
    static bool isFavourite(int64_t flags);
    // A contact row's first subtitle line: when the radio last updated it, and how far it is.
    static QString contactSubtitle(const Contact &contact);
    static ChannelSubtitle channelSubtitle(const Channel &channel);
    // A channel's badge is grey while both of its notification flags are off.
    static bool channelBadgeMuted(const Channel &channel);
    // The label of the channel's notification choice: "All Messages", "Mentions Only" or "None".
    static QString channelNotificationLabel(const Channel &channel);

    Q_INVOKABLE QString pillCount(int count) const { return filterPillCountText(count); }
    Q_INVOKABLE QString unreadBadge(int count) const { return unreadBadgeText(count); }
    Q_INVOKABLE QString chatPreview(const QString &text, bool sentBySelf) const {
        return chatPreviewText(text, sentBySelf);
    }
    // The line of a chat row that shows the badge: "title", "preview" or none.
    Q_INVOKABLE QString chatBadgeLine(int unreadCount, bool showPreviews) const;
    // The chat list's time text of a message time in milliseconds.
    Q_INVOKABLE QString chatTime(double milliseconds) const;
};
