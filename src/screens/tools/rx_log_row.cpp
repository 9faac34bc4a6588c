/*
 * Decodes a logged packet into the title and text lines a row shows, and exports the log as JSON.
 * build() writes the general lines first, then appends those of rxLogPayloadLines(), which picks a
 * branch by the parsed payload type. Stored channels matter for group texts only, and
 * usesChannels() must name that same case, since the list model relies on it to know which built
 * rows to drop when channels change. The export holds raw packet bytes, not the decoded lines.
 */
#include "screens/tools/rx_log_row.h"

#include "database/rows/contact_util.h"
#include "database/rows/decrypted_group_text_payload.h"
#include "r.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {
QString rxLogBetween(const QString &fromHash, const QString &toHash) {
    const AppLocalizations &strings = R::strings();
    return strings.from() + QStringLiteral(": <") + fromHash + QStringLiteral("> ") + strings.to() +
           QStringLiteral(": <") + toHash + QLatin1Char('>');
}

QString rxLogAckLine(uint32_t code) { return QStringLiteral("Ack Code: ") + QString::number(code); }

QStringList rxLogAdvertLines(const Advert &advert) {
    const AppLocalizations &strings = R::strings();
    // Made before parsing so that it survives a failure: when parseAppData() throws, this line is
    // still returned.
    const QString key = QStringLiteral("PubKey: ") + ContactUtil::formatPublicKeyShort(advert.publicKey);
    try {
        const AppData data = advert.parseAppData();
        QStringList lines{strings.type() + QStringLiteral(": ") + advert.getTypeString(),
                          strings.name() + QStringLiteral(": ") + data.name.value_or(QString()), key};
        // Tests presence, not value, so a coordinate of 0 is still printed; half a position is
        // left out.
        if (data.latitude && data.longitude)
            lines.append(strings.position() + QStringLiteral(": ") + DecimalUtil::shortestText(*data.latitude) +
                         QLatin1Char(',') + DecimalUtil::shortestText(*data.longitude));
        return lines;
    } catch (const std::exception &) {
        // App data too short to read: only the key is known.
        return {key};
    }
}

QStringList rxLogPayloadLines(const Packet &packet, const QList<Channel> &channels) {
    const AppLocalizations &strings = R::strings();
    const std::optional<PacketPayload> payload = packet.parsePayload();
    // A payload that does not parse adds no lines; the row keeps its title and the lines build()
    // wrote before.
    if (!payload) return {};
    const auto hex = [](int value) { return HexUtil::byteToHex(value); };
    return std::visit(
        [&](const auto &record) -> QStringList {
            using T = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<T, EncryptedRequest> || std::is_same_v<T, EncryptedResponse> ||
                          std::is_same_v<T, TxtMsg> || std::is_same_v<T, PathResponse>) {
                return {rxLogBetween(hex(record.sourceHash), hex(record.destinationHash))};
            } else if constexpr (std::is_same_v<T, Ack>) {
                return {rxLogAckLine(record.ackCode)};
            } else if constexpr (std::is_same_v<T, Advert>) {
                return rxLogAdvertLines(record);
            } else if constexpr (std::is_same_v<T, GrpTxt>) {
                QStringList lines{strings.channel_hash() + QStringLiteral(": ") + hex(record.channelHash)};
                // Works on the whole packet, not on the record. When no text comes back, the hash
                // line stands alone.
                if (const auto text = DecryptedGroupTextPayload::fromPacket(channels, packet)) {
                    lines.append(strings.channel_name() + QStringLiteral(": ") + text->channel.name);
                    lines.append(text->text);
                }
                return lines;
            } else if constexpr (std::is_same_v<T, AnonReq>) {
                // The sender is given by public key here, not by hash: its first 4 bytes print as
                // 8 hex digits before the dots.
                return {rxLogBetween(HexUtil::bytesToHex(record.senderPublicKey.left(4)) + QStringLiteral("..."),
                                     hex(record.destinationHash))};
            } else if constexpr (std::is_same_v<T, Trace>) {
                return {strings.tag() + QStringLiteral(": ") + QString::number(record.tag)};
            } else {
                // Makes a new payload type without a branch of its own a compile error instead of
                // treating it as a multipart.
                static_assert(std::is_same_v<T, Multipart>);
                QStringList lines{strings.remaining() + QStringLiteral(": ") + QString::number(record.remainingCount),
                                  QStringLiteral("Multipart Type: ") +
                                      Packet::getPayloadTypeAsString(record.innerPayloadType)};
                // The inner ack is optional; when present it prints in the same form as a packet
                // of its own.
                if (record.ack) lines.append(rxLogAckLine(record.ack->ackCode));
                return lines;
            }
        },
        *payload);
}
} // namespace

