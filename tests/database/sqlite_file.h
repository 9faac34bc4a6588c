#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

struct sqlite3;

// A plain SQLite connection for tests: writes fixtures and inspects files
// without going through the store.
class SqliteFile {
public:
    explicit SqliteFile(const QString &path);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    // Runs SQL text; throws std::runtime_error on failure.
    void exec(const QString &sql);
    // Rows of one statement, values as QVariant (NULL as an invalid QVariant).
    std::vector<QVariantList> query(const QString &sql, const QVariantList &args = {});
    QVariant scalar(const QString &sql, const QVariantList &args = {});
    int userVersion();
    // "name type notnull default pk" for each column, sorted by name.
    QStringList columns(const QString &table);
    // The tables in the order they were created (sqlite_master), without SQLite's own.
    QStringList tables();
    // The column lists of the table's unique keys, each sorted and joined with ",".
    QStringList uniqueKeys(const QString &table);
    QString createSql(const QString &table);

private:
    sqlite3 *_db = nullptr;
};
