#pragma once

// The stores the benchmarks measure: written once per run, before the first
// benchmark (their generation is not measured), in a temporary folder that
// becomes the documents folder.

#include "database/database.h"
#include "database/migrations.h"
#include "database/schema.h"
#include "database/sql_session.h"
#include "manager/database_manager.h"

#include "bench_support.h"
#include "core_bench_main.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

// Writes the store file `name` in `folder`, which becomes the documents
// folder: the schema at the current version with its indexes, then the rows
// `fill` writes, in one transaction.
inline void writeStore(const QTemporaryDir &folder, const QString &name,
                       const std::function<void(SqlSession &)> &fill) {
    Database::setDocumentsDirectoryOverride(folder.path());
    auto session = SqlSession::open(folder.filePath(Database::fileName(name)), std::chrono::seconds(5));
    session->transaction([&] {
        Migrations::createAll(*session);
        session->setUserVersion(Schema::version);
        for (const Schema::Index &index : Schema::indexes())
            session->execute(index.createStatement);
        fill(*session);
    });
}

// A benchmark's generated data, made at the first call and the same at every
// later one. `Data` has the store's `folder` and `name`; `fill` writes the
// store's rows and records in `Data` what the benchmarks look up.
template <typename Data> Data &generateOnce(const std::function<void(Data &, SqlSession &)> &fill) {
    static std::unique_ptr<Data> data;
    if (data) return *data;
    data = std::make_unique<Data>();
    writeStore(data->folder, data->name, [&](SqlSession &session) { fill(*data, session); });
    return *data;
}

// The store `name` as the current database, opened at the first call.
inline std::shared_ptr<Database> currentStore(const QString &name) {
    if (!DatabaseManager::currentDatabase()) {
        runToEnd(DatabaseManager::setCurrentDatabase(name));
        runToEnd(DatabaseManager::currentDatabase()->waitUntilReady());
    }
    return DatabaseManager::currentDatabase();
}

// A contact as a sync stores it, without a path and heard once.
inline void insertContact(SqlSession &session, const QByteArray &key, const QString &name, int64_t type = 1,
                          int64_t flags = 0, int64_t latitude = 0, int64_t longitude = 0, int64_t lastMod = 1) {
    session.write(QStringLiteral("INSERT INTO contacts (public_key, type, flags, out_path_len, out_path, adv_name, "
                                 "last_advert, adv_lat, adv_lon, last_mod) VALUES (?, ?, ?, -1, ?, ?, 1, ?, ?, ?)"),
                  {key, type, flags, QByteArray(64, '\0'), name, latitude, longitude, lastMod});
}

// Channel `index`, named "#channel<index>".
inline void insertChannel(SqlSession &session, int index, const QByteArray &secret) {
    session.write(QStringLiteral("INSERT INTO channels (channel_idx, name, secret) VALUES (?, ?, ?)"),
                  {int64_t(index), QStringLiteral("#channel%1").arg(index), secret});
}

// Channel message `n` of the channel with `secret`, stored at `timestamp`:
// one in ten sent from here (by `own`), the others received over two hops.
inline void insertChannelMessage(SqlSession &session, const QByteArray &secret, const QString &own, int n,
                                 int64_t timestamp) {
    const bool mine = n % 10 == 0;
    session.write(
        QStringLiteral("INSERT INTO channel_messages (channel_secret, \"from\", path_len, txt_type, "
                       "sender_timestamp, text, timestamp) VALUES (?, ?, ?, 0, ?, ?, ?)"),
        {secret, mine ? SqlValue(own) : SqlValue(), mine ? SqlValue() : SqlValue(int64_t(2)),
         int64_t(1700000000 + n / 10),
         mine ? QStringLiteral("message %1").arg(n) : QStringLiteral("User %1: message %2").arg(n % 97).arg(n),
         timestamp});
}

// Direct message `n` between `own` and `peer`, stored at `timestamp`: the odd
// ones received over one hop, the even ones sent and delivered.
inline void insertDirectMessage(SqlSession &session, const QString &own, const QString &peer, int n, int64_t txtType,
                                int64_t timestamp) {
    const bool incoming = n % 2 == 1;
    session.write(QStringLiteral("INSERT INTO contact_messages (status, \"to\", \"from\", path_len, txt_type, "
                                 "sender_timestamp, text, timestamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {incoming ? QStringLiteral("received") : QStringLiteral("delivered"), incoming ? own : peer,
                   incoming ? peer : own, incoming ? SqlValue(int64_t(1)) : SqlValue(), txtType,
                   int64_t(1700000000 + n), QStringLiteral("direct %1").arg(n), timestamp});
}

// The generated store opened as a database of the benchmarks' own rather than
// the current one, shared by them; runStoreBenchmarks closes it.
inline std::unique_ptr<Database> &sharedStoreSlot() {
    static std::unique_ptr<Database> database;
    return database;
}

inline Database &sharedStore(const QString &name) {
    auto &database = sharedStoreSlot();
    if (!database) {
        database = std::make_unique<Database>(name);
        runToEnd(database->waitUntilReady());
    }
    return *database;
}

// The main of a benchmark over a generated store, without a window:
// `generate` writes the store before the first benchmark, and the shared
// store is closed after the last.
inline int runStoreBenchmarks(int argc, char **argv, const std::function<void()> &generate) {
    return runCoreBenchmarks(argc, argv, false, generate, [] {
        if (auto &database = sharedStoreSlot()) runToEnd(database->close());
        sharedStoreSlot().reset();
    });
}
