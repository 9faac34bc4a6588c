#pragma once

#include "database/database_exception.h"

// An upgrade of a stored file to the current schema failed; the file is left
// exactly at its old version. Whoever opened the database decides whether to
// reset it (see Database::setUpgradeResetQuestion).
class DatabaseUpgradeException : public DatabaseException {
public:
    DatabaseUpgradeException(int fromVersion, int toVersion, const QString &reason)
        : DatabaseException(
              QStringLiteral("upgrade from version %1 to %2 failed: %3").arg(fromVersion).arg(toVersion).arg(reason)),
          _fromVersion(fromVersion), _toVersion(toVersion), _reason(reason) {}

    int fromVersion() const { return _fromVersion; }
    int toVersion() const { return _toVersion; }
    // What SQLite said when the step failed.
    QString reason() const { return _reason; }

private:
    int _fromVersion;
    int _toVersion;
    QString _reason;
};
