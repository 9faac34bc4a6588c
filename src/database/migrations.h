#pragma once

#include <QString>

class SqlSession;

// Creating the schema, and upgrading a file from an older schema version.
// Run on the worker, inside the transaction that also writes user_version.
class Migrations {
public:
    // Creates the fourteen tables in schema order.
    static void createAll(SqlSession &session);
    // Drops the fourteen tables in reverse schema order.
    static void deleteAllTables(SqlSession &session);
    // Runs every upgrade step N with from < N, in increasing order.
    static void upgrade(SqlSession &session, int from);
    static bool columnExists(SqlSession &session, const QString &table, const QString &column);
};