bool RxLogRow::usesChannels(const RxLogEntry &entry) {
    return entry.packet.getPayloadType() == Packet::payloadTypeGroupText;
}

RxLogRow RxLogRow::build(const RxLogEntry &entry, const QList<Channel> &channels) {
    const AppLocalizations &strings = R::strings();
    const Packet &packet = entry.packet;
    RxLogRow row;
    row.title = packet.getRouteTypeString() + QLatin1Char(' ') + packet.getPayloadTypeString();
    row.lines.append(TimeUtil::formatTimestamp(entry.loggedAt.toMSecsSinceEpoch(), true) + QStringLiteral(" • ") +
                     strings.size() + QStringLiteral(": ") + QString::number(packet.raw().size()) +
                     QStringLiteral(" bytes"));
    row.lines.append(strings.hash() + QStringLiteral(": ") +
                     HexUtil::bytesToHex(packet.calculatePacketHash()).toUpper());
    // A trace's path bytes are SNRs, not hop hashes.
    QStringList hops;
    if (packet.getPayloadType() != Packet::payloadTypeTrace) {
        for (const QByteArray &hop : packet.getPathItems())
            hops.append(HexUtil::bytesToHex(hop));
    }
    // Two one-byte hops 0x12 and 0x34 end the line in "[12,34]". With no hops, or for a trace, the
    // bracket is left out while the hop count stays.
    row.lines.append(strings.path() + QStringLiteral(": ") + strings.x_hops(packet.getPathHashCount()) +
                     QLatin1Char(' ') +
                     (hops.isEmpty() ? QString() : QLatin1Char('[') + hops.join(QLatin1Char(',')) + QLatin1Char(']')));
    const int hashSize = packet.getPathHashSize();
    row.lines.append(strings.path_hashes() + QStringLiteral(": ") + QString::number(hashSize) + QLatin1Char('-') +
                     (hashSize == 1 ? QStringLiteral("byte") : QStringLiteral("bytes")) + QStringLiteral(" per hop"));
    // Both optionals are checked before they are dereferenced below; one code alone prints
    // nothing.
    if (packet.hasTransportCodes() && packet.transportCode1() && packet.transportCode2())
        row.lines.append(QStringLiteral("Transport Codes: [") + HexUtil::uint16ToHex(*packet.transportCode1()) +
                         QLatin1Char(',') + HexUtil::uint16ToHex(*packet.transportCode2()) + QLatin1Char(']'));
    // Appends each string of the list as its own line; an empty list adds none.
    row.lines.append(rxLogPayloadLines(packet, channels));
    return row;
}

QString RxLogRow::formatLogs(const QList<RxLogEntry> &entries) {
    // ordered_json keeps the members in the order written; a number is
    // written through its shortest text, so that a whole SNR keeps its ".0".
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const RxLogEntry &entry : entries) {
        nlohmann::ordered_json object;
        object["timestamp"] = entry.loggedAt.toMSecsSinceEpoch();
        object["snr"] = entry.push.snr;
        object["packet"] = HexUtil::bytesToHex(entry.packet.raw()).toStdString();
        array.push_back(std::move(object));
    }
    // The strings in the array are hex digits, so dump() meets no invalid UTF-8, on which it would
    // throw. An empty log gives "[]".
    return QString::fromStdString(array.dump(2));
}
