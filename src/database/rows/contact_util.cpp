/*
 * Derives what the interface shows for a contact: short key, icon, label, initials, colour,
 * position and distance. Initials come from splitting the name into user-perceived characters with
 * ICU, and colours from hashing the name into a hue. Coordinates pass the range checks here before
 * they become a QGeoCoordinate, and the distance texts build on those optional positions, so a
 * missing one yields no text. The methods keep no state between calls apart from one ICU iterator
 * per thread.
 */
#include "database/rows/contact_util.h"

#include "constants.h"
#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"
#include "packets/self_info_response.h"
#include "r.h"

#include "utils/hash_util.h"
#include "utils/hex_util.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {
// The extended grapheme clusters of a text, in order.
std::vector<QString> graphemeClusters(const QString &text) {
    std::vector<QString> clusters;
    if (text.isEmpty()) return clusters;
    // Making an iterator loads ICU's rules, which costs far more than the
    // split itself: each thread keeps one (an iterator is not shared between threads).
    thread_local UErrorCode status = U_ZERO_ERROR;
    // The status must be declared first, because this initialiser writes to it. Both live as long
    // as the thread, so a failed creation is remembered and later calls go straight to the
    // fallback.
    thread_local const std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without ICU's data, fall back to whole code points.
        for (int i = 0; i < text.size();) {
            // A high surrogate takes the unit after it along; one at the very end of the text
            // counts as a single unit, which keeps the index within bounds.
            const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            clusters.push_back(text.mid(i, length));
            i += length;
        }
        return clusters;
    }
    // The iterator reads from this string while it walks, so the string has to outlive the loop.
    const icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    it->setText(unicode);
    for (int32_t start = it->first(), end = it->next(); end != icu::BreakIterator::DONE;
         start = end, end = it->next()) {
        // ICU boundaries count UTF-16 units, as QString positions do, so they can index the
        // original text directly.
        clusters.push_back(text.mid(start, end - start));
    }
    return clusters;
}

// A cluster is an emoji when it is one of Unicode's recommended emoji (single
// emoji, keycaps, flags, modifier, tag and ZWJ sequences) or begins with a
// character that is shown as an emoji by default.
bool isEmoji(const QString &cluster) {
    const auto *units = reinterpret_cast<const UChar *>(cluster.utf16());
    if (u_stringHasBinaryProperty(units, int32_t(cluster.size()), UCHAR_RGI_EMOJI)) return true;
    // Testing default presentation and not the plain emoji property keeps digits out: "1" has the
    // latter but is normally shown as text. An empty cluster is looked up as code point 0.
    return u_hasBinaryProperty(UChar32(cluster.toUcs4().value(0)), UCHAR_EMOJI_PRESENTATION);
}

QString firstCluster(const QString &text) {
    const auto clusters = graphemeClusters(text);
    return clusters.empty() ? QString() : clusters.front();
}

uint32_t hslColour(double hue, double saturation, double lightness) {
    // Takes hue in degrees from 0 up to 360 and the other two as fractions. For (120, 0.6, 0.5)
    // chroma is 0.6, secondary 0 and match 0.2, so green becomes 0.8 * 255 = 204, red and blue 51,
    // and the result is 0xFF33CC33.
    const double chroma = (1.0 - std::abs(2.0 * lightness - 1.0)) * saturation;
    const double secondary = chroma * (1.0 - std::abs(std::fmod(hue / 60.0, 2.0) - 1.0));
    const double match = lightness - chroma / 2.0;
    double red = 0, green = 0, blue = 0;
    if (hue < 60) {
        red = chroma, green = secondary;
    } else if (hue < 120) {
        red = secondary, green = chroma;
    } else if (hue < 180) {
        green = chroma, blue = secondary;
    } else if (hue < 240) {
        green = secondary, blue = chroma;
    } else if (hue < 300) {
        red = secondary, blue = chroma;
    } else {
        red = chroma, blue = secondary;
    }
    const auto channel = [match](double value) {
        return static_cast<uint32_t>(std::clamp(std::lround((value + match) * 255.0), 0L, 255L));
    };
    return 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}
} // namespace

QString ContactUtil::formatPublicKeyShort(const QByteArray &publicKey, int bytesPerSide) {
    // The two ends overlap when the key is shorter than twice bytesPerSide: with 6 bytes and 4 per
    // side, the middle two appear on both sides.
    return QLatin1Char('<') + HexUtil::bytesToHex(publicKey.left(bytesPerSide)) + QStringLiteral("...") +
           HexUtil::bytesToHex(publicKey.right(bytesPerSide)) + QLatin1Char('>');
}

QString ContactUtil::getIconForContactType(int type) {
    switch (type) {
    case Constants::advTypes.chat: return QStringLiteral("person");
    case Constants::advTypes.repeater: return QStringLiteral("cell_tower");
    case Constants::advTypes.room: return QStringLiteral("groups");
    case Constants::advTypes.sensor: return QStringLiteral("memory");
    default: return QStringLiteral("question_mark");
    }
}

QString ContactUtil::getLabelForContactType(int type) {
    const auto &strings = R::strings();
    switch (type) {
    case Constants::advTypes.chat: return strings.chat_client();
    case Constants::advTypes.repeater: return strings.repeater();
    case Constants::advTypes.room: return strings.room_server();
    case Constants::advTypes.sensor: return strings.sensor();
    default: return strings.unknown_contact_type();
    }
}

