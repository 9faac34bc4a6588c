/*
 * Turns the heard nodes into the ordered list of indexes that the discover screen shows, and words
 * the hop and search texts around it. An Entry works out a row's hop counts, path hash size and
 * lowercase search strings once, so that compute can filter, sort and search without parsing paths
 * again. compute works in a fixed order: filters, count, sort, then search. Nothing here keeps
 * state between calls, and the entries are only read.
 */
#include "screens/discover/discover_list.h"

#include "r.h"

#include <algorithm>

namespace {
// Masks the hop count out of the length byte: 0x42 & 0x3F gives 2.
constexpr int kHopCountBits = 0x3F;

bool passesType(int64_t type, const QStringList &types) {
    if (types.contains(QStringLiteral("all"))) return true;
    switch (type) {
    case 1: return types.contains(QStringLiteral("chat"));
    case 2: return types.contains(QStringLiteral("repeater"));
    case 3: return types.contains(QStringLiteral("room"));
    case 4: return types.contains(QStringLiteral("sensor"));
    // A type outside 1 to 4 shows only under "all".
    default: return false;
    }
}

bool passes(const DiscoverList::Entry &entry, const QSet<QByteArray> &contactKeys, const DiscoverList::Filter &filter) {
    if (!filter.showAdded && contactKeys.contains(entry.row.publicKey)) return false;
    if (filter.hashSize) {
        if (!entry.pathHashSize) {
            // A row without a valid path counts as 1 byte per hop: it passes a filter of 1 and
            // fails one of 2 or 3.
            if (*filter.hashSize != 1) return false;
        } else if (*entry.pathHashSize != *filter.hashSize) {
            return false;
        }
    }
    return passesType(entry.row.type, filter.types);
}

// Expects a lowercase query, since both fields are lowercase. The angle brackets in searchKey
// anchor a key search: "<ab" finds keys that start with ab, "ab>" keys that end with it.
bool matches(const DiscoverList::Entry &entry, const QString &query) {
    return entry.searchName.contains(query) || entry.searchKey.contains(query);
}
} // namespace

// row is declared first and so is filled first; the other members must read it and not the
// moved-from contact.
DiscoverList::Entry::Entry(DiscoveredContact contact)
    : row(std::move(contact)), hopCount(DiscoverList::hopCount(row)), shownHops(DiscoverList::shownHops(row)),
      searchName(row.advName.toLower()),
      searchKey(QLatin1Char('<') + QString::fromLatin1(row.publicKey.toHex()) + QLatin1Char('>')) {
    if (const std::optional<TrellunePath> path = DiscoverList::advertPath(row)) pathHashSize = path->hashSize();
}

DiscoverList::Result DiscoverList::compute(const QList<SharedEntry> &entries, const QSet<QByteArray> &contactKeys,
                                           const Filter &filter) {
    Result result;
    result.visible.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (passes(*entries.at(i), contactKeys, filter)) result.visible.append(i);
    }
    // Counted before the search, so that the number stays put while the user types.
    result.filteredCount = result.visible.size();

    // Stable, so that equal keys keep the newest-first order they came in.
    if (filter.order == Order::LeastHops) {
        std::stable_sort(result.visible.begin(), result.visible.end(), [&](qsizetype a, qsizetype b) {
            const std::optional<int> &left = entries.at(a)->hopCount;
            const std::optional<int> &right = entries.at(b)->hopCount;
            // A row without a hop count goes last: 2, none, 0 becomes 0, 2, none. Two such rows
            // compare as equal, which keeps the ordering strict.
            if (!left || !right) return left.has_value() && !right.has_value();
            return *left < *right;
        });
    } else if (filter.order == Order::MostHops) {
        std::stable_sort(result.visible.begin(), result.visible.end(), [&](qsizetype a, qsizetype b) {
            // Here a missing count weighs as 0 and ties with a real 0: none, 3, 0 becomes 3, none,
            // 0.
            return entries.at(a)->hopCount.value_or(0) > entries.at(b)->hopCount.value_or(0);
        });
    }

    if (!filter.query.isEmpty()) {
        const QString query = filter.query.toLower();
        // Dropping indexes keeps the rest in their sorted order.
        result.visible.removeIf([&](qsizetype index) { return !matches(*entries.at(index), query); });
    }
    return result;
}

std::optional<TrellunePath> DiscoverList::advertPath(const DiscoveredContact &row) {
    if (!row.advertPath || !row.advertPathLen) return std::nullopt;
    return TrellunePath::fromPathAndLength(*row.advertPath, int(*row.advertPathLen));
}

std::optional<int> DiscoverList::hopCount(const DiscoveredContact &row) {
    // The length byte wins over the path bytes; without it, five path bytes count as 5 hops.
    if (row.advertPathLen) return int(*row.advertPathLen & kHopCountBits);
    if (row.advertPath) return int(row.advertPath->size());
    return std::nullopt;
}

std::optional<int> DiscoverList::shownHops(const DiscoveredContact &row) {
    if (!row.advertPath) return std::nullopt;
    // A row stored before lengths were kept reads as one 1-byte hop.
    const std::optional<TrellunePath> path =
        TrellunePath::fromPathAndLength(*row.advertPath, int(row.advertPathLen.value_or(1)));
    // A path that cannot be read gives 0, which hopText words as direct; only missing path bytes
    // give none.
    return path ? path->hopCount() : 0;
}

QString DiscoverList::hopText(std::optional<int> shownHops) {
    if (!shownHops) return QString();
    return *shownHops > 0 ? R::strings().x_hops(*shownHops) : R::strings().direct();
}

std::optional<QString> DiscoverList::hopText(const DiscoveredContact &row) {
    const std::optional<int> hops = shownHops(row);
    if (!hops) return std::nullopt;
    return hopText(hops);
}

QString DiscoverList::searchHint(qsizetype count, const QStringList &types) {
    const AppLocalizations &strings = R::strings();
    const int x = int(count);
    QString hint = strings.search_x_contacts(x);
    // With several types, or "all" alone, the general contacts text stays.
    if (types.size() == 1) {
        const QString &type = types.first();
        if (type == QLatin1String("chat"))
            hint = strings.search_x_users(x);
        else if (type == QLatin1String("repeater"))
            hint = strings.search_x_repeaters(x);
        else if (type == QLatin1String("room"))
            hint = strings.search_x_room_servers(x);
        else if (type == QLatin1String("sensor"))
            hint = strings.search_x_sensors(x);
    }
    return hint + QStringLiteral("...");
}

QString DiscoverList::orderName(Order order) {
    switch (order) {
    case Order::LeastHops: return QStringLiteral("least-hops");
    case Order::MostHops: return QStringLiteral("most-hops");
    default: return QStringLiteral("heard-recently");
    }
}

// Inverse of orderName. An unknown name gives none, so that the caller can keep the order it has.
std::optional<DiscoverList::Order> DiscoverList::orderFromName(const QString &name) {
    if (name == QLatin1String("heard-recently")) return Order::HeardRecently;
    if (name == QLatin1String("least-hops")) return Order::LeastHops;
    if (name == QLatin1String("most-hops")) return Order::MostHops;
    return std::nullopt;
}
