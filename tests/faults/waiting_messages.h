#pragma once

#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"

#include <QByteArray>
#include <QLatin1Char>
#include <QList>
#include <QString>

#include <cstdint>

// What marks the fault tests' message `index` in its text, `digits` wide,
// so that a test finds each message in the store.
inline QString messageToken(int index, int digits = 4) {
    return QStringLiteral("msg-%1.").arg(index, digits, 10, QLatin1Char('0'));
}

// Gives the radio `contacts` chat contacts and `channelSlots` channel slots,
// the first two of them Public and #hikes, and answers the frames of `count`
// waiting messages, oldest first: every other one a direct message from the
// contacts in turn, the others on the two channels. Each text ends in the
// message's token (`digits` wide).
inline QList<QByteArray> waitingMessages(FakeRadio &radio, int contacts, int channelSlots, int count, int digits = 4) {
    for (int i = 1; i <= contacts; ++i)
        radio.state().contacts.append(FakeRadioFrames::numberedContact(4 * i)); // chat nodes
    radio.state().channels = QList<FakeRadioChannel>(channelSlots);
    radio.state().channels[0] = {QStringLiteral("Public"), QByteArray(16, '\x01')};
    radio.state().channels[1] = {QStringLiteral("#hikes"), QByteArray(16, '\x02')};
    QList<QByteArray> messages;
    for (int i = 0; i < count; ++i) {
        const uint32_t sent = 1700000000 + uint32_t(i);
        const QString token = messageToken(i, digits);
        messages.append(
            i % 2 == 0 ? FakeRadioFrames::contactMessage(radio.state().contacts[(i / 2) % contacts].publicKey.left(6),
                                                         0, sent, QStringLiteral("hello ") + token)
                       : FakeRadioFrames::channelMessage(i % 4 == 1 ? 0 : 1, sent, QStringLiteral("Ann: ") + token));
    }
    return messages;
}
