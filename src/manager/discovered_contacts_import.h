#pragma once

#include "database/rows/discovered_contact.h"
#include "database/rows/discovered_contacts_companion.h"
#include "objects/companion_config/discovered_contact.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

class Database;

// Reads a discover list file (a configuration document of which only
// "discovered_contacts" counts) into the current database's discovered
// nodes. An entry the file holds is outside input: one that could not be
// stored as the node it claims to be is skipped, and never stops the others.
// The rows go to the store in one transaction, so either every entry that
// was not skipped is stored or, when the store fails, none is.
class DiscoveredContactsImport {
public:
    DiscoveredContactsImport() = delete;

    // The largest hop hash a path-length byte can announce.
    static constexpr int maxHopHashSize = 4;

    struct Outcome {
        // The rows as stored, in the order of their entries.
        QList<DiscoveredContact> stored;
        // The positions in the file's list of the entries skipped.
        QList<int> skipped;
    };

    // Asked with the number of entries (skipped ones included) before
    // anything is stored; false ends the import without a change.
    using Confirm = std::function<QCoro::Task<bool>(int count)>;

    // The row an entry stores, or none when the entry is skipped: a missing
    // "type", "name", "public_key", "flags" or "last_advert"; a key that is
    // not the hexadecimal of 32 bytes, or that is `ownPublicKey`; a type or
    // flags outside 0 to 255; a coordinate that is not a finite decimal or
    // whose micro-degrees do not fit the radio's signed 32-bit field; a path
    // part that is not hexadecimal. Coordinates are rounded to the nearest
    // micro-degree. A path of mixed hop sizes, of hops above 4 bytes, or of
    // more hops than the 6-bit count or the 64-byte field hold gives a row
    // without an advert path. `now` (Unix seconds) stands in for a missing
    // "last_modified".
    static std::optional<DiscoveredContactsCompanion> rowFor(const companion_config::DiscoveredContact &entry,
                                                             const std::optional<QByteArray> &ownPublicKey,
                                                             int64_t now);

    // The file's "discovered_contacts" list (empty when it has none), read and
    // parsed on a thread of its own. Throws FormatException for a file that is
    // too large, nested too deep, unreadable, not JSON, not an object, or
    // holding a value of the wrong kind.
    static QCoro::Task<QList<companion_config::DiscoveredContact>> readFile(QString path);

    // Stores the rows of `entries` in one transaction; a failing write rolls
    // every row back and reaches the caller.
    static QCoro::Task<Outcome> store(Database &database, QList<companion_config::DiscoveredContact> entries,
                                      std::optional<QByteArray> ownPublicKey, int64_t now);

    // Reads `path`, asks `confirm`, and stores into the current database.
    // None when declined. Throws DeviceNotConnectedException when no database
    // is open, and every failure of reading or storing.
    static QCoro::Task<std::optional<Outcome>> importFile(QString path, std::optional<QByteArray> ownPublicKey,
                                                          Confirm confirm);

    // The "Import JSON" action: the open dialog (any file), the question
    // "Import {x} Nodes", the import with the current radio's own key, and
    // the outcome told to the user. Never fails.
    static QCoro::Task<void> importWithDialogs();
};
