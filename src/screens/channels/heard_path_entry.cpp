/*
 * Turns one stored heard-repeat row into a display entry: it unpacks the path length, cuts the
 * last hop off the path and collects the stored repeaters whose public key begins with those
 * bytes. The counting and naming methods read only what fromRow left in the entry.
 */
#include "heard_path_entry.h"

#include <QSet>

namespace {
template <typename Row> QList<Row> startingWith(const QList<Row> &rows, const QByteArray &prefix) {
    QList<Row> matching;
    // Every key starts with an empty prefix, so without this return an entry with no last hop
    // would match all repeaters.
    if (prefix.isEmpty()) return matching;
    for (const Row &row : rows) {
        if (row.publicKey.startsWith(prefix)) matching.append(row);
    }
    return matching;
}
} // namespace

HeardPathEntry HeardPathEntry::fromRow(const ChannelMessageHeardRepeat &row, const QList<Contact> &repeaters,
                                       const QList<DiscoveredContact> &discoveredRepeaters, bool directHasNoLastHop) {
    HeardPathEntry entry;
    entry.path = row.path;
    entry.snr = row.snr;
    if (row.pathLen) {
        // The top two bits hold the hop size less one, the low six the hop count: 0x42 gives 2
        // bytes per hop and 2 hops.
        entry.bytesPerHop = int((*row.pathLen >> 6) & 0x03) + 1;
        entry.hopCount = int(*row.pathLen & 0x3F);
    } else {
        entry.bytesPerHop = 1;
        entry.hopCount = int(row.path.size());
    }
    if (!(directHasNoLastHop && entry.hopCount == 0)) entry.lastHop = row.path.right(entry.bytesPerHop);
    entry.contacts = startingWith(repeaters, entry.lastHop);
    entry.discoveredContacts = startingWith(discoveredRepeaters, entry.lastHop);
    return entry;
}

int HeardPathEntry::uniquePossibleRepeatersCount() const {
    // A repeater present in both lists has one key and counts once.
    QSet<QByteArray> keys;
    for (const Contact &contact : contacts)
        keys.insert(contact.publicKey.toHex());
    for (const DiscoveredContact &contact : discoveredContacts)
        keys.insert(contact.publicKey.toHex());
    return int(keys.size());
}

std::optional<QString> HeardPathEntry::repeaterName() const {
    if (!contacts.isEmpty()) return contacts.first().customName.value_or(contacts.first().advName);
    if (!discoveredContacts.isEmpty()) return discoveredContacts.first().advName;
    return std::nullopt;
}

QString HeardPathEntry::avatarText() const {
    return lastHop.isEmpty() ? QString() : QString::fromLatin1(lastHop.left(1).toHex());
}
