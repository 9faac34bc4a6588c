/*
 * Builds contacts and received messages with fixed field values, so two calls with equal arguments
 * give equal records and a test varies just the arguments.
 */
#pragma once

// Radio records and keys for the table tests.

#include "packets/contact_message_recv_response.h"
#include "packets/contact_response.h"

#include <QByteArray>
#include <QString>

// A 32-byte public key: `first` followed by 31 copies of `fill`.
inline QByteArray publicKey(char first, char fill = '\x11') { return QByteArray(1, first) + QByteArray(31, fill); }

inline ContactResponse contactRecord(const QByteArray &key, const QString &name, uint8_t type = 1) {
    ContactResponse record;
    record.publicKey = key;
    record.type = type;
    record.flags = 1;
    record.outPathLen = 2;
    // Sized to 64 zero bytes first, so the two index writes below stay in range; they fill the two
    // bytes that outPathLen counts.
    record.outPath = QByteArray(64, '\0');
    record.outPath[0] = '\xa1';
    record.outPath[1] = '\xb2';
    record.advName = name;
    record.lastAdvert = 1700000000;
    record.advLat = 51500000;
    record.advLon = -120000;
    record.lastMod = 1700000100;
    return record;
}

inline ContactMessageRecvResponse receivedMessage(const QString &text, uint32_t senderTimestamp = 1700000000,
                                                  int8_t txtType = 0) {
    ContactMessageRecvResponse message;
    // Equals the first six bytes of publicKey('\x11'); a key with another first byte does not
    // match this prefix.
    message.pubKeyPrefix = QByteArray(6, '\x11');
    message.pathLen = 1;
    message.txtType = txtType;
    message.senderTimestamp = senderTimestamp;
    message.text = text;
    return message;
}
