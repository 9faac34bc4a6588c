/*
 * Turns the entries of a discover list file into rows of discovered nodes. importWithDialogs gets
 * a path from the user and runs importFile, which reads the list through readFile, asks for
 * confirmation and passes it to store. store applies rowFor to each entry inside one transaction.
 * Two kinds of trouble stay apart: a bad entry becomes a skipped position in the outcome, while a
 * bad file or a failed write is an exception that importWithDialogs shows.
 */
#include "manager/discovered_contacts_import.h"

#include "database/database.h"
#include "database/table_statements.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "objects/companion_config.h"
#include "r.h"
#include "services/shown_window.h"
#include "trellune/trellune_path.h"
#include "utils/completer.h"
#include "utils/decimal_util.h"
#include "utils/exception_util.h"
#include "utils/hex_util.h"
#include "utils/json_util.h"
#include "utils/off_event_loop.h"
#include "utils/time_util.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <cmath>
#include <limits>
#include <memory>
#include <variant>

namespace {
constexpr int kImportedKeySize = 32;
// 63, the largest value of six bits; it serves as the limit for the hop count and as its mask.
constexpr int kMaxHopCount = 0x3F;
constexpr int64_t kMaxByte = 0xFF;

bool isByte(int64_t value) { return value >= 0 && value <= kMaxByte; }

// Degrees as text to whole micro-degrees, the nearest one; none for a text
// that is no finite number or a value the radio's signed 32-bit field cannot hold.
std::optional<int64_t> microDegrees(const std::optional<QString> &text) {
    // A missing coordinate is stored as 0; only a text that is present can cause the entry to be
    // skipped.
    if (!text) return 0;
    bool ok = false;
    const double degrees = text->toDouble(&ok);
    if (!ok || !std::isfinite(degrees)) return std::nullopt;
    // Beyond 2^53 the conversion itself refuses.
    if (std::fabs(degrees) > double(std::numeric_limits<int32_t>::max()) / 1e6 + 1) return std::nullopt;
    const int64_t value = DecimalUtil::nearestMillionths(degrees);
    // The test above is loose by one degree, so the exact range is checked on the rounded number:
    // 2147.483647 gives 2147483647 and fits, 2147.483648 does not.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return value;
}

// storedPath fills both members or neither, so a row does not get path bytes without their length.
struct StoredPath {
    std::optional<QByteArray> bytes;
    std::optional<int64_t> length;
};

// The path columns of an entry's path text. Throws FormatException for a part
// that is not hexadecimal.
StoredPath storedPath(const std::optional<QString> &text) {
    if (!text) return {};
    const std::optional<TrellunePath> path = TrellunePath::fromPathList(text);
    if (!path) return {};
    const int size = path->hashSize();
    const int hops = path->hopCount();
    // What the length byte and the 64-byte field cannot carry is no path,
    // rather than one with its count wrapped or its hops cut.
    if (size > DiscoveredContactsImport::maxHopHashSize || hops > kMaxHopCount ||
        size * hops > TrellunePath::pathFieldSize)
        return {};
    // The upper two bits hold the hash size less one, the lower six the hop count: 3 hops of 2
    // bytes give 1 * 64 + 3 = 67, with 6 path bytes.
    return {path->toPath(), int64_t((size - 1) * 64 + (hops & kMaxHopCount))};
}

} // namespace

std::optional<DiscoveredContactsCompanion>
DiscoveredContactsImport::rowFor(const companion_config::DiscoveredContact &entry,
                                 const std::optional<QByteArray> &ownPublicKey, int64_t now) {
    // Comes first because the code below dereferences these fields unchecked.
    if (!entry.type || !entry.name || !entry.publicKey || !entry.flags || !entry.lastAdvert) return std::nullopt;
    if (!isByte(*entry.type) || !isByte(*entry.flags)) return std::nullopt;
    // The hexadecimal parsing of the key and of the path throws; catching it here limits the
    // damage to this one entry.
    try {
        const QByteArray publicKey = HexUtil::hexToUint8List(*entry.publicKey);
        if (publicKey.size() != kImportedKeySize) return std::nullopt;
        // Keeps the user's own radio out of its list of discovered nodes. With no own key known,
        // the test is passed over.
        if (ownPublicKey && *ownPublicKey == publicKey) return std::nullopt;
        const std::optional<int64_t> latitude = microDegrees(entry.latitude);
        const std::optional<int64_t> longitude = microDegrees(entry.longitude);
        if (!latitude || !longitude) return std::nullopt;
        StoredPath path = storedPath(entry.advertPathList);
        const AdvertFields advert{.publicKey = publicKey,
                                  .type = *entry.type,
                                  .flags = *entry.flags,
                                  .advName = *entry.name,
                                  .lastAdvert = *entry.lastAdvert,
                                  .advLat = *latitude,
                                  .advLon = *longitude,
                                  .lastMod = entry.lastModified.value_or(now)};
        return DiscoveredContactsCompanion::insert(advert, std::move(path.bytes), path.length);
    } catch (const FormatException &) {
        return std::nullopt;
    }
}

