#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct Channel;
struct ChannelMessage;

// Channel classification and the texts derived from channels.
class ChannelUtil {
public:
    // First 16 bytes of SHA-256 over the name exactly as given ("#" included), as lowercase hex.
    static QString getHashtagChannelKey(const QString &name);

    // Channel kinds, tested in this order: public (the built-in public channel's secret),
    // hashtag (a "#" name whose secret is its hashtag key), private (any other).
    static bool isPublicChannelFromDetails(const QByteArray &secret);
    static bool isHashtagChannelFromDetails(const QString &name, const QByteArray &secret);
    // The kind's icon in the Material icon set: "sensors", "tag" or "lock".
    static QString getChannelIconFromDetails(const QString &name, const QByteArray &secret);
    // The kind's label in the language shown: "Public Channel", "Hashtag Channel" or "Private Channel".
    static QString getChannelTypeLabelFromDetails(const QString &name, const QByteArray &secret);
    // The same for a stored channel row.
    static bool isHashtagChannel(const Channel &channel);
    static QString getChannelIcon(const Channel &channel);
    static QString getChannelTypeLabel(const Channel &channel);

    // A free radio slot: empty name and an all-zero secret.
    static bool isChannelDetailsEmpty(const QString &name, const QByteArray &secret);
    // A stored row that stands for a free radio slot.
    static bool isUnusedDatabaseChannel(const Channel &channel);
    // The sender of a channel message: the text before the first ": ", or the whole text.
    static QString getChannelMessageSenderName(const QString &text);
    // The sender names of the messages not sent from the radio of
    // `ownPublicKeyHex` (lowercase hex): distinct by exact comparison, sorted by
    // their lower-case forms.
    static QStringList getUniqueSenderNames(const QList<ChannelMessage> &messages, const QString &ownPublicKeyHex);
};
