#pragma once

#include <QString>
#include <QStringList>

// Read-only looks at a database file, apart from the store.
namespace sqlite_check {
// The answer of PRAGMA integrity_check ("ok" for a sound file), or the open error.
QString integrity(const QString &file);
// The result of one statement that yields one number; -1 when it fails.
long long scalar(const QString &file, const QString &sql);
// The first column of every row of one statement, as text.
QStringList texts(const QString &file, const QString &sql);
} // namespace sqlite_check