QCoro::Task<QList<companion_config::DiscoveredContact>> DiscoveredContactsImport::readFile(QString path) {
    std::function<QList<companion_config::DiscoveredContact>()> read = [path]() {
        const CompanionConfig config = CompanionConfig::fromJson(JsonUtil::readDocumentFile(path));
        return config.discoveredContacts.value_or(QList<companion_config::DiscoveredContact>());
    };
    co_return co_await offEventLoop(std::move(read));
}

QCoro::Task<DiscoveredContactsImport::Outcome>
DiscoveredContactsImport::store(Database &database, QList<companion_config::DiscoveredContact> entries,
                                std::optional<QByteArray> ownPublicKey, int64_t now) {
    // The body owns its input and returns the outcome by value, so a rolled back transaction
    // leaves the caller no half-filled outcome.
    auto body = [entries = std::move(entries), ownPublicKey, now](SqlSession &session) {
        Outcome outcome;
        QList<QByteArray> keys;
        for (qsizetype index = 0; index < entries.size(); ++index) {
            const std::optional<DiscoveredContactsCompanion> row = rowFor(entries.at(index), ownPublicKey, now);
            if (!row) {
                // Counts positions in the file's list: of three entries with a bad second one,
                // skipped holds 1 and the rows come from 0 and 2.
                outcome.skipped.append(int(index));
                continue;
            }
            Database::upsertDiscoveredContact(session, *row);
            keys.append(row->publicKey.value());
        }
        // The rows as stored, read back in one query (an upsert that updates
        // reports no row id), in the order of their entries; a key given
        // twice is the row its last entry left.
        QHash<QByteArray, DiscoveredContact> stored;
        if (!keys.isEmpty()) {
            // Reads the whole table, nodes stored before this import included; the loop below
            // picks out the imported keys.
            for (DiscoveredContact &row : selectRows<DiscoveredContact>(session))
                stored.insert(row.publicKey, std::move(row));
        }
        // Repeated keys are kept: A, B, A yields three rows, of which the first and third are
        // equal.
        for (const QByteArray &key : std::as_const(keys)) {
            const auto found = stored.constFind(key);
            if (found != stored.constEnd()) outcome.stored.append(*found);
        }
        return outcome;
    };
    co_return co_await database.transaction(std::move(body));
}

QCoro::Task<std::optional<DiscoveredContactsImport::Outcome>>
DiscoveredContactsImport::importFile(QString path, std::optional<QByteArray> ownPublicKey, Confirm confirm) {
    // The database is the one open when the import starts: a switch to
    // another radio meanwhile must not receive this one's list.
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    if (!database) throw DeviceNotConnectedException();
    QList<companion_config::DiscoveredContact> entries = co_await readFile(path);
    // The question may stay open for long; the shared pointer above keeps the database object
    // alive meanwhile.
    const bool confirmed = co_await confirm(int(entries.size()));
    if (!confirmed) co_return std::nullopt;
    // Taken once, so all entries without a "last_modified" share the same time.
    const int64_t now = TimeUtil::getCurrentTimestampSeconds();
    co_return co_await store(*database, std::move(entries), std::move(ownPublicKey), now);
}

QCoro::Task<void> DiscoveredContactsImport::importWithDialogs() {
    QStringList anyFile{QStringLiteral("* (*)")};
    const std::optional<QString> path = co_await ShownWindow::current().pickOpenFile(std::move(anyFile));
    if (!path) co_return;
    std::optional<QByteArray> ownPublicKey;
    if (const auto self = ConnectionManager::currentSelfInfo()) ownPublicKey = self->publicKey;
    // Tells a declined question from a finished import: neither throws, but only the second gets
    // the success message.
    bool imported = false;
    // Capturing by reference works because this coroutine's frame stays suspended, with its locals
    // alive, until the run has ended.
    std::function<QCoro::Task<void>()> run = [&]() -> QCoro::Task<void> {
        Confirm confirm = [](int count) -> QCoro::Task<bool> {
            const AppLocalizations &strings = R::strings();
            QString message = strings.are_you_sure_you_want_to_import_these_nodes();
            QString title = strings.import_x_nodes(count);
            co_return co_await ShownWindow::current().showConfirmDialog(std::move(message), std::move(title));
        };
        const std::optional<Outcome> outcome = co_await importFile(*path, ownPublicKey, std::move(confirm));
        imported = outcome.has_value();
    };
    // The failure comes back as a value, since showing it needs a co_await, which a catch block
    // cannot contain.
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(run));
    if (failure) {
        co_await ShownWindow::current().showErrorException(failure, R::strings().failed_to_import());
    } else if (imported) {
        co_await ShownWindow::current().showSuccessMessage(R::strings().discovered_contacts_imported());
    }
}
