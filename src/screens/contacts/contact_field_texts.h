#pragma once

#include <QGeoCoordinate>
#include <QString>

#include <optional>

struct Contact;

// The read-only texts of the contact screen for one stored contact row.
struct ContactFieldTexts {
    QString publicKey;       // the whole key in lowercase hexadecimal
    QString position;        // "lat, lon", each in its shortest exact decimal form
    QString distance;        // from the radio's own position, else "Unknown"
    QString type;            // the type's name
    QString lastAdvertLabel; // time since the last advert, else "Unknown"
    QString lastAdvert;      // its date and time, empty when unknown
    QString hops;            // "Flood", "Direct" or the number of hops
    QString outPath;         // hop hashes joined by ",", empty without a path
    QString hashSize;        // "n-bytes per hop", empty without a path

    bool operator==(const ContactFieldTexts &) const = default;

    static ContactFieldTexts of(const Contact &contact, const std::optional<QGeoCoordinate> &ownPosition);
    // Bytes per hop of a stored out-path length; none when no path is known.
    static std::optional<int> bytesPerHop(int64_t outPathLen);
};
