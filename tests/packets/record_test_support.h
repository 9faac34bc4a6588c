#pragma once

#include "io/buffer_reader.h"
#include "io/buffer_writer.h"
#include "packets/record_json.h"

#include <ostream>

// A frame body being written.
inline BufferWriter body() { return BufferWriter(); }

// Decodes `body` (a frame without its code byte) as `Record`.
template <typename Record, typename... Args> auto decodeBody(const QByteArray &body, Args... args) {
    BufferReader reader(body);
    return Record::decode(reader, args...);
}

// Test failures show a record as its JSON form.
template <typename Record>
requires requires(const Record &record) { RecordJson::toJson(record); }
void PrintTo(const Record &record, std::ostream *os) { *os << RecordJson::toJson(record).dump(); }
