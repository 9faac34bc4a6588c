/*
 * Opens the database of one key under a given directory and prints its file name and SQLite
 * user_version. The directory override is set before the database is constructed, and the event
 * loop runs until the report is done.
 */
#include "probe/store_command.h"

#include "database/database.h"
#include "database/database_test_seam.h"
#include "probe/probe_output.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

namespace store_command {
namespace {
QCoro::Task<void> openAndReport(QString key) {
    try {
        Database database(key);
        // The inner try lets close run after a failed query too; close stands after the handler
        // because co_await is not allowed inside one. The outer try covers constructing and
        // closing.
        try {
            co_await database.waitUntilReady();
            QString versionQuery = QStringLiteral("PRAGMA user_version");
            const SqlResult version = co_await DatabaseTestSeam::customSelect(database, std::move(versionQuery));
            printJsonLine({{"file", Database::fileName(key).toStdString()},
                           {"userVersion", std::get<int64_t>(version.row(0).at(0))}});
        } catch (const std::exception &error) {
            printError(QString::fromUtf8(error.what()));
        }
        co_await database.close();
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
    }
}
} // namespace
} // namespace store_command

int runStoreCommand(const QStringList &args) {
    QString directory;
    QString key;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--data-dir")) {
            directory = args[i + 1];
        } else if (args[i] == QLatin1String("--key")) {
            key = args[i + 1];
        } else {
            return probeUsage(storeCommand);
        }
    }
    // Exactly two pairs are needed, in either order. "--key a --key b" passes the loop but leaves
    // directory empty and is refused here.
    if (args.size() != 4 || directory.isEmpty() || key.isEmpty()) return probeUsage(storeCommand);
    Database::setDocumentsDirectoryOverride(directory);
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await store_command::openAndReport(key);
        done = true;
        QCoreApplication::quit();
    };
    auto task = run();
    // If the task has already finished, its quit came before exec and would not end the loop.
    if (!done) QCoreApplication::exec();
    return 0;
}
