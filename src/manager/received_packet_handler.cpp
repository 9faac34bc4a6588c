/*
 * Sorts one heard radio packet by its payload type and turns it into updates of the current
 * database. An acknowledgement goes on to the delivery marking, while a group text is decrypted
 * with the stored channels and then followed along two paths. The repeat of an own message is
 * counted at once, and an incoming message is looked up in a separate task after a delay. Both
 * paths find their row by channel secret, own key, sender timestamp, text and flags, and record
 * nothing when no row matches.
 */
#include "manager/received_packet_handler.h"

#include "database/rows/channel_util.h"
#include "database/rows/transport_key_util.h"
#include "manager/ack_code_manager.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences.h"
#include "trellune/rx_memory_logger.h"
#include "utils/result_dropped.h"
#include "utils/task_owner.h"

#include <qcoro/qcorotimer.h>

#include <optional>
#include <variant>

namespace {
// Header bits that no packet handled here carries.
constexpr int kReservedHeaderBits = 0xC0;

// The message of a channel text: what follows the sender's name and ": ".
QString messageAfterSender(const QString &text) {
    // Only the first separator is dropped, so "Ann: note: call" gives "note: call". A text without
    // a separator gives an empty string.
    QStringList parts = text.split(QStringLiteral(": "));
    parts.removeFirst();
    return parts.join(QStringLiteral(": "));
}

// None both before the radio's self information is known and when its key is empty; the two group
// text lookups then stop.
std::optional<QByteArray> ownPublicKey() {
    const auto self = ConnectionManager::currentSelfInfo();
    if (!self || self->publicKey.isEmpty()) return std::nullopt;
    return self->publicKey;
}
} // namespace

OwnedTask<void> ReceivedPacketHandler::onLogRxData(LogRxDataPush push) {
    std::optional<Packet> packet;
    try {
        // Bytes that do not parse end the work here, before anything is logged.
        packet = Packet::fromBytes(push.raw);
    } catch (...) {
        co_return;
    }
    // Runs ahead of the logger, so such a packet leaves no log entry either: a header of 0x45
    // masks to 0x40 and is dropped, 0x15 masks to 0 and goes on.
    if (packet->header() & kReservedHeaderBits) co_return;
    RxMemoryLogger::log(push, *packet);
    try {
        switch (packet->getPayloadType()) {
        case Packet::payloadTypeAck: {
            if (!co_await Preferences::shouldMarkDeliveredForIncompleteAckPath().get()) co_return;
            const std::optional<PacketPayload> payload = packet->parsePayload();
            // The pointer looks into `payload`, which must stay alive until markDelivered has
            // finished; it is null when the payload holds another type.
            const Ack *ack = payload ? std::get_if<Ack>(&*payload) : nullptr;
            const auto database = DatabaseManager::currentDatabase();
            if (ack && database) co_await AckCodeManager::markDelivered(database, ack->ackCode);
            break;
        }
        case Packet::payloadTypeGroupText: {
            const auto database = DatabaseManager::currentDatabase();
            if (!database) co_return;
            QList<Channel> known = co_await database->getChannels();
            // Slots marked unused are taken out first, so that decryption is tried with the
            // remaining channels only.
            known.removeIf([](const Channel &channel) { return ChannelUtil::isUnusedDatabaseChannel(channel); });
            const std::optional<DecryptedGroupTextPayload> payload =
                DecryptedGroupTextPayload::fromPacket(known, *packet);
            if (!payload) co_return;
            // Started rather than awaited, so that counting an own repeat does not wait out the
            // delay. The task is static and takes copies, hence it does not need this handler to
            // live on.
            TaskOwner::application().start(handleRxLogGroupTxt(inboundDelay, *payload, push, *packet));
            co_await handleOwnRepeat(*payload, push, *packet);
            break;
        }
        default: break;
        }
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        // Undecodable payloads, several matching rows, store errors.
    }
}

OwnedTask<void> ReceivedPacketHandler::handleOwnRepeat(DecryptedGroupTextPayload payload, LogRxDataPush push,
                                                       Packet packet) {
    const std::optional<QByteArray> ownKey = ownPublicKey();
    const auto database = DatabaseManager::currentDatabase();
    if (!ownKey || !database) co_return;
    // Own messages are looked up without the sender's name, so the prefix is cut off the heard
    // text first. Exceptions from here on reach the handlers in onLogRxData.
    const std::optional<ChannelMessage> own = co_await database->getChannelMessageByParams(
        payload.channel.secret, *ownKey, payload.senderTimestamp, messageAfterSender(payload.text), payload.flags);
    if (!own) co_return;
    co_await database->incrementChannelMessageRepeatsHeardCount(own->id);
    co_await database->upsertChannelMessageHeardRepeat(own->id, packet.path(), packet.pathLen(), push.snr);
}

OwnedTask<void> ReceivedPacketHandler::handleRxLogGroupTxt(std::chrono::milliseconds delay,
                                                           DecryptedGroupTextPayload payload, LogRxDataPush push,
                                                           Packet packet) {
    // The key and the database are read after the wait, so they belong to the radio that is
    // current then, not to the one current when the packet was heard.
    co_await QCoro::sleepFor(delay);
    try {
        const std::optional<QByteArray> ownKey = ownPublicKey();
        const auto database = DatabaseManager::currentDatabase();
        if (!ownKey || !database) co_return;
        // Unlike the lookup of own messages, this one compares the whole text, sender's name
        // included.
        const std::optional<ChannelMessage> inbound = co_await database->getInboundChannelMessageByParams(
            payload.channel.secret, *ownKey, payload.senderTimestamp, payload.text, payload.flags);
        if (!inbound) co_return;
        co_await database->upsertChannelMessageHeardRepeat(inbound->id, packet.path(), packet.pathLen(), push.snr);
        // The path is already recorded at this point; a packet lacking either transport code
        // merely skips the region step.
        if (!packet.transportCode1() || !packet.transportCode2()) co_return;
        const QList<RegionTransportKey> regions = co_await TransportKeyUtil::findRegionsByPacket(
            // Held until the read is done, also when another database becomes current meanwhile.
            DatabaseManager::currentDatabase(), packet);
        // Stays empty when no region matches, while two matches named A and B give "A,B". The
        // transport codes are stored in both cases.
        std::optional<QString> names;
        if (!regions.isEmpty()) {
            QStringList list;
            for (const RegionTransportKey &region : regions)
                list << region.name;
            names = list.join(QLatin1Char(','));
        }
        co_await database->setChannelMessageTransportCodes(inbound->id, names, *packet.transportCode1(),
                                                           *packet.transportCode2());
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        // A message not stored, a store error: nothing recorded.
    }
}
