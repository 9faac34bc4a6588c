/*
 * Turns comma-separated hop text into path bytes, a hop count and one packed length value, or into
 * a message saying why it is refused. parse() takes the pieces from entries(), checks the length
 * of each, then checks their number against maxHops() before anything is converted.
 */
#include "database/rows/contact_path_text.h"

#include "r.h"
#include "trellune/trellune_path.h"
#include "utils/hex_util.h"

#include <QStringList>

#include <algorithm>

namespace {
constexpr int kMaxHopCount = 0x3F;
}

int ContactPathText::maxHops(int bytesPerHop) {
    // With a 64-byte field, 1-byte hops give min(63, 64) = 63 and 2-byte hops give min(63, 32) =
    // 32. The inner max keeps a hop size of 0 from dividing by zero.
    return std::min(kMaxHopCount, TrellunePath::pathFieldSize / std::max(1, bytesPerHop));
}

QStringList ContactPathText::entries(const QString &text) { return text.split(QLatin1Char(','), Qt::SkipEmptyParts); }

std::variant<ContactPathText::Path, ContactPathText::Refusal> ContactPathText::parse(const QString &text,
                                                                                     int bytesPerHop) {
    const AppLocalizations &strings = R::strings();
    const QStringList hops = entries(text);
    const int characters = 2 * bytesPerHop;
    for (const QString &hop : hops) {
        if (hop.size() != characters) return Refusal{strings.each_path_entry_must_be_x_bytes(bytesPerHop, characters)};
    }
    // Sent as it is, a longer path would wrap its count or lose its last hops.
    const int limit = maxHops(bytesPerHop);
    if (hops.size() > limit) {
        return Refusal{strings.x_hops(int(hops.size())) + QStringLiteral(". ") +
                       strings.must_be_between_x_and_y(0, limit)};
    }
    Path path;
    path.bytes = HexUtil::hexToUint8List(hops.join(QString()));
    path.hopCount = int(hops.size());
    // The hop size minus one goes above the low six bits, which hold the count: three 2-byte hops
    // give (1 << 6) | 3 = 67.
    path.pathLen = ((bytesPerHop - 1) << 6) | (path.hopCount & kMaxHopCount);
    return path;
}
