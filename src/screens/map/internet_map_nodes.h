#pragma once

#include "api/response/v1/map_node.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The rules by which the internet map reads the service's nodes: which can be
// shown, the filters, the search and the radio settings a node offers.
namespace InternetMapNodes {

// The filter values: every node, one advert type, or the own radio's uploads.
inline constexpr const char *allFilter = "all";
inline constexpr const char *chatFilter = "chat";
inline constexpr const char *repeaterFilter = "repeater";
inline constexpr const char *roomFilter = "room";
inline constexpr const char *myUploadsFilter = "my_uploads";
bool isFilter(const QString &filter);

// The nodes that can be drawn and opened: those with a type, a name, a finite
// position on the globe and a key of 64 hexadecimal digits. The service's
// order is kept.
QList<MapNode> usable(QList<MapNode> nodes);

// Whether `filter` lets the node through; "my_uploads" keeps the nodes whose
// uploader is `ownKeyHex` (lowercase hexadecimal), none when it is empty.
bool passes(const MapNode &node, const QString &filter, const QString &ownKeyHex);

// The indices into `nodes` that match the search text, in name order
// (lower-cased, stable): the lower-cased text is part of the lower-cased name
// or of "<" + key + ">", so "<" and ">" anchor digits to the key's ends.
QList<int> search(const QList<MapNode> &nodes, const QString &text);

// What the search reads of a list of nodes, made once per list: the
// lower-cased names, the lower-cased "<" + key + ">" texts and the indices in
// name order.
struct SearchIndex {
    QStringList names;
    QStringList keys;
    QList<int> order;
};
SearchIndex searchIndex(const QList<MapNode> &nodes);
// The search over an index: the matching indices that `accept` lets through
// (all without it), in name order, at most `limit` of them (all when negative).
QList<int> search(const SearchIndex &index, const QString &text, const std::function<bool(int)> &accept = {},
                  qsizetype limit = -1);

// Radio settings the radio can take: a positive frequency in MHz and a
// bandwidth, spreading factor and coding rate among the radio's choices.
struct RadioSettings {
    double frequencyMhz = 0;
    double bandwidthKhz = 0;
    int spreadingFactor = 0;
    int codingRate = 0;

    // "Frequency: 869.525 MHz", "Bandwidth: 250.0 bw", "Spreading Factor: 11", "Coding Rate: 5".
    QStringList lines() const;
    bool operator==(const RadioSettings &) const = default;
};
std::optional<RadioSettings> knownSettings(const std::optional<MapNodeParams> &params);

// The key's bytes of a usable node.
QByteArray keyBytes(const MapNode &node);
// The uploader's key bytes, none when it is absent or not 64 hexadecimal digits.
std::optional<QByteArray> uploaderBytes(const MapNode &node);

} // namespace InternetMapNodes
