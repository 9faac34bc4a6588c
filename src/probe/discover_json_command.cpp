/*
 * Exports a radio's discovered contacts from its local database as JSON, or imports them from a
 * file, without a connection. The options are parsed first, then the documents directory is set,
 * and only then does `run` open the database for the given key. exportRows and importRows both
 * work on that current database, which `run` resets at the end whether or not they failed.
 */
#include "probe/discover_json_command.h"

#include "database/record_support.h"
#include "manager/database_manager.h"
#include "manager/discovered_contacts_import.h"
#include "manager/request_manager.h"
#include "probe/probe_output.h"
#include "utils/hex_util.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <algorithm>

namespace discover_json_command {
namespace {
struct Options {
    QString mode;
    QString file;
    QString directory;
    QString key;
    // Used by import alone; stays empty when `--own-key` is not given.
    std::optional<QByteArray> ownKey;
};

// Reads the mode, for import also the file, and then name and value pairs in any order. A repeated
// option keeps its last value.
std::optional<Options> parse(const QStringList &args) {
    if (args.isEmpty()) return std::nullopt;
    Options options;
    options.mode = args.first();
    // Index of the first option: 1 after `export`, 2 after `import FILE`.
    qsizetype next = 1;
    if (options.mode == QLatin1String("import")) {
        if (args.size() < 2) return std::nullopt;
        options.file = args.at(1);
        next = 2;
    } else if (options.mode != QLatin1String("export")) {
        return std::nullopt;
    }
    for (qsizetype i = next; i < args.size(); i += 2) {
        // A name without a value is refused, which also keeps the `at(i + 1)` below in range.
        if (i + 1 >= args.size()) return std::nullopt;
        const QString &name = args.at(i);
        const QString &value = args.at(i + 1);
        if (name == QLatin1String("--data-dir")) {
            options.directory = value;
        } else if (name == QLatin1String("--key")) {
            options.key = value;
        } else if (name == QLatin1String("--own-key") && options.mode == QLatin1String("import")) {
            // Bad hex counts as wrong usage, so the exception must not leave the parser.
            try {
                options.ownKey = HexUtil::hexToUint8List(value);
            } catch (const std::exception &) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (options.directory.isEmpty() || options.key.isEmpty()) return std::nullopt;
    return options;
}

// Goes through text because the row converts to Qt's JSON type while the printing code takes
// nlohmann's.
nlohmann::json rowJson(const DiscoveredContact &row) {
    const QByteArray json = QJsonDocument(toJson(row)).toJson(QJsonDocument::Compact);
    nlohmann::json record = nlohmann::json::parse(json.toStdString());
    // An absent optional field is left out.
    for (auto field = record.begin(); field != record.end();)
        field = field->is_null() ? record.erase(field) : std::next(field);
    return record;
}

QCoro::Task<void> exportRows() {
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    QList<DiscoveredContact> rows = co_await database->getDiscoveredContacts();
    // As the discover screen hands them over: newest first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DiscoveredContact &a, const DiscoveredContact &b) { return a.lastMod > b.lastMod; });
    const QByteArray document = RequestManager::discoveredContactsDocument(rows);
    // Parsed as ordered JSON to keep the document's key order, which plain nlohmann::json would
    // sort.
    printOrderedJsonLine(nlohmann::ordered_json::parse(document.toStdString()));
}

QCoro::Task<void> importRows(Options options) {
    // Stands in for the user's confirmation: prints the count it is asked about and agrees.
    DiscoveredContactsImport::Confirm confirm = [](int count) -> QCoro::Task<bool> {
        printJsonLine({{"confirm", count}});
        co_return true;
    };
    const auto outcome = co_await DiscoveredContactsImport::importFile(options.file, options.ownKey, confirm);
    if (outcome) {
        // Entries in file order: the stored rows and the skips interleaved as they came.
        qsizetype stored = 0;
        qsizetype skipped = 0;
        const qsizetype total = outcome->stored.size() + outcome->skipped.size();
        // Rebuilds the file order from two lists, which needs the skipped indexes in ascending
        // order. With two stored rows and skipped = [1], the total is 3: index 0 prints a stored
        // row, 1 the skip and 2 the other row.
        for (qsizetype index = 0; index < total; ++index) {
            if (skipped < outcome->skipped.size() && outcome->skipped.at(skipped) == index) {
                printJsonLine({{"skipped", index}});
                ++skipped;
            } else if (stored < outcome->stored.size()) {
                printJsonLine({{"stored", rowJson(outcome->stored.at(stored++))}});
            }
        }
    }
    // Printed even when the import gives no outcome. An exception passes this line by and is
    // printed as an error in `run`.
    printJsonLine({{"result", nullptr}});
}

QCoro::Task<void> run(Options options) {
    try {
        co_await DatabaseManager::setCurrentDatabase(options.key);
        // The rows are not touched until the database reports that it is ready.
        co_await DatabaseManager::currentDatabase()->waitUntilReady();
        if (options.mode == QLatin1String("export"))
            co_await exportRows();
        else
            co_await importRows(options);
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
    }
    // Kept apart from the block above so that it also runs after an error. A failure here is
    // dropped, since the command's output has already been printed.
    try {
        co_await DatabaseManager::resetForTesting();
    } catch (const std::exception &) {
    }
}
} // namespace
} // namespace discover_json_command

int runDiscoverJsonCommand(const QStringList &args) {
    const std::optional<discover_json_command::Options> options = discover_json_command::parse(args);
    if (!options) return probeUsage(discoverJsonCommand);
    // Must come before `run`, which opens the database.
    Database::setDocumentsDirectoryOverride(options->directory);
    bool done = false;
    auto body = [&]() -> QCoro::Task<void> {
        co_await discover_json_command::run(*options);
        done = true;
        QCoreApplication::quit();
    };
    auto task = body();
    // The task may finish without ever suspending. quit() has then been called before the loop
    // started and would not stop it, so entering exec() would hang; `done` tells the two cases
    // apart.
    if (!done) QCoreApplication::exec();
    return 0;
}
