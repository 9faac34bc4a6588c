#pragma once

#include <QByteArray>

class BufferReader;

// Response 11: a complete advert packet of a contact or of the radio itself.
struct ExportContactResponse {
    QByteArray advert;

    static ExportContactResponse decode(BufferReader &reader);
    bool operator==(const ExportContactResponse &) const = default;
};
