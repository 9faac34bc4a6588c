#pragma once

#include <QObject>

// The conversation screen's side of a direct message send: what the send
// tells the screen while it is open. The sender holds it by QPointer, so a
// closed screen hears nothing more while its sends run on.
class DirectMessageSendObserver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The first transmission of a composer's text was stored: the composer empties.
    virtual void composerTextSent() = 0;
    // The send no longer holds the send button (1.2 s after its first
    // transmission was stored, or on its failure).
    virtual void sendBusyEnded() = 0;
};
