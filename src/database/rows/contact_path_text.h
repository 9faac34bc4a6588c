#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// The path text of the set-path screen: hop hashes in hexadecimal joined by
// ",", empty entries skipped, each of 2 × bytes-per-hop characters.
class ContactPathText {
public:
    ContactPathText() = delete;

    // What the save writes: the hop hashes back to back, their count and the
    // path-length byte.
    struct Path {
        QByteArray bytes;
        int hopCount = 0;
        int pathLen = 0;
    };
    // Why the text cannot be saved, shown titled "Invalid Path".
    struct Refusal {
        QString message;
    };

    // The most hops a path of that hop size can carry: the 6-bit count and the 64-byte field.
    static int maxHops(int bytesPerHop);
    // The non-empty entries of the text, in order.
    static QStringList entries(const QString &text);
    // Throws FormatException when an entry of the right length is not hexadecimal.
    static std::variant<Path, Refusal> parse(const QString &text, int bytesPerHop);
};
