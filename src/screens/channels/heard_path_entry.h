#pragma once

#include "database/rows/channel_message_heard_repeat.h"
#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One way a copy of a channel message was heard, as the heard-repeats and
// heard-via screens list it: the path, its hops, and the stored repeaters
// whose key begins with the bytes of the last hop (the node that transmitted
// the copy that was heard).
struct HeardPathEntry {
    QByteArray path;
    int bytesPerHop = 1;
    int hopCount = 0;
    // Empty when none (a heard-via entry of 0 hops).
    QByteArray lastHop;
    double snr = 0;
    QList<Contact> contacts;
    QList<DiscoveredContact> discoveredContacts;

    // The entry of `row`. `repeaters` and `discoveredRepeaters` are the stored
    // repeaters (type 2) in stored order; with `directHasNoLastHop` (heard
    // via) a path of 0 hops has no last hop and matches nothing.
    static HeardPathEntry fromRow(const ChannelMessageHeardRepeat &row, const QList<Contact> &repeaters,
                                  const QList<DiscoveredContact> &discoveredRepeaters, bool directHasNoLastHop);

    // Distinct public keys among the matching contacts and discovered contacts.
    int uniquePossibleRepeatersCount() const;
    // The first matching contact's custom or advertised name, else the first
    // matching discovered contact's name; none without a match.
    std::optional<QString> repeaterName() const;
    // The first byte of the last hop as two lowercase hex digits; empty without a last hop.
    QString avatarText() const;
};
