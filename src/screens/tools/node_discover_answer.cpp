/*
 * Decodes the payload of a node's discover answer into its fields, and words the labels that go
 * with a node type.
 */
#include "screens/tools/node_discover_answer.h"

#include "r.h"
#include "utils/hex_util.h"

namespace {
constexpr int kDiscoverAnswerControlType = 0x9;
constexpr int kDiscoverAnswerHeaderSize = 6;
} // namespace

std::optional<NodeDiscoverAnswer> NodeDiscoverAnswer::read(const QByteArray &payload, double pushSnr) {
    // The size is tested first, so at(0) is never reached on an empty payload. Exactly six bytes
    // pass, with an empty key.
    if (payload.size() < kDiscoverAnswerHeaderSize || (uint8_t(payload.at(0)) >> 4) != kDiscoverAnswerControlType)
        return std::nullopt;
    NodeDiscoverAnswer answer;
    answer.type = uint8_t(payload.at(0)) & 0x0F;
    // A signed count of quarters: the byte 0xF6 is -10 and gives -2.5.
    answer.remoteSnr = int8_t(payload.at(1)) / 4.0;
    answer.localSnr = pushSnr;
    // Lowest byte first: 78 56 34 12 gives 0x12345678. The unsigned casts keep a byte of 0x80 or
    // above from spreading its sign over the tag.
    for (int i = 0; i < 4; ++i)
        answer.tag |= uint32_t(uint8_t(payload.at(2 + i))) << (8 * i);
    answer.publicKey = payload.mid(kDiscoverAnswerHeaderSize);
    return answer;
}

QString NodeDiscoverAnswer::unknownLabel(int type, const QByteArray &publicKey) {
    const AppLocalizations &strings = R::strings();
    // A node that sent under two key bytes shows the bytes it has.
    const QString prefix = QLatin1Char(' ') + HexUtil::bytesToHex(publicKey.left(2));
    // Types 1 and unlisted ones leave the key bytes out.
    switch (type) {
    case 1: return strings.unknown_contact();
    case 2: return strings.repeater() + prefix;
    case 3: return strings.room_server() + prefix;
    case 4: return strings.sensor() + prefix;
    default: return strings.unknown_node();
    }
}

QString NodeDiscoverAnswer::typeLabel(int type, bool plural) {
    const AppLocalizations &strings = R::strings();
    switch (type) {
    case 2: return plural ? strings.repeaters() : strings.repeater();
    case 4: return plural ? strings.sensors() : strings.sensor();
    default: return plural ? strings.nodes() : strings.node();
    }
}
