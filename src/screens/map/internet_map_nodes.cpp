/*
 * Filters, indexes and searches the web service's map nodes and checks the radio settings they
 * offer. Nodes first go through usable(), which guarantees the fields that later steps read.
 * searchIndex() then records positions in that list, so an index serves only the list it was made
 * from. No state is kept between calls.
 */
#include "screens/map/internet_map_nodes.h"

#include "constants.h"
#include "r.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace InternetMapNodes {

namespace {
constexpr qsizetype keyBytesLength = 32;

// The limit itself still counts: latitude 90 passes, 90.1 does not, and an absent value fails.
bool onGlobe(const std::optional<double> &value, double limit) {
    return value && std::isfinite(*value) && std::abs(*value) <= limit;
}

template <typename T, std::size_t N> bool among(const std::array<T, N> &choices, T value) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}
} // namespace

bool isFilter(const QString &filter) {
    for (const char *known : {allFilter, chatFilter, repeaterFilter, roomFilter, myUploadsFilter})
        if (filter == QLatin1String(known)) return true;
    return false;
}

QList<MapNode> usable(QList<MapNode> nodes) {
    // Dropping a node shifts the positions of those after it, so indices must be taken from the
    // returned list.
    nodes.removeIf([](const MapNode &node) {
        if (!node.type || !node.name || !onGlobe(node.latitude, 90) || !onGlobe(node.longitude, 180)) return true;
        return !node.publicKey || !HexUtil::hexToFixedLengthBytes(*node.publicKey, keyBytesLength);
    });
    return nodes;
}

bool passes(const MapNode &node, const QString &filter, const QString &ownKeyHex) {
    // An absent type becomes -1, which equals none of the types compared below.
    const int64_t type = node.type.value_or(-1);
    if (filter == QLatin1String(chatFilter)) return type == 1;
    if (filter == QLatin1String(repeaterFilter)) return type == 2;
    if (filter == QLatin1String(roomFilter)) return type == 3;
    // The emptiness test keeps a node with an empty uploader text from matching while no own key
    // is known. The comparison is exact, letter case included.
    if (filter == QLatin1String(myUploadsFilter)) return !ownKeyHex.isEmpty() && node.uploadedBy == ownKeyHex;
    return true;
}

SearchIndex searchIndex(const QList<MapNode> &nodes) {
    SearchIndex index;
    index.names.reserve(nodes.size());
    index.keys.reserve(nodes.size());
    for (const MapNode &node : nodes) {
        index.names.append(node.name.value_or(QString()).toLower());
        index.keys.append(QLatin1Char('<') + node.publicKey.value_or(QString()).toLower() + QLatin1Char('>'));
    }
    index.order.resize(nodes.size());
    std::iota(index.order.begin(), index.order.end(), 0);
    // Sorts positions, not nodes: the names "Bob" and "alice" become "bob" and "alice", which
    // gives the order 1, 0.
    std::stable_sort(index.order.begin(), index.order.end(),
                     [&names = index.names](int a, int b) { return names[a] < names[b]; });
    return index;
}

QList<int> search(const SearchIndex &index, const QString &text, const std::function<bool(int)> &accept,
                  qsizetype limit) {
    const QString needle = text.toLower();
    QList<int> matches;
    for (int i : index.order) {
        // Checked before a match is added, so a limit of 0 gives nothing. The walk follows name
        // order, so a limit keeps the first matches by name.
        if (limit >= 0 && matches.size() >= limit) break;
        if (accept && !accept(i)) continue;
        // An empty needle is contained in every text, so an empty search returns all accepted
        // nodes.
        if (index.names[i].contains(needle) || index.keys[i].contains(needle)) matches.append(i);
    }
    return matches;
}

QList<int> search(const QList<MapNode> &nodes, const QString &text) { return search(searchIndex(nodes), text); }

QStringList RadioSettings::lines() const {
    const AppLocalizations &strings = R::strings();
    return {
        strings.frequency() + QStringLiteral(": ") + DecimalUtil::shortestText(frequencyMhz) + QStringLiteral(" MHz"),
        strings.bandwidth() + QStringLiteral(": ") + DecimalUtil::shortestText(bandwidthKhz) + QStringLiteral(" bw"),
        strings.spreading_factor() + QStringLiteral(": ") + QString::number(spreadingFactor),
        strings.coding_rate() + QStringLiteral(": ") + QString::number(codingRate)};
}

std::optional<RadioSettings> knownSettings(const std::optional<MapNodeParams> &params) {
    if (!params || !params->freq || !params->bw || !params->sf || !params->cr) return std::nullopt;
    const double frequency = *params->freq;
    if (!std::isfinite(frequency) || frequency <= 0) return std::nullopt;
    const auto &choices = Constants::loraSettings;
    if (!among(choices.bandwidths, *params->bw)) return std::nullopt;
    // The cast back catches values too large for an int: 4294967303 would be cut to 7 and could
    // pass as a valid choice, but 7 differs from the original number.
    if (!among(choices.spreadingFactors, int(*params->sf)) || int64_t(int(*params->sf)) != *params->sf)
        return std::nullopt;
    if (!among(choices.codingRates, int(*params->cr)) || int64_t(int(*params->cr)) != *params->cr) return std::nullopt;
    return RadioSettings{frequency, *params->bw, int(*params->sf), int(*params->cr)};
}

// A missing or malformed key gives an empty array instead of an error.
QByteArray keyBytes(const MapNode &node) {
    return HexUtil::hexToFixedLengthBytes(node.publicKey.value_or(QString()), keyBytesLength).value_or(QByteArray());
}

std::optional<QByteArray> uploaderBytes(const MapNode &node) {
    if (!node.uploadedBy) return std::nullopt;
    return HexUtil::hexToFixedLengthBytes(*node.uploadedBy, keyBytesLength);
}

} // namespace InternetMapNodes
