#include "screens/tools/trace_hop.h"

#include <algorithm>

QList<TraceHop> TraceHop::fromPush(const TraceDataPush &push, const QList<Contact> &contacts,
                                   const QList<DiscoveredContact> &discovered) {
    const int hashSize = 1 << (push.flags & 3);
    // A length that is no multiple of the hash size leaves a part hop, which
    // has neither a whole hash nor an SNR of its own.
    const int count = int(std::min<qsizetype>(push.pathLen, push.pathHashes.size()) / hashSize);
    const auto items = PathView::readHops(push.pathHashes, hashSize, count, contacts, discovered);
    QList<TraceHop> hops;
    if (!items) return hops;
    for (const PathView::PathItem &item : *items) {
        const auto i = std::size_t(item.index);
        hops.append({item, i < push.pathSnrs.size() ? push.pathSnrs[i] / 4.0 : 0.0});
    }
    return hops;
}
