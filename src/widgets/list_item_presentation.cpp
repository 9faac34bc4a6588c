/*
 * Turns counts, flags and database rows into the texts and choices a list row shows. The static
 * functions keep no state, so the same input and settings give the same kind of result from C++ or
 * from a view. The two members at the end wrap static or utility calls in types a view can pass
 * and receive.
 */
#include "widgets/list_item_presentation.h"

#include "constants.h"
#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "database/rows/path_util.h"
#include "r.h"
#include "utils/channel_notification_setting.h"
#include "utils/time_util.h"

ListItemPresentation::ListItemPresentation(QObject *parent) : QObject(parent) {}

QString ListItemPresentation::filterPillCountText(int count) {
    if (count <= 0) return {};
    if (count >= 100) return QStringLiteral("99+");
    return QString::number(count);
}

QString ListItemPresentation::unreadBadgeText(int count) { return count > 0 ? QString::number(count) : QString(); }

QString ListItemPresentation::chatPreviewText(const QString &text, bool sentBySelf) {
    QString preview = text;
    // Carriage returns go first, so a Windows line end becomes one blank: "a\r\nb" gives "a b".
    preview.remove(QLatin1Char('\r'));
    preview.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return sentBySelf ? R::strings().you() + QStringLiteral(": ") + preview : preview;
}

ListItemPresentation::BadgePlacement ListItemPresentation::chatBadgePlacement(int unreadCount, bool showPreviews) {
    if (unreadCount <= 0) return BadgePlacement::none;
    return showPreviews ? BadgePlacement::previewLine : BadgePlacement::titleLine;
}

bool ListItemPresentation::contactShowsUnreadBadge(int unreadCount, bool indicatorEnabled, int type) {
    return unreadCount > 0 && indicatorEnabled &&
           (type == Constants::advTypes.chat || type == Constants::advTypes.room);
}

// Other bits are ignored: flags 3 is a favourite, flags 2 is not.
bool ListItemPresentation::isFavourite(int64_t flags) { return (flags & 0x01) != 0; }

QString ListItemPresentation::contactSubtitle(const Contact &contact) {
    // `lastMod` is multiplied by 1000 before formatting, while channelSubtitle() passes its time
    // on unscaled.
    return TimeUtil::formatTimestamp(contact.lastMod * 1000) + QStringLiteral(" • ") +
           PathUtil::getContactHopsAwayAsString(contact);
}

ListItemPresentation::ChannelSubtitle ListItemPresentation::channelSubtitle(const Channel &channel) {
    ChannelSubtitle parts;
    parts.activity = channel.lastMessageSentOrReceivedAt
                         ? TimeUtil::formatTimestamp(*channel.lastMessageSentOrReceivedAt)
                         : R::strings().no_messages_received();
    if (channel.regionScopeName && !channel.regionScopeName->isEmpty()) {
        QString region = *channel.regionScopeName;
        const qsizetype hash = region.indexOf(QLatin1Char('#'));
        // Only the first "#" goes, wherever it stands: "#a#b" gives "a#b", and "#" alone gives an
        // empty region, the same as no region.
        if (hash >= 0) region.remove(hash, 1);
        parts.region = region;
    }
    parts.notificationsOff = channelBadgeMuted(channel);
    return parts;
}

bool ListItemPresentation::channelBadgeMuted(const Channel &channel) {
    // One flag still on is enough to keep the badge unmuted.
    return !channel.isNewMessageNotificationEnabled && !channel.isSelfMentionNotificationEnabled;
}

QString ListItemPresentation::channelNotificationLabel(const Channel &channel) {
    return toString(channelNotificationSettingFromFlags(channel.isNewMessageNotificationEnabled,
                                                        channel.isSelfMentionNotificationEnabled));
}

QString ListItemPresentation::chatTime(double milliseconds) const {
    // The fraction is cut off; a double holds whole milliseconds exactly up to 2^53, far beyond
    // present-day times.
    return TimeUtil::formatChatListTimestamp(int64_t(milliseconds));
}

QString ListItemPresentation::chatBadgeLine(int unreadCount, bool showPreviews) const {
    switch (chatBadgePlacement(unreadCount, showPreviews)) {
    case BadgePlacement::titleLine: return QStringLiteral("title");
    case BadgePlacement::previewLine: return QStringLiteral("preview");
    case BadgePlacement::none: break;
    }
    return {};
}
