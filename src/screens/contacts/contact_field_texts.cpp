/*
 * Turns one stored contact row into the finished strings the contact screen shows.
 */
#include "contact_field_texts.h"

#include "database/rows/contact.h"
#include "database/rows/contact_util.h"
#include "database/rows/path_util.h"
#include "r.h"
#include "utils/decimal_util.h"
#include "utils/time_util.h"

// The low byte keeps the hash size less one in its top two bits: 0x42 gives 66 >> 6 = 1, so 2
// bytes. 0xFF means no path and must be caught first, or it would read as 4.
std::optional<int> ContactFieldTexts::bytesPerHop(int64_t outPathLen) {
    if (outPathLen == -1 || (outPathLen & 0xFF) == 0xFF) return std::nullopt;
    return int((outPathLen & 0xFF) >> 6) + 1;
}

ContactFieldTexts ContactFieldTexts::of(const Contact &contact, const std::optional<QGeoCoordinate> &ownPosition) {
    const auto &strings = R::strings();
    ContactFieldTexts texts;
    texts.publicKey = QString::fromLatin1(contact.publicKey.toHex());
    // Coordinates are stored in millionths of a degree: 52520008 reads 52.520008.
    texts.position = DecimalUtil::shortestText(double(contact.advLat) / 1'000'000.0) + QStringLiteral(", ") +
                     DecimalUtil::shortestText(double(contact.advLon) / 1'000'000.0);
    texts.distance = ContactUtil::getDistanceAway(contact, ownPosition).value_or(strings.unknown());
    texts.type = ContactUtil::getLabelForContactType(int(contact.type));
    // Zero stands for no known advert, not for 1970; other values are in seconds, hence the factor
    // 1000.
    if (contact.lastAdvert != 0) {
        texts.lastAdvertLabel = TimeUtil::getTimeAgo(contact.lastAdvert * 1000);
        texts.lastAdvert = TimeUtil::formatTimestampToDateTimeString(contact.lastAdvert * 1000);
    } else {
        texts.lastAdvertLabel = strings.unknown();
    }
    texts.hops = PathUtil::getContactHopsAwayAsString(contact);
    texts.outPath = PathUtil::getContactOutPathAsString(contact);
    if (const std::optional<int> size = bytesPerHop(contact.outPathLen))
        texts.hashSize = strings.x_bytes_per_hop(*size);
    return texts;
}
