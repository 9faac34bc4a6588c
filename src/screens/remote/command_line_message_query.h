#pragma once

#include "database/record_list_query.h"
#include "database/rows/contact_message.h"

#include <QByteArray>

// The command-line lines between a node and the own radio: messages of text
// type 1 whose third character is not "|" (the numbered commands of the
// settings screens and their replies), newest first by stored time, then id.
// Roles: "messageId", "text", "isOwn", "canSendAgain" (an own line that is not
// a masked secret).
class CommandLineMessageQuery : public RecordListQuery<ContactMessage> {
public:
    CommandLineMessageQuery(const QByteArray &nodePublicKey, const QByteArray &ownPublicKey);
};
