#pragma once

#include <QObject>

// The channel conversation's side of a channel message send: what the send
// tells the screen while it is open. The sender holds it by QPointer, so a
// closed screen hears nothing more while its send runs on.
class ChannelMessageSendObserver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The radio took the text and its row was stored under `messageId`.
    virtual void messageStored(qint64 messageId) = 0;
    // The radio took a composer's text (and it was stored, when a database
    // is open): the composer empties.
    virtual void composerTextSent() = 0;
    // The send no longer holds the send button (after the pause that
    // follows a sent message, or on its failure).
    virtual void sendBusyEnded() = 0;
};