std::optional<QString> ContactUtil::getInitials(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // The emoji search covers the whole name before any word is looked at, so an emoji at the end
    // still wins over the letters.
    for (const QString &cluster : graphemeClusters(name)) {
        if (isEmoji(cluster)) return cluster;
    }
    // Only the space character separates words. Repeated spaces leave empty parts in the middle,
    // which do no harm since just the first and last are used: "Ada  Lovelace" gives "AL".
    const QStringList parts = trimmed.split(QLatin1Char(' '));
    if (parts.size() >= 2 && !parts.first().isEmpty() && !parts.last().isEmpty()) {
        return firstCluster(parts.first()) + firstCluster(parts.last());
    }
    return firstCluster(trimmed);
}

ContactUtil::IconOrInitials ContactUtil::getContactIconOrInitials(int type, const QString &name,
                                                                  std::optional<double> fontSize,
                                                                  bool showContactInitials) {
    if (showContactInitials && type == Constants::advTypes.chat) {
        // A blank name has no initials and falls through to the icon, so the result always has
        // something to draw.
        if (auto initials = getInitials(name)) return {std::move(initials), QString(), fontSize};
    }
    return {std::nullopt, getIconForContactType(type), std::nullopt};
}

uint32_t ContactUtil::getColourForContactName(int type, const QString &name, int lightness) {
    return type == Constants::advTypes.chat ? getColourForName(name, lightness) : neutralAvatarColour;
}

uint32_t ContactUtil::getColourForName(const QString &name, int lightness) {
    // Dividing by 100.0 keeps the fraction: a lightness of 50 becomes 0.5, where integer division
    // would give 0 and so black.
    return hslColour(HashUtil::fnv1aHash(name) % 360, 0.6, lightness / 100.0);
}

bool ContactUtil::hasValidPosition(int64_t latitudeMicroDegrees, int64_t longitudeMicroDegrees) {
    // Only both zeros together mean unset; a point on the equator or the prime meridian with one
    // zero still counts.
    if (latitudeMicroDegrees == 0 && longitudeMicroDegrees == 0) return false;
    const double latitude = latitudeMicroDegrees / 1e6;
    const double longitude = longitudeMicroDegrees / 1e6;
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

bool ContactUtil::hasValidPosition(const Contact &contact) { return hasValidPosition(contact.advLat, contact.advLon); }

bool ContactUtil::hasValidPosition(const DiscoveredContact &contact) {
    return hasValidPosition(contact.advLat, contact.advLon);
}

std::optional<QGeoCoordinate> ContactUtil::getPosition(int64_t latitudeMicroDegrees, int64_t longitudeMicroDegrees) {
    if (!hasValidPosition(latitudeMicroDegrees, longitudeMicroDegrees)) return std::nullopt;
    return QGeoCoordinate(latitudeMicroDegrees / 1e6, longitudeMicroDegrees / 1e6);
}

std::optional<QGeoCoordinate> ContactUtil::getPosition(const Contact &contact) {
    return getPosition(contact.advLat, contact.advLon);
}

std::optional<QGeoCoordinate> ContactUtil::getPositionFromSelfInfo(const SelfInfoResponse *selfInfo) {
    // Stricter than hasValidPosition(): a single zero coordinate is enough to reject the position.
    // The null test has to come first, as the others dereference the pointer.
    if (!selfInfo || selfInfo->advLat == 0 || selfInfo->advLon == 0) return std::nullopt;
    const QGeoCoordinate position(selfInfo->advLat / 1e6, selfInfo->advLon / 1e6);
    if (!position.isValid()) return std::nullopt;
    return position;
}

QString ContactUtil::getDistanceBetween(const QGeoCoordinate &from, const QGeoCoordinate &to) {
    constexpr double earthRadius = 6378137.0;
    const auto radians = [](double degrees) { return degrees * std::numbers::pi / 180.0; };
    const double phi1 = radians(from.latitude());
    const double phi2 = radians(to.latitude());
    const double sinHalfDeltaPhi = std::sin((phi2 - phi1) / 2);
    const double sinHalfDeltaLambda = std::sin(radians(to.longitude() - from.longitude()) / 2);
    // Haversine formula on a sphere. The squared sine also handles the 180° meridian: from 179° to
    // -179° the difference is -358°, which gives the same value as 2°.
    const double h =
        sinHalfDeltaPhi * sinHalfDeltaPhi + std::cos(phi1) * std::cos(phi2) * sinHalfDeltaLambda * sinHalfDeltaLambda;
    // Rounding can push h slightly above 1 for opposite points, and asin would then return NaN;
    // the min prevents that.
    const double metres = 2 * earthRadius * std::asin(std::sqrt(std::min(1.0, h)));
    // The unit is chosen before rounding, so 999.6 m is still printed as "1000m / 3280ft".
    if (metres >= 1000) {
        return QString::number(metres / 1000, 'f', 2) + QStringLiteral("km / ") +
               QString::number(metres / 1609.344, 'f', 2) + QStringLiteral("mi");
    }
    return QString::number(metres, 'f', 0) + QStringLiteral("m / ") + QString::number(metres / 0.3048, 'f', 0) +
           QStringLiteral("ft");
}

std::optional<QString> ContactUtil::getDistanceAway(const std::optional<QGeoCoordinate> &position,
                                                    const std::optional<QGeoCoordinate> &ownPosition) {
    if (!ownPosition || !position) return std::nullopt;
    return getDistanceBetween(*position, *ownPosition);
}

std::optional<QString> ContactUtil::getDistanceAway(const Contact &contact,
                                                    const std::optional<QGeoCoordinate> &ownPosition) {
    return getDistanceAway(getPosition(contact), ownPosition);
}

// Only a missing custom name falls back to the advertised one; a present but empty name is
// returned as it is.
QString ContactUtil::getDisplayName(const Contact &contact) { return contact.customName.value_or(contact.advName); }

// Masking to the low byte makes a stored -1 and a stored 255 count alike, since -1 & 0xFF is 255.
bool ContactUtil::hasFloodPath(const Contact &contact) { return (contact.outPathLen & 0xFF) == 0xFF; }
