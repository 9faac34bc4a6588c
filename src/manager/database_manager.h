#pragma once

#include "database/database.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// Owns the current database: the one of the radio whose identity is current.
// The instance is the change stream: it announces each database that becomes current.
class DatabaseManager : public QObject {
    Q_OBJECT
public:
    static DatabaseManager *databaseChangedStream();
    // The current database, or nullptr before the first switch.
    static std::shared_ptr<Database> currentDatabase();

    // Makes the database of the radio with this key (64 lowercase hexadecimal
    // characters) current: closes the previous one, opens this one and
    // announces it. Nothing happens when it is already current. Switches run
    // one at a time, in the order they were asked for.
    static QCoro::Task<void> setCurrentDatabase(QString name);

    // Closes the current database and forgets it (tests).
    static QCoro::Task<void> resetForTesting();

Q_SIGNALS:
    void databaseChanged(const std::shared_ptr<Database> &database);
    // Emitted at once, while `database` still takes work, when another radio's
    // database is about to replace it: what its receivers ask of it now is
    // done before it closes.
    void databaseClosing(const std::shared_ptr<Database> &database);

private:
    DatabaseManager() = default;
};
