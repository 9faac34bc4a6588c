/*
 * Turns stored rows into the lists that the pickers show, keeping no state between calls and
 * leaving the caller's lists untouched. The functions that prepare or merge rows filter first and
 * sort by lower-cased name last. Those that search channels, contacts or presets keep the order
 * they are given, so their input must already be in display order. An empty search text hides
 * nothing.
 */
#include "modals/picker_lists.h"

#include "constants.h"
#include "database/rows/channel_util.h"
#include "database/rows/contact_util.h"
#include "utils/hex_util.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace PickerLists {
namespace {
// Sorts by lower-cased name, each name lower-cased once.
template <typename T, typename Name> void sortByName(QList<T> &rows, Name name) {
    // Pairs each lower-cased name with its row's index, sorts the pairs, then copies the rows out
    // in that order. Names "bob", "Al", "al" give the keys (bob, 0), (al, 1), (al, 2), so the
    // result takes rows 1, 2, 0.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.emplace_back(name(rows.at(i)).toLower(), i);
    // Names compare by character code, not by the locale's alphabet. The sort is stable, so rows
    // with equal names keep their incoming order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<T> sorted;
    sorted.reserve(rows.size());
    for (const auto &key : keys)
        sorted.append(rows.at(key.second));
    rows = std::move(sorted);
}

// Types count from 1 and the flags from 0: type 3 reads types[2]. The range test comes first so
// that a type such as 0 or 5 is refused before it can index outside the array.
bool isAllowed(const Contact &contact, const TypeFlags &types) {
    return contact.type >= 1 && contact.type <= 4 && types[size_t(contact.type - 1)];
}

bool matches(const Contact &contact, const QString &search) {
    // The key is searched as text, so a match may straddle two bytes: "AB" is lower-cased to "ab"
    // and finds the key bytes 1a b2, written "1ab2".
    return ContactUtil::getDisplayName(contact).contains(search, Qt::CaseInsensitive) ||
           HexUtil::bytesToHex(contact.publicKey).contains(search.toLower());
}
} // namespace

QList<Channel> channels(const QList<Channel> &all) {
    QList<Channel> used;
    for (const Channel &channel : all)
        if (!ChannelUtil::isUnusedDatabaseChannel(channel)) used.append(channel);
    sortByName(used, [](const Channel &channel) { return channel.name; });
    return used;
}

QList<Channel> searchChannels(const QList<Channel> &channels, const QString &search) {
    if (search.isEmpty()) return channels;
    QList<Channel> found;
    for (const Channel &channel : channels)
        if (channel.name.contains(search, Qt::CaseInsensitive)) found.append(channel);
    return found;
}

QList<Contact> contacts(const QList<Contact> &all, const ContactOptions &options) {
    QList<Contact> kept;
    for (const Contact &contact : all) {
        // An unset list offers every type, while a list that is set but empty drops every contact.
        if (options.allowedTypes && !options.allowedTypes->contains(int(contact.type))) continue;
        // The emptiness test spares writing each key as hexadecimal when nothing is excluded.
        if (!options.excludedKeys.isEmpty() && options.excludedKeys.contains(HexUtil::bytesToHex(contact.publicKey)))
            continue;
        kept.append(contact);
    }
    sortByName(kept, [](const Contact &contact) { return ContactUtil::getDisplayName(contact); });
    return kept;
}

QList<Contact> searchContacts(const QList<Contact> &contacts, const TypeFlags &types, const QString &search) {
    QList<Contact> found;
    for (const Contact &contact : contacts)
        if (isAllowed(contact, types) && (search.isEmpty() || matches(contact, search))) found.append(contact);
    return found;
}

QString nameOf(const NewChatItem &item) {
    // The variant has just these two alternatives, so when get_if finds no Channel the item is
    // read as a Contact.
    if (const auto *channel = std::get_if<Channel>(&item)) return channel->name;
    return ContactUtil::getDisplayName(std::get<Contact>(item));
}

QList<NewChatItem> newChatItems(const QList<Contact> &contacts, const QList<Channel> &channels, NewChatFilter filter,
                                const QString &search) {
    QList<NewChatItem> items;
    const int chat = Constants::advTypes.chat;
    const int room = Constants::advTypes.room;
    for (const Contact &contact : contacts) {
        const int type = int(contact.type);
        // Other types are left out whatever the filter, even with "all".
        if (type != chat && type != room) continue;
        if (filter == NewChatFilter::channels) continue;
        if (filter == NewChatFilter::dms && type != chat) continue;
        if (filter == NewChatFilter::rooms && type != room) continue;
        if (!search.isEmpty() && !matches(contact, search)) continue;
        items.append(contact);
    }
    if (filter == NewChatFilter::all || filter == NewChatFilter::channels) {
        for (const Channel &channel : channels) {
            // Tested here as well, so the stored channels can be passed in without going through
            // channels() first.
            if (ChannelUtil::isUnusedDatabaseChannel(channel)) continue;
            if (!search.isEmpty() && !channel.name.contains(search, Qt::CaseInsensitive)) continue;
            items.append(channel);
        }
    }
    // One sort mixes the two kinds. Contacts were appended first, so a contact comes before a
    // channel of the same name.
    sortByName(items, [](const NewChatItem &item) { return nameOf(item); });
    return items;
}

QList<KnownRepeater> knownRepeaters(const QList<Contact> &contacts, const QList<DiscoveredContact> &discovered) {
    QList<KnownRepeater> nodes;
    QSet<QString> keys;
    // The first row with a given key wins and later ones are dropped. The type is carried along,
    // not tested.
    const auto add = [&](const QByteArray &publicKey, int64_t type, const QString &name, bool isContact) {
        const QString key = HexUtil::bytesToHex(publicKey);
        if (keys.contains(key)) return;
        keys.insert(key);
        nodes.append({publicKey, int(type), name, isContact});
    };
    // Contacts must be added before discovered nodes: a node in both lists then appears once, with
    // its contact's display name and isContact true.
    for (const Contact &contact : contacts)
        add(contact.publicKey, contact.type, ContactUtil::getDisplayName(contact), true);
    for (const DiscoveredContact &node : discovered)
        add(node.publicKey, node.type, node.advName, false);
    sortByName(nodes, [](const KnownRepeater &node) { return node.name; });
    return nodes;
}

// Returns indexes into entries rather than copies, so a caller can identify a row by its place: if
// the first and third of three presets match, the result is 0, 2.
QList<qsizetype> searchSuggestedSettings(const QList<SuggestedRadioSetting> &entries, const QString &search) {
    const QString lower = search.toLower();
    QList<qsizetype> found;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const SuggestedRadioSetting &entry = entries.at(i);
        if (lower.isEmpty() || entry.title.toLower().contains(lower) || entry.description.toLower().contains(lower))
            found.append(i);
    }
    return found;
}

} // namespace PickerLists
