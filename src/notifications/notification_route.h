#pragma once

#include <QByteArray>

#include <cstdint>

// Where a tapped notification leads: a contact's or a room's conversation,
// a channel's conversation (by its slot on the radio), or the discovery list.
struct NotificationRoute {
    enum class Kind { ContactConversation, ChannelConversation, Discover };

    Kind kind = Kind::Discover;
    // For ContactConversation.
    QByteArray contactPublicKey;
    // For ChannelConversation.
    int64_t channelIdx = 0;

    bool operator==(const NotificationRoute &) const = default;
};
