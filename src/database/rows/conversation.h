#pragma once

#include "database/rows/contact_message.h"

#include <QString>

// One direct conversation of the conversation list: the other party's key
// (lowercase hexadecimal) and the newest plain or signed message exchanged with it.
struct Conversation {
    QString peerPublicKey;
    ContactMessage latestMessage;
};
