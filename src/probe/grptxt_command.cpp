/*
 * Tries one channel secret on one group-text payload, both given in hexadecimal, and prints the
 * decrypted message as JSON.
 */
#include "probe/grptxt_command.h"

#include "database/rows/decrypted_group_text_payload.h"
#include "probe/probe_args.h"
#include "probe/probe_output.h"
#include "probe/trellune_json.h"

int runGrpTxtCommand(const QStringList &args) {
    // The count is checked before either argument is indexed: a wrong count leaves both values
    // empty and ends in the usage line.
    const auto secret = args.size() == 2 ? hexArgument(args[0]) : std::nullopt;
    const auto payload = args.size() == 2 ? hexArgument(args[1]) : std::nullopt;
    if (!secret || !payload) return probeUsage(grpTxtCommand);
    Channel channel;
    channel.secret = *secret;
    // The payload travels in a flood group-text packet without a path.
    const QByteArray raw = QByteArray(1, char(Packet::routeTypeFlood | (Packet::payloadTypeGroupText << 2))) +
                           QByteArray(1, '\0') + *payload;
    const auto decrypted = DecryptedGroupTextPayload::fromPacket({channel}, Packet::fromBytes(raw));
    printJsonLine({{"result", decrypted ? groupTextJson(*decrypted) : nlohmann::json()}});
    return 0;
}
