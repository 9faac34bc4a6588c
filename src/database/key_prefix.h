#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

// The first row, in the list's order, whose public key starts with `prefix`
// and whose type is `contactType` when one is given. A prefix longer than
// the key matches nothing.
template <typename Row>
std::optional<Row> firstWithKeyPrefix(const QList<Row> &rows, const QByteArray &prefix,
                                      std::optional<int64_t> contactType) {
    for (const Row &row : rows) {
        if (contactType && row.type != *contactType) continue;
        if (row.publicKey.startsWith(prefix)) return row;
    }
    return std::nullopt;
}
