#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The definition of one table of the store, from which its CREATE TABLE and
// ADD COLUMN statements are written.
class TableInfo {
public:
    enum class Type { Integer, Real, Text, Blob };

    struct Column {
        QString name;
        Type type;
        bool nullable = false;
        QString defaultSql;      // empty: no DEFAULT
        bool primaryKey = false; // PRIMARY KEY AUTOINCREMENT
        bool unique = false;     // single-column unique key
        bool boolean = false;    // CHECK ("name" IN (0, 1))

        // Quoted name, type, NULL or NOT NULL, DEFAULT, then the constraints.
        QString definition() const;
        // NOT NULL without a DEFAULT: an insert must give it.
        bool isRequired() const { return !nullable && defaultSql.isEmpty() && !primaryKey; }
    };

    TableInfo(QString name, QList<Column> columns, QList<QStringList> uniqueKeys = {});

    const QString &name() const { return _name; }
    const QList<Column> &columns() const { return _columns; }
    const QList<QStringList> &uniqueKeys() const { return _uniqueKeys; }
    // nullptr when the table has no such column.
    const Column *column(const QString &name) const;

    QString createStatement() const;
    QString addColumnStatement(const QString &column) const;
    QString dropStatement() const;

    static QString quote(const QString &identifier);

private:
    QString _name;
    QList<Column> _columns;
    QList<QStringList> _uniqueKeys;
};
