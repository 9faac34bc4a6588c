/*
 * Opens one SQLite database file and gives tests direct SQL access to it. Statements that return
 * nothing go through exec; reads go through query, which turns each SQLite value into a QVariant,
 * and the schema helpers are built on query or scalar. The methods share the one connection, open
 * from construction to destruction. The schema helpers flatten what SQLite reports into strings
 * that can be compared directly.
 */
#include "sqlite_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

SqliteFile::SqliteFile(const QString &path) {
    if (sqlite3_open(path.toUtf8().constData(), &_db) != SQLITE_OK) {
        throw std::runtime_error("cannot open " + path.toStdString());
    }
}

SqliteFile::~SqliteFile() { sqlite3_close_v2(_db); }

// Several statements separated by semicolons may be passed; SQLite stops at the first that fails,
// and outside a transaction the earlier ones stay applied.
void SqliteFile::exec(const QString &sql) {
    char *error = nullptr;
    if (sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied because SQLite allocated the buffer and it is freed before the
        // throw.
        const std::string message = error ? error : "error";
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + sql.toStdString());
    }
}

std::vector<QVariantList> SqliteFile::query(const QString &sql, const QVariantList &args) {
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string(sqlite3_errmsg(_db)) + " in: " + sql.toStdString());
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &arg = args[i];
        // SQLite numbers parameters from 1, so args[0] goes to parameter 1. An invalid QVariant is
        // bound as NULL, mirroring how NULL is read back below.
        if (!arg.isValid()) {
            sqlite3_bind_null(statement, i + 1);
        } else if (arg.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = arg.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy; the local byte array is gone before
            // the statement is stepped.
            sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (arg.typeId() == QMetaType::QString) {
            const QByteArray text = arg.toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else if (arg.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, i + 1, arg.toDouble());
        } else {
            // Integers and bools land here: true is bound as 1.
            sqlite3_bind_int64(statement, i + 1, arg.toLongLong());
        }
    }
    std::vector<QVariantList> rows;
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            // The type is that of the value in this row, not the column's declared type, so one
            // column can yield different QVariant types.
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: row.append(qint64(sqlite3_column_int64(statement, c))); break;
            case SQLITE_FLOAT: row.append(sqlite3_column_double(statement, c)); break;
            case SQLITE_TEXT:
                row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c))));
                break;
            case SQLITE_BLOB:
                row.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, c)),
                                      sqlite3_column_bytes(statement, c)));
                break;
            default: row.append(QVariant()); break;
            }
        }
        rows.push_back(row);
    }
    // Copied before sqlite3_finalize, which may change the connection's error message.
    const std::string message = sqlite3_errmsg(_db);
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) throw std::runtime_error(message + " in: " + sql.toStdString());
    return rows;
}

QVariant SqliteFile::scalar(const QString &sql, const QVariantList &args) {
    const auto rows = query(sql, args);
    // No row and a NULL value both come back as an invalid QVariant.
    return rows.empty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
}

int SqliteFile::userVersion() { return scalar(QStringLiteral("PRAGMA user_version")).toInt(); }

QStringList SqliteFile::columns(const QString &table) {
    QStringList columns;
    for (const QVariantList &row : query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                                        "FROM pragma_table_info(?)"),
                                         {table})) {
        // A column declared "id INTEGER PRIMARY KEY" gives "id INTEGER 0 - 1", the dash meaning no
        // default.
        columns.append(QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(row[0].toString(), row[1].toString(), row[2].toString(),
                                row[3].isValid() ? row[3].toString() : QStringLiteral("-"), row[4].toString()));
    }
    columns.sort();
    return columns;
}

QStringList SqliteFile::tables() {
    QStringList names;
    for (const QVariantList &row :
         query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                              "ORDER BY rowid")))
        names.append(row[0].toString());
    return names;
}

QStringList SqliteFile::uniqueKeys(const QString &table) {
    QStringList keys;
    // An INTEGER PRIMARY KEY is the rowid itself and has no index, so it does not appear here.
    for (const QVariantList &index :
         query(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1"), {table})) {
        QStringList columns;
        for (const QVariantList &column :
             query(QStringLiteral("SELECT name FROM pragma_index_info(?)"), {index[0].toString()}))
            columns.append(column[0].toString());
        // Sorting drops the declared column order: UNIQUE(b, a) gives "a,b".
        columns.sort();
        keys.append(columns.join(QLatin1Char(',')));
    }
    keys.sort();
    return keys;
}

// An unknown table gives an empty string.
QString SqliteFile::createSql(const QString &table) {
    return scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
        .toString();
}
