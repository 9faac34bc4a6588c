/*
 * Supplies the parts of the record templates that do not depend on the row type: field names from
 * column names, the exceptions for unreadable results, and the text of byte strings.
 */
#include "database/record_support.h"

#include "utils/hex_util.h"

namespace record_detail {

QString fieldName(const char *column) {
    const QString name = QString::fromLatin1(column);
    if (name == QLatin1String("text")) return QStringLiteral("text_");
    QString result;
    bool upper = false;
    // Each underscore is dropped and raises the next character, so "channel_secret" becomes
    // "channelSecret".
    for (const QChar c : name) {
        if (c == QLatin1Char('_')) {
            upper = true;
            continue;
        }
        result.append(upper ? c.toUpper() : c);
        upper = false;
    }
    return result;
}

void throwUnexpectedNull(const char *table, const char *column) {
    throw DatabaseException(
        QStringLiteral("NULL in NOT NULL column %1.%2").arg(QLatin1String(table), QLatin1String(column)));
}

void throwWrongType(const char *table, const char *column) {
    throw DatabaseException(
        QStringLiteral("value of the wrong type in column %1.%2").arg(QLatin1String(table), QLatin1String(column)));
}

// Raised while a RowReader is constructed, before it reads a row; readRows() builds no reader for
// an empty result, so nothing is thrown then.
void throwMissingColumn(const char *table, const QString &column) {
    throw DatabaseException(
        QStringLiteral("result has no column %1 for a row of %2").arg(column, QLatin1String(table)));
}

QString bytesText(const QByteArray &bytes) { return HexUtil::bytesToHex(bytes); }

} // namespace record_detail
