/*
 * Turns a repeater's neighbour entries and their prefix matches into list rows and map items.
 * build() makes one pair per entry, then adds a marker, a line and a label for those whose matched
 * node has a position. Markers and labels refer back to their row by its index in `pairs`, so that
 * list must keep its order once built. The Pair methods prefer the stored contact over the heard
 * node.
 */
#include "neighbour_map_content.h"

#include "database/rows/contact_util.h"
#include "database/rows/discovered_contact_util.h"
#include "r.h"

// Falls through empty names: the custom name, then the contact's advertised one, then the heard
// node's. A contact with two empty names can therefore still show the heard node's name.
QString NeighbourMapContent::Pair::name() const {
    if (contact) {
        if (contact->customName && !contact->customName->isEmpty()) return *contact->customName;
        if (!contact->advName.isEmpty()) return contact->advName;
    }
    if (discoveredContact && !discoveredContact->advName.isEmpty()) return discoveredContact->advName;
    return {};
}

// Unlike name(), a contact decides alone here: the heard node's position is used only when there
// is no contact.
std::optional<QGeoCoordinate> NeighbourMapContent::Pair::position() const {
    if (contact) return ContactUtil::getPosition(*contact);
    if (discoveredContact) return DiscoveredContactUtil::getPosition(*discoveredContact);
    return std::nullopt;
}

QByteArray NeighbourMapContent::Pair::publicKey() const {
    if (contact) return contact->publicKey;
    if (discoveredContact) return discoveredContact->publicKey;
    return {};
}

NeighbourMapContent NeighbourMapContent::build(const QList<Entry> &entries, const QList<PrefixMatch> &matches,
                                               const Contact &repeater) {
    NeighbourMapContent content;
    content.pairs.reserve(entries.size());
    const std::optional<QGeoCoordinate> repeaterPosition = ContactUtil::getPosition(repeater);
    const bool drawsLines = repeater.advLat != 0 && repeater.advLon != 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        Pair pair{entries[i], std::nullopt, std::nullopt};
        // Entries beyond the end of a shorter `matches` stay unmatched and are still listed.
        if (i < matches.size()) {
            pair.contact = matches[i].contact;
            pair.discoveredContact = matches[i].discoveredContact;
        }
        content.pairs.append(std::move(pair));
        const Pair &added = content.pairs.back();
        const std::optional<QGeoCoordinate> position = added.isMatched() ? added.position() : std::nullopt;
        if (!position) continue;
        // An index into `pairs`, not into `markers`: if entry 0 has no position, entry 1 gets the
        // first marker, with index 1.
        const int index = int(content.pairs.size() - 1);
        content.markers.append({index, *position, added.name()});
        // Stored coordinates are whole millionths of a degree: 52520000 becomes 52.52.
        const QGeoCoordinate repeaterPlace(repeater.advLat / 1e6, repeater.advLon / 1e6);
        if (drawsLines) {
            MapPolyline line;
            line.points = {*position, repeaterPlace};
            line.dashed = true;
            content.lines.append(std::move(line));
        }
        if (repeaterPosition) {
            // The label sits at the mean of both places: latitudes 50 and 52 give 51.
            const QGeoCoordinate middle((position->latitude() + repeaterPosition->latitude()) / 2,
                                        (position->longitude() + repeaterPosition->longitude()) / 2);
            content.labels.append({index, middle, snrText(added.entry.info.snr)});
        }
    }
    return content;
}

QString NeighbourMapContent::title(const Pair &pair) {
    const QString name = pair.name();
    if (!name.isEmpty()) return name;
    return QLatin1Char('<') + R::strings().unknown_repeater() + QLatin1Char('>');
}

QString NeighbourMapContent::prefixText(const QByteArray &prefix) {
    return QLatin1Char('<') + QString::fromLatin1(prefix.toHex()) + QStringLiteral("...>");
}

// The format always keeps two decimals, so -3.5 becomes "-3.50dB".
QString NeighbourMapContent::snrText(double snr) { return QString::number(snr, 'f', 2) + QStringLiteral("dB"); }
