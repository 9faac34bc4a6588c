#pragma once

#include "database/sql_session.h"
#include "database/table_statements.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The lowest-id row whose BLOB "public_key" starts with `prefix` and whose
// type is `contactType` when one is given. The prefix is searched as a range
// of the key's unique index: prefix <= key < the prefix with its last byte
// raised (trailing 0xFF bytes carried), open above when the prefix is all
// 0xFF. A prefix longer than the key matches nothing.
template <typename Row>
std::optional<Row> firstWithKeyPrefix(SqlSession &session, const QByteArray &prefix,
                                      std::optional<int64_t> contactType) {
    QString condition = QStringLiteral("WHERE \"public_key\" >= ?");
    QList<SqlValue> args{prefix};
    QByteArray above = prefix;
    while (!above.isEmpty() && uint8_t(above.back()) == 0xFF)
        above.chop(1);
    if (!above.isEmpty()) {
        above.back() = char(uint8_t(above.back()) + 1);
        condition += QStringLiteral(" AND \"public_key\" < ?");
        args.append(above);
    }
    if (contactType) {
        condition += QStringLiteral(" AND \"type\" = ?");
        args.append(*contactType);
    }
    return selectFirstRow<Row>(session, condition + QStringLiteral(" ORDER BY \"id\""), args);
}
