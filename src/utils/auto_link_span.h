#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One piece of a message text as the linkified text shows it: plain text, or
// an element that one of the matchers recognised, with the values parsed out
// of it. An element acts only on these values, never on markup.
struct AutoLinkSpan {
    enum class Kind { Text, Mention, Url, AppLink, ChannelCard, Email, Hashtag, LatLong, ContactCard };

    Kind kind = Kind::Text;
    // The matched text (for Text, the plain text).
    QString text;
    // A mention's name, a channel card's name or a contact card's name.
    QString name;
    // A mention of the own node in a received text.
    bool self = false;
    // A channel card's secret and region scope (empty when the link has none).
    QByteArray secret;
    QString regionScope;
    // A contact card's public key (32 bytes) and advert type.
    QByteArray publicKey;
    int type = 0;
    // A position, when the matched text reads as one.
    std::optional<double> latitude;
    std::optional<double> longitude;

    bool operator==(const AutoLinkSpan &) const = default;

    // "text", "mention", "url", "appLink", "channelCard", "email", "hashtag", "latLong", "contactCard".
    static QString kindName(Kind kind);
};
