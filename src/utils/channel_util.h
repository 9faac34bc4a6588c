#pragma once

#include <QByteArray>
#include <QString>

// Channel classification and the texts derived from channels.
class ChannelUtil {
public:
    // First 16 bytes of SHA-256 over the name exactly as given ("#" included), as lowercase hex.
    static QString getHashtagChannelKey(const QString &name);
    // A free radio slot: empty name and an all-zero secret.
    static bool isChannelDetailsEmpty(const QString &name, const QByteArray &secret);
    // The sender of a channel message: the text before the first ": ", or the whole text.
    static QString getChannelMessageSenderName(const QString &text);
};
