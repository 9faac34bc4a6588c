#include "command_line_message_query.h"

#include "database/contact_message_filters.h"
#include "utils/hex_util.h"
#include "widgets/command_line_secrets.h"

namespace {
RecordListQuery<ContactMessage>::Definition definition(const QByteArray &nodePublicKey,
                                                       const QByteArray &ownPublicKey) {
    const ContactMessageFilter between = ContactMessageFilter::between(nodePublicKey, ownPublicKey);
    const QString lines = QStringLiteral(" AND \"txt_type\" = 1 AND substr(\"text\", 3, 1) <> '|'");
    // Each direction on its own is a range of the (from, to, txt_type, timestamp) index in list order.
    QList<RecordListQuery<ContactMessage>::Filter> directions;
    for (const ContactMessageFilter &direction : ContactMessageFilter::directions(nodePublicKey, ownPublicKey))
        directions.append({direction.condition + lines, direction.args});
    const QString own = HexUtil::bytesToHex(ownPublicKey);
    return {
        .roles = {"messageId", "text", "isOwn", "canSendAgain"},
        .values =
            [own](const ContactMessage &message) {
                const bool isOwn = message.from == own;
                const bool masked = CommandLineSecrets::setsSecret(message.text_) &&
                                    message.text_.endsWith(QLatin1String(CommandLineSecrets::mask));
                return QVariantList{QVariant::fromValue(message.id), message.text_, isOwn, isOwn && !masked};
            },
        .filter = between.condition + lines,
        .filterArgs = between.args,
        .conversationKey = SqlValue(HexUtil::bytesToHex(nodePublicKey)),
        .sortColumn = QStringLiteral("timestamp"),
        .sortKey = [](const ContactMessage &message) { return message.timestamp; },
        .parts = directions,
    };
}
} // namespace

CommandLineMessageQuery::CommandLineMessageQuery(const QByteArray &nodePublicKey, const QByteArray &ownPublicKey)
    : RecordListQuery<ContactMessage>(definition(nodePublicKey, ownPublicKey)) {}
